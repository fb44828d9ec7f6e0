// dBase files: what we write is what an independent reader sees; what other programs write we
// read; damaged files are refused with the file's name; layout changes keep the data.
#include "platform/dbf/folder.h"
#include "platform/dbf/schema.h"
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>

namespace zavira {
namespace {

using test::TempDir;

// Builds the command line for the Python dBase helper script in the source tree named by
// ZAVIRA_SOURCE_DIR. Every test that calls it needs that variable set and the interpreter that
// test::python() names.
std::string tool() {
    return test::python() + " " + test::shellQuote(std::string(std::getenv("ZAVIRA_SOURCE_DIR")) +
                                                   "/tests/platform/fixtures/dbf_tool.py");
}

// Runs the helper's read subcommand on one file and parses its standard output as a JSON object.
// Output that is not a JSON object yields an empty object, so the field checks fail instead of the
// test crashing.
QJsonObject readIndependently(const std::filesystem::path& file) {
    std::string out = test::runCommand(tool() + " read " + test::shellQuote(file.string()));
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// Reads a whole file as raw bytes, so a header can be patched at fixed offsets and two files can
// be compared byte for byte.
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents with the given bytes. The truncate flag makes sure a shorter buffer
// leaves no old tail behind.
void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The column types of the tables, all in one table.
constexpr const char* kAllTypes =
    "IDDAT DECIMAL(10,0), DINDATA DATE, SATUL CHAR(32), SUMA DECIMAL(6,0), CANT DECIMAL(9,4), "
    "CCA DECIMAL(8,4), C1S DECIMAL(8,2), V1 DECIMAL(8,0), TIP CHAR(1)";

TEST(DbfFile, CreatedTableReadsTheSameInAnIndependentReader) {
    TempDir dir;
    {
        // Scoped so the Database is destroyed before the helper reads the file it wrote.
        sql::Database db(dir.path());
        db.createTable("Datorii", kAllTypes);
        db.exec("INSERT INTO Datorii VALUES (?,?,?,?,?,?,?,?,?)",
                {int64_t{41}, std::string("2012-03-31"), std::string("\xC5\xA2" "ARA NOUA"), int64_t{-99999}, 2.5,
                 int64_t{4880}, 120.55, int64_t{12345678}, std::string("A")});
        // The second record sets only IDDAT. The helper must then report the unset numeric and
        // date fields as null and the character field as empty text.
        db.exec("INSERT INTO Datorii (IDDAT) VALUES (42)");
    }
    QJsonObject t = readIndependently(dir / "Datorii.dbf");
    // Checks the version byte, the language driver byte, and the byte the writer puts after the
    // last record.
    EXPECT_EQ(t["version"].toInt(), 0x03);
    EXPECT_EQ(t["language_driver"].toInt(), 0xC8);
    EXPECT_EQ(t["record_count"].toInt(), 2);
    EXPECT_EQ(t["last_byte"].toInt(), 0x1A);
    // 321 bytes: a 32-byte file header, one 32-byte descriptor for each of the 9 columns, and one
    // terminator byte after the descriptors.
    EXPECT_EQ(t["header_length"].toInt(), 32 + 9 * 32 + 1);
    // 91 bytes: one deletion-flag byte plus the field widths 10+8+32+6+9+8+8+8+1 = 90.
    EXPECT_EQ(t["record_length"].toInt(), 1 + 10 + 8 + 32 + 6 + 9 + 8 + 8 + 8 + 1);
    // Each field is given as name, dBase type letter, width and decimals. DECIMAL(p,s) becomes N
    // of width p with s decimals, DATE becomes D of width 8, and CHAR(n) becomes C of width n.
    QJsonArray expectedFields = QJsonDocument::fromJson(R"([["IDDAT","N",10,0],["DINDATA","D",8,0],
        ["SATUL","C",32,0],["SUMA","N",6,0],["CANT","N",9,4],["CCA","N",8,4],["C1S","N",8,2],
        ["V1","N",8,0],["TIP","C",1,0]])").array();
    EXPECT_EQ(t["fields"].toArray(), expectedFields);
    QJsonObject r = t["records"].toArray()[0].toObject();
    EXPECT_EQ(r["IDDAT"].toInt(), 41);
    EXPECT_EQ(r["DINDATA"].toString(), "2012-03-31");
    // The non-ASCII text written through SQL must come back from the independent reader as the
    // same characters.
    EXPECT_EQ(r["SATUL"].toString(), QString::fromUtf8("\xC5\xA2" "ARA NOUA"));
    // -99999 takes all six characters of SUMA's width, sign included.
    EXPECT_EQ(r["SUMA"].toInt(), -99999);
    EXPECT_DOUBLE_EQ(r["CANT"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r["CCA"].toDouble(), 4880.0);
    EXPECT_DOUBLE_EQ(r["C1S"].toDouble(), 120.55);
    EXPECT_EQ(r["TIP"].toString(), "A");
    QJsonObject blank = t["records"].toArray()[1].toObject();
    EXPECT_TRUE(blank["SUMA"].isNull());
    EXPECT_TRUE(blank["DINDATA"].isNull());
    EXPECT_EQ(blank["SATUL"].toString(), "");
}

// Uses values at the edges of their columns: 999999 fills DECIMAL(6,0), 999.9999 fills the 8
// characters of DECIMAL(8,4), and 0.1234 uses all four decimals of CANT.
TEST(DbfFile, ValuesRoundTripThroughSql) {
    TempDir dir;
    sql::Database db(dir.path());
    db.createTable("Datorii", kAllTypes);
    db.exec("INSERT INTO Datorii VALUES (?,?,?,?,?,?,?,?,?)",
            {int64_t{7}, std::string("2012-09-30"), std::string("BRAZI"), int64_t{999999}, 0.1234, 999.9999,
             -0.5, int64_t{0}, std::string("M")});
    auto row = db.queryOne("SELECT * FROM Datorii");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("IDDAT"), 7);
    EXPECT_EQ(row->text("DINDATA"), "2012-09-30");
    EXPECT_EQ(row->text("SATUL"), "BRAZI");
    EXPECT_EQ(row->integer("SUMA"), 999999);
    EXPECT_DOUBLE_EQ(row->real("CANT"), 0.1234);
    EXPECT_DOUBLE_EQ(row->real("CCA"), 999.9999);
    EXPECT_DOUBLE_EQ(row->real("C1S"), -0.5);
    // Reads the raw variant, so the test fails if a zero-decimal column comes back as anything but
    // an integer.
    EXPECT_EQ(std::get<int64_t>((*row)["V1"]), 0);
    EXPECT_EQ(row->text("TIP"), "M");
}

TEST(DbfFile, ReadsTablesWrittenByOtherPrograms) {
    TempDir dir;
    // The helper's foreign subcommand writes the tables db3, db4, db3memo, fox and vfp into the
    // folder, in layouts made by other programs.
    test::runCommand(tool() + " foreign " + test::shellQuote(dir.path().string()));
    sql::Database db(dir.path(), sql::Access::ReadOnly);
    // db3 and db4 hold the same two rows, so one set of checks covers both.
    for (const char* t : {"db3", "db4"}) {
        auto rows = db.query(std::string("SELECT ID, NAME, AMOUNT, DAY, OK, RATE FROM ") + t + " ORDER BY ID");
        ASSERT_EQ(rows.size(), 2u) << t;
        EXPECT_EQ(rows[0].text("NAME"), "\xC5\x9E" "tefan \xC5\xA2u\xC5\xA3u") << t;
        EXPECT_DOUBLE_EQ(rows[0].real("AMOUNT"), 12.5);
        EXPECT_EQ(rows[0].text("DAY"), "2012-03-31");
        // The logical field OK reads as 1 for true and 0 for false, and the second row's empty
        // date reads as SQL NULL.
        EXPECT_EQ(rows[0].integer("OK"), 1);
        EXPECT_DOUBLE_EQ(rows[0].real("RATE"), 1.25);
        EXPECT_DOUBLE_EQ(rows[1].real("AMOUNT"), -3.75);
        EXPECT_TRUE(rows[1].isNull("DAY"));
        EXPECT_EQ(rows[1].integer("OK"), 0);
    }
    // Memo fields read as empty text; everything else is there.
    auto memo = db.query("SELECT ID, NAME, NOTE FROM db3memo ORDER BY ID");
    ASSERT_EQ(memo.size(), 2u);
    EXPECT_EQ(memo[0].text("NAME"), "CU MEMO");
    EXPECT_EQ(memo[0].text("NOTE"), "");
    auto fox = db.query("SELECT ID, NAME, NOTE, DAY FROM fox");
    ASSERT_EQ(fox.size(), 1u);
    EXPECT_EQ(fox[0].integer("ID"), 7);
    EXPECT_EQ(fox[0].text("DAY"), "2011-12-01");
    auto vfp = db.query("SELECT ID, NAME, DAY FROM vfp");
    ASSERT_EQ(vfp.size(), 1u);
    EXPECT_EQ(vfp[0].text("NAME"), "VISUAL");
    EXPECT_EQ(vfp[0].text("DAY"), "2010-07-01");
}

// Describes one kind of damage. name labels the test case, apply patches the file's bytes in
// place, and message is a fragment the error text must contain.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* message;  // part of the error
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

// A three-row table is written and its bytes are damaged. Both the low-level file class and a
// fresh SQL connection on the folder must then refuse it.
TEST_P(DamagedFile, IsRefusedWithItsName) {
    TempDir dir;
    {
        sql::Database db(dir.path());
        db.createTable("Gospodar", "IDGOS DECIMAL(10,0), NUMEP CHAR(40)");
        for (int i = 0; i < 3; ++i) db.exec("INSERT INTO Gospodar VALUES (?, 'X')", {int64_t{i}});
    }
    auto file = dir / "Gospodar.dbf";
    std::string bytes = bytesOf(file);
    GetParam().apply(bytes);
    writeBytes(file, bytes);
    try {
        // The constructor must throw; reaching the next line means the damage went unnoticed.
        dbf::DbfFile f(file, "Gospodar", false);
        FAIL() << "opened a damaged file";
    } catch (const dbf::DbfError& e) {
        // The error must contain the file's full path as well as the case's message fragment.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    // The SQL layer refuses it the same way, without a crash.
    EXPECT_THROW(sql::Database(dir.path()), sql::SqlError);
}

// Offsets follow the dBase header layout. Byte 0 is the version, bytes 4-7 the little-endian
// record count, bytes 8-9 the header length and bytes 10-11 the record length. Field descriptors
// start at byte 32, and each field's length sits at descriptor byte 16. This table has a 97-byte
// header (32 + 2×32 + 1) and 51-byte records (1 + 10 + 40), so its 3 records end at byte 250.
// Cutting 60 bytes leaves room for only one whole record, and 0x7F in byte 7 makes the count at
// least 0x7F000000.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        Damage{"empty", [](std::string& b) { b.clear(); }, "shorter than a dBase header"},
        Damage{"truncatedHeader", [](std::string& b) { b.resize(40); }, "beyond the end of the file"},
        Damage{"truncatedRecords", [](std::string& b) { b.resize(b.size() - 60); }, "holds only"},
        Damage{"countBeyondFile", [](std::string& b) { b[4] = 100; }, "counts 100 records"},
        Damage{"hugeCount", [](std::string& b) { b[7] = '\x7F'; }, "records but the file holds only"},
        Damage{"headerLengthLies", [](std::string& b) { b[8] = '\xFF'; b[9] = '\x7F'; }, "beyond the end of the file"},
        Damage{"headerLengthTooSmall", [](std::string& b) { b[8] = 10; b[9] = 0; }, "too small"},
        Damage{"recordLengthLies", [](std::string& b) { b[10] = 5; b[11] = 0; }, "shorter than its fields"},
        Damage{"recordLengthZero", [](std::string& b) { b[10] = 0; b[11] = 0; }, "record length is 0"},
        Damage{"unknownVersion", [](std::string& b) { b[0] = 0x42; }, "unknown version byte 0x42"},
        Damage{"fieldWithoutLength", [](std::string& b) { b[32 + 16] = 0; }, "has length 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbfFile, LayoutChangesKeepTheData) {
    TempDir dir;
    sql::Database db(dir.path());
    db.createTable("Datorii", "IDDAT DECIMAL(10,0), DELA DATE, SUMA DECIMAL(6,0), REST DECIMAL(6,0), DENUM CHAR(10)");
    db.exec("INSERT INTO Datorii VALUES (1, '2011-01-01', 0, 40, 'A')");
    db.exec("INSERT INTO Datorii VALUES (2, NULL, 10, 5, 'B')");
    db.exec("INSERT INTO Datorii VALUES (3, NULL, 0, 7, 'C')");
    // Record 3 is only marked deleted. The rewrite below keeps it in the file until packTable
    // removes it.
    db.exec("DELETE FROM Datorii WHERE IDDAT = 3");
    // Drop, add with values computed from the old row, widen: one rewrite.
    db.alterTable("Datorii",
                  {dbf::AlterOp::drop("DELA"), dbf::AlterOp::add("RESTINI DECIMAL(6,0)"),
                   dbf::AlterOp::alter("DENUM", "CHAR(50)")},
                  [](dbf::RowEditor& row) {
                      // Runs once per row with the old values. Row 1 has SUMA 0, so RESTINI takes
                      // its REST of 40; row 2 has SUMA 10, so RESTINI is 0.
                      bool noCurrent = std::get<int64_t>(row.old("SUMA")) == 0;
                      row.set("RESTINI", noCurrent ? row.old("REST") : dbf::Value(int64_t{0}));
                  });
    EXPECT_FALSE(db.hasColumn("Datorii", "DELA"));
    auto rows = db.query("SELECT IDDAT, SUMA, REST, DENUM, RESTINI FROM Datorii ORDER BY IDDAT");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer("RESTINI"), 40);
    EXPECT_EQ(rows[1].integer("RESTINI"), 0);
    EXPECT_EQ(rows[1].text("DENUM"), "B");
    QJsonObject t = readIndependently(dir / "Datorii.dbf");
    // After DELA is dropped the fields are IDDAT, SUMA, REST, DENUM, RESTINI. Index 3 is therefore
    // DENUM, and element 2 is its width, widened to 50.
    EXPECT_EQ(t["fields"].toArray()[3].toArray()[2].toInt(), 50);
    EXPECT_EQ(t["deleted"].toInt(), 1);  // the deleted record stays until the table is packed

    // Packing drops the deleted record, leaving 2 records both in the header and in the SQL view.
    db.packTable("Datorii");
    t = readIndependently(dir / "Datorii.dbf");
    EXPECT_EQ(t["deleted"].toInt(), 0);
    EXPECT_EQ(t["record_count"].toInt(), 2);
    EXPECT_EQ(db.rowCount("Datorii"), 2);

    // A conversion that cannot hold a value fails and leaves the file as it was.
    std::string before = bytesOf(dir / "Datorii.dbf");
    // 123456 fills all six digits of SUMA, so narrowing SUMA to DECIMAL(3,0) below cannot hold the
    // value.
    db.exec("UPDATE Datorii SET SUMA = 123456 WHERE IDDAT = 1");
    before = bytesOf(dir / "Datorii.dbf");
    EXPECT_THROW(db.alterTable("Datorii", {dbf::AlterOp::alter("SUMA", "DECIMAL(3,0)")}), sql::SqlError);
    // The failed alter must leave the file byte for byte as before, with the value still readable.
    EXPECT_EQ(bytesOf(dir / "Datorii.dbf"), before);
    EXPECT_EQ(db.scalar("SELECT SUMA FROM Datorii WHERE IDDAT = 1"), sql::Value(int64_t{123456}));
    // Dropping an unknown column fails too, and so does adding a column whose name already exists.
    EXPECT_THROW(db.alterTable("Datorii", {dbf::AlterOp::drop("NOSUCH")}), sql::SqlError);
    EXPECT_THROW(db.alterTable("Datorii", {dbf::AlterOp::add("SUMA DECIMAL(6,0)")}), sql::SqlError);
}

TEST(DbfFile, ProductionIndexFlagIsCleared) {
    TempDir dir;
    {
        sql::Database db(dir.path());
        db.createTable("Datorii", "IDGOS DECIMAL(10,0)");
    }
    auto file = dir / "Datorii.dbf";
    std::string bytes = bytesOf(file);
    // Byte 28 of the dBase header is the production index flag. It is set here so the call has
    // something to clear.
    bytes[28] = 1;
    writeBytes(file, bytes);
    dbf::clearProductionIndexFlag(file);
    EXPECT_EQ(readIndependently(file)["flag28"].toInt(), 0);
}

TEST(DbfFile, TableNamesMatchWithoutRegardToCase) {
    TempDir dir;
    {
        sql::Database db(dir.path());
        db.createTable("CONFIRM", "IDCONF DECIMAL(10,0)");
        // The insert names the table in a different case from its creation and still reaches it.
        // Creating Confirm while CONFIRM exists is refused.
        db.exec("INSERT INTO Confirm VALUES (5)");
        EXPECT_THROW(db.createTable("Confirm", "X CHAR(1)"), sql::SqlError);
    }
    sql::Database db(dir.path());
    EXPECT_TRUE(db.hasTable("confirm"));
    // The file keeps the case given at creation, and a fresh connection finds the table under any
    // case.
    EXPECT_EQ(db.tableFile("Confirm").filename(), "CONFIRM.dbf");
    EXPECT_EQ(db.scalar("SELECT IDCONF FROM confirm"), sql::Value(int64_t{5}));
}

}  // namespace
}  // namespace zavira
