#include "data/upgrade_steps.h"

#include "platform/dbf/schema.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zavira::data::upgrade {

// ---- Status ----

void Status::text(const QString& text) {
    if (progress_) progress_->setText(text);
}

void Status::range(int64_t steps) {
    steps_ = std::max<int64_t>(steps, 0);
    done_ = 0;
    if (progress_) progress_->setRange(static_cast<int>(std::min<int64_t>(steps_, INT_MAX)));
}

void Status::step() {
    if (done_ >= steps_) return;
    ++done_;
    if (progress_) progress_->step();
}

void Status::reset() {
    steps_ = done_ = 0;
    if (!progress_) return;
    progress_->setRange(100);
    progress_->setPosition(0);
}

// ---- Numbers ----

std::optional<int64_t> toUnits(const sql::Value& value) {
    if (auto* i = std::get_if<int64_t>(&value)) return *i * 10000;
    // A column with decimals holds at most four; the product is a whole number up to the last bit.
    if (auto* d = std::get_if<double>(&value)) return std::llround(*d * 10000.0);
    return std::nullopt;
}

int64_t roundToWhole(int64_t units) {
    int64_t whole = units / 10000;
    int64_t rest = units % 10000;
    if (rest < 0) {
        rest += 10000;
        --whole;
    }
    if (rest > 5000 || (rest == 5000 && whole % 2 != 0)) ++whole;
    return whole;
}

// ---- Vehicle lines by engine capacity ----

namespace {

struct VehicleKind {
    std::string oldPrefix;  // the old names: prefix, capacity, "cmc"
    std::string newPrefix;  // the new names: prefix and the line's number
    QString status;
};

const VehicleKind kTractors{"Tractoare inmatr.cap.cil.", "Tractoare inmatriculate ",
                            "UpGrade 1.39 Tractoare..."};
const VehicleKind kBuses{"Autobuze,autocare,microbuze,cap.cil.", "Autobuze,autocare,microbuze ",
                         "UpGrade 1.39 Autobuze..."};

// Numbers the lines of one kind per roll number, in the order of their IDDAT.
void renumber(sql::Database& db, Status& status, const VehicleKind& kind, QStringList& notes) {
    db.exec("DROP TABLE IF EXISTS temp.UPGRADE");
    db.exec(
        "CREATE TEMP TABLE UPGRADE (IDDAT DECIMAL(10,0), ROL CHAR(9), DENUM CHAR(50), UM CHAR(8), "
        "CANT DECIMAL(9,4), SUMA DECIMAL(6,0), SUMA2 DECIMAL(6,0))");
    db.exec(
        "INSERT INTO temp.UPGRADE (IDDAT, ROL, DENUM, UM, CANT, SUMA, SUMA2) "
        "SELECT IDDAT, ROL, DENUM, UM, CANT, SUMA, SUMA2 FROM Datorii WHERE DENUM LIKE ?",
        {kind.oldPrefix + "%"});
    const auto rows = db.query("SELECT * FROM temp.UPGRADE ORDER BY ROL, IDDAT, DENUM DESC");
    status.text(kind.status);
    status.range(static_cast<int64_t>(rows.size()));

    std::string roll;
    std::string lastIddat;  // of the last line converted in this roll; "" at its start
    int k = 0;              // lines converted in this roll
    for (const sql::Row& row : rows) {
        status.step();
        if (row.text("ROL") != roll) {
            roll = row.text("ROL");
            lastIddat.clear();
            k = 0;
        }
        const std::string iddat = row.text("IDDAT");
        // A line whose IDDAT repeats the one just converted (only a damaged table has two) is
        // kept as it is: the line converted first stays the only one under that identifier.
        if (iddat == lastIddat) {
            if (!iddat.empty())
                notes << QStringLiteral(
                             "Datorii: linia IDDAT %1 \"%2\" repeta identificatorul si a ramas "
                             "neschimbata")
                             .arg(QString::fromStdString(iddat), row.qtext("DENUM"));
            continue;
        }
        const QString denum = row.qtext("DENUM");
        QString capacityText = denum.mid(static_cast<qsizetype>(kind.oldPrefix.size()));
        capacityText.chop(3);
        capacityText = capacityText.trimmed();
        if (capacityText == QLatin1String("0")) continue;
        lastIddat = iddat;
        bool isNumber = false;
        const qlonglong capacity = capacityText.toLongLong(&isNumber);
        if (!isNumber) {
            notes << QStringLiteral(
                         "Datorii: linia IDDAT %1 \"%2\" nu are o capacitate citibila si a ramas "
                         "neschimbata")
                         .arg(QString::fromStdString(iddat), denum);
            continue;
        }
        auto line =
            db.queryOne("SELECT rowid, CANT FROM Datorii WHERE IDDAT = ? AND DENUM = ? LIMIT 1",
                        {row["IDDAT"], row["DENUM"]});
        if (!line) continue;
        ++k;
        const int64_t count = roundToWhole(toUnits((*line)["CANT"]).value_or(0));
        db.exec("UPDATE Datorii SET DENUM = ?, UM = ?, CANT = ? WHERE rowid = ?",
                {kind.newPrefix + std::to_string(k), std::string("cmc"), count * capacity,
                 (*line)["rowid"]});
    }
    db.exec("DROP TABLE temp.UPGRADE");
}

}  // namespace

void renumberVehicleLines(sql::Database& db, Status& status, QStringList& notes) {
    {
        sql::Transaction transaction(db);
        db.exec("DELETE FROM Datorii WHERE DENUM = ? OR DENUM = ?",
                {std::string("Tractoare inmatr.cap.cil.0cmc"),
                 std::string("Autobuze,autocare,microbuze,cap.cil.0cmc")});
        renumber(db, status, kTractors, notes);
        renumber(db, status, kBuses, notes);
        transaction.commit();
    }
    status.reset();
}

// ---- Taxpayer identifier on the money tables ----

void assignTaxpayerIds(sql::Database& db, Status& status) {
    status.text("Schimbare format baza de date...");
    status.text("Asteptati cateva minute...");
    db.exec("DROP TABLE IF EXISTS temp.I1");
    db.exec("CREATE TEMP TABLE I1 (SATUL CHAR(32), ROL CHAR(9), IDGOS DECIMAL(10,0))");
    db.exec(
        "INSERT INTO temp.I1 (SATUL, ROL, IDGOS) SELECT SATUL, ROL, IDGOS FROM Gospodar ORDER BY "
        "SATUL, ROL");
    db.exec("CREATE INDEX temp.I1_LOCALITATE_ROL ON I1 (SATUL, ROL)");
    {
        // Of two taxpayers under one locality and roll number, the first in that order counts.
        sql::Statement find = db.prepare(
            "SELECT IDGOS FROM temp.I1 WHERE SATUL = ? AND ROL = ? ORDER BY rowid LIMIT 1");
        for (const char* table :
             {"SoldCalc", "Chitante", "UndelDat", "UndelSold", "ChitAnul", "Datorii"}) {
            if (db.hasColumn(table, "IDGOS")) continue;
            status.range(db.rowCount(table));
            db.alterTable(
                table, {dbf::AlterOp::add("IDGOS DECIMAL(10,0)")}, [&](dbf::RowEditor& row) {
                    find.reset();
                    find.bind(1, row.old("SATUL"));
                    find.bind(2, row.old("ROL"));
                    row.set("IDGOS", find.step() ? find.value(0) : sql::Value{int64_t{-1}});
                    find.reset();
                    status.step();
                });
        }
    }
    db.exec("DROP TABLE temp.I1");
}

}  // namespace zavira::data::upgrade
