#pragma once

// A small commune for the balances on the tables: a data folder with every table, and
// taxpayers whose rows show the rules. Rows of different taxpayers are interleaved in the
// files, and each taxpayer's rows are out of identifier order, so that table order shows.
//
//   1  FIZICA, NOTAX "NU": "Impozit pe cladiri" 100 (100 unpaid, reduction 10) [IDRES 11];
//      "Taxa pe pasune" 50 + 30 arrears [IDDAT 101]; its building-tax line [IDDAT 102, left out];
//      a "Cumparare" debit of 100 with increases from 1 December 2011 [IDDEB 201].
//   2  FIZICA, NOTAX "NU": arrears of 1000 on "Impozit pe teren intravilan" [IDRES 21].
//   3  FIZICA, NOTAX "DA": "Impozit pe cladiri" 100 with 15 recorded increases [IDRES 31]; a
//      "Cumparare" debit of 100 with increases from 1 June 2010 [IDDEB 301].
//   4  FIZICA, NOTAX "NU": arrears 100 and recorded increases 20 [IDRES 41].
//   5  JURIDICA, NOTAX "NU": credit 40 [IDRES 51]; a vehicle tax of 40 with reduction 4
//      [IDRES 52].
//   6  FIZICA, NOTAX "NU": rows for the selections: two groups [63, 61]; fees 605, 601, 602
//      (SUMA 5 - REDUC 5 = 0), 606, the four groups' lines 608..611, "Alte taxe" 607, an empty
//      line 604; debits 652, 651 (SUMAC 0), 650 (negative).

#include "support/data_folder.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace zavira::test {

inline sql::Value v(const char* text) {
    return std::string(text);
}
inline sql::Value v(std::int64_t number) {
    return number;
}

inline void addTaxpayer(sql::Database& db, std::int64_t idgos, const char* tip, const char* notax) {
    insertRow(db, "Gospodar",
              {{"IDGOS", v(idgos)},
               {"SATUL", v("Vale")},
               {"ROL", v(std::to_string(idgos).c_str())},
               {"NUMEP", v(("CONTRIBUABIL " + std::to_string(idgos)).c_str())},
               {"TIP", v(tip)},
               {"NOTAX", v(notax)}});
}

struct Group {
    std::int64_t idres, idgos;
    const char* grupa;
    std::int64_t suma, rest, reduc, scutire, dator, depoz, major;
};
inline void addGroup(sql::Database& db, const Group& g) {
    insertRow(db, "SoldCalc",
              {{"IDRES", v(g.idres)},
               {"IDGOS", v(g.idgos)},
               {"SATUL", v("Vale")},
               {"GRUPA", v(g.grupa)},
               {"SUMA", v(g.suma)},
               {"REST", v(g.rest)},
               {"REDUC", v(g.reduc)},
               {"SCUTIRE", v(g.scutire)},
               {"DATOR", v(g.dator)},
               {"DEPOZ", v(g.depoz)},
               {"MAJOR", v(g.major)},
               {"DATORI", v(g.dator)},
               {"DEPOZI", v(g.depoz)},
               {"MAJORI", v(g.major)},
               {"TIP", v("A")}});
}

struct Fee {
    std::int64_t iddat, idgos;
    const char* grupa;
    std::int64_t suma, rest, reduc;
};
inline void addFee(sql::Database& db, const Fee& f) {
    insertRow(db, "Datorii",
              {{"IDDAT", v(f.iddat)},
               {"IDGOS", v(f.idgos)},
               {"DINDATA", v("2012-01-01")},
               {"SATUL", v("Vale")},
               {"GRUPA", v(f.grupa)},
               {"DENUM", v(f.grupa)},
               {"DOCJUS", v(("HCL " + std::to_string(f.iddat) + "/2011").c_str())},
               {"NR", v(f.iddat)},
               {"SUMA", v(f.suma)},
               {"REST", v(f.rest)},
               {"REDUC", v(f.reduc)},
               {"TIP", v("M")},
               {"SUMA2", v(f.suma)},
               {"RESTINI", v(f.rest)}});
}

struct Debt {
    std::int64_t iddeb, idgos;
    const char* categ;
    const char* pendata;
    std::int64_t sumac;
};
inline void addDebit(sql::Database& db, const Debt& d) {
    insertRow(db, "Debit",
              {{"IDDEB", v(d.iddeb)},
               {"IDGOS", v(d.idgos)},
               {"GRUPA", v("Impozit pe cladiri")},
               {"DOCJUS", v(("Contract " + std::to_string(d.iddeb)).c_str())},
               {"NR", v(d.iddeb)},
               {"CATEG", v(d.categ)},
               {"DENUM", v("Cladire")},
               {"DINDATA", v(d.pendata)},
               {"PENDATA", v(d.pendata)},
               {"SUMAINI", v(d.sumac)},
               {"SUMAC", v(d.sumac)}});
}

// Writes the commune into `dataFolder`.
inline void createBalanceCommune(const std::filesystem::path& dataFolder) {
    createEmptyDataFolder(dataFolder);
    sql::Database db(dataFolder);
    sql::Transaction transaction(db);
    addTaxpayer(db, 1, "FIZICA", "NU");
    addTaxpayer(db, 2, "FIZICA", "NU");
    addTaxpayer(db, 3, "FIZICA", "DA");
    addTaxpayer(db, 4, "FIZICA", "NU");
    addTaxpayer(db, 5, "JURIDICA", "NU");
    addTaxpayer(db, 6, "FIZICA", "NU");

    addGroup(db, {63, 6, "Impozit pe mijloace de transport", 40, 40, 0, 0, 0, 0, 0});
    addGroup(db, {11, 1, "Impozit pe cladiri", 100, 100, 10, 0, 0, 0, 0});
    addGroup(db, {21, 2, "Impozit pe teren intravilan", 0, 0, 0, 0, 1000, 0, 0});
    addGroup(db, {61, 6, "Impozit pe cladiri", 200, 200, 0, 0, 0, 0, 0});
    addGroup(db, {31, 3, "Impozit pe cladiri", 100, 100, 0, 0, 0, 0, 15});
    addGroup(db, {41, 4, "Impozit pe teren extravilan", 0, 0, 0, 0, 100, 0, 20});
    addGroup(db, {51, 5, "Impozit pe cladiri", 0, 0, 0, 0, 0, 40, 0});
    addGroup(db, {52, 5, "Impozit pe mijloace de transport", 40, 40, 4, 0, 0, 0, 0});

    addFee(db, {605, 6, "Iluminat", 10, 0, 0});
    addFee(db, {101, 1, "Taxa pe pasune", 50, 30, 0});
    addFee(db, {601, 6, "Paza", 20, 0, 0});
    addFee(db, {102, 1, "Impozit pe cladiri", 100, 0, 0});
    addFee(db, {602, 6, "PSI", 5, 0, 5});
    addFee(db, {608, 6, "Impozit pe cladiri", 200, 0, 0});
    addFee(db, {609, 6, "Impozit pe teren intravilan", 12, 0, 0});
    addFee(db, {610, 6, "Impozit pe teren extravilan", 0, 9, 0});
    addFee(db, {611, 6, "Impozit pe mijloace de transport", 40, 0, 0});
    addFee(db, {606, 6, "Apa potabila", 0, 7, 0});
    addFee(db, {604, 6, "Concesionari", 0, 0, 0});
    addFee(db, {607, 6, "Alte taxe", 3, 0, 0});

    addDebit(db, {652, 6, "Taxa", "2012-02-01", 30});
    addDebit(db, {201, 1, "Cumparare", "2011-12-01", 100});
    addDebit(db, {651, 6, "Cumparare", "2012-02-01", 0});
    addDebit(db, {301, 3, "Cumparare", "2010-06-01", 100});
    addDebit(db, {650, 6, "Vanzare", "2012-02-01", -10});
    transaction.commit();
}

}  // namespace zavira::test
