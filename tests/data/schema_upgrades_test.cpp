// Schema upgrades: tables in the layouts of earlier versions (written by python3-dbf) end in the
// current layouts with their values converted, as an independent reader (python3-dbfread) sees
// them; a current folder and a second run change not one byte.
#include "data/schema_upgrades.h"
#include "data/tables.h"
#include "platform/dbf/schema.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace zavira {
namespace {

using test::TempDir;

std::string script() {
    return test::python() + " " +
           test::shellQuote(std::string(std::getenv("ZAVIRA_SOURCE_DIR")) +
                            "/tests/data/fixtures/old_tables.py");
}

QJsonDocument runJson(const std::string& arguments) {
    return QJsonDocument::fromJson(
        QByteArray::fromStdString(test::runCommand(script() + " " + arguments)));
}

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every call on the progress, in order; runs of steps are written "step xN".
class ProgressLog : public app::Progress {
public:
    QStringList calls;
    void setText(const QString& text) override { calls << "text " + text; }
    void setRange(int maximum) override { calls << QString("range %1").arg(maximum); }
    void setPosition(int position) override { calls << QString("position %1").arg(position); }
    void step() override {
        if (!calls.isEmpty() && calls.last().startsWith("step x"))
            calls.last() = QString("step x%1").arg(calls.last().mid(6).toInt() + 1);
        else
            calls << "step x1";
    }
};

// A data folder with every table as a first start creates it, then the old tables of a fixture.
class DataFolder {
public:
    explicit DataFolder(const std::string& fixture = {}) {
        {
            sql::Database db(dir_.path());
            for (const auto& t : data::dataTables())
                db.createTable(std::filesystem::path(t.file).stem().string(), t.columns);
        }
        if (!fixture.empty())
            test::runCommand(script() + " write " + test::shellQuote(dir_.path().string()) + " " +
                             fixture);
    }

    const std::filesystem::path& path() const { return dir_.path(); }

    data::UpgradeReport upgrade(app::Progress* progress = nullptr, const QString& zone = "B",
                                const QString& rank = "IV") {
        read_.clear();
        sql::Database db(dir_.path());
        return data::runSchemaUpgrades(db, progress, zone, rank);
    }

    // The rows of a table, read by python3-dbfread (once after each upgrade).
    QJsonArray records(const std::string& table) const {
        auto& rows = read_[table];
        if (rows.isEmpty()) {
            auto file = dbf::findTableFile(dir_.path(), table);
            rows = runJson("records " + test::shellQuote(file.string())).array();
        }
        return rows;
    }

    // The row of a table whose `key` column holds `value`.
    QJsonObject row(const std::string& table, const QString& key, int value) const {
        for (const auto& r : records(table))
            if (r.toObject()[key].toInt() == value) return r.toObject();
        ADD_FAILURE() << table << " has no row with " << key.toStdString() << " = " << value;
        return {};
    }

    // Every file of the folder (tables, the engine's lock and journal) with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            files[entry.path().filename().string()] = bytesOf(entry.path());
        return files;
    }

private:
    TempDir dir_;
    mutable std::map<std::string, QJsonArray> read_;
};

// The columns of every table against the layouts a first start creates; columns added by an
// upgrade come last, so the order is not compared.
void expectCurrentLayouts(const DataFolder& folder) {
    QJsonObject layouts = runJson("layouts " + test::shellQuote(folder.path().string())).object();
    for (const auto& t : data::dataTables()) {
        SCOPED_TRACE(t.file);
        std::map<std::string, std::tuple<std::string, int, int>> expected, actual;
        for (const auto& f : dbf::parseColumnList(t.columns))
            expected[f.name] = {std::string(1, f.type), f.length, f.decimals};
        for (const auto& f : layouts[QString::fromStdString(dbf::upper(t.file))].toArray()) {
            QJsonArray a = f.toArray();
            actual[a[0].toString().toStdString()] = {a[1].toString().toStdString(), a[2].toInt(),
                                                     a[3].toInt()};
        }
        EXPECT_EQ(actual, expected);
    }
}

// ---- Every old layout ends current; a second run changes nothing ----

struct FixtureCase {
    const char* fixture;
    int conversions;     // conversions that must run
    bool emptyRegister;  // Gospodar.dbf without rows
};

class OldLayouts : public testing::TestWithParam<FixtureCase> {};

TEST_P(OldLayouts, EndCurrentAndASecondRunChangesNothing) {
    const FixtureCase& c = GetParam();
    DataFolder folder(c.fixture);
    data::UpgradeReport first = folder.upgrade();
    EXPECT_EQ(first.conversions.size(), c.conversions)
        << first.conversions.join("\n").toStdString();
    EXPECT_EQ(first.emptyRegister, c.emptyRegister);
    expectCurrentLayouts(folder);

    auto before = folder.files();
    data::UpgradeReport second = folder.upgrade();
    EXPECT_TRUE(second.conversions.isEmpty()) << second.conversions.join("\n").toStdString();
    EXPECT_TRUE(second.notes.isEmpty()) << second.notes.join("\n").toStdString();
    EXPECT_EQ(second.emptyRegister, c.emptyRegister);
    EXPECT_TRUE(folder.files() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OldLayouts,
    testing::Values(FixtureCase{"pages", 3, true}, FixtureCase{"vehicles", 1, true},
                    FixtureCase{"vehicles_without_zero_lines", 0, true},
                    FixtureCase{"initial_arrears", 2, true},
                    FixtureCase{"undo_initial_arrears", 1, true},
                    FixtureCase{"money_without_taxpayer", 3, false},
                    FixtureCase{"split_increases", 1, true}, FixtureCase{"old_register", 4, false},
                    FixtureCase{"old_undo_tables", 2, true},
                    FixtureCase{"old_undo_tables_new_debit_undo", 2, true},
                    FixtureCase{"document_numbers", 2, true}, FixtureCase{"very_old", 16, false}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        return std::string(info.param.fixture);
    });

// ---- A current folder ----

TEST(SchemaUpgrades, CurrentFolderPassesWithoutChangingAByte) {
    DataFolder folder;
    {
        sql::Database db(folder.path());
        db.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL, NOTAX) VALUES (101, 'VALEA', '7', 'NU')");
        // Values a repeated conversion would overwrite: initial arrears that differ from what is
        // still owed, and a vehicle line still named by capacity without the line of capacity 0.
        db.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, DENUM, SUMA, REST, RESTINI, CANT) "
            "VALUES (1, 101, 'VALEA', '7', 'Tractoare inmatr.cap.cil.45cmc', 0, 80, 200, 2)");
        db.exec(
            "INSERT INTO UndelDat (IDANUL, IDGOS, IDDAT, SUMA, REST, RESTINI) VALUES (1, 101, 1, "
            "0, 90, 200)");
        db.exec("INSERT INTO Pag2 (IDGOS, NR1, NR2, NR3, NR4, CAZ2) VALUES (101, 0, 2, 2, 4, 'C')");
    }
    auto before = folder.files();
    test::ScriptedPrompter prompter;
    data::UpgradeReport report = folder.upgrade(&prompter.progress());
    EXPECT_TRUE(folder.files() == before);
    EXPECT_TRUE(report.conversions.isEmpty()) << report.conversions.join("\n").toStdString();
    EXPECT_TRUE(report.notes.isEmpty());
    EXPECT_FALSE(report.emptyRegister);
    EXPECT_TRUE(prompter.progressTexts().isEmpty());
}

// ---- The values of each conversion ----

TEST(SchemaUpgrades, PagesGetFlagsSecondAnnexWithDefaultZoneAndRankDwellingRanksAndZoneE) {
    DataFolder folder("pages");
    folder.upgrade(nullptr, "B", "IV");
    for (int idgos : {101, 102}) {
        SCOPED_TRACE(idgos);
        QJsonObject p2 = folder.row("Pag2", "IDGOS", idgos);
        for (const char* c : {"INV1", "INV2", "INV3", "INV4", "INVA1", "INVA2"})
            EXPECT_EQ(p2[c].toString(), "NU") << c;
        EXPECT_EQ(p2["CAS2"].toDouble(), 0.0);
        EXPECT_EQ(p2["CAA2"].toInt(-1), 0);
        EXPECT_EQ(p2["CAC2"].toInt(), 1);
        EXPECT_EQ(p2["CAZ2"].toString(), "B");
        EXPECT_EQ(p2["CAR2"].toString(), "IV");
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(p2[QString("NR%1").arg(n)].toInt(), n);
        QJsonObject p4 = folder.row("Pag4", "IDGOS", idgos);
        for (const char* c :
             {"CCE", "AL1E", "AL2E", "AL3E", "AL4E", "AL5E", "AL6E", "AL7E", "AL8E"}) {
            ASSERT_TRUE(p4[c].isDouble()) << c;
            EXPECT_EQ(p4[c].toDouble(), 0.0) << c;
        }
    }
    QJsonObject p2 = folder.row("Pag2", "IDGOS", 101);
    EXPECT_EQ(p2["C1S"].toDouble(), 85.5);
    EXPECT_EQ(p2["C1R"].toString(), "IV");
    EXPECT_EQ(p2["CAS"].toDouble(), 12.25);
    QJsonObject p4 = folder.row("Pag4", "IDGOS", 101);
    EXPECT_EQ(p4["CCA"].toDouble(), 850.5);
    EXPECT_EQ(p4["AL8D"].toDouble(), 0.75);
}

TEST(SchemaUpgrades, VehicleLinesAreNumberedPerRollWithTheCapacityInTheQuantity) {
    DataFolder folder("vehicles");
    ProgressLog progress;
    data::UpgradeReport report = folder.upgrade(&progress);

    std::map<std::pair<int, std::string>, QJsonObject> lines;
    for (const auto& r : folder.records("Datorii")) {
        QJsonObject o = r.toObject();
        lines[{o["IDDAT"].toInt(), o["DENUM"].toString().toStdString()}] = o;
    }
    auto expectLine = [&](int iddat, const std::string& denum, const char* um, double cant) {
        auto it = lines.find({iddat, denum});
        ASSERT_NE(it, lines.end()) << iddat << " " << denum;
        EXPECT_EQ(it->second["UM"].toString(), um) << denum;
        EXPECT_EQ(it->second["CANT"].toDouble(), cant) << denum;
        EXPECT_EQ(it->second["SUMA"].toInt(), 40) << denum;
    };
    EXPECT_EQ(lines.size(), 6u);  // the two lines of capacity 0 are gone
    expectLine(11, "Tractoare inmatriculate 1", "cmc", 90);
    // The same IDDAT twice in one roll: the line sorted first (650 before 1600) is converted,
    // the other stays as it was.
    expectLine(12, "Tractoare inmatriculate 2", "cmc", 1950);
    expectLine(12, "Tractoare inmatr.cap.cil.1600cmc", "buc", 1);
    expectLine(14, "Autobuze,autocare,microbuze 1", "cmc", 2400);
    expectLine(20, "Tractoare inmatriculate 1", "cmc", 6000);  // another roll counts from 1
    expectLine(21, "Cladire", "mp", 1);
    ASSERT_EQ(report.notes.size(), 1);
    EXPECT_TRUE(report.notes[0].contains("IDDAT 12")) << report.notes[0].toStdString();

    // One step per line read (four tractor lines, one bus line), then an empty bar of 0..100.
    EXPECT_EQ(progress.calls, QStringList({"text UpGrade 1.39 Tractoare...", "range 4", "step x4",
                                           "text UpGrade 1.39 Autobuze...", "range 1", "step x1",
                                           "range 100", "position 0"}));
}

TEST(SchemaUpgrades, VehicleLinesStayWhenNoLineOfCapacityZoneIsLeft) {
    DataFolder folder("vehicles_without_zero_lines");
    folder.upgrade();
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 11)["DENUM"].toString(),
              "Tractoare inmatr.cap.cil.45cmc");
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 11)["CANT"].toDouble(), 2.0);
}

TEST(SchemaUpgrades, InitialArrearsOfDebtLinesAndOfTheirUndoRows) {
    DataFolder folder("initial_arrears");
    folder.upgrade();
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 1)["RESTINI"].toInt(),
              120);  // nothing current: the arrears
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 2)["RESTINI"].toInt(-1), 0);  // a current amount: 0
    EXPECT_TRUE(folder.row("Datorii", "IDDAT", 3)["RESTINI"].isNull());    // blank amount: blank

    // An undo row takes what its debt line holds, so that a cancellation leaves it as it is; the
    // row of a line that is gone gets the value from its own amounts.
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 1)["RESTINI"].toInt(), 120);
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 2)["RESTINI"].toInt(-1), 0);
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 99)["RESTINI"].toInt(), 40);
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 98)["RESTINI"].toInt(-1), 0);
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 1)["REST"].toInt(), 150);
}

TEST(SchemaUpgrades, UndoRowsGetInitialArrearsWithoutTouchingTheDebtLines) {
    DataFolder folder("undo_initial_arrears");
    const std::string debtLines = folder.files().at("Datorii.dbf");
    folder.upgrade();
    EXPECT_EQ(folder.files().at("Datorii.dbf"), debtLines);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 1)["RESTINI"].toInt(), 200);
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 1)["RESTINI"].toInt(), 200);
}

TEST(SchemaUpgrades, MoneyTablesFindTheirTaxpayerByLocalityAndRoll) {
    DataFolder folder("money_without_taxpayer");
    ProgressLog progress;
    data::UpgradeReport report = folder.upgrade(&progress);

    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 1)["IDGOS"].toInt(), 101);
    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 2)["IDGOS"].toInt(),
              -1);  // LUNCA / 7: no such taxpayer
    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 3)["IDGOS"].toInt(), -1);  // without a debt
    EXPECT_EQ(folder.row("ChitAnul", "IDCHIT", 4)["IDGOS"].toInt(), 103);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 1)["IDGOS"].toInt(), 103);  // DEAL / 7, not VALEA / 7
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 2)["IDGOS"].toInt(), 102);
    EXPECT_EQ(folder.row("SoldCalc", "IDRES", 1)["IDGOS"].toInt(), 101);
    // The undo rows keep the taxpayer they got while their old columns go.
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 2)["IDGOS"].toInt(), 102);
    EXPECT_EQ(folder.row("UndelSold", "IDRES", 1)["IDGOS"].toInt(), 101);
    EXPECT_EQ(folder.row("UndelSold", "IDRES", 1)["DATOR"].toInt(), 5);

    // One step per row of each table: SoldCalc, Chitante, UndelDat, UndelSold, ChitAnul, Datorii.
    EXPECT_EQ(progress.calls, QStringList({"text Schimbare format baza de date...",
                                           "text Asteptati cateva minute...", "range 1", "step x1",
                                           "range 3", "step x3", "range 1", "step x1", "range 1",
                                           "step x1", "range 1", "step x1", "range 2", "step x2"}));
    // The extra debits' undo table already had the current layout: its refusals are noted and
    // nothing stops.
    ASSERT_EQ(report.notes.size(), 2);
    for (const QString& note : report.notes)
        EXPECT_TRUE(note.startsWith("UndelDebit: ")) << note.toStdString();
}

TEST(SchemaUpgrades, AnInterruptedTaxpayerConversionIsCompletedAtTheNextStart) {
    DataFolder folder("money_without_taxpayer");
    {
        // As if the previous start had stopped after the receipts.
        sql::Database db(folder.path());
        db.alterTable("Chitante", {dbf::AlterOp::add("IDGOS DECIMAL(10,0)")},
                      [](dbf::RowEditor& row) { row.set("IDGOS", int64_t{55}); });
    }
    folder.upgrade();
    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 1)["IDGOS"].toInt(), 55);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 2)["IDGOS"].toInt(), 102);
    EXPECT_EQ(folder.row("ChitAnul", "IDCHIT", 4)["IDGOS"].toInt(), 103);
    expectCurrentLayouts(folder);
}

TEST(SchemaUpgrades, PenaltiesAndInterestBecomeOneIncrease) {
    DataFolder folder("split_increases");
    folder.upgrade();
    for (const char* table : {"SoldCalc", "UndelSold"}) {
        SCOPED_TRACE(table);
        QJsonObject r = folder.row(table, "IDRES", 1);
        EXPECT_EQ(r["MAJOR"].toInt(), 15);  // PENAL 10 + DOBANDA 5
        EXPECT_EQ(r["MAJORI"].toInt(), 3);  // PENALI 3 + blank DOBANDAI
    }
    QJsonObject blank = folder.row("SoldCalc", "IDRES", 2);
    EXPECT_TRUE(blank["MAJOR"].isNull());
    EXPECT_TRUE(blank["MAJORI"].isNull());
    for (const char* table : {"Chitante", "ChitAnul"}) {
        SCOPED_TRACE(table);
        QJsonObject r = folder.row(table, "IDCHIT", 1);
        EXPECT_EQ(r["MAJOREST"].toInt(), 5);
        EXPECT_EQ(r["MAJOR"].toInt(), 4);
        EXPECT_EQ(r["TOTAL"].toInt(), 9);
    }
}

TEST(SchemaUpgrades, OneExemptionBecomesOnePerTax) {
    DataFolder folder("old_register");
    folder.upgrade();
    struct Expected {
        int idgos;
        const char* building;
    };
    for (Expected e : {Expected{101, "DA"}, Expected{102, "NU"}, Expected{103, "NU"}}) {
        SCOPED_TRACE(e.idgos);
        QJsonObject r = folder.row("Gospodar", "IDGOS", e.idgos);
        EXPECT_EQ(r["SCCLAD"].toString(), e.building);
        EXPECT_EQ(r["SCCC"].toString(), e.building);
        EXPECT_EQ(r["SCTI"].toString(), "NU");
        EXPECT_EQ(r["SCAUTO"].toString(), "NU");
        EXPECT_EQ(r["SCTE"].toInt(-1), 0);
        EXPECT_EQ(r["NOTAX"].toString(), "NU");
        EXPECT_FALSE(r.contains("SCUTIT"));
        EXPECT_FALSE(r.contains("VOLUM"));
    }
    EXPECT_EQ(folder.row("Gospodar", "IDGOS", 103)["NUMEP"].toString(), "SC DEAL SRL");
    QJsonObject vehicle = folder.row("AutoDet", "IDDETA", 1);
    EXPECT_EQ(vehicle["SERIE"].toString(), "X1");
    EXPECT_EQ(vehicle["CAPACIT"].toInt(), 3000);
    EXPECT_EQ(vehicle["SERIEM"].toString(), "");
    EXPECT_EQ(vehicle["NRDOS"].toString(), "");
}

TEST(SchemaUpgrades, UndoTablesKeepTheSavedAmountsAndTheirKeys) {
    DataFolder folder("old_undo_tables");
    folder.upgrade();
    QJsonObject dat = folder.row("UndelDat", "IDDAT", 2);
    EXPECT_EQ(dat, (QJsonObject{{"IDANUL", 1},
                                {"IDGOS", 101},
                                {"IDDAT", 2},
                                {"SUMA", 10},
                                {"REST", 2},
                                {"REDUC", 1},
                                {"SUMA2", 10},
                                {"RESTINI", 2}}));
    QJsonObject sold = folder.row("UndelSold", "IDRES", 1);
    EXPECT_EQ(sold["IDGOS"].toInt(), 101);
    EXPECT_EQ(sold["SUMA"].toInt(), 30);
    EXPECT_EQ(sold["MAJOR"].toInt(), 1);
    QJsonObject debit = folder.row("UndelDebit", "IDDEB", 3);
    EXPECT_EQ(
        debit,
        (QJsonObject{{"IDANUL", 1}, {"IDGOS", 101}, {"IDDEB", 3}, {"SUMAINI", 25}, {"SUMAC", 20}}));
}

TEST(SchemaUpgrades, ARefusedChangeOfTheExtraDebitsUndoTableIsIgnored) {
    DataFolder folder("old_undo_tables_new_debit_undo");
    const std::string debitUndo = folder.files().at("UndelDebit.dbf");
    data::UpgradeReport report = folder.upgrade();
    EXPECT_EQ(folder.files().at("UndelDebit.dbf"), debitUndo);
    ASSERT_EQ(report.notes.size(), 2);  // dropping its old columns, adding its IDGOS
    for (const QString& note : report.notes)
        EXPECT_TRUE(note.startsWith("UndelDebit: ")) << note.toStdString();
    // The conversions after it ran.
    EXPECT_EQ(folder.row("UndelDat", "IDDAT", 2)["IDGOS"].toInt(), 101);
}

TEST(SchemaUpgrades, DocumentNumbersStartAtZero) {
    DataFolder folder("document_numbers");
    folder.upgrade();
    EXPECT_EQ(folder.row("Debit", "IDDEB", 1)["NR"].toInt(-1), 0);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 1)["NR"].toInt(-1), 0);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 1)["SUMA"].toInt(), 7);
}

TEST(SchemaUpgrades, AFailingChangeStopsTheUpgradeAndKeepsWhatWasDone) {
    DataFolder folder("pages");
    // A default zone longer than the column is refused by the engine, naming table and column.
    try {
        folder.upgrade(nullptr, "BB", "IV");
        FAIL() << "the upgrade went on";
    } catch (const sql::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("CAZ2"), std::string::npos) << e.what();
    }
    {
        sql::Database db(folder.path());
        EXPECT_TRUE(db.hasColumn("Pag2", "INV1"));   // done before the failure
        EXPECT_FALSE(db.hasColumn("Pag2", "CAS2"));  // the failed change left nothing
        EXPECT_FALSE(db.hasColumn("Pag4", "CCE"));
        EXPECT_FALSE(db.hasColumn("Pag2", "NR1"));  // not reached
    }
    data::UpgradeReport again = folder.upgrade(nullptr, "B", "IV");
    EXPECT_EQ(again.conversions.size(), 2);
    expectCurrentLayouts(folder);
}

TEST(SchemaUpgrades, AVeryOldFolderIsConvertedInOneStart) {
    DataFolder folder("very_old");
    test::ScriptedPrompter prompter;
    folder.upgrade(&prompter.progress());
    EXPECT_EQ(prompter.progressTexts(),
              QStringList({"UpGrade 1.39 Tractoare...", "UpGrade 1.39 Autobuze...",
                           "Schimbare format baza de date...", "Asteptati cateva minute..."}));
    QJsonObject tractor = folder.row("Datorii", "IDDAT", 11);
    EXPECT_EQ(tractor["DENUM"].toString(), "Tractoare inmatriculate 1");
    EXPECT_EQ(tractor["IDGOS"].toInt(), 101);
    EXPECT_EQ(tractor["NR"].toInt(-1), 0);
    EXPECT_EQ(tractor["RESTINI"].toInt(-1), 0);
    EXPECT_EQ(folder.row("Datorii", "IDDAT", 20)["IDGOS"].toInt(), 102);
    EXPECT_EQ(folder.row("SoldCalc", "IDRES", 1)["MAJOR"].toInt(), 15);
    EXPECT_EQ(folder.row("SoldCalc", "IDRES", 1)["IDGOS"].toInt(), 101);
    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 1)["IDGOS"].toInt(), -1);
    EXPECT_EQ(folder.row("Chitante", "IDCHIT", 1)["MAJOR"].toInt(), 3);
    QJsonObject undo = folder.row("UndelDat", "IDDAT", 11);
    EXPECT_EQ(undo["IDGOS"].toInt(), 101);
    EXPECT_EQ(undo["RESTINI"].toInt(-1), 0);
    EXPECT_EQ(folder.row("UndelSold", "IDRES", 1)["MAJOR"].toInt(), 2);
}

}  // namespace
}  // namespace zavira
