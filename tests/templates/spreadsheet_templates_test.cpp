// Each embedded spreadsheet template, written out as the program writes it and read back with
// openpyxl: its sheets, every cell that holds a text or a formula, and its page set-up.

#include "app/embedded_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zavira::app {
namespace {

using Cells = std::map<std::string, std::string>;

// A cell reference split into a 1-based column and a row number, with the conversion back to text.
struct Cell {
    int row;
    int col;
    // Leading letters build the column in base 26 with A as 1, and the digits after them give the
    // row: "AB12" gives col 1*26+2 = 28, row 12. stoi throws when no digits follow.
    explicit Cell(const std::string& ref) : row(0), col(0) {
        size_t i = 0;
        for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
            col = col * 26 + (ref[i] - 'A' + 1);
        row = std::stoi(ref.substr(i));
    }
    // Inverse of the parse, with no zero digit: for 28, (28-1)%26 = 1 adds 'B' and (28-1)/26 = 1
    // continues, then (1-1)%26 = 0 adds 'A', giving "AB"; 26 gives "Z" because (26-1)/26 = 0 stops
    // the loop. Zero or a negative column gives an empty name.
    static std::string column(int col) {
        std::string name;
        for (; col > 0; col = (col - 1) / 26)
            name.insert(name.begin(), char('A' + (col - 1) % 26));
        return name;
    }
    // The same row, colOffset columns to the right.
    std::string ref(int colOffset = 0) const {
        return column(col + colOffset) + std::to_string(row);
    }
};

// Texts in consecutive cells of one row, from `first` rightwards; an empty text skips its cell.
Cells across(const std::string& first, std::initializer_list<const char*> texts) {
    // For example across("A6", {"crt", "", "persoana"}) gives A6 = crt and C6 = persoana, with no
    // entry for B6.
    Cells cells;
    Cell c(first);
    int offset = 0;
    for (const char* t : texts) {
        // An empty text adds nothing but still moves one column on, which is how header blanks
        // keep later texts in their columns.
        if (*t) cells[c.ref(offset)] = t;
        ++offset;
    }
    return cells;
}

// The totals row: for each column from `first` to `last` (on the totals row) the sum from the
// row above the data row to the data row.
Cells sums(const std::string& first, const std::string& last, int dataRow) {
    // For example sums("D8", "G8", 7) fills D8 to G8, with D8 = "=SUM(D6:D7)". Only the row of
    // first is used; last gives just the final column, and a last to the left of first gives no
    // cells.
    Cells cells;
    Cell a(first), b(last);
    for (int col = a.col; col <= b.col; ++col) {
        std::string name = Cell::column(col);
        cells[name + std::to_string(a.row)] = "=SUM(" + name + std::to_string(dataRow - 1) + ":" +
                                              name + std::to_string(dataRow) + ")";
    }
    return cells;
}

// std::map::insert keeps an existing key, so when parts name the same cell the earliest part wins.
Cells join(std::initializer_list<Cells> parts) {
    Cells all;
    for (const Cells& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

struct Template {
    std::string name;
    std::string sheets;       // every sheet, in order, joined by "|"; the first is the template
    std::string orientation;  // "portrait" / "landscape"
    std::string titles;       // rows repeated on each page, "" for none
    std::string footer;       // "<L|C|R> <text>", "" for none
    std::vector<std::string> dates;  // data-row cells that show a day count as a date
    Cells cells;                     // every cell of the first sheet that holds something
};

// Lets gtest print a failing parameter as its template name instead of its raw bytes.
void PrintTo(const Template& t, std::ostream* os) {
    *os << t.name;
}

// What openpyxl reads from a workbook (see workbook_facts.py).
struct Facts {
    // All sheet names as one token, in the form the template's sheets field uses.
    std::string sheets;
    std::map<std::string, Cells> cells;    // sheet -> ref -> value
    std::map<std::string, Cells> formats;  // sheet -> ref -> number format
    std::map<std::string, std::map<std::string, std::string>> page;  // sheet -> fact -> value

    // Runs the script named by ZAVIRA_WORKBOOK_FACTS on the workbook; runCommand throws when it
    // exits non-zero. Every output line is "<kind> <where> <rest>", with rest running to the end
    // of the line so it may hold spaces, as the fit value "1 0" does.
    static Facts read(const std::filesystem::path& workbook) {
        std::istringstream out(test::runCommand(test::python() + " " + test::shellQuote(ZAVIRA_WORKBOOK_FACTS) + " " +
                                                test::shellQuote(workbook.string())));
        Facts facts;
        std::string line;
        while (std::getline(out, line)) {
            std::istringstream in(line);
            std::string kind, where, rest;
            in >> kind >> where;
            std::getline(in >> std::ws, rest);
            if (kind == "sheets") {
                facts.sheets = where;
            } else if (kind == "cell" || kind == "format") {
                // A cell or format line's where is sheet!ref: "cell Sheet1!C2 TOTAL" stores
                // cells["Sheet1"]["C2"] = "TOTAL".
                const auto bang = where.find('!');
                auto& into = kind == "cell" ? facts.cells : facts.formats;
                into[where.substr(0, bang)][where.substr(bang + 1)] = rest;
            } else {
                // Any other kind is a page fact of the sheet named in where, such as "paper Sheet1
                // 9" giving page["Sheet1"]["paper"] = "9".
                facts.page[where][kind] = rest;
            }
        }
        return facts;
    }

    // The embedded template written out as the program writes it, then read; once per template.
    static Facts ofTemplate(const std::string& name) {
        // Cache shared by both tests, so each template is written out and read by the script at
        // most once per test program.
        static std::map<std::string, Facts> read;
        auto it = read.find(name);
        if (it == read.end()) {
            test::TempDir dir;
            saveEmbeddedFile(QString::fromStdString(name), dir / "template.xlsx");
            it = read.emplace(name, Facts::read(dir / "template.xlsx")).first;
        }
        // Returns a copy, so a test's operator[] lookups that add empty entries never reach the
        // cache.
        return it->second;
    }
};

class SpreadsheetTemplate : public testing::TestWithParam<Template> {};

TEST_P(SpreadsheetTemplate, HoldsTheTextsMarkersDataRowAndTotalsOfItsLayout) {
    const Template& t = GetParam();
    Facts facts = Facts::ofTemplate(t.name);

    // The sheets must match exactly; the checks below would be meaningless otherwise, so this one
    // stops the test.
    ASSERT_EQ(facts.sheets, t.sheets);
    // The first sheet is the text before the first '|', or the whole string when there is only one
    // sheet.
    const std::string sheet = t.sheets.substr(0, t.sheets.find('|'));
    const Cells& actual = facts.cells[sheet];
    // Two passes, expected against actual and then actual against expected, so a missing cell, a
    // wrong value and an extra cell are each reported by reference.
    for (const auto& [ref, value] : t.cells) {
        auto it = actual.find(ref);
        if (it == actual.end())
            ADD_FAILURE() << ref << " is empty, expected \"" << value << '"';
        else
            EXPECT_EQ(it->second, value) << "cell " << ref;
    }
    for (const auto& [ref, value] : actual) {
        if (!t.cells.count(ref)) ADD_FAILURE() << "unexpected " << ref << " \"" << value << '"';
    }
    // Any sheet other than the first that appears here came from a cell line of the script, so it
    // holds content.
    for (const auto& [name, cells] : facts.cells) {
        if (name != sheet) ADD_FAILURE() << "sheet " << name << " is not empty";
    }
    // Each listed data cell must carry the dd.mm.yyyy number format; a cell with no format line
    // reads as empty and fails.
    for (const std::string& ref : t.dates)
        EXPECT_EQ(facts.formats[sheet][ref], "dd.mm.yyyy") << ref;
}

TEST_P(SpreadsheetTemplate, PrintsOnA4OnePageWideWithItsOrientationTitleRowsAndFooter) {
    const Template& t = GetParam();
    Facts facts = Facts::ofTemplate(t.name);
    // Page facts come from the first sheet only.
    auto& page = facts.page[t.sheets.substr(0, t.sheets.find('|'))];

    // "9" is the paper code this test's name calls A4.
    EXPECT_EQ(page["paper"], "9");
    EXPECT_EQ(page["orientation"], t.orientation);
    // "1 0" is the fit pair the test's name reads as one page wide.
    EXPECT_EQ(page["fit"], "1 0");
    // A missing fact line reads as empty through operator[], so an empty expectation also passes
    // when the script prints nothing for it.
    EXPECT_EQ(page["titles"], t.titles);
    EXPECT_EQ(page["footer"], t.footer);
}

// One entry per embedded template, in the order of the Template fields. Each cells map must list
// every non-empty cell of the first sheet exactly, texts and formulas alike, so changing a
// template means changing its entry. Totals rows come from sums: RegCasa's sums("D10", "E10", 9)
// expects D10 = "=SUM(D8:D9)" and E10 = "=SUM(E8:E9)", and ListPlat's sums("E9", "E9", 8) covers
// the single column E.
const std::vector<Template> kTemplates = {
    {"CenRes",
     "Sheet1",
     "portrait",
     "",
     "R pag. &P/&N",
     {},
     join({{{"C2", "CENTRALIZATOR DEBITE RESTANTE"}, {"C3", "#LADATA"}},
           across("A5", {"Nr", "Grupa", "Tip", "Ramasita", "Curent", "Avans", "Majorari"}),
           across("A6", {"crt", "", "persoana"}),
           across("A7", {"%NRCRT", "#Grupa", "#Tip", "#RAM", "#CUR", "#AVANS", "#MAJ", "#DBF"}),
           {{"C8", "TOTAL"}},
           sums("D8", "G8", 7)})},
    {"ChitRam",
     "Detalii",
     "landscape",
     "$6:$7",
     "C &P",
     {"G8"},
     join({{{"A1", "#UAT"}, {"E3", "Borderou incasari ramasite"}, {"E4", "#perioada"}},
           across("A6", {"Nr", "Localitatea", "Tip", "ROL", "Denumire", "Document justificativ", "",
                         "Grupa", "Incasari", "(lei)"}),
           across("A7", {"crt", "", "PF", "", "", "Numar", "Din data", "", "Ramasita", "Majorari"}),
           across("A8", {"%NRCRT", "#SATUL", "#TIPF", "#ROL", "#DOCJUS", "#NR", "#DATAI", "#GRUPA",
                         "#RESTANTA", "#MAJOREST", "#DBF"}),
           {{"G9", "TOTAL"}},
           sums("I9", "J9", 8)})},
    {"Cladiri",
     "Cladiri",
     "landscape",
     "",
     "",
     {},
     join({{{"A1", "Primaria"},
            {"B1", "#PRIMARIA"},
            {"D2", "TABEL  cladiri impozabile conf. Circularei ANAF nr.806230/24.09.2012"}},
           across("B5", {"Total cladiri", "Prima cladire", "A doua cladire", "A treia cladire",
                         "Cladiri cu", "Cladiri cu"}),
           across("B6", {"impozabile", "in afara celei", "in afara celei", "in afara celei",
                         "suprafata mai", "suprafata mai"}),
           across("C7", {"de domiciliu", "de domiciliu", "de domiciliu", "mare de 100 mp",
                         "mare de 150 mp"}),
           across("A8", {"Numar", "#N11", "#N21", "#N31", "#N41", "#N51", "#N61"}),
           across("A9", {"Suprafata", "#N12", "#N22", "#N32", "#N42", "X", "X"}),
           across("A10", {"Impozit", "#N13", "#N23", "#N33", "#N43", "#N53", "#N63"})})},
    {"Grad",
     "Sheet1",
     "portrait",
     "",
     "C &P",
     {},
     join({{{"D2", "GRADUL DE COLECTARE IMPOZITE"}, {"D3", "#LADATA"}},
           across("A5", {"Nr", "Grupa", "Tip", "Matricola", "Boderou", "Borderou", "Bonificatii",
                         "Matricola"}),
           across("A6", {"crt", "", "persoana", "la 01.ian", "debite", "scazaminte", "acordate",
                         "la zi"}),
           across("A7", {"%NRCRT", "#Grupa", "#Tip", "#MAT0", "#DEBITE", "#SCAZ", "#BONIF",
                         "=D7+E7-F7-G7", "#DBF"}),
           {{"C8", "TOTAL"}},
           sums("D8", "H8", 7)})},
    {"ListaAuto",
     "Sheet1|Sheet2|Sheet3",
     "landscape",
     "$4:$5",
     "C &P",
     {},
     join({{{"F2", "LISTA AUTO"}},
           across("A4", {"Nr.", "Numar", "ROL", "Titular", "CNP", "Localitatea", "Adresa",
                         "Denumire", "Capacitate"}),
           across("A5", {"crt.", "dosar", "", "", "", "", "", "masina", "cmc"}),
           across("A6", {"%NRCRT", "#NRDOS", "#ROL", "#NUMEP", "#CNP", "#SATUL", "#ADRESA",
                         "#MARCA", "#CAPACIT", "#DBF"})})},
    {"ListPlat",
     "Lista_Plati",
     "portrait",
     "",
     "",
     {"C8"},
     join({{{"D2", "LISTA PLATILOR"}, {"D3", "efectuate in perioada"}, {"D4", "#PERIOADA"}},
           across("B6", {"Nr", "Data", "Document justificativ", "Suma"}),
           across("B7", {"crt.", "platii"}),
           across("B8", {"#NRCRT", "#DATAI", "#DOCJUS", "#PLATIT", "#DBF"}),
           {{"D9", "TOTAL"}},
           sums("E9", "E9", 8)})},
    {"ModConTot",
     "ModConTot",
     "portrait",
     "$6:$7",
     "C Pag. &P",
     {},
     join({{{"A1", "PRIMARIA"},
            {"B1", "#PRIMARIA"},
            {"A3", "CENTRALIZATOR TOTAL CONTURI"},
            {"A4", "#PERIOADA"},
            {"C6", "Curent"},
            {"E6", "Ramasita"},
            {"A11", "Contabil,"},
            {"A12", "#CONTABIL"}},
           across("A7", {"Cod clasificare", "Curent", "Bonificatie", "Majorare", "Restanta",
                         "Majorari", "TOTAL"}),
           across("A8", {"#CODCLAS", "#CURENT", "#BONIF", "#MAJORC", "#RESTANT", "#MAJORR",
                         "#TOTAL", "#DBF"}),
           {{"A9", "TOTAL"}},
           sums("B9", "G9", 8)})},
    {"PazaPSI",
     "Paza-PSI",
     "portrait",
     "",
     "C Pag. &P / &N",
     {},
     join({{{"D2", "MATRICOLA PSI / Paza"}, {"D3", "la 01.ianuarie"}},
           across("A5", {"Nr", "Localitatea", "ROL", "P a", "z a", "P S", "I"}),
           across("A6", {"crt", "", "unic", "Curent", "Ramasita", "Curent", "Ramasita"}),
           across("A7", {"%NRCRT", "#SATUL", "#ROL", "#PAZACURENT", "#PAZAREST", "#PSICURENT",
                         "#PSIREST", "#DBF"}),
           {{"C8", "TOTAL"}},
           sums("D8", "G8", 7)})},
    {"Peste12",
     "Sheet1",
     "portrait",
     "",
     "C &P",
     {},
     join({{{"A1", "#UAT"}, {"D3", "BORDEROU MIJLOACE DE TRANSPORT PESTE 12 T"}},
           across("A5", {"Nr", "ROL", "Nume si", "Tip", "Numar de", "Impozit"}),
           across("A6", {"crt", "", "prenume", "persoana", "autovehicule"}),
           across("A7", {"%NRCRT", "#ROL", "#Numep", "#Tip", "#NRX", "#IMP", "#DBF"}),
           {{"D8", "TOTAL"}},
           sums("E8", "F8", 7)})},
    {"RegCasa",
     "RegCasa",
     "portrait",
     "",
     "",
     {},
     join({{{"A1", "#PRIMARIA"},
            {"C3", "REGISTRU DE CASA"},
            {"C4", "#DATA"},
            {"A6", "SOLD PRECEDENT:"},
            {"C6", "#SOLDINI"},
            {"A11", "SOLD FINAL :"},
            {"C11", "=C6+D10-E10"},
            {"B13", "Casier,"},
            {"B14", "#Casier"},
            {"D13", "Verificat Contabil,"},
            {"D14", "#CONTABIL"}},
           across("A7", {"Nr", "Document justificativ", "Operator", "Incasat", "Platit"}),
           across("A8", {"crt."}),
           across("A9", {"#NRCRT", "#DOCJUS", "#INCANUME", "#INCASAT", "#PLATIT", "#DBF"}),
           sums("D10", "E10", 9)})},
    {"TE",
     "Detalii",
     "landscape",
     "$6:$7",
     "C &P",
     {"F8"},
     join({{{"A1", "#UAT"}, {"G3", "Borderou miscari terenuri"}, {"G4", "#perioada"}},
           across("A6",
                  {"Nr", "Localitatea", "ROL", "Document justificativ", "", "", "Arabil", "(ha)",
                   "Vii", "(ha)", "Pasune-Faneata (ha)", "", "Padure", "(ha)", "Livada", "(ha)"}),
           across("A7",
                  {"crt", "", "", "Denumire", "Numar", "Din data", "Intrav", "Extrav.", "Intrav",
                   "Extrav.", "Intrav", "Extrav.", "Intrav", "Extrav.", "Intrav", "Extrav."}),
           across("A8", {"%NRCRT", "#LOCALIT", "#ROL", "#DOCJUS", "#NR", "#DINDATA", "#I1", "#E1",
                         "#I2", "#E2", "#I3", "#E3", "#I4", "#E4", "#I5", "#E5", "#DBF"}),
           {{"F9", "TOTAL"}},
           sums("G9", "P9", 8)})},
};

// Tests are named after the template, so each name must be unique and usable in a gtest name, as
// these letter-and-digit names are.
INSTANTIATE_TEST_SUITE_P(Embedded, SpreadsheetTemplate, testing::ValuesIn(kTemplates),
                         [](const testing::TestParamInfo<Template>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace zavira::app
