// A transaction over three tables, stopped at every one of its writes in turn: reopening the
// folder finds every table exactly as before the transaction or exactly as after it.
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zavira {
namespace {

using test::TempDir;

// Only these three files are copied, compared and snapshotted, in this order.
const char* kTables[] = {"Datorii.dbf", "SoldCalc.dbf", "Debit.dbf"};

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> snapshot(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const char* t : kTables) out.push_back(bytesOf(folder / t));
    return out;
}

// Datorii gets IDGOS = i / 4, four rows for each IDGOS from 0 to 74, so the writer's conditions on
// IDGOS touch many rows; all three tables are filled in one committed transaction.
void makeFixture(const std::filesystem::path& folder) {
    sql::Database db(folder);
    db.createTable("Datorii", "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), GRUPA CHAR(60), SUMA DECIMAL(6,0), "
                              "REST DECIMAL(6,0)");
    db.createTable("SoldCalc", "IDRES DECIMAL(10,0), IDGOS DECIMAL(10,0), GRUPA CHAR(60), DATOR DECIMAL(6,0), "
                               "DEPOZ DECIMAL(6,0)");
    db.createTable("Debit", "IDDEB DECIMAL(10,0), IDGOS DECIMAL(10,0), SUMAC DECIMAL(6,0)");
    sql::Transaction t(db);
    for (int i = 0; i < 300; ++i)
        db.exec("INSERT INTO Datorii VALUES (?,?,?,?,?)",
                {int64_t{i}, int64_t{i / 4}, std::string(i % 2 ? "Iluminat" : "Impozit pe cladiri"),
                 int64_t{100 + i}, int64_t{i % 7}});
    for (int i = 0; i < 60; ++i)
        db.exec("INSERT INTO SoldCalc VALUES (?,?,?,?,?)", {int64_t{i}, int64_t{i}, std::string("Alte taxe"),
                                                            int64_t{i * 3}, int64_t{0}});
    for (int i = 0; i < 40; ++i) db.exec("INSERT INTO Debit VALUES (?,?,?)", {int64_t{i}, int64_t{i}, int64_t{50}});
    t.commit();
}

// Returns the writer's exit status as reported by `runCommand`; its error output is thrown away
// because the stopped runs print to it on purpose.
int runWriter(const std::filesystem::path& folder, const std::string& env) {
    int code = 0;
    test::runCommand(env + " " + test::shellQuote(ZAVIRA_CRASH_WRITER) + " " + test::shellQuote(folder.string()) +
                         " 2>/dev/null",
                     &code);
    return code;
}

// The target is emptied first, so every attempt starts from the untouched fixture and not from
// what an earlier stop left behind.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const char* t : kTables) std::filesystem::copy_file(from / t, to / t);
}

// `extraEnv` lets the writer spill its changes to the files (through the journal) long before
// the commit, which is what a large operation does.
void crashAtEveryWrite(const std::string& extraEnv) {
    TempDir dir;
    auto fixture = dir / "fixture";
    std::filesystem::create_directory(fixture);
    makeFixture(fixture);
    const auto before = snapshot(fixture);

    auto complete = dir / "complete";
    copyFolder(fixture, complete);
    // The uninterrupted run gives the "after" state; it must differ from "before", otherwise the
    // equality check below would pass for any result.
    ASSERT_EQ(runWriter(complete, extraEnv), 0);
    const auto after = snapshot(complete);
    ASSERT_NE(before, after);

    int crashes = 0;
    // k counts the writes allowed before the stop, from 1 upward; the cap of 1000 only bounds the
    // loop if the writer never finishes.
    for (int k = 1; k < 1000; ++k) {
        auto work = dir / "work";
        copyFolder(fixture, work);
        int code = runWriter(work, extraEnv + " ZAVIRA_CRASH_AFTER_WRITES=" + std::to_string(k));
        if (code == 0) break;  // the transaction completed before the k-th write
        // 77 is the status a stopped writer must give; any other non-zero status is a real
        // failure, not a simulated crash.
        ASSERT_EQ(code, 77) << "the writer failed instead of stopping, at write " << k;
        ++crashes;
        {
            sql::Database reopened(work);  // rolls back what the stopped writer left
            // Debit has 40 rows before the transaction and 41 after, so fewer than 40 means rows
            // were lost on reopening.
            EXPECT_EQ(reopened.rowCount("Debit") >= 40, true);
        }
        auto now = snapshot(work);
        // The per-table report shows which file matches neither state, with its size against the
        // before and after sizes.
        if (!(now == before || now == after))
            for (int i = 0; i < 3; ++i)
                std::cerr << k << " " << kTables[i] << " before=" << (now[i] == before[i]) << " after=" << (now[i] == after[i])
                          << " size " << now[i].size() << "/" << before[i].size() << "/" << after[i].size() << "\n";
        EXPECT_TRUE(now == before || now == after) << "tables between states after a stop at write " << k;
    }
    // More than five stops proves the stop setting took effect; otherwise the loop would end at k
    // = 1 without testing anything.
    EXPECT_GT(crashes, 5);
}

TEST(Crash, EveryTableIsAsBeforeOrAsAfter) {
    crashAtEveryWrite("");
}

TEST(Crash, AlsoWhenChangesReachTheFilesBeforeTheCommit) {
    // With a 2000-byte spill limit the writer puts changes into the table files before the commit,
    // so reopening must undo writes already in the tables.
    crashAtEveryWrite("ZAVIRA_SPILL_BYTES=2000");
}

}  // namespace
}  // namespace zavira
