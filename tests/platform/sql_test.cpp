// The local SQL over dBase tables: the statements the program uses give the same rows as the same
// statements on native SQLite tables; lookups, attached folders, working tables, transactions.
#include "platform/dbf/folder.h"
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace zavira {
namespace {

using sql::Database;
using sql::Value;
using test::TempDir;

// Three related tables with a few hundred rows of varied data, also copied into native TEMP
// tables named n_<table>.
class SqlTest : public ::testing::Test {
protected:
    // Rows come from mt19937 seeded with 7, so every run builds the same data and the expected
    // counts stay fixed.
    void SetUp() override {
        db = std::make_unique<Database>(dir.path());
        db->createTable("Gospodar", "IDGOS DECIMAL(10,0), SATUL CHAR(32), ROL CHAR(9), NUMEP CHAR(40), TIP CHAR(8)");
        db->createTable("Datorii",
                        "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), DINDATA DATE, GRUPA CHAR(60), DENUM CHAR(50), "
                        "SUMA DECIMAL(6,0), REST DECIMAL(6,0), CANT DECIMAL(9,4)");
        db->createTable("Chitante", "IDCHIT DECIMAL(10,0), IDGOS DECIMAL(10,0), GRUPA CHAR(60), TOTAL DECIMAL(6,0)");
        std::mt19937 rng(7);
        // Village names mix case and include an empty one, so case-sensitive comparisons and empty
        // text are both exercised. Indexing by g%5 gives each name 12 of the 60 households.
        const char* sate[] = {"BRAZI", "Brazi", "GURA", "VALEA MARE", ""};
        const char* grupe[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Taxa pe pasune", "Iluminat"};
        // One transaction covers all the inserts. It is committed before the native copies are
        // made, so they copy the final rows.
        sql::Transaction t(*db);
        for (int g = 1; g <= 60; ++g) {
            // Every eleventh household gets the non-numeric roll 12A; the rest get a number from 0
            // to 16 as text, which feeds the rol_num query.
            std::string rol = g % 11 == 0 ? "12A" : std::to_string(g % 17);
            db->exec("INSERT INTO Gospodar VALUES (?,?,?,?,?)",
                     {int64_t{g}, std::string(sate[g % 5]), rol, "NUME " + std::to_string(g),
                      std::string(g % 4 ? "FIZICA" : "JURIDICA")});
            // Each household gets 0 to 5 debt lines. When l%3 == 0 the date is NULL; otherwise it
            // is 2012-0(1+l)-15, for example 2012-03-15 for l = 2. SUMA ranges from -50 to 449, so
            // some lines are negative.
            int lines = static_cast<int>(rng() % 6);
            for (int l = 0; l < lines; ++l) {
                Value date = l % 3 ? Value(std::string("2012-0") + std::to_string(1 + l) + "-15") : Value();
                db->exec("INSERT INTO Datorii VALUES (?,?,?,?,?,?,?,?)",
                         {int64_t{g * 10 + l}, int64_t{g}, date, std::string(grupe[(g + l) % 4]),
                          "CAT " + std::to_string(l), int64_t(rng() % 500) - 50, int64_t(rng() % 100),
                          static_cast<double>(rng() % 10000) / 100.0});
            }
            // Every third household gets one receipt, so the LEFT JOINs meet both matches and
            // gaps.
            if (g % 3 == 0)
                db->exec("INSERT INTO Chitante VALUES (?,?,?,?)",
                         {int64_t{g}, int64_t{g}, std::string(grupe[g % 4]), int64_t(rng() % 300)});
        }
        t.commit();
        // The native copies are SQLite TEMP tables filled from the dBase tables' rows, and they
        // give the reference results.
        for (const char* table : {"Gospodar", "Datorii", "Chitante"})
            db->exec(std::string("CREATE TEMP TABLE n_") + table + " AS SELECT * FROM " + table);
        db->exec("CREATE INDEX temp.n_datorii_idgos ON n_Datorii(IDGOS)");
    }

    // The rows of a query on our tables and of the same query on the native copies.
    void expectSameAsNative(std::string sql) {
        // The query first runs on the dBase tables. Then each table name in it is replaced by its
        // n_ copy and the query runs again.
        auto ours = db->query(sql);
        for (const char* table : {"Gospodar", "Datorii", "Chitante"}) {
            std::string t = table;
            size_t pos = 0;
            while ((pos = sql.find(t, pos)) != std::string::npos) {
                sql.replace(pos, t.size(), "n_" + t);
                // Skips past the inserted text, which is 2 characters longer than the name, so the
                // replacement is not matched again.
                pos += t.size() + 2;
            }
        }
        auto native = db->query(sql);
        // Row counts must match, and then every cell in order, so each multi-row query needs an
        // ORDER BY that fixes the row order.
        ASSERT_EQ(ours.size(), native.size()) << sql;
        for (size_t r = 0; r < ours.size(); ++r)
            for (size_t c = 0; c < ours[r].size(); ++c)
                EXPECT_EQ(ours[r].at(c), native[r].at(c)) << sql << " row " << r << " column " << c;
        // An empty result on both sides would prove nothing, so each query must find rows in the
        // seeded data.
        EXPECT_FALSE(ours.empty()) << "the query should find rows: " << sql;
    }

    TempDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(SqlTest, QueriesGiveTheRowsOfNativeTables) {
    // The queries cover joins over all three tables, grouping, DISTINCT, LIKE, IN lists, plain and
    // correlated subqueries, NULL dates, dates compared as text, decimal arithmetic and rol_num.
    const char* queries[] = {
        // the joined, grouped query over three tables
        "SELECT g.SATUL, d.GRUPA, COUNT(*) AS n, SUM(d.SUMA) AS s, MAX(d.REST) AS m, SUM(c.TOTAL) AS t "
        "FROM Gospodar g JOIN Datorii d ON d.IDGOS = g.IDGOS LEFT JOIN Chitante c ON c.IDGOS = g.IDGOS "
        "AND c.GRUPA = d.GRUPA GROUP BY g.SATUL, d.GRUPA ORDER BY g.SATUL, d.GRUPA",
        "SELECT g.IDGOS, c.TOTAL FROM Gospodar g LEFT JOIN Chitante c ON c.IDGOS = g.IDGOS ORDER BY g.IDGOS",
        "SELECT DISTINCT SATUL FROM Gospodar WHERE SATUL <> '' ORDER BY SATUL",
        "SELECT IDGOS, NUMEP FROM Gospodar WHERE UPPER(SATUL) = 'BRAZI' ORDER BY IDGOS",
        "SELECT IDGOS FROM Gospodar WHERE SATUL LIKE 'B%' ORDER BY IDGOS",
        "SELECT IDDAT, GRUPA FROM Datorii WHERE GRUPA IN ('Iluminat', 'Taxa pe pasune') ORDER BY IDDAT",
        "SELECT IDGOS FROM Gospodar WHERE IDGOS IN (SELECT IDGOS FROM Datorii WHERE SUMA + REST > 300) ORDER BY 1",
        "SELECT IDGOS, (SELECT SUM(SUMA) FROM Datorii d WHERE d.IDGOS = g.IDGOS) FROM Gospodar g ORDER BY 1",
        "SELECT MAX(IDDAT) AS XX FROM Datorii",
        "SELECT COUNT(*) FROM Datorii WHERE DINDATA IS NULL",
        "SELECT IDDAT, DINDATA FROM Datorii WHERE DINDATA <= '2012-03-31' ORDER BY DINDATA, IDDAT",
        "SELECT IDDAT, CANT, SUMA * CANT FROM Datorii WHERE IDGOS = 12 OR IDGOS = 13 ORDER BY IDDAT",
        "SELECT ROL FROM Gospodar WHERE rol_num(ROL) IS NULL",
        "SELECT SATUL, ROL FROM Gospodar WHERE SATUL = 'BRAZI' AND ROL = '6'",
    };
    for (const char* q : queries) expectSameAsNative(q);
}

TEST_F(SqlTest, WritesGiveTheTablesOfNativeWrites) {
    const char* statements[] = {
        "UPDATE Datorii SET SUMA = SUMA - 10, REST = REST + 1 WHERE GRUPA = 'Iluminat'",
        "UPDATE Datorii SET REST = (SELECT COUNT(*) FROM Chitante c WHERE c.IDGOS = Datorii.IDGOS) WHERE IDGOS > 30",
        "DELETE FROM Datorii WHERE SUMA < 0",
        "INSERT INTO Chitante (IDCHIT, IDGOS, GRUPA, TOTAL) SELECT IDDAT + 1000, IDGOS, GRUPA, SUMA FROM Datorii "
        "WHERE GRUPA LIKE 'Impozit%'",
        "INSERT INTO Chitante SELECT * FROM Chitante WHERE TOTAL > 100",
    };
    // Each statement runs on the dBase tables, is rewritten to the n_ copies as expectSameAsNative
    // does, and runs again. Both tables are then compared in full after every step.
    for (std::string s : statements) {
        db->exec(s);
        for (const char* table : {"Gospodar", "Datorii", "Chitante"}) {
            std::string t = table;
            size_t pos = 0;
            while ((pos = s.find(t, pos)) != std::string::npos) {
                s.replace(pos, t.size(), "n_" + t);
                pos += t.size() + 2;
            }
        }
        db->exec(s);
        expectSameAsNative("SELECT * FROM Datorii ORDER BY IDDAT");
        // The last statement duplicates whole Chitante rows, and identical rows need no further
        // ordering for a cell-by-cell comparison.
        expectSameAsNative("SELECT * FROM Chitante ORDER BY IDCHIT, TOTAL");
    }
    // What SQL changed is in the files: a new connection reads the same.
    auto before = db->query("SELECT * FROM Chitante ORDER BY IDCHIT, TOTAL");
    // Dropping the first connection and opening another over the same folder shows that the
    // changes reached the files.
    db.reset();
    Database again(dir.path());
    auto after = again.query("SELECT * FROM Chitante ORDER BY IDCHIT, TOTAL");
    ASSERT_EQ(before.size(), after.size());
    for (size_t r = 0; r < before.size(); ++r)
        for (size_t c = 0; c < before[r].size(); ++c) EXPECT_EQ(before[r].at(c), after[r].at(c));
}

TEST_F(SqlTest, LikeIsCaseSensitive) {
    // BRAZI (g%5 == 0) and Brazi (g%5 == 1) each occur 12 times among the 60 households. Each
    // pattern matches only the name in its exact case, and the lower-case pattern matches none.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Gospodar WHERE SATUL LIKE 'Br%'"), Value(int64_t{12}));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Gospodar WHERE SATUL LIKE 'BR%'"), Value(int64_t{12}));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Gospodar WHERE SATUL LIKE 'br%'"), Value(int64_t{0}));
}

TEST(Sql, RolNumReadsRollNumbers) {
    TempDir dir;
    Database db(dir.path());
    struct {
        Value in;
        Value out;
    } cases[] = {{std::string("12"), int64_t{12}}, {std::string(" 007 "), int64_t{7}},
                 {std::string("-3"), int64_t{-3}}, {std::string("12A"), Value()},
                 {std::string("1.5"), Value()},    {std::string(""), Value()},
                 {Value(), Value()},               {int64_t{9}, int64_t{9}}};
    // rol_num trims surrounding blanks and leading zeros, accepts a sign and passes integers
    // through. It gives NULL for letters, decimals, empty text and NULL.
    for (const auto& c : cases) EXPECT_EQ(db.scalar("SELECT rol_num(?)", {c.in}), c.out);
}

TEST(Sql, ParametersAreNeverPartOfTheStatement) {
    TempDir dir;
    Database db(dir.path());
    db.createTable("Gospodar", "IDGOS DECIMAL(10,0), NUMEP CHAR(40)");
    std::string tricky = "O'NEIL\"; DELETE FROM Gospodar; --";
    db.exec("INSERT INTO Gospodar VALUES (1, 'A')");
    // The quotes, semicolon and comment marker are bound as a value and stored verbatim, so the
    // row count stays 2.
    db.exec("INSERT INTO Gospodar VALUES (2, ?)", {tricky});
    EXPECT_EQ(db.scalar("SELECT NUMEP FROM Gospodar WHERE IDGOS = 2"), Value(tricky));
    EXPECT_EQ(db.rowCount("Gospodar"), 2);
    // Two statements in one call are refused as a whole, and neither delete runs.
    EXPECT_THROW(db.exec("DELETE FROM Gospodar; DELETE FROM Gospodar"), sql::SqlError);
    EXPECT_EQ(db.rowCount("Gospodar"), 2);
}

TEST(Sql, OtherFoldersAndWorkingTables) {
    TempDir data, previous;
    {
        Database old(previous.path());
        old.createTable("Debit", "IDDEB DECIMAL(10,0), SUMAC DECIMAL(6,0)");
        old.exec("INSERT INTO Debit VALUES (1, 43)");
        old.exec("INSERT INTO Debit VALUES (2, 7)");
    }
    // The other program's folder holds only its tables.
    std::filesystem::remove(previous / dbf::FolderLock::kFileName);
    std::filesystem::remove(previous / dbf::Journal::kFileName);
    Database db(data.path());
    db.createTable("Debit", "IDDEB DECIMAL(10,0), SUMAC DECIMAL(6,0)");
    // The folder is attached read-only as prev. Removing the lock and journal files above lets the
    // test check later that using the folder created neither file.
    db.attach("prev", previous.path(), sql::Access::ReadOnly);
    db.exec("CREATE TEMP TABLE Impozite (IDDEB INTEGER, SUMAC INTEGER)");
    db.exec("INSERT INTO Impozite SELECT IDDEB, SUMAC FROM prev.Debit WHERE SUMAC > 10");
    db.exec("INSERT INTO Debit SELECT * FROM prev.Debit");
    // Only the row with 43 passes SUMAC > 10, while the copy into Debit takes both rows: 43 + 7 =
    // 50.
    EXPECT_EQ(db.scalar("SELECT SUM(SUMAC) FROM Impozite"), Value(int64_t{43}));
    EXPECT_EQ(db.scalar("SELECT SUM(SUMAC) FROM Debit"), Value(int64_t{50}));
    // The other program's folder is never written.
    EXPECT_THROW(db.exec("DELETE FROM prev.Debit"), sql::SqlError);
    EXPECT_FALSE(std::filesystem::exists(previous / dbf::FolderLock::kFileName));
    EXPECT_FALSE(std::filesystem::exists(previous / dbf::Journal::kFileName));
    db.detach("prev");
    // After the detach, the prev schema no longer resolves.
    EXPECT_THROW(db.exec("SELECT * FROM prev.Debit"), sql::SqlError);
}

TEST(Sql, EqualityLookupsUseAnIndexThatFollowsOtherProcesses) {
    TempDir home;
    // The tables live in Data under the home folder, which is the folder the command-line tool run
    // below is given with --home.
    auto dataDir = home / "Data";
    std::filesystem::create_directory(dataDir);
    Database db(dataDir);
    db.createTable("Datorii", "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), DENUM CHAR(20)");
    {
        sql::Transaction t(db);
        // IDGOS = i/10 gives each value from 0 to 199 exactly 10 rows. DENUM cycles through C0 to
        // C9, giving 200 rows each.
        for (int i = 0; i < 2000; ++i)
            db.exec("INSERT INTO Datorii VALUES (?,?,?)", {int64_t{i}, int64_t{i / 10}, "C" + std::to_string(i % 10)});
        t.commit();
    }
    // The plan uses the module's index for an equality on any column.
    auto plan = db.query("EXPLAIN QUERY PLAN SELECT * FROM Datorii WHERE DENUM = ?", {std::string("C3")});
    ASSERT_FALSE(plan.empty());
    // The plan must name the virtual table's index and must not report it as index number 0.
    EXPECT_NE(plan[0].text("detail").find("VIRTUAL TABLE INDEX"), std::string::npos);
    EXPECT_EQ(plan[0].text("detail").find("INDEX 0:"), std::string::npos) << plan[0].text("detail");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7"), Value(int64_t{10}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE DENUM = 'C3'"), Value(int64_t{200}));
    // A text '7' and a real 7.0 match the integer column just as 7 does, while = NULL matches
    // nothing.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = '7'"), Value(int64_t{10}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7.0"), Value(int64_t{10}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = NULL"), Value(int64_t{0}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS IN (1, 2, 3)"), Value(int64_t{30}));
    // Several equalities: one is looked up, the others checked on the records.
    EXPECT_EQ(db.scalar("SELECT IDDAT FROM Datorii WHERE IDGOS = 7 AND DENUM = 'C3' AND IDDAT = 73"), Value(int64_t{73}));
    // A trailing blank makes the value differ, and NULL bound as a parameter matches nothing. With
    // NOCASE, c3 matches IDDAT 73, the one row where IDGOS is 7 and DENUM is C3.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7 AND DENUM = 'C3 '"), Value(int64_t{0}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7 AND DENUM = ?", {Value()}), Value(int64_t{0}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE DENUM = 'c3' COLLATE NOCASE AND IDGOS = 7"),
              Value(int64_t{1}));
    // Our own changes keep the index right.
    db.exec("UPDATE Datorii SET IDGOS = 7 WHERE IDDAT = 1999");
    db.exec("DELETE FROM Datorii WHERE IDDAT = 70");
    db.exec("INSERT INTO Datorii VALUES (5000, 7, 'NOU')");
    // Moving IDDAT 1999 from IDGOS 199 to 7 (+1), deleting IDDAT 70 (-1) and inserting 5000 (+1)
    // gives 11 rows for 7 and leaves 9 for 199.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7"), Value(int64_t{11}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 199"), Value(int64_t{9}));
    // Another process changes the table: the next lookup sees its rows.
    std::string cli = std::string(std::getenv("ZAVIRA_BINARY_DIR")) + "/src/cli/zavira-cli --home " +
                      test::shellQuote(home.path().string());
    test::runCommand(cli + " sql \"UPDATE Datorii SET IDGOS = 7 WHERE IDGOS = 8\" --write");
    test::runCommand(cli + " sql \"INSERT INTO Datorii VALUES (6000, 7, 'ALTUL')\" --write");
    // The other process moves the 10 rows of IDGOS 8 to 7 and adds one more: 11 + 10 + 1 = 22, and
    // IDGOS 8 is left empty.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 7"), Value(int64_t{22}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 8"), Value(int64_t{0}));
    EXPECT_EQ(db.scalar("SELECT DENUM FROM Datorii WHERE IDDAT = 6000"), Value(std::string("ALTUL")));
}

TEST(Sql, AnOperationOverSeveralTablesHappensWhollyOrNotAtAll) {
    TempDir dir;
    Database db(dir.path());
    db.createTable("Datorii", "IDDAT DECIMAL(10,0), SUMA DECIMAL(6,0)");
    db.createTable("SoldCalc", "IDRES DECIMAL(10,0), DATOR DECIMAL(6,0)");
    db.createTable("Chitante", "IDCHIT DECIMAL(10,0), TOTAL DECIMAL(6,0)");
    db.exec("INSERT INTO Datorii VALUES (1, 100)");
    db.exec("INSERT INTO SoldCalc VALUES (1, 50)");
    // Joins SUMA of Datorii, DATOR of SoldCalc and the Chitante row count into one string, so each
    // outcome is checked in one comparison.
    auto state = [&] {
        return std::to_string(std::get<int64_t>(db.scalar("SELECT SUMA FROM Datorii"))) + "/" +
               std::to_string(std::get<int64_t>(db.scalar("SELECT DATOR FROM SoldCalc"))) + "/" +
               std::to_string(db.rowCount("Chitante"));
    };
    {
        sql::Transaction t(db);
        db.exec("UPDATE Datorii SET SUMA = SUMA - 60");
        db.exec("INSERT INTO Chitante VALUES (1, 60)");
        // A value that does not fit fails the statement, and with it the operation.
        EXPECT_THROW(db.exec("UPDATE SoldCalc SET DATOR = 1000000"), sql::SqlError);
        // 1000000 needs seven digits but DATOR is DECIMAL(6,0). After that failure the commit
        // throws too, and leaving scope rolls back the whole transaction.
        EXPECT_THROW(t.commit(), sql::SqlError);
    }
    EXPECT_EQ(state(), "100/50/0");
    {
        sql::Transaction t(db);
        db.exec("UPDATE Datorii SET SUMA = SUMA - 60");
        db.exec("INSERT INTO Chitante VALUES (1, 60)");
        // Not committed: rolled back when it goes out of scope.
    }
    EXPECT_EQ(state(), "100/50/0");
    {
        sql::Transaction t(db);
        db.exec("UPDATE Datorii SET SUMA = SUMA - 60");
        {
            // Both the inner and outer levels commit, giving 100 - 60 = 40, 50 - 10 = 40 and one
            // receipt.
            sql::Transaction inner(db);
            db.exec("UPDATE SoldCalc SET DATOR = DATOR - 10");
            inner.commit();
        }
        db.exec("INSERT INTO Chitante VALUES (1, 60)");
        t.commit();
    }
    EXPECT_EQ(state(), "40/40/1");
    // A single statement that fails half-way changes nothing.
    db.exec("INSERT INTO Datorii VALUES (2, 999990)");
    // Adding 10 makes row 2 1000000, too wide for SUMA, so the update fails. Row 1 must also keep
    // its 40, giving a sum of 40 + 999990.
    try {
        db.exec("UPDATE Datorii SET SUMA = SUMA + 10");
        FAIL() << "no error";
    } catch (const sql::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("column SUMA of table Datorii"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db.scalar("SELECT SUM(SUMA) FROM Datorii"), Value(int64_t{40 + 999990}));
}

TEST(Sql, TextThatDoesNotFitIsRefusedNotCut) {
    TempDir dir;
    Database db(dir.path());
    db.createTable("Ini", "FORMA CHAR(12), NUME CHAR(32), VALOARE CHAR(40)");
    // One character more than VALOARE's CHAR(40) allows.
    std::string longText(41, 'X');
    try {
        db.exec("INSERT INTO Ini VALUES ('FORM4', 'E1', ?)", {longText});
        FAIL() << "no error";
    } catch (const sql::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("is too long for column VALOARE of table Ini (CHAR(40))"), std::string::npos)
            << e.what();
    }
    // The failed insert leaves the table empty rather than storing a cut value.
    EXPECT_EQ(db.rowCount("Ini"), 0);
}

}  // namespace
}  // namespace zavira
