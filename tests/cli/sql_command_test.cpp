// zavira-cli sql: rows as CSV or JSON, parameters bound, writes only with --write, errors on
// stderr with a non-zero exit.
#include "cli/command.h"
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zavira {
namespace {

// Each test gets a fresh temporary home whose Data folder holds a Gospodar table with two rows;
// run puts "--home <path> sql" in front of the given arguments, so a test passes only the
// statement and its options.
class SqlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(home / "Data");
        sql::Database db(home / "Data");
        db.createTable("Gospodar", "IDGOS DECIMAL(10,0), SATUL CHAR(32), ROL CHAR(9), CANT DECIMAL(9,4)");
        db.exec("INSERT INTO Gospodar VALUES (1, 'BRAZI', '012', 2.5)");
        // The second row has a comma and double quotes in SATUL and a NULL CANT, so the output
        // tests cover quoting and an empty value; ROL '012' is text and keeps its leading zero.
        db.exec("INSERT INTO Gospodar VALUES (2, 'GURA, \"MARE\"', '7', NULL)");
    }

    struct Result {
        int code;
        std::string out, err;
    };
    Result run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.path().string(), "sql"});
        // Output and errors go to separate streams, so each test can check both, including that
        // one of them stays empty.
        std::ostringstream out, err;
        int code = cli::runCli(args, out, err);
        return {code, out.str(), err.str()};
    }

    test::TempDir home;
};

TEST_F(SqlCommand, PrintsRowsAsCsvWithAHeader) {
    auto r = run({"SELECT IDGOS, SATUL, ROL, CANT FROM Gospodar ORDER BY IDGOS"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "IDGOS,SATUL,ROL,CANT\n1,BRAZI,012,2.5\n2,\"GURA, \"\"MARE\"\"\",7,\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SqlCommand, PrintsJsonAndBindsParameters) {
    // --text binds "012" to the first ? and --param binds 2 to the second, so both rows match; in
    // JSON the ROL text stays quoted and the NULL CANT becomes null.
    auto r = run({"SELECT IDGOS, ROL, CANT FROM Gospodar WHERE ROL = ? OR IDGOS = ?", "--text", "012", "--param",
                  "2", "--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "[\n {\"IDGOS\": 1, \"ROL\": \"012\", \"CANT\": 2.5},\n {\"IDGOS\": 2, \"ROL\": \"7\", \"CANT\": null}\n]\n");
}

TEST_F(SqlCommand, WritesOnlyWhenAskedTo) {
    // The refused DELETE leaves the table as it was: row 2 is still there for the UPDATE and the
    // final SELECT.
    auto refused = run({"DELETE FROM Gospodar"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "zavira-cli sql: the statement changes data; add --write to run it\n");
    auto done = run({"UPDATE Gospodar SET ROL = ? WHERE IDGOS = 2", "--text", "7A", "--write"});
    EXPECT_EQ(done.code, 0);
    // A write prints a "changes" header and then the count of rows changed, one here.
    EXPECT_EQ(done.out, "changes\n1\n");
    EXPECT_EQ(run({"SELECT ROL FROM Gospodar WHERE IDGOS = 2"}).out, "ROL\n7A\n");
}

TEST_F(SqlCommand, ErrorsGoToStderr) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"SELECT * FROM Nicaieri"}, 1, "zavira-cli sql: no such table: Nicaieri in: SELECT * FROM Nicaieri\n"},
        {{"SELECT ?"}, 1, "zavira-cli sql: The statement takes 1 parameters, 0 given: SELECT ?\n"},
        {{"UPDATE Gospodar SET IDGOS = 12345678901", "--write"},
         1,
         "zavira-cli sql: value 12345678901 does not fit for column IDGOS of table Gospodar (DECIMAL(10,0))\n"},
    };
    for (const Case& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err, c.err);
    }
    // Running with no statement at all exits with 2, unlike the 1 of a failing statement; only
    // part of the usage message is checked.
    auto usage = run({});
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("the statement is missing"), std::string::npos);
}

}  // namespace
}  // namespace zavira
