#include "data/schema_upgrades.h"

#include "data/upgrade_steps.h"
#include "platform/dbf/schema.h"

#include <map>
#include <string>
#include <vector>

namespace zavira::data {

namespace {

using dbf::AlterOp;
using dbf::RowEditor;
using sql::Value;
using upgrade::Status;

// What the tables show, read all at once before anything changes (the undo table's RESTINI is
// read just before its conversion).
struct Inspection {
    bool autoDetHasNrDos = false;     // AutoDet exists and has NRDOS
    bool undelDatHasDinData = false;  // the undo rows of the debt lines still have their old layout
    bool undelDatHasIdgos = false;
    bool gospodarHasNoTax = false;
    bool gospodarHasVolum = false;
    bool gospodarHasScutit = false;  // one exemption flag for every tax
    bool registerEmpty = false;
    bool pag2HasNr = false;
    bool pag2HasInv = false;
    bool pag4HasZoneE = false;
    bool debitHasNr = false;
    bool datoriiHasZeroTractors = false;  // vehicle lines still named by engine capacity
    bool datoriiHasNr = false;
    bool soldCalcHasPenal = false;  // increases still split into penalties and interest
    bool datoriiHasRestIni = false;
    bool datoriiHasIdgos = false;
};

Inspection inspect(sql::Database& db) {
    Inspection in;
    in.autoDetHasNrDos = db.hasTable("AutoDet") && db.hasColumn("AutoDet", "NRDOS");
    in.undelDatHasDinData = db.hasColumn("UndelDat", "DINDATA");
    in.undelDatHasIdgos = db.hasColumn("UndelDat", "IDGOS");
    in.gospodarHasNoTax = db.hasColumn("Gospodar", "NOTAX");
    in.gospodarHasVolum = db.hasColumn("Gospodar", "VOLUM");
    in.gospodarHasScutit = db.hasColumn("Gospodar", "SCUTIT");
    in.registerEmpty = db.rowCount("Gospodar") == 0;
    in.pag2HasNr = db.hasColumn("Pag2", "NR1");
    in.pag2HasInv = db.hasColumn("Pag2", "INV1");
    in.pag4HasZoneE = db.hasColumn("Pag4", "CCE");
    in.debitHasNr = db.hasColumn("Debit", "NR");
    in.datoriiHasZeroTractors =
        !dbf::isNull(db.scalar("SELECT 1 FROM Datorii WHERE DENUM = ? LIMIT 1",
                               {std::string("Tractoare inmatr.cap.cil.0cmc")}));
    in.datoriiHasNr = db.hasColumn("Datorii", "NR");
    in.soldCalcHasPenal = db.hasColumn("SoldCalc", "PENAL");
    in.datoriiHasRestIni = db.hasColumn("Datorii", "RESTINI");
    in.datoriiHasIdgos = db.hasColumn("Datorii", "IDGOS");
    return in;
}

// The drops of those columns the table has.
std::vector<AlterOp> dropsOfPresent(sql::Database& db, const char* table,
                                    std::initializer_list<const char*> columns) {
    std::vector<AlterOp> ops;
    for (const char* column : columns)
        if (db.hasColumn(table, column)) ops.push_back(AlterOp::drop(column));
    return ops;
}

std::vector<AlterOp> adds(std::initializer_list<const char*> declarations) {
    std::vector<AlterOp> ops;
    for (const char* declaration : declarations)
        ops.push_back(AlterOp::add(declaration));
    return ops;
}

std::vector<AlterOp> addsAndDrops(std::initializer_list<const char*> declarations,
                                  std::initializer_list<const char*> columns) {
    std::vector<AlterOp> ops = adds(declarations);
    for (const char* column : columns)
        ops.push_back(AlterOp::drop(column));
    return ops;
}

bool isZero(const Value& v) {
    auto units = upgrade::toUnits(v);
    return units && *units == 0;
}

// The arrears at the start of the year of a debt line that had none recorded: what is still owed
// from earlier years when nothing of the current year is, else 0 (blank when the amount is blank).
Value initialArrears(const RowEditor& row) {
    const Value suma = row.old("SUMA");
    if (dbf::isNull(suma)) return std::monostate{};
    return isZero(suma) ? row.old("REST") : Value{int64_t{0}};
}

// Penalties and interest as one increase, in whole lei. A blank part counts as 0; both blank
// stay blank.
Value sumOf(const Value& a, const Value& b) {
    auto x = upgrade::toUnits(a), y = upgrade::toUnits(b);
    if (!x && !y) return std::monostate{};
    return upgrade::roundToWhole(x.value_or(0) + y.value_or(0));
}

void setAll(RowEditor& row, std::initializer_list<const char*> columns, const Value& value) {
    for (const char* column : columns)
        row.set(column, value);
}

class Upgrader {
public:
    Upgrader(sql::Database& db, app::Progress* progress, const QString& defaultZone,
             const QString& defaultRank)
        : db_(db),
          status_(progress),
          zone_(defaultZone.toStdString()),
          rank_(defaultRank.toStdString()) {}

    UpgradeReport run() {
        const Inspection in = inspect(db_);
        report_.emptyRegister = in.registerEmpty;

        if (!in.pag2HasInv) assetFlags();
        if (in.datoriiHasZeroTractors) vehicleLines();
        if (!in.datoriiHasRestIni) debtInitialArrears();
        if (!db_.hasColumn("UndelDat", "RESTINI")) undoInitialArrears();
        if (!in.datoriiHasIdgos) taxpayerIds();
        if (in.soldCalcHasPenal) increasesAsOne();
        if (in.gospodarHasVolum) dropVolume();
        const bool undoReduced = in.undelDatHasDinData;
        if (undoReduced) reduceUndoTables();
        if (!in.gospodarHasNoTax) noIncreasesFlag();
        if (!in.debitHasNr) debitNumber();
        if (!in.datoriiHasNr) debtNumber();
        if (!in.pag4HasZoneE) zoneEAndSecondAnnex();
        if (!in.pag2HasNr) dwellingRanks();
        if (in.gospodarHasScutit) exemptionsByTax();
        // The undo tables reduced just now get their taxpayer column at once, not at the next
        // start.
        if (!in.undelDatHasIdgos || undoReduced) undoTaxpayerIds();
        if (!in.autoDetHasNrDos && db_.hasTable("AutoDet")) vehicleFileNumber();
        return report_;
    }

private:
    void done(const QString& line) { report_.conversions << line; }

    // Page 2: the flags "not revalued" of the buildings and annexes, all "NU".
    void assetFlags() {
        db_.alterTable(
            "Pag2",
            adds({"INV1 CHAR(2)", "INV2 CHAR(2)", "INV3 CHAR(2)", "INV4 CHAR(2)", "INVA1 CHAR(2)",
                  "INVA2 CHAR(2)"}),
            [](RowEditor& row) {
                setAll(row, {"INV1", "INV2", "INV3", "INV4", "INVA1", "INVA2"}, std::string("NU"));
            });
        done("Pag2: INV1-INV4, INVA1, INVA2 = NU");
    }

    void vehicleLines() {
        upgrade::renumberVehicleLines(db_, status_, report_.notes);
        done("Datorii: tractoare si autobuze numerotate, capacitatea in cantitate");
    }

    // The arrears at the start of the year take the place of DELA (dropped where it is still
    // there: a table without it is converted all the same, not refused at every start).
    void debtInitialArrears() {
        auto ops = dropsOfPresent(db_, "Datorii", {"DELA"});
        ops.push_back(AlterOp::add("RESTINI DECIMAL(6,0)"));
        db_.alterTable("Datorii", ops,
                       [](RowEditor& row) { row.set("RESTINI", initialArrears(row)); });
        done("Datorii: RESTINI");
    }

    // The undo rows of the debt lines get RESTINI too: a cancelled receipt writes the saved values
    // back into the debt line, and a blank one would wipe the line's initial arrears. A receipt
    // never changes RESTINI, so each undo row takes the value its debt line holds now (the
    // cancellation then leaves it as it is); a row whose line is gone gets the value the debt
    // lines got, from its own amounts. The debt lines themselves are not touched again: when they
    // already had RESTINI, its values are the office's and must stay.
    void undoInitialArrears() {
        std::map<int64_t, Value> lineValues;
        for (const sql::Row& r : db_.query(
                 "SELECT IDDAT, RESTINI FROM Datorii WHERE IDDAT IN (SELECT IDDAT FROM UndelDat)"))
            lineValues.emplace(r.integer("IDDAT"), r["RESTINI"]);
        auto ops = dropsOfPresent(db_, "UndelDat", {"DELA"});
        ops.push_back(AlterOp::add("RESTINI DECIMAL(6,0)"));
        db_.alterTable("UndelDat", ops, [&](RowEditor& row) {
            const Value iddat = row.old("IDDAT");
            auto it = std::holds_alternative<int64_t>(iddat)
                          ? lineValues.find(std::get<int64_t>(iddat))
                          : lineValues.end();
            row.set("RESTINI", it != lineValues.end() ? it->second : initialArrears(row));
        });
        done("UndelDat: RESTINI");
    }

    void taxpayerIds() {
        upgrade::assignTaxpayerIds(db_, status_);
        done("Datorii, SoldCalc, Chitante, UndelDat, UndelSold, ChitAnul: IDGOS");
    }

    // Penalties and interest become one increase, for the balances and for the receipts. The
    // balances go last: their layout is what tells a later start that this is done.
    void increasesAsOne() {
        const auto balances = [](RowEditor& row) {
            row.set("MAJOR", sumOf(row.old("PENAL"), row.old("DOBANDA")));
            row.set("MAJORI", sumOf(row.old("PENALI"), row.old("DOBANDAI")));
        };
        const auto receipts = [](RowEditor& row) {
            row.set("MAJOREST", sumOf(row.old("PENREST"), row.old("DOBREST")));
            row.set("MAJOR", sumOf(row.old("PENAL"), row.old("DOBANDA")));
        };
        const auto balanceOps = addsAndDrops({"MAJOR DECIMAL(6,0)", "MAJORI DECIMAL(6,0)"},
                                             {"PENAL", "DOBANDA", "PENALI", "DOBANDAI"});
        const auto receiptOps = addsAndDrops({"MAJOREST DECIMAL(6,0)", "MAJOR DECIMAL(6,0)"},
                                             {"PENREST", "DOBREST", "PENAL", "DOBANDA"});
        if (!db_.hasColumn("Chitante", "MAJOREST"))
            db_.alterTable("Chitante", receiptOps, receipts);
        if (!db_.hasColumn("UndelSold", "MAJOR")) db_.alterTable("UndelSold", balanceOps, balances);
        if (!db_.hasColumn("ChitAnul", "MAJOREST"))
            db_.alterTable("ChitAnul", receiptOps, receipts);
        db_.alterTable("SoldCalc", balanceOps, balances);
        done("SoldCalc, Chitante, UndelSold, ChitAnul: MAJOR = PENAL + DOBANDA");
    }

    void dropVolume() {
        db_.alterTable("Gospodar", {AlterOp::drop("VOLUM")});
        done("Gospodar: fara VOLUM");
    }

    // The undo tables keep only the saved amounts and their keys. Their IDGOS stays: it names the
    // taxpayer of each saved row, and the current layout has it. UndelDat goes last: its layout is
    // what tells a later start that this is done. The extra debits' undo table may already have
    // the current layout (it came later); its change is then refused and that is no fault.
    void reduceUndoTables() {
        auto soldOps = dropsOfPresent(db_, "UndelSold", {"SATUL", "ROL", "GRUPA", "TIP"});
        if (!soldOps.empty()) db_.alterTable("UndelSold", soldOps);

        std::vector<AlterOp> debitOps;
        for (const char* column :
             {"GRUPA", "DOCJUS", "CATEG", "DENUM", "DINDATA", "PENDATA", "FISIER"})
            debitOps.push_back(AlterOp::drop(column));
        for (int n = 1; n <= 8; ++n) {
            debitOps.push_back(AlterOp::drop("CAMP" + std::to_string(n)));
            debitOps.push_back(AlterOp::drop("VAL" + std::to_string(n)));
        }
        tryOnUndoDebits(debitOps);

        db_.alterTable("UndelDat",
                       dropsOfPresent(db_, "UndelDat",
                                      {"DINDATA", "SATUL", "ROL", "GRUPA", "DENUM", "DOCJUS", "UM",
                                       "CANT", "REDUCP", "SCUTIT", "TIP"}));
        done("UndelDat, UndelSold, UndelDebit: doar sumele salvate");
    }

    void tryOnUndoDebits(const std::vector<AlterOp>& ops) {
        try {
            db_.alterTable("UndelDebit", ops);
        } catch (const std::exception& e) {
            report_.notes << QStringLiteral("UndelDebit: %1").arg(QString::fromStdString(e.what()));
        }
    }

    void noIncreasesFlag() {
        db_.alterTable("Gospodar", {AlterOp::add("NOTAX CHAR(2)")},
                       [](RowEditor& row) { row.set("NOTAX", std::string("NU")); });
        done("Gospodar: NOTAX = NU");
    }

    void debitNumber() {
        db_.alterTable("Debit", {AlterOp::add("NR DECIMAL(10,0)")},
                       [](RowEditor& row) { row.set("NR", int64_t{0}); });
        done("Debit: NR = 0");
    }

    void debtNumber() {
        db_.alterTable("Datorii", {AlterOp::add("NR DECIMAL(10,0)")},
                       [](RowEditor& row) { row.set("NR", int64_t{0}); });
        done("Datorii: NR = 0");
    }

    // Zone E of the intra-muros land, and a second annex of the buildings with the default zone
    // and rank. Page 4 goes last: its layout is what tells a later start that this is done.
    void zoneEAndSecondAnnex() {
        if (!db_.hasColumn("Pag2", "CAS2")) {
            db_.alterTable("Pag2",
                           adds({"CAS2 DECIMAL(8,2)", "CAA2 DECIMAL(6,0)", "CAC2 DECIMAL(6,0)",
                                 "CAZ2 CHAR(1)", "CAR2 CHAR(3)"}),
                           [this](RowEditor& row) {
                               setAll(row, {"CAS2", "CAA2"}, int64_t{0});
                               row.set("CAC2", int64_t{1});
                               row.set("CAZ2", zone_);
                               row.set("CAR2", rank_);
                           });
        }
        db_.alterTable(
            "Pag4",
            adds({"CCE DECIMAL(8,4)", "AL1E DECIMAL(8,4)", "AL2E DECIMAL(8,4)", "AL3E DECIMAL(8,4)",
                  "AL4E DECIMAL(8,4)", "AL5E DECIMAL(8,4)", "AL6E DECIMAL(8,4)",
                  "AL7E DECIMAL(8,4)", "AL8E DECIMAL(8,4)"}),
            [](RowEditor& row) {
                setAll(row, {"CCE", "AL1E", "AL2E", "AL3E", "AL4E", "AL5E", "AL6E", "AL7E", "AL8E"},
                       int64_t{0});
            });
        done("Pag4: zona E; Pag2: a doua anexa");
    }

    void dwellingRanks() {
        db_.alterTable(
            "Pag2",
            adds({"NR1 DECIMAL(6,0)", "NR2 DECIMAL(6,0)", "NR3 DECIMAL(6,0)", "NR4 DECIMAL(6,0)"}),
            [](RowEditor& row) {
                for (int n = 1; n <= 4; ++n)
                    row.set("NR" + std::to_string(n), int64_t{n});
            });
        done("Pag2: NR1-NR4 = 1-4");
    }

    // One exemption for every tax becomes one per tax: an exempt taxpayer stays exempt from the
    // building tax and the tax on yards and building land.
    void exemptionsByTax() {
        if (db_.hasTable("AutoDet") && !db_.hasColumn("AutoDet", "SERIEM"))
            db_.alterTable("AutoDet", {AlterOp::add("SerieM CHAR(24)")});
        const auto ops = addsAndDrops({"SCCLAD CHAR(2)", "SCCC CHAR(2)", "SCTI CHAR(2)",
                                       "SCAUTO CHAR(2)", "SCTE DECIMAL(6,0)"},
                                      {"SCUTIT"});
        db_.alterTable("Gospodar", ops, [](RowEditor& row) {
            const bool exempt = row.old("SCUTIT") == Value{std::string("DA")};
            setAll(row, {"SCCLAD", "SCCC"}, std::string(exempt ? "DA" : "NU"));
            setAll(row, {"SCTI", "SCAUTO"}, std::string("NU"));
            row.set("SCTE", int64_t{0});
        });
        done("Gospodar: SCCLAD, SCCC, SCTI, SCAUTO, SCTE in loc de SCUTIT");
    }

    void undoTaxpayerIds() {
        for (const char* table : {"UndelDat", "UndelSold"})
            if (!db_.hasColumn(table, "IDGOS"))
                db_.alterTable(table, {AlterOp::add("IDGOS DECIMAL(10,0)")});
        tryOnUndoDebits({AlterOp::add("IDGOS DECIMAL(10,0)")});
        done("UndelDat, UndelSold, UndelDebit: IDGOS");
    }

    void vehicleFileNumber() {
        db_.alterTable("AutoDet", {AlterOp::add("NrDos CHAR(18)")});
        done("AutoDet: NrDos");
    }

    sql::Database& db_;
    Status status_;
    std::string zone_;
    std::string rank_;
    UpgradeReport report_;
};

}  // namespace

UpgradeReport runSchemaUpgrades(sql::Database& db, app::Progress* progress,
                                const QString& defaultZone, const QString& defaultRank) {
    return Upgrader(db, progress, defaultZone, defaultRank).run();
}

}  // namespace zavira::data
