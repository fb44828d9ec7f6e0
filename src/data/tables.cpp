/*
 * Builds the column lists of every data-folder table and keeps them in one list built on first
 * use. Fixed layouts are written out as text. The wide page tables, Debit and the receipt tables
 * are generated by helpers that number their columns in loops and join them with commas. Lookups
 * go by SQL name without regard to case, and a separate list names the files a network folder must
 * hold.
 */
#include "data/tables.h"

#include <QString>

#include <stdexcept>

namespace zavira::data {

namespace {

// Joins the parts with ", " between them and none before the first: {"A INT", "B INT"} gives "A
// INT, B INT", and an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += ", ";
        out += p;
    }
    return out;
}

// IDGOS, then L1A..L1D up to L11A..L11D, each DECIMAL(8,4), line number first and letter second: 1
// + 11 × 4 = 45 columns.
std::string pag1() {
    std::vector<std::string> cols{"IDGOS DECIMAL(10,0)"};
    for (int n = 1; n <= 11; ++n)
        for (char z : {'A', 'B', 'C', 'D'}) cols.push_back("L" + std::to_string(n) + z + " DECIMAL(8,4)");
    return join(cols);
}

// IDGOS, then nine columns for each of C1..C4 (36 in all), then sixteen fixed CA/VA columns at the
// end: 53 columns.
std::string pag2() {
    std::vector<std::string> cols{"IDGOS DECIMAL(10,0)"};
    for (int n = 1; n <= 4; ++n) {
        std::string k = std::to_string(n);
        cols.insert(cols.end(), {"C" + k + "S DECIMAL(8,2)", "C" + k + "A DECIMAL(6,0)", "C" + k + "C DECIMAL(6,0)",
                                 "C" + k + "Z CHAR(1)", "C" + k + "R CHAR(3)", "V" + k + " DECIMAL(8,0)",
                                 "AM" + k + " CHAR(2)", "INV" + k + " CHAR(2)", "NR" + k + " DECIMAL(6,0)"});
    }
    cols.insert(cols.end(), {"CAS DECIMAL(8,2)", "CAA DECIMAL(6,0)", "CAC DECIMAL(6,0)", "CAZ CHAR(1)", "CAR CHAR(3)",
                             "CAS2 DECIMAL(8,2)", "CAA2 DECIMAL(6,0)", "CAC2 DECIMAL(6,0)", "CAZ2 CHAR(1)",
                             "CAR2 CHAR(3)", "VA1 DECIMAL(8,0)", "AMA1 CHAR(2)", "INVA1 CHAR(2)", "VA2 DECIMAL(8,0)",
                             "AMA2 CHAR(2)", "INVA2 CHAR(2)"});
    return join(cols);
}

// IDGOS, CCA..CCE, then AL1A..AL8E: 1 + 5 + 8 × 5 = 46 columns, all DECIMAL(8,4) after the key.
std::string pag4() {
    std::vector<std::string> cols{"IDGOS DECIMAL(10,0)"};
    for (char z : {'A', 'B', 'C', 'D', 'E'}) cols.push_back(std::string("CC") + z + " DECIMAL(8,4)");
    for (int n = 1; n <= 8; ++n)
        for (char z : {'A', 'B', 'C', 'D', 'E'}) cols.push_back("AL" + std::to_string(n) + z + " DECIMAL(8,4)");
    return join(cols);
}

// Collects 124 names in a fixed order: AUTO1..AUTO16, the five ALTE/ATB names, TRAC, TBUC, REM,
// G1A..G15A before G1B..G15B, GC likewise, then APA1..APA13. Each becomes DECIMAL(6,0) after
// IDGOS, giving 125 columns.
std::string pag5() {
    std::vector<std::string> names;
    // Appends prefix + n + suffix for n = 1..last: range("G", 15, "A") adds G1A to G15A.
    auto range = [&](const std::string& prefix, int last, const std::string& suffix = "") {
        for (int n = 1; n <= last; ++n) names.push_back(prefix + std::to_string(n) + suffix);
    };
    range("AUTO", 16);
    names.insert(names.end(), {"ALTE", "ATB1", "ATB2", "ATBNR1", "ATBNR2"});
    range("TRAC", 4);
    range("TBUC", 4);
    range("REM", 4);
    range("G", 15, "A");
    range("G", 15, "B");
    range("GC", 24, "A");
    range("GC", 24, "B");
    range("APA", 13);
    std::vector<std::string> cols{"IDGOS DECIMAL(10,0)"};
    for (const auto& n : names) cols.push_back(n + " DECIMAL(6,0)");
    return join(cols);
}

// IDGOS, LIN1..LINcount, then each extra prefix numbered 1..last, all DECIMAL(6,0) after the key.
// For example, lines(11, {{"PEN", 4}, {"SOLD", 4}}) gives 1 + 11 + 4 + 4 = 20 columns for Pag8.
std::string lines(int count, const std::vector<std::pair<std::string, int>>& extra = {}) {
    std::vector<std::string> cols{"IDGOS DECIMAL(10,0)"};
    for (int n = 1; n <= count; ++n) cols.push_back("LIN" + std::to_string(n) + " DECIMAL(6,0)");
    for (const auto& [prefix, last] : extra)
        for (int n = 1; n <= last; ++n) cols.push_back(prefix + std::to_string(n) + " DECIMAL(6,0)");
    return join(cols);
}

// Ten fixed columns, then CAMP1/VAL1 through CAMP8/VAL8 in pairs, then SUMAINI and SUMAC: 28
// columns.
std::string debit() {
    std::vector<std::string> cols{"IDDEB DECIMAL(10,0)", "IDGOS DECIMAL(10,0)", "GRUPA CHAR(60)", "DOCJUS CHAR(50)",
                                  "NR DECIMAL(10,0)",    "CATEG CHAR(9)",       "DENUM CHAR(50)", "DINDATA DATE",
                                  "PENDATA DATE",        "FISIER CHAR(8)"};
    for (int n = 1; n <= 8; ++n) {
        cols.push_back("CAMP" + std::to_string(n) + " CHAR(6)");
        cols.push_back("VAL" + std::to_string(n) + " CHAR(10)");
    }
    cols.insert(cols.end(), {"SUMAINI DECIMAL(6,0)", "SUMAC DECIMAL(6,0)"});
    return join(cols);
}

// The receipt lines; the cancelled receipts have the same columns without IDANUL.
std::string chitante(bool withUndoId) {
    std::vector<std::string> cols{"IDCHIT DECIMAL(10,0)", "IDGOS DECIMAL(10,0)"};
    // IDANUL goes third, after IDCHIT and IDGOS. The receipt table thus has 26 columns and the
    // cancelled one 25, the rest in the same order.
    if (withUndoId) cols.push_back("IDANUL DECIMAL(10,0)");
    cols.insert(cols.end(),
                {"SERIA CHAR(10)", "NR DECIMAL(10,0)", "DATAI DATE", "SATUL CHAR(32)", "ROL CHAR(9)", "GRUPA CHAR(60)",
                 "DENUM CHAR(50)", "CODCLAS CHAR(24)", "NUMEP CHAR(40)", "CNP CHAR(13)", "ADRESA CHAR(40)",
                 "TIPF CHAR(1)", "PLATNUME CHAR(40)", "INCANUME CHAR(32)", "LEGITIMA CHAR(32)",
                 "RESTANTA DECIMAL(6,0)", "MAJOREST DECIMAL(6,0)", "DEPOZIT DECIMAL(6,0)", "CURENT DECIMAL(6,0)",
                 "MAJOR DECIMAL(6,0)", "REDUCERE DECIMAL(6,0)", "TOTAL DECIMAL(6,0)", "TIP CHAR(1)"});
    return join(cols);
}

// The order of this list is the creation order on a first start. The SQL name and the file stem
// differ only for Confirm, whose file is CONFIRM.dbf, and there only in case.
std::vector<TableDef> makeTables() {
    return {
        {"Ini", "Ini.dbf", "FORMA CHAR(12), NUME CHAR(32), VALOARE CHAR(40)"},
        {"CODCL", "CODCL.dbf", "IDCOD DECIMAL(10,0), GRUPA CHAR(60), CODCLF CHAR(24), CODCLJ CHAR(24), TIP CHAR(1)"},
        {"DefZone", "DefZone.dbf", "ID DECIMAL(10,0), LOCALIT CHAR(32), ZONA CHAR(1), RANG CHAR(3)"},
        {"Gospodar", "Gospodar.dbf",
         "IDGOS DECIMAL(10,0), SATUL CHAR(32), ROL CHAR(9), NUMEP CHAR(40), CNP CHAR(13), ADRESA CHAR(40), "
         "TIP CHAR(8), SCCLAD CHAR(2), SCCC CHAR(2), SCTI CHAR(2), SCAUTO CHAR(2), SCTE DECIMAL(6,0), "
         "OBS CHAR(100), NOTAX CHAR(2)"},
        {"Pag1", "Pag1.dbf", pag1()},
        {"Pag2", "Pag2.dbf", pag2()},
        {"Pag4", "Pag4.dbf", pag4()},
        {"Pag5", "Pag5.dbf", pag5()},
        {"AutoDet", "AutoDet.dbf",
         "IDGOS DECIMAL(10,0), IDDETA DECIMAL(10,0), NrDos CHAR(18), TipAuto CHAR(18), Marca CHAR(18), "
         "Capacit DECIMAL(6,0), Serie CHAR(24), SerieM CHAR(24), Obs CHAR(100)"},
        {"Pag6", "Pag6.dbf", lines(4)},
        {"Pag7", "Pag7.dbf", lines(6)},
        {"Pag8", "Pag8.dbf", lines(11, {{"PEN", 4}, {"SOLD", 4}})},
        {"Datorii", "Datorii.dbf",
         "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), DINDATA DATE, SATUL CHAR(32), ROL CHAR(9), GRUPA CHAR(60), "
         "DENUM CHAR(50), DOCJUS CHAR(50), NR DECIMAL(10,0), SUMA DECIMAL(6,0), REST DECIMAL(6,0), "
         "REDUC DECIMAL(6,0), UM CHAR(8), CANT DECIMAL(9,4), REDUCP DECIMAL(6,0), SCUTIT DECIMAL(6,0), "
         "TIP CHAR(1), SUMA2 DECIMAL(6,0), RESTINI DECIMAL(6,0)"},
        {"SoldCalc", "SoldCalc.dbf",
         "IDRES DECIMAL(10,0), IDGOS DECIMAL(10,0), SATUL CHAR(32), ROL CHAR(9), GRUPA CHAR(60), "
         "SUMA DECIMAL(6,0), REST DECIMAL(6,0), REDUC DECIMAL(6,0), SCUTIRE DECIMAL(6,0), DATOR DECIMAL(6,0), "
         "DEPOZ DECIMAL(6,0), MAJOR DECIMAL(6,0), DATORI DECIMAL(6,0), DEPOZI DECIMAL(6,0), MAJORI DECIMAL(6,0), "
         "TIP CHAR(1)"},
        {"Debit", "Debit.dbf", debit()},
        {"Chitante", "Chitante.dbf", chitante(true)},
        {"UndelDat", "UndelDat.dbf",
         "IDANUL DECIMAL(10,0), IDGOS DECIMAL(10,0), IDDAT DECIMAL(10,0), SUMA DECIMAL(6,0), REST DECIMAL(6,0), "
         "REDUC DECIMAL(6,0), SUMA2 DECIMAL(6,0), RESTINI DECIMAL(6,0)"},
        {"UndelSold", "UndelSold.dbf",
         "IDANUL DECIMAL(10,0), IDGOS DECIMAL(10,0), IDRES DECIMAL(10,0), SUMA DECIMAL(6,0), REST DECIMAL(6,0), "
         "REDUC DECIMAL(6,0), SCUTIRE DECIMAL(6,0), DATOR DECIMAL(6,0), DEPOZ DECIMAL(6,0), MAJOR DECIMAL(6,0), "
         "DATORI DECIMAL(6,0), DEPOZI DECIMAL(6,0), MAJORI DECIMAL(6,0)"},
        {"UndelDebit", "UndelDebit.dbf",
         "IDANUL DECIMAL(10,0), IDGOS DECIMAL(10,0), IDDEB DECIMAL(10,0), SUMAINI DECIMAL(6,0), SUMAC DECIMAL(6,0)"},
        {"ChitAnul", "ChitAnul.dbf", chitante(false)},
        {"RegCasa", "RegCasa.dbf",
         "IDRC DECIMAL(10,0), DATAI DATE, DOCJUS CHAR(50), INCANUME CHAR(32), PLATIT DECIMAL(6,0), "
         "INCASAT DECIMAL(6,0)"},
        {"Confirm", "CONFIRM.dbf",
         "IDCONF DECIMAL(10,0), IDGOS DECIMAL(10,0), NRCONF DECIMAL(10,0), DATACONF DATE, BORDNR DECIMAL(10,0), "
         "BORDATA DATE, ROL CHAR(9), CODCL CHAR(24), NUMEDEST CHAR(40), ADRDEST CHAR(40), LOCDEST CHAR(32), "
         "ADRNR DECIMAL(10,0), ADRDATA DATE, SUMA DECIMAL(6,0), NATCL CHAR(60), NUMEP CHAR(40), ADRESA CHAR(40), "
         "SATUL CHAR(32)"},
    };
}

}  // namespace

const std::vector<TableDef>& dataTables() {
    // A function-local static is built once on the first call, its initialisation guarded by the
    // language against concurrent first calls. It is returned by reference for the life of the
    // program.
    static const std::vector<TableDef> tables = makeTables();
    return tables;
}

const TableDef& tableDef(const std::string& name) {
    // A linear search over the 22 entries, compared through QString without case, so "datorii"
    // finds Datorii. It matches the SQL name, not the file name, so "Datorii.dbf" is not found.
    for (const auto& t : dataTables())
        if (QString::fromStdString(t.name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return t;
    // An unknown name throws std::invalid_argument naming it; createTableWithRows lets it pass to
    // its caller.
    throw std::invalid_argument("no table " + name);
}

const std::vector<std::string>& requiredNetworkTables() {
    // These are file names rather than SQL names, ten of the 22: Gospodar, the seven page tables,
    // Datorii and SoldCalc.
    static const std::vector<std::string> files{"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf",
                                                "Pag6.dbf",     "Pag7.dbf", "Pag8.dbf", "Datorii.dbf", "SoldCalc.dbf"};
    return files;
}

}  // namespace zavira::data
