// Four processes take numbers of one counter and write rows to one table at the same time:
// every number is handed out once and every row arrives whole.
#include "data/settings_file.h"
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace zavira {
namespace {

TEST(Concurrency, FourWorkstationsShareOneCounterAndOneTable) {
    test::TempDir dir;
    {
        // The table is created and the connection closed before any worker starts, so every child
        // opens a table that already exists on disk.
        sql::Database db(dir.path());
        db.createTable("Datorii", "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), DENUM CHAR(50), SUMA DECIMAL(6,0)");
    }
    constexpr int kWorkers = 4, kEach = 500;
    std::vector<pid_t> children;
    for (int w = 0; w < kWorkers; ++w) {
        // Each child replaces itself with the worker program, passing the folder, its index and
        // the row count; `_exit(127)` runs only if `execl` fails, so the child never falls back
        // into the test runner.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string worker = std::to_string(w), count = std::to_string(kEach);
            ::execl(ZAVIRA_CONCURRENCY_WORKER, ZAVIRA_CONCURRENCY_WORKER, dir.path().c_str(), worker.c_str(),
                    count.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker failed";
    }

    sql::Database db(dir.path());
    auto rows = db.query("SELECT IDDAT, IDGOS, DENUM, SUMA FROM Datorii");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kWorkers * kEach));
    std::set<int64_t> ids;
    std::set<std::string> names;
    for (const auto& r : rows) {
        ids.insert(r.integer("IDDAT"));
        // A worker writes DENUM as "W<worker>-<i>" with IDGOS = worker and SUMA = i, so rebuilding
        // it from the other two columns catches a row mixed from two writers; worker 2's row 17
        // must read "W2-17".
        const std::string expected = "W" + std::to_string(r.integer("IDGOS")) + "-" + std::to_string(r.integer("SUMA"));
        EXPECT_EQ(r.text("DENUM"), expected);
        names.insert(r.text("DENUM"));
    }
    // 2000 distinct identifiers whose smallest is 1 and largest is 2000 can only be 1..2000 with
    // no gap and no repeat.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kWorkers * kEach));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), kWorkers * kEach);
    EXPECT_EQ(names.size(), static_cast<size_t>(kWorkers * kEach));
    // After 2000 numbers have been taken, the counter holds the next one, 2001.
    EXPECT_EQ(data::SettingsFile(dir.path()).peek("SERVER", "IDDAT"), QString::number(kWorkers * kEach + 1));
}

}  // namespace
}  // namespace zavira
