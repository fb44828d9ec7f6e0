/*
 * Runs the start-up sequence on temporary program folders and checks what it leaves behind: every
 * table with its column layout, the seeded code and settings rows, the SERVER counters, the
 * localities file, orphan-row removal, the recorded version and the compaction of chosen tables.
 * Most tests start a ProgramHome once to get a database, change rows or files through it or the
 * file system, then start again and read the data folder back as JSON through readDbfFolder.
 * Layouts are compared as vectors of Col, so any difference in a table shows up as one inequality
 * naming its file.
 */
#include "startup_support.h"

#include "admin/settings_catalog.h"
#include "app/version.h"
#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace zavira;
using test::ProgramHome;
namespace fs = std::filesystem;

namespace {

// ---- The table layouts, written out as the office's data folder has them ----

// One column as dbfread reports it: name, type, length, decimals.
struct Col {
    std::string name;
    char type;
    int length;
    int decimals;
    // The defaulted equality compares name, type letter, length and decimals in that order, so a
    // vector comparison fails on any one of them.
    bool operator==(const Col&) const = default;
};

// Character columns always carry zero decimals.
Col chr(std::string name, int n) {
    return {std::move(name), 'C', n, 0};
}
Col num(std::string name, int w, int d = 0) {
    return {std::move(name), 'N', w, d};
}
// Dates are expected as width 8 with no decimals.
Col date(std::string name) {
    return {std::move(name), 'D', 8, 0};
}
// Gives every name the same width and decimals and keeps the order of the names.
std::vector<Col> nums(const std::vector<std::string>& names, int w, int d = 0) {
    std::vector<Col> cols;
    for (const auto& n : names)
        cols.push_back(num(n, w, d));
    return cols;
}
// Numbers run from 1 to last inclusive, e.g. series("G", 15, "A") gives G1A through G15A; a last
// below 1 gives an empty list.
std::vector<std::string> series(const std::string& prefix, int last,
                                const std::string& suffix = "") {
    std::vector<std::string> names;
    for (int i = 1; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + suffix);
    return names;
}
// Takes the left vector by value and appends to that copy, so layouts can be chained as one
// expression without changing either operand.
std::vector<Col> operator+(std::vector<Col> a, const std::vector<Col>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Chitante and ChitAnul share this layout; only Chitante has IDANUL, placed third, right after
// IDGOS.
std::vector<Col> receiptColumns(bool withUndoId) {
    std::vector<Col> cols{num("IDCHIT", 10), num("IDGOS", 10)};
    if (withUndoId) cols.push_back(num("IDANUL", 10));
    return cols + std::vector<Col>{chr("SERIA", 10),    num("NR", 10),       date("DATAI"),
                                   chr("SATUL", 32),    chr("ROL", 9),       chr("GRUPA", 60),
                                   chr("DENUM", 50),    chr("CODCLAS", 24),  chr("NUMEP", 40),
                                   chr("CNP", 13),      chr("ADRESA", 40),   chr("TIPF", 1),
                                   chr("PLATNUME", 40), chr("INCANUME", 32), chr("LEGITIMA", 32)} +
           nums({"RESTANTA", "MAJOREST", "DEPOZIT", "CURENT", "MAJOR", "REDUCERE", "TOTAL"}, 6) +
           std::vector<Col>{chr("TIP", 1)};
}

// Keyed by file name, so iterating the map goes alphabetically; the creation order is checked
// separately through createdFiles.
std::map<std::string, std::vector<Col>> expectedTables() {
    std::map<std::string, std::vector<Col>> t;
    t["Ini.dbf"] = {chr("FORMA", 12), chr("NUME", 32), chr("VALOARE", 40)};
    t["CODCL.dbf"] = {num("IDCOD", 10), chr("GRUPA", 60), chr("CODCLF", 24), chr("CODCLJ", 24),
                      chr("TIP", 1)};
    t["DefZone.dbf"] = {num("ID", 10), chr("LOCALIT", 32), chr("ZONA", 1), chr("RANG", 3)};
    t["Gospodar.dbf"] = {num("IDGOS", 10), chr("SATUL", 32),  chr("ROL", 9),    chr("NUMEP", 40),
                         chr("CNP", 13),   chr("ADRESA", 40), chr("TIP", 8),    chr("SCCLAD", 2),
                         chr("SCCC", 2),   chr("SCTI", 2),    chr("SCAUTO", 2), num("SCTE", 6),
                         chr("OBS", 100),  chr("NOTAX", 2)};
    std::vector<Col> pag1{num("IDGOS", 10)};
    // One identifier plus 11 × 4 = 44 columns, L1A to L11D, each N 8.4.
    for (int n = 1; n <= 11; ++n)
        for (const char* z : {"A", "B", "C", "D"})
            pag1.push_back(num("L" + std::to_string(n) + z, 8, 4));
    t["Pag1.dbf"] = pag1;
    std::vector<Col> pag2{num("IDGOS", 10)};
    // Nine columns per index k, so four indexes add 36 columns in this interleaved order.
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        pag2 = pag2 + std::vector<Col>{
                          num("C" + k + "S", 8, 2), num("C" + k + "A", 6), num("C" + k + "C", 6),
                          chr("C" + k + "Z", 1),    chr("C" + k + "R", 3), num("V" + k, 8),
                          chr("AM" + k, 2),         chr("INV" + k, 2),     num("NR" + k, 6)};
    }
    // The empty suffix comes first, giving CAS, CAA, CAC, CAZ, CAR before CAS2 and the rest.
    for (const std::string k : {"", "2"})
        pag2 = pag2 + std::vector<Col>{num("CAS" + k, 8, 2), num("CAA" + k, 6), num("CAC" + k, 6),
                                       chr("CAZ" + k, 1), chr("CAR" + k, 3)};
    for (const std::string k : {"1", "2"})
        pag2 = pag2 + std::vector<Col>{num("VA" + k, 8), chr("AMA" + k, 2), chr("INVA" + k, 2)};
    t["Pag2.dbf"] = pag2;
    // One identifier, five CC columns, then the AL loop below adds 8 × 5 = 40 more, all N 8.4.
    std::vector<Col> pag4 =
        std::vector<Col>{num("IDGOS", 10)} + nums({"CCA", "CCB", "CCC", "CCD", "CCE"}, 8, 4);
    for (int n = 1; n <= 8; ++n)
        for (const char* z : {"A", "B", "C", "D", "E"})
            pag4.push_back(num("AL" + std::to_string(n) + z, 8, 4));
    t["Pag4.dbf"] = pag4;
    // Pag5 gets 16 AUTO names, 5 fixed names and 108 from the series below, 129 in all, each N 6
    // after IDGOS.
    std::vector<std::string> pag5 = series("AUTO", 16);
    for (const char* n : {"ALTE", "ATB1", "ATB2", "ATBNR1", "ATBNR2"})
        pag5.push_back(n);
    // The parts are appended in the listed order, which fixes the column order in the file.
    for (const auto& part :
         {series("TRAC", 4), series("TBUC", 4), series("REM", 4), series("G", 15, "A"),
          series("G", 15, "B"), series("GC", 24, "A"), series("GC", 24, "B"), series("APA", 13)})
        pag5.insert(pag5.end(), part.begin(), part.end());
    t["Pag5.dbf"] = std::vector<Col>{num("IDGOS", 10)} + nums(pag5, 6);
    t["AutoDet.dbf"] = {num("IDGOS", 10),   num("IDDETA", 10), chr("NRDOS", 18),
                        chr("TIPAUTO", 18), chr("MARCA", 18),  num("CAPACIT", 6),
                        chr("SERIE", 24),   chr("SERIEM", 24), chr("OBS", 100)};
    t["Pag6.dbf"] = std::vector<Col>{num("IDGOS", 10)} + nums(series("LIN", 4), 6);
    t["Pag7.dbf"] = std::vector<Col>{num("IDGOS", 10)} + nums(series("LIN", 6), 6);
    t["Pag8.dbf"] = std::vector<Col>{num("IDGOS", 10)} + nums(series("LIN", 11), 6) +
                    nums(series("PEN", 4), 6) + nums(series("SOLD", 4), 6);
    t["Datorii.dbf"] = {num("IDDAT", 10), num("IDGOS", 10),  date("DINDATA"),  chr("SATUL", 32),
                        chr("ROL", 9),    chr("GRUPA", 60),  chr("DENUM", 50), chr("DOCJUS", 50),
                        num("NR", 10),    num("SUMA", 6),    num("REST", 6),   num("REDUC", 6),
                        chr("UM", 8),     num("CANT", 9, 4), num("REDUCP", 6), num("SCUTIT", 6),
                        chr("TIP", 1),    num("SUMA2", 6),   num("RESTINI", 6)};
    t["SoldCalc.dbf"] = std::vector<Col>{num("IDRES", 10), num("IDGOS", 10), chr("SATUL", 32),
                                         chr("ROL", 9), chr("GRUPA", 60)} +
                        nums({"SUMA", "REST", "REDUC", "SCUTIRE", "DATOR", "DEPOZ", "MAJOR",
                              "DATORI", "DEPOZI", "MAJORI"},
                             6) +
                        std::vector<Col>{chr("TIP", 1)};
    std::vector<Col> debit{num("IDDEB", 10), num("IDGOS", 10), chr("GRUPA", 60), chr("DOCJUS", 50),
                           num("NR", 10),    chr("CATEG", 9),  chr("DENUM", 50), date("DINDATA"),
                           date("PENDATA"),  chr("FISIER", 8)};
    // Pairs alternate, CAMP1 then VAL1 and so on, with CAMP columns 6 wide and VAL columns 10
    // wide.
    for (int n = 1; n <= 8; ++n)
        debit = debit + std::vector<Col>{chr("CAMP" + std::to_string(n), 6),
                                         chr("VAL" + std::to_string(n), 10)};
    t["Debit.dbf"] = debit + nums({"SUMAINI", "SUMAC"}, 6);
    t["Chitante.dbf"] = receiptColumns(true);
    t["ChitAnul.dbf"] = receiptColumns(false);
    t["UndelDat.dbf"] = nums({"IDANUL", "IDGOS", "IDDAT"}, 10) +
                        nums({"SUMA", "REST", "REDUC", "SUMA2", "RESTINI"}, 6);
    t["UndelSold.dbf"] = nums({"IDANUL", "IDGOS", "IDRES"}, 10) +
                         nums({"SUMA", "REST", "REDUC", "SCUTIRE", "DATOR", "DEPOZ", "MAJOR",
                               "DATORI", "DEPOZI", "MAJORI"},
                              6);
    t["UndelDebit.dbf"] = nums({"IDANUL", "IDGOS", "IDDEB"}, 10) + nums({"SUMAINI", "SUMAC"}, 6);
    t["RegCasa.dbf"] = {num("IDRC", 10),     date("DATAI"),    chr("DOCJUS", 50),
                        chr("INCANUME", 32), num("PLATIT", 6), num("INCASAT", 6)};
    t["CONFIRM.dbf"] = {num("IDCONF", 10),  num("IDGOS", 10),   num("NRCONF", 10),
                        date("DATACONF"),   num("BORDNR", 10),  date("BORDATA"),
                        chr("ROL", 9),      chr("CODCL", 24),   chr("NUMEDEST", 40),
                        chr("ADRDEST", 40), chr("LOCDEST", 32), num("ADRNR", 10),
                        date("ADRDATA"),    num("SUMA", 6),     chr("NATCL", 60),
                        chr("NUMEP", 40),   chr("ADRESA", 40),  chr("SATUL", 32)};
    return t;
}

// Each field arrives as an array of name, type, length and decimals; the name is upper-cased so
// case in the reader's output does not matter, and only the first letter of the type is kept.
std::vector<Col> columnsRead(const QJsonObject& table) {
    std::vector<Col> cols;
    for (const QJsonValue& f : table["fields"].toArray()) {
        const QJsonArray a = f.toArray();
        cols.push_back({a[0].toString().toUpper().toStdString(), a[1].toString().at(0).toLatin1(),
                        a[2].toInt(), a[3].toInt()});
    }
    return cols;
}

// Returns the SERVER entry of the settings file in the data folder; tests compare it with "" for
// keys they expect to stay unset.
QString counter(const fs::path& data, const char* key) {
    return data::SettingsFile(data).read("SERVER", key);
}

// ---- First start ----

TEST(Startup, FirstStartCreatesEveryTableWithItsColumnsAndNoRows) {
    ProgramHome home;
    const data::StartupResult result = home.start();
    // When the sequence stops, its failure text is printed with the assertion.
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    EXPECT_TRUE(result.lateFailure.isEmpty()) << result.lateFailure.toStdString();
    // A fresh folder is expected to start outside network mode, even though start() allows the
    // network by default.
    EXPECT_FALSE(result.networkMode);
    EXPECT_EQ(result.dataFolder, test::qpath(home.data()));
    // A first start should raise no prompts; the whole prompter log is printed if it does.
    EXPECT_TRUE(home.prompter.messages().isEmpty()) << home.prompter.log().join('\n').toStdString();

    const QJsonObject folder = test::readDbfFolder(home.data());
    const auto expected = expectedTables();
    // Both lists are sorted before comparing, since neither the reader nor the map gives creation
    // order.
    QStringList files = folder.keys();
    QStringList expectedFiles;
    for (const auto& [file, cols] : expected)
        expectedFiles << QString::fromStdString(file);
    files.sort();
    expectedFiles.sort();
    EXPECT_EQ(files, expectedFiles);
    for (const auto& [file, cols] : expected) {
        const QJsonObject table = folder[QString::fromStdString(file)].toObject();
        EXPECT_EQ(columnsRead(table), cols) << file;
        // CODCL and Ini are created with rows, checked in the next test; every other table must be
        // empty.
        if (file != "CODCL.dbf" && file != "Ini.dbf") {
            EXPECT_TRUE(table["records"].toArray().isEmpty()) << file;
        }
    }
    EXPECT_TRUE(fs::exists(home.data() / "ListPlat.xlsx"));
    EXPECT_TRUE(fs::exists(home.data() / "RegCasa.xlsx"));
    // Sate.lst is only written once at least one locality exists.
    EXPECT_FALSE(fs::exists(home.data() / "Sate.lst"));  // no locality yet
    EXPECT_TRUE(result.emptyRegister);
    EXPECT_TRUE(result.localities.isEmpty());

    // The order here is the creation order: settings and codes first, then the two workbooks, then
    // the tables, unlike the alphabetical map.
    EXPECT_EQ(result.createdFiles,
              QStringList({"Ini.dbf",        "CODCL.dbf",    "ListPlat.xlsx", "RegCasa.xlsx",
                           "DefZone.dbf",    "Gospodar.dbf", "Pag1.dbf",      "Pag2.dbf",
                           "Pag4.dbf",       "Pag5.dbf",     "AutoDet.dbf",   "Pag6.dbf",
                           "Pag7.dbf",       "Pag8.dbf",     "Datorii.dbf",   "SoldCalc.dbf",
                           "Debit.dbf",      "Chitante.dbf", "UndelDat.dbf",  "UndelSold.dbf",
                           "UndelDebit.dbf", "ChitAnul.dbf", "RegCasa.dbf",   "CONFIRM.dbf"}));
}

TEST(Startup, FirstStartWritesTheClassificationCodesAndTheSettingsTable) {
    ProgramHome home;
    ASSERT_FALSE(home.start().stopped());
    const QJsonObject folder = test::readDbfFolder(home.data());

    // Each record lists IDCOD, GRUPA, CODCLF, CODCLJ and TIP in column order.
    const QJsonArray codes = folder["CODCL.dbf"].toObject()["records"].toArray();
    const std::vector<std::pair<QString, QString>> groups = {
        {"Impozit pe cladiri", "I"},
        {"Impozit pe teren intravilan", "I"},
        {"Impozit pe mijloace de transport", "I"},
        {"Impozit pe teren extravilan", "I"},
        {"Apa potabila", "T"},
        {"Concesionari", "T"},
        {"Iluminat", "T"},
        {"PSI", "T"},
        {"Paza", "T"},
        {"Taxa pe pasune", "T"},
        {"Vehicule lente", "T"}};
    ASSERT_EQ(codes.size(), qsizetype(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) {
        const QJsonArray row = codes[qsizetype(i)].toArray();
        // IDCOD runs 1 to 11 in the listed order, which is why the IDCOD counter later reads 12.
        EXPECT_EQ(row[0].toInt(), int(i) + 1);
        EXPECT_EQ(row[1].toString(), groups[i].first);
        EXPECT_EQ(row[2].toString(), "");
        EXPECT_EQ(row[3].toString(), "");
        EXPECT_EQ(row[4].toString(), groups[i].second);
    }

    const QJsonArray ini = folder["Ini.dbf"].toObject()["records"].toArray();
    // Ini rows must follow iniTableSettings one for one and in order: group into FORMA, key into
    // NUME, default text into VALOARE.
    const auto settings = admin::iniTableSettings();
    ASSERT_EQ(ini.size(), qsizetype(settings.size()));
    for (size_t i = 0; i < settings.size(); ++i) {
        const QJsonArray row = ini[qsizetype(i)].toArray();
        EXPECT_EQ(row[0].toString(), settings[i]->group);
        EXPECT_EQ(row[1].toString(), settings[i]->key);
        EXPECT_EQ(row[2].toString(), settings[i]->defaultText) << settings[i]->key.toStdString();
    }
    // Spot checks of the defaults, written out.
    EXPECT_EQ(ini[0].toArray()[0].toString(), "FORM4");
    EXPECT_EQ(ini.last().toArray()[0].toString(), "FRCOMB");
}

TEST(Startup, FirstStartLeavesEveryTableCounterAtOneExceptTheCodes) {
    ProgramHome home;
    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped());
    // Nine table counters stay at 1 because their tables are empty after a first start.
    for (const char* key :
         {"IDGOS", "IDDAT", "IDRES", "IDDEB", "IDCHIT", "IDRC", "IDANUL", "IDCONF", "IDDETA"})
        EXPECT_EQ(counter(home.data(), key), "1") << key;
    // CODCL already holds identifiers 1 to 11, so its counter is one past the highest.
    EXPECT_EQ(counter(home.data(), "IDCOD"), "12");
    // Keys not tied to any table are not written on a first start.
    for (const char* key : {"DEFZONE", "CONFNR", "CFNR", "OP"})
        EXPECT_EQ(counter(home.data(), key), "") << key;
    // Ten seeded counters are reported, the nine above plus IDCOD, and IDCOD is the eighth entry
    // with value 12.
    ASSERT_EQ(result.seededCounters.size(), 10u);
    EXPECT_EQ(result.seededCounters[7].key, "IDCOD");
    EXPECT_EQ(result.seededCounters[7].value, 12);

    // The bar went through the compaction amounts, after the status line changed.
    EXPECT_TRUE(home.prompter.progressTexts().contains("Incarcare ..."));
    // The same final bar position of 65 is expected in the late-failure test, so it is reached
    // even when storing the counters fails.
    EXPECT_EQ(home.prompter.progressPosition(), 65);
}

TEST(Startup, ASecondStartCreatesNothingAndKeepsTheCodes) {
    ProgramHome home;
    ASSERT_FALSE(home.start().stopped());
    const data::StartupResult again = home.start();
    ASSERT_FALSE(again.stopped()) << again.failure.toStdString();
    // Every table and workbook already exists, so nothing is created again.
    EXPECT_TRUE(again.createdFiles.isEmpty());
    // The codes are only seeded when CODCL is created, so a second start neither adds rows nor
    // changes the counter.
    EXPECT_EQ(test::readDbfFolder(home.data())["CODCL.dbf"].toObject()["records"].toArray().size(),
              11);
    EXPECT_EQ(counter(home.data(), "IDCOD"), "12");
}

TEST(Startup, OnlyMissingTablesAreCreatedWhateverTheCaseOfTheirNames) {
    ProgramHome home;
    ASSERT_FALSE(home.start().stopped());
    // The renamed file must still be found, so the existence check has to ignore the case of the
    // name.
    fs::rename(home.data() / "Gospodar.dbf", home.data() / "GOSPODAR.DBF");
    fs::remove(home.data() / "Pag7.dbf");
    fs::remove(home.data() / "RegCasa.xlsx");
    const data::StartupResult again = home.start();
    ASSERT_FALSE(again.stopped()) << again.failure.toStdString();
    // Only the two removed files come back, in creation order, with the workbook before the table.
    EXPECT_EQ(again.createdFiles, QStringList({"RegCasa.xlsx", "Pag7.dbf"}));
    // Gospodar is not recreated under its lower-case name next to the renamed file.
    EXPECT_FALSE(fs::exists(home.data() / "Gospodar.dbf"));
}

// ---- Localities and orphan rows ----

void addTaxpayer(sql::Database& db, int id, const QString& locality, const QString& roll) {
    // Only the identifier, locality and roll are filled; other columns are left unset.
    db.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (?, ?, ?)",
            {int64_t{id}, sql::text(locality), sql::text(roll)});
}

void addZone(sql::Database& db, int id, const QString& locality) {
    // Every zone gets the same zone letter and rank; only identifier and locality vary.
    db.exec("INSERT INTO DefZone (ID, LOCALIT, ZONA, RANG) VALUES (?, ?, 'A', 'IV')",
            {int64_t{id}, sql::text(locality)});
}

TEST(Startup, TheLocalitiesFileListsTaxpayersLocalitiesThenTheOtherZones) {
    ProgramHome home;
    {
        // The block ends db before the second start, which then opens the same data folder again.
        auto db = home.start().database;
        ASSERT_TRUE(db);
        addTaxpayer(*db, 1, "VALEA", "1");
        addTaxpayer(*db, 2, "BRAN", "2");
        addTaxpayer(*db, 3, "BRAN", "3");
        // A taxpayer with a blank locality must not add an empty line to the list.
        addTaxpayer(*db, 4, "", "4");
        addZone(*db, 1, "ZAVOI");
        addZone(*db, 2, "BRAN");
        addZone(*db, 3, "ARINI");
    }
    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    // Taxpayers' localities come first, without duplicates and sorted (BRAN before VALEA), then
    // zone localities not already listed, also sorted (ARINI before ZAVOI); the BRAN zone is not
    // repeated.
    EXPECT_EQ(result.localities, QStringList({"BRAN", "VALEA", "ARINI", "ZAVOI"}));
    // Every line, the last one included, ends in CR LF.
    EXPECT_EQ(test::fileBytes(home.data() / "Sate.lst"), "BRAN\r\nVALEA\r\nARINI\r\nZAVOI\r\n");
    // The register counts as non-empty because Gospodar has rows.
    EXPECT_FALSE(result.emptyRegister);
}

TEST(Startup, TheLocalitiesFileIsInCodePage1250AndGoesWhenThereAreNoLocalities) {
    ProgramHome home;
    {
        auto db = home.start().database;
        addTaxpayer(*db, 1, QString::fromUtf8("\xC4\x8CIRE\xC5\x9E"), "1");  // ČIREŞ
    }
    ASSERT_FALSE(home.start().stopped());
    // The file holds the single-byte code page 1250 form of the name, not its UTF-8 bytes,
    // followed by CR LF.
    EXPECT_EQ(test::fileBytes(home.data() / "Sate.lst"), "\xC8IRE\xAA\r\n");
    {
        // The database is opened on the data folder directly, without a start, just to empty
        // Gospodar.
        sql::Database db(home.data());
        db.exec("DELETE FROM Gospodar");
    }
    ASSERT_FALSE(home.start().stopped());
    // With no localities left, the file written by the earlier start is removed.
    EXPECT_FALSE(fs::exists(home.data() / "Sate.lst"));
}

// The table and its identifier column are spliced into the insert statement, since each tested
// table names its key differently.
struct OrphanCase {
    const char* table;
    const char* idColumn;
};

class OrphanRows : public ::testing::TestWithParam<OrphanCase> {};

TEST_P(OrphanRows, RowsOfUnknownLocalitiesGoBlankLocalityOrRollStays) {
    const OrphanCase c = GetParam();
    ProgramHome home;
    {
        auto db = home.start().database;
        addTaxpayer(*db, 1, "VALEA", "12");
        addZone(*db, 1, "CRUCEA");
        // The rows get identifiers 1 to 6 in this order; rows 3 and 6 have a non-blank roll and a
        // locality known neither from taxpayers nor from zones, so they are the two to be deleted.
        const std::vector<std::pair<QString, QString>> rows = {
            {"VALEA", "12"},               // a taxpayer's locality
            {"CRUCEA", "5"},               // a zone's locality without taxpayers
            {"PADURE", "7"},               // unknown: goes
            {"", "8"},                     // blank locality: stays
            {"PADURE", ""},                // blank roll: stays
            {"O\"NEIL') OR 1=1 --", "3"},  // unknown, with quotes: goes
        };
        int id = 1;
        for (const auto& [locality, roll] : rows) {
            // Values go through placeholders, so the locality with quotes is stored literally and
            // must be matched as plain text.
            db->exec("INSERT INTO " + std::string(c.table) + " (" + c.idColumn +
                         ", SATUL, ROL) VALUES (?, ?, ?)",
                     {int64_t{id++}, sql::text(locality), sql::text(roll)});
        }
    }
    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    // Exactly one entry is expected, naming the parameter's table and reporting the two deleted
    // rows.
    ASSERT_EQ(result.orphanRows.size(), 1u);
    EXPECT_EQ(result.orphanRows[0].table, c.table);
    EXPECT_EQ(result.orphanRows[0].deleted, 2);

    const QJsonArray records =
        test::readDbfFolder(home.data())[QString(c.table) + ".dbf"].toObject()["records"].toArray();
    std::vector<int> ids;
    for (const QJsonValue& r : records)
        ids.push_back(r.toArray()[0].toInt());
    // Identifiers 1, 2, 4 and 5 remain in insertion order, showing rows 3 and 6 went.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5}));
}

// The generator names each instance after its table.
INSTANTIATE_TEST_SUITE_P(Tables, OrphanRows,
                         ::testing::Values(OrphanCase{"Chitante", "IDCHIT"},
                                           OrphanCase{"Datorii", "IDDAT"},
                                           OrphanCase{"SoldCalc", "IDRES"}),
                         [](const auto& info) { return std::string(info.param.table); });

// ---- Counters ----

TEST(Startup, TableCountersAreSeededFromTheHighestIdentifier) {
    ProgramHome home;
    {
        auto db = home.start().database;
        // The highest IDDAT is 41, so the counter must become 42 whatever value is stored.
        for (int id : {5, 41, 12})
            db->exec("INSERT INTO Datorii (IDDAT, SATUL, ROL) VALUES (?, '', '')", {int64_t{id}});
        // UndelDat holds IDANUL 3, below the 9 carried by a receipt.
        db->exec("INSERT INTO UndelDat (IDANUL, IDDAT) VALUES (3, 1)");
        // A receipt whose undo rows were removed by its cancellation still carries its IDANUL.
        db->exec("INSERT INTO Chitante (IDCHIT, IDANUL, SATUL, ROL) VALUES (7, 9, '', '')");
        // A negative IDANUL must not lower the counter.
        db->exec("INSERT INTO Chitante (IDCHIT, IDANUL, SATUL, ROL) VALUES (8, -1, '', '')");
    }
    data::SettingsFile settings(home.data());
    settings.write("SERVER", "IDDAT", "17");
    settings.write("SERVER", "IDGOS", "300");
    settings.write("SERVER", "DEFZONE", "7");
    settings.write("SERVER", "CONFNR", "33");
    settings.write("SERVER", "OP", "4");

    ASSERT_FALSE(home.start().stopped());
    EXPECT_EQ(counter(home.data(), "IDDAT"), "42");
    // The stored 300 is replaced because Gospodar is empty: table counters follow the table even
    // when that lowers them.
    EXPECT_EQ(counter(home.data(), "IDGOS"), "1");  // set to the table, as at every start
    // The highest receipt is 8, so the counter becomes 9.
    EXPECT_EQ(counter(home.data(), "IDCHIT"), "9");
    // IDANUL takes the highest value over both tables, 9 from Chitante, plus one.
    EXPECT_EQ(counter(home.data(), "IDANUL"), "10");
    // Keys not tied to a table keep what was stored; CFNR, never written, stays empty.
    EXPECT_EQ(counter(home.data(), "DEFZONE"), "7");
    EXPECT_EQ(counter(home.data(), "CONFNR"), "33");
    EXPECT_EQ(counter(home.data(), "OP"), "4");
    EXPECT_EQ(counter(home.data(), "CFNR"), "");
}

// ---- Version ----

struct VersionCase {
    // storedVer and storedCale are written to the configuration before the start; caleRewritten
    // says whether CALE should then point to the program folder.
    const char* name;
    const char* storedVer;
    const char* storedCale;
    bool caleRewritten;
};

class VersionRecord : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRecord, ANewVersionRecordsItselfAndTheProgramFolder) {
    const VersionCase c = GetParam();
    ProgramHome home;
    home.config.setValue(desktop::ConfigStore::kVer, c.storedVer);
    home.config.setValue(desktop::ConfigStore::kCale, c.storedCale);
    ASSERT_FALSE(home.start().stopped());
    // A fresh store reads the values back from disk, so the checks see what was written, not what
    // the first store holds.
    desktop::ConfigStore reread(test::qpath(home.dir.path()));
    // VER is set to the running version in every case.
    EXPECT_EQ(reread.value("VER"), "Zavira ver.1.33");
    // CALE is rewritten only when the stored version differs from the running one, older or
    // missing; with the same version the stored path stays.
    EXPECT_EQ(reread.value("CALE"),
              c.caleRewritten ? test::qpath(home.dir.path()) : QString(c.storedCale));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionRecord,
    ::testing::Values(VersionCase{"Older", "Zavira ver.1.32", "/opt/vechi", true},
                      VersionCase{"Missing", "", "", true},
                      VersionCase{"Same", "Zavira ver.1.33", "/opt/altundeva", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Compaction ----

class Compaction : public ::testing::TestWithParam<const char*> {};

TEST_P(Compaction, DeletedRowsFlagAndIndexFileAreGone) {
    const std::string table = GetParam();
    ProgramHome home;
    fs::path file;
    {
        auto db = home.start().database;
        // The first column of each compacted table is taken as its identifier.
        const std::string id = db->columns(table).front().name;
        // Three rows are added and the middle one deleted, leaving one row marked deleted in the
        // file.
        for (int i = 101; i <= 103; ++i)
            db->exec("INSERT INTO " + table + " (" + id + ") VALUES (?)", {int64_t{i}});
        db->exec("DELETE FROM " + table + " WHERE " + id + " = 102");
        // The path is taken while the database is still open, before the block ends it.
        file = db->tableFile(table);
    }
    // The flag and a dummy .MDX file give compaction something to clear and remove.
    test::markProductionIndex(file);
    fs::path index = file;
    index.replace_extension(".MDX");
    test::writeBytes(index, "index");
    const QString name = test::qpath(file.filename());
    const QJsonObject before = test::readDbfFolder(home.data())[name].toObject();
    // Before the start the file must show one deleted row and flag28 set, or the later checks
    // would prove nothing.
    ASSERT_EQ(before["deleted"].toInt(), 1);
    ASSERT_EQ(before["flag28"].toInt(), 1);

    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    EXPECT_TRUE(result.lateFailure.isEmpty()) << result.lateFailure.toStdString();
    const QJsonObject after = test::readDbfFolder(home.data())[name].toObject();
    // Compaction drops deleted rows, clears flag28 and removes the index file.
    EXPECT_EQ(after["deleted"].toInt(), 0);
    EXPECT_EQ(after["flag28"].toInt(), 0);
    // CODCL keeps its 11 seeded codes next to the two surviving test rows.
    EXPECT_EQ(after["records"].toArray().size(), table == "CODCL" ? 11 + 2 : 2);
    EXPECT_FALSE(fs::exists(index));
}

// Datorii before the upgrades; the others at the end of the sequence.
INSTANTIATE_TEST_SUITE_P(Tables, Compaction,
                         ::testing::Values("Datorii", "Gospodar", "SoldCalc", "CODCL", "Confirm"));

TEST(Startup, TablesOutsideTheCompactionListKeepTheirDeletedRows) {
    ProgramHome home;
    {
        auto db = home.start().database;
        // Debit gets one live and one deleted row.
        db->exec("INSERT INTO Debit (IDDEB) VALUES (1)");
        db->exec("INSERT INTO Debit (IDDEB) VALUES (2)");
        db->exec("DELETE FROM Debit WHERE IDDEB = 1");
    }
    ASSERT_FALSE(home.start().stopped());
    // The deleted row is still there, so Debit is not compacted at start.
    EXPECT_EQ(test::readDbfFolder(home.data())["Debit.dbf"].toObject()["deleted"].toInt(), 1);
}

// ---- Failures ----

TEST(Startup, AFolderThatCannotBeMadeStopsTheSequence) {
    ProgramHome home;
    // A plain file where the data folder should be makes creating that folder fail.
    test::writeBytes(home.data(), "not a folder");
    const data::StartupResult result = home.start();
    ASSERT_TRUE(result.stopped());
    // The failure text starts with the folder that could not be made.
    EXPECT_TRUE(result.failure.startsWith("Nu pot crea directorul " + test::qpath(home.data())))
        << result.failure.toStdString();
    // A stopped start hands back no database.
    EXPECT_FALSE(result.database);
    // Nothing after the failure ran: the version is not recorded.
    EXPECT_FALSE(fs::exists(home.dir.path() / "zavira.ini"));
}

TEST(Startup, AFailureOfTheLastStepIsReportedAndTheStartGoesOn) {
    ProgramHome home;
    {
        auto db = home.start().database;
        // A deleted Gospodar row shows whether compaction still ran before the failing step.
        db->exec("INSERT INTO Gospodar (IDGOS) VALUES (1)");
        db->exec("INSERT INTO Gospodar (IDGOS) VALUES (2)");
        db->exec("DELETE FROM Gospodar WHERE IDGOS = 1");
    }
    // The counters cannot be stored: the settings file is a folder.
    fs::remove(home.data() / "Zavira.set");
    // A folder in place of the settings file makes storing the counters fail.
    fs::create_directory(home.data() / "Zavira.set");
    const data::StartupResult result = home.start();
    // A failure of the last step is kept in lateFailure and does not stop the start.
    EXPECT_FALSE(result.stopped()) << result.failure.toStdString();
    // The late failure names the settings file it could not write.
    EXPECT_TRUE(result.lateFailure.contains("Zavira.set")) << result.lateFailure.toStdString();
    EXPECT_TRUE(result.database);
    // When storing fails, no counters are reported as seeded.
    EXPECT_TRUE(result.seededCounters.empty());
    // The compaction before it was done.
    EXPECT_EQ(test::readDbfFolder(home.data())["Gospodar.dbf"].toObject()["deleted"].toInt(), 0);
    EXPECT_EQ(home.prompter.progressPosition(), 65);
}

}  // namespace
