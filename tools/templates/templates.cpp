// zavira-templates: writes the spreadsheet templates that the program carries inside itself.
//
//   zavira-templates <folder> <name>...
//
// writes <folder>/<name>.xlsx for each name. A template holds fixed texts and formats, heading
// markers (a cell whose whole text is a word such as "#PRIMARIA") that the program replaces by
// values, at most one data row (the row holding "#DBF") into which the program pours a data set,
// and below it a totals row whose sums start on the row above the data row and end on the data
// row, so that every row inserted at the data row falls inside them. Cells are addressed as in
// the spreadsheet ("B7"); every template is A4, fitted to one page wide.

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Cell borders, combined as bits.
constexpr unsigned kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kBox = 15;

enum class Align { General, Left, Centre, Right, CentreAcross };
enum class VAlign { Top, Centre, Bottom };

// The look of one cell.
struct Look {
    double size = 9;
    bool bold = false;
    unsigned borders = 0;
    Align align = Align::General;
    VAlign valign = VAlign::Centre;
    std::string numberFormat;
    bool wrap = false;

    Look& font(double points) {
        size = points;
        return *this;
    }
    Look& strong(bool on = true) {
        bold = on;
        return *this;
    }
    Look& lines(unsigned which) {
        borders = which;
        return *this;
    }
    Look& at(Align h, VAlign v = VAlign::Centre) {
        align = h;
        valign = v;
        return *this;
    }
    Look& shown(std::string format) {
        numberFormat = std::move(format);
        return *this;
    }
    Look& wrapped() {
        wrap = true;
        return *this;
    }

    std::string key() const {
        return std::to_string(size) + '|' + std::to_string(bold) + '|' + std::to_string(borders) +
               '|' + std::to_string(int(align)) + '|' + std::to_string(int(valign)) + '|' +
               std::to_string(wrap) + '|' + numberFormat;
    }
};

// What a data-row cell receives, which decides its format.
enum class Kind {
    Nr,        // the running number
    Text,      // a character field, left
    Code,      // a short character field (roll number, person type), centred
    Amount,    // whole lei
    Count,     // a whole number without separators (document number, capacity)
    Hectares,  // land in ha, four decimals
    Date,      // a day count shown as a date
};

const char* const kAmountFormat = "#,##0";
const char* const kHectaresFormat = "#,##0.0000";
const char* const kDateFormat = "dd.mm.yyyy";

// Footers: "&P" is the page number and "&N" the number of pages.
const char* const kFooterPageNumber = "&C&P";

std::string columnName(int col) {
    std::string name;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

struct Cell {
    int row;
    int col;
    explicit Cell(const char* name)
        : row(int(lxw_name_to_row(name))), col(int(lxw_name_to_col(name))) {}
    Cell(int r, int c) : row(r), col(c) {}
    Cell right(int n = 1) const { return {row, col + n}; }
    Cell below(int n = 1) const { return {row + n, col}; }
};

void check(lxw_error error, const std::string& what) {
    if (error != LXW_NO_ERROR) throw std::runtime_error(what + ": " + lxw_strerror(error));
}

class Workbook;

// One sheet of a template, with the few kinds of cells the templates are made of.
class Sheet {
public:
    Sheet(Workbook& book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

    // Widths in characters of the columns from A on.
    void widths(std::initializer_list<double> widths) {
        int col = 0;
        for (double w : widths) {
            worksheet_set_column(sheet_, col, col, w, nullptr);
            ++col;
        }
    }

    // A4, the given orientation, fitted to one page wide, centred between the margins.
    void page(bool landscape, const char* footer = nullptr, int repeatFrom = 0, int repeatTo = 0) {
        worksheet_set_paper(sheet_, 9);
        if (landscape)
            worksheet_set_landscape(sheet_);
        else
            worksheet_set_portrait(sheet_);
        worksheet_set_margins(sheet_, 0.6, 0.4, 0.5, 0.6);
        worksheet_fit_to_pages(sheet_, 1, 0);
        worksheet_center_horizontally(sheet_);
        if (footer) {
            lxw_header_footer_options options{};
            options.margin = 0.3;
            check(worksheet_set_footer_opt(sheet_, footer, &options), "footer");
        }
        if (repeatFrom > 0)
            check(worksheet_repeat_rows(sheet_, repeatFrom - 1, repeatTo - 1), "rows");
    }

    void text(Cell at, const std::string& text, const Look& look);
    void blank(Cell at, const Look& look);
    void formula(Cell at, const std::string& formula, const Look& look);
    void merge(Cell first, Cell last, const std::string& text, const Look& look);

    // Titles and lines above the table.
    void title(const char* at, const char* text, Align align = Align::Centre) {
        Cell c(at);
        tall(c.row);
        this->text(c, text, Look().font(12).strong().at(align));
    }
    void line(const char* at, const char* text, Align align = Align::Centre, bool bold = true) {
        this->text(Cell(at), text, Look().font(10).strong(bold).at(align));
    }
    // A title centred over the columns from its cell to `last` (its value stays in its cell).
    void titleAcross(const char* at, int last, const char* text, double size) {
        Cell c(at);
        if (size > 10) tall(c.row);
        Look look = Look().font(size).strong().at(Align::CentreAcross);
        this->text(c, text, look);
        for (int col = c.col + 1; col <= last; ++col)
            blank({c.row, col}, look);
    }

    // Column headings. A heading of several texts one above the other, in a box `rows` high;
    // empty texts leave their cell empty.
    void stack(const char* top, std::initializer_list<const char*> lines, int rows = 2) {
        Cell c(top);
        std::vector<const char*> texts(lines);
        for (int i = 0; i < rows; ++i) {
            unsigned borders = kLeft | kRight | (i == 0 ? kTop : 0) | (i == rows - 1 ? kBottom : 0);
            VAlign v = i == 0 ? VAlign::Bottom : (i == rows - 1 ? VAlign::Top : VAlign::Centre);
            Look look = heading(borders, Align::Centre, v);
            const char* t = i < int(texts.size()) ? texts[i] : "";
            if (*t)
                text(c.below(i), t, look);
            else
                blank(c.below(i), look);
        }
    }
    // A heading alone in its box, which may span several rows ("B5:B6") or just one cell.
    void box(const char* range, const char* text) {
        Cell first(range), last(int(lxw_name_to_row_2(range)), int(lxw_name_to_col_2(range)));
        Look look = heading(kBox, Align::Centre, VAlign::Centre);
        if (first.row == last.row && first.col == last.col)
            this->text(first, text, look);
        else
            merge(first, last, text, look);
    }
    // A heading over several columns of one row: the text in `at`, the box from `from` to `to`.
    // Text in the first cell is centred across the box; text in another cell is centred there.
    void group(const char* from, const char* to, const char* at, const char* text) {
        Cell a(from), b(to), t(at);
        for (int col = a.col; col <= b.col; ++col) {
            unsigned borders =
                kTop | kBottom | (col == a.col ? kLeft : 0) | (col == b.col ? kRight : 0);
            Align align = t.col == a.col ? Align::CentreAcross : Align::Centre;
            // No wrapping: a wrapped text would stay inside its own cell.
            Look look = Look().strong().lines(borders).at(align);
            if (col == t.col)
                this->text({a.row, col}, text, look);
            else
                blank({a.row, col}, look);
        }
    }
    // A heading written over two cells side by side that read as one ("P a" "z a").
    void split(const char* left, const char* first, const char* second) {
        Cell c(left);
        text(c, first, heading(kTop | kBottom | kLeft, Align::Right, VAlign::Centre));
        text(c.right(), second, heading(kTop | kBottom | kRight, Align::Left, VAlign::Centre));
    }
    // Headings each alone in one cell, from `first` rightwards.
    void row(const char* first, std::initializer_list<const char*> texts) {
        Cell c(first);
        for (const char* t : texts) {
            text(c, t, heading(kBox, Align::Centre, VAlign::Centre));
            ++c.col;
        }
    }

    // The data row: a marker per cell, from `first` rightwards, then "#DBF" after them. A null
    // marker leaves its cell to be written apart (a formula).
    void data(const char* first, std::initializer_list<std::pair<const char*, Kind>> cells) {
        Cell c(first);
        for (auto [marker, kind] : cells) {
            if (marker) text(c, marker, dataLook(kind, false));
            ++c.col;
        }
        text(c, "#DBF", Look());
    }
    void dataFormula(const char* at, const char* formula, Kind kind) {
        this->formula(Cell(at), formula, dataLook(kind, false));
    }

    // The totals row: empty boxes from `from` up to the label, the label, then for every
    // column from `sumFrom` to `sumTo` the sum from the row above the data row to the data row.
    void totals(const char* from, const char* labelAt, const char* label, const char* sumFrom,
                const char* sumTo, int dataRow, Kind kind = Kind::Amount) {
        Cell a(from), l(labelAt), s(sumFrom), e(sumTo);
        Look boxLook = Look().strong().lines(kBox).at(Align::Centre);
        for (int col = a.col; col < s.col; ++col) {
            if (label && col == l.col)
                text({a.row, col}, label, boxLook);
            else
                blank({a.row, col}, boxLook);
        }
        for (int col = s.col; col <= e.col; ++col) {
            std::string name = columnName(col);
            formula({s.row, col},
                    "=SUM(" + name + std::to_string(dataRow - 1) + ":" + name +
                        std::to_string(dataRow) + ")",
                    dataLook(kind, true));
        }
    }

private:
    // A row high enough for a 12 point title.
    void tall(int row) { worksheet_set_row(sheet_, row, 16, nullptr); }

    static Look heading(unsigned borders, Align align, VAlign valign) {
        return Look().strong().lines(borders).at(align, valign).wrapped();
    }
    static Look dataLook(Kind kind, bool bold) {
        Look look = Look().strong(bold).lines(kBox);
        switch (kind) {
            case Kind::Nr:
                look.at(Align::Centre).shown("0");
                break;
            case Kind::Text:
                look.at(Align::Left);
                break;
            case Kind::Code:
                look.at(Align::Centre);
                break;
            case Kind::Amount:
                look.at(Align::Right).shown(kAmountFormat);
                break;
            case Kind::Count:
                look.at(Align::Right).shown("0");
                break;
            case Kind::Hectares:
                look.at(Align::Right).shown(kHectaresFormat);
                break;
            case Kind::Date:
                look.at(Align::Centre).shown(kDateFormat);
                break;
        }
        return look;
    }

    Workbook& book_;
    lxw_worksheet* sheet_;
};

// One template file: its workbook and the formats it has registered.
class Workbook {
public:
    explicit Workbook(const std::string& path) {
        lxw_workbook_options options{};
        book_ = workbook_new_opt(path.c_str(), &options);
        if (!book_) throw std::runtime_error("cannot create " + path);
        // A fixed creation time keeps the file the same from one build to the next.
        lxw_doc_properties properties{};
        properties.created = 1325376000;  // 1 January 2012
        workbook_set_properties(book_, &properties);
    }
    ~Workbook() {
        if (book_) workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    Sheet add(const char* name) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name);
        if (!sheet) throw std::runtime_error(std::string("cannot add the sheet ") + name);
        return Sheet(*this, sheet);
    }

    void close() {
        lxw_error error = workbook_close(book_);
        book_ = nullptr;
        check(error, "cannot write the workbook");
    }

    lxw_format* format(const Look& look) {
        auto [it, added] = formats_.try_emplace(look.key(), nullptr);
        if (!added) return it->second;
        lxw_format* f = workbook_add_format(book_);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, look.size);
        if (look.bold) format_set_bold(f);
        if (look.borders & kTop) format_set_top(f, LXW_BORDER_THIN);
        if (look.borders & kBottom) format_set_bottom(f, LXW_BORDER_THIN);
        if (look.borders & kLeft) format_set_left(f, LXW_BORDER_THIN);
        if (look.borders & kRight) format_set_right(f, LXW_BORDER_THIN);
        switch (look.align) {
            case Align::General:
                break;
            case Align::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case Align::Centre:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case Align::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
            case Align::CentreAcross:
                format_set_align(f, LXW_ALIGN_CENTER_ACROSS);
                break;
        }
        switch (look.valign) {
            case VAlign::Top:
                format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
                break;
            case VAlign::Centre:
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
                break;
            case VAlign::Bottom:
                format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
                break;
        }
        if (look.wrap) format_set_text_wrap(f);
        if (!look.numberFormat.empty()) format_set_num_format(f, look.numberFormat.c_str());
        it->second = f;
        return f;
    }

private:
    lxw_workbook* book_ = nullptr;
    std::map<std::string, lxw_format*> formats_;
};

void Sheet::text(Cell at, const std::string& text, const Look& look) {
    check(worksheet_write_string(sheet_, at.row, at.col, text.c_str(), book_.format(look)), text);
}

void Sheet::blank(Cell at, const Look& look) {
    check(worksheet_write_blank(sheet_, at.row, at.col, book_.format(look)), "blank cell");
}

void Sheet::formula(Cell at, const std::string& formula, const Look& look) {
    check(worksheet_write_formula(sheet_, at.row, at.col, formula.c_str(), book_.format(look)),
          formula);
}

void Sheet::merge(Cell first, Cell last, const std::string& text, const Look& look) {
    check(worksheet_merge_range(sheet_, first.row, first.col, last.row, last.col, text.c_str(),
                                book_.format(look)),
          text);
}

// ---------------------------------------------------------------------------------------------
// The templates.

// Arrears summary of the to-collect list ("Lista de incasat" > "Rezumat"); kept in the data folder.
void writeCenRes(Workbook& book) {
    Sheet s = book.add("Sheet1");
    s.widths({5, 34, 10, 12, 12, 12, 12, 4});
    s.page(false, "&Rpag. &P/&N");
    s.title("C2", "CENTRALIZATOR DEBITE RESTANTE");
    s.line("C3", "#LADATA");
    s.stack("A5", {"Nr", "crt"});
    s.box("B5:B6", "Grupa");
    s.stack("C5", {"Tip", "persoana"});
    s.box("D5:D6", "Ramasita");
    s.box("E5:E6", "Curent");
    s.box("F5:F6", "Avans");
    s.box("G5:G6", "Majorari");
    s.data("A7", {{"%NRCRT", Kind::Nr},
                  {"#Grupa", Kind::Text},
                  {"#Tip", Kind::Code},
                  {"#RAM", Kind::Amount},
                  {"#CUR", Kind::Amount},
                  {"#AVANS", Kind::Amount},
                  {"#MAJ", Kind::Amount}});
    s.totals("A8", "C8", "TOTAL", "D8", "G8", 7);
}

// Arrears collected in a period ("Incasari Ramasite" of the cash register).
void writeChitRam(Workbook& book) {
    Sheet s = book.add("Detalii");
    s.widths({5, 18, 5, 9, 13, 10, 11, 32, 11, 11, 4});
    s.page(true, kFooterPageNumber, 6, 7);
    s.line("A1", "#UAT", Align::Left);
    s.title("E3", "Borderou incasari ramasite", Align::Left);
    s.line("E4", "#perioada", Align::Left);
    s.stack("A6", {"Nr", "crt"});
    s.box("B6:B7", "Localitatea");
    s.stack("C6", {"Tip", "PF"});
    s.box("D6:D7", "ROL");
    s.box("E6:E7", "Denumire");
    s.group("F6", "G6", "F6", "Document justificativ");
    s.row("F7", {"Numar", "Din data"});
    s.box("H6:H7", "Grupa");
    s.split("I6", "Incasari", "(lei)");
    s.row("I7", {"Ramasita", "Majorari"});
    s.data("A8", {{"%NRCRT", Kind::Nr},
                  {"#SATUL", Kind::Text},
                  {"#TIPF", Kind::Code},
                  {"#ROL", Kind::Code},
                  {"#DOCJUS", Kind::Text},
                  {"#NR", Kind::Count},
                  {"#DATAI", Kind::Date},
                  {"#GRUPA", Kind::Text},
                  {"#RESTANTA", Kind::Amount},
                  {"#MAJOREST", Kind::Amount}});
    s.totals("A9", "G9", "TOTAL", "I9", "J9", 8);
}

// Table of taxable buildings of natural persons, for the tax administration's circular.
void writeCladiri(Workbook& book) {
    Sheet s = book.add("Cladiri");
    s.widths({12, 17, 17, 17, 17, 17, 17});
    s.page(true);
    s.line("A1", "Primaria", Align::Left, false);
    s.line("B1", "#PRIMARIA", Align::Left);
    s.title("D2", "TABEL  cladiri impozabile conf. Circularei ANAF nr.806230/24.09.2012");
    s.stack("A5", {}, 3);
    s.stack("B5", {"Total cladiri", "impozabile"}, 3);
    s.stack("C5", {"Prima cladire", "in afara celei", "de domiciliu"}, 3);
    s.stack("D5", {"A doua cladire", "in afara celei", "de domiciliu"}, 3);
    s.stack("E5", {"A treia cladire", "in afara celei", "de domiciliu"}, 3);
    s.stack("F5", {"Cladiri cu", "suprafata mai", "mare de 100 mp"}, 3);
    s.stack("G5", {"Cladiri cu", "suprafata mai", "mare de 150 mp"}, 3);
    const char* rowNames[] = {"Numar", "Suprafata", "Impozit"};
    Look rowName = Look().strong().lines(kBox).at(Align::Left);
    Look value = Look().lines(kBox).at(Align::Right).shown(kAmountFormat);
    Look crossed = Look().lines(kBox).at(Align::Centre);
    for (int j = 1; j <= 3; ++j) {
        int row = 7 + j - 1;  // rows 8 to 10, zero-based
        s.text({row, 0}, rowNames[j - 1], rowName);
        for (int k = 1; k <= 6; ++k) {
            // Buildings above 100 and above 150 square metres have no total area.
            if (j == 2 && k >= 5)
                s.text({row, k}, "X", crossed);
            else
                s.text({row, k}, "#N" + std::to_string(k) + std::to_string(j), value);
        }
    }
}

// Collection degree of the taxes ("Gradul de colectare impozite").
void writeGrad(Workbook& book) {
    Sheet s = book.add("Sheet1");
    s.widths({5, 30, 9, 11, 11, 11, 11, 11, 4});
    s.page(false, kFooterPageNumber);
    s.title("D2", "GRADUL DE COLECTARE IMPOZITE");
    s.line("D3", "#LADATA");
    s.stack("A5", {"Nr", "crt"});
    s.box("B5:B6", "Grupa");
    s.stack("C5", {"Tip", "persoana"});
    s.stack("D5", {"Matricola", "la 01.ian"});
    s.stack("E5", {"Boderou", "debite"});
    s.stack("F5", {"Borderou", "scazaminte"});
    s.stack("G5", {"Bonificatii", "acordate"});
    s.stack("H5", {"Matricola", "la zi"});
    s.data("A7", {{"%NRCRT", Kind::Nr},
                  {"#Grupa", Kind::Text},
                  {"#Tip", Kind::Code},
                  {"#MAT0", Kind::Amount},
                  {"#DEBITE", Kind::Amount},
                  {"#SCAZ", Kind::Amount},
                  {"#BONIF", Kind::Amount},
                  {nullptr, Kind::Amount}});
    // The assessment brought up to date, on every poured row.
    s.dataFormula("H7", "=D7+E7-F7-G7", Kind::Amount);
    s.totals("A8", "C8", "TOTAL", "D8", "H8", 7);
}

// Every vehicle with its owner ("Lista Auto").
void writeListaAuto(Workbook& book) {
    Sheet s = book.add("Sheet1");
    book.add("Sheet2");
    book.add("Sheet3");
    s.widths({5, 8, 8, 28, 14, 18, 30, 20, 11, 4});
    s.page(true, kFooterPageNumber, 4, 5);
    s.title("F2", "LISTA AUTO");
    s.stack("A4", {"Nr.", "crt."});
    s.stack("B4", {"Numar", "dosar"});
    s.box("C4:C5", "ROL");
    s.box("D4:D5", "Titular");
    s.box("E4:E5", "CNP");
    s.box("F4:F5", "Localitatea");
    s.box("G4:G5", "Adresa");
    s.stack("H4", {"Denumire", "masina"});
    s.stack("I4", {"Capacitate", "cmc"});
    s.data("A6", {{"%NRCRT", Kind::Nr},
                  {"#NRDOS", Kind::Code},
                  {"#ROL", Kind::Code},
                  {"#NUMEP", Kind::Text},
                  {"#CNP", Kind::Code},
                  {"#SATUL", Kind::Text},
                  {"#ADRESA", Kind::Text},
                  {"#MARCA", Kind::Text},
                  {"#CAPACIT", Kind::Count}});
}

// List of the payments of a period; kept in the data folder, where the office may edit it.
void writeListPlat(Workbook& book) {
    Sheet s = book.add("Lista_Plati");
    s.widths({3, 6, 12, 50, 14, 4});
    s.page(false);
    s.title("D2", "LISTA PLATILOR");
    s.line("D3", "efectuate in perioada", Align::Centre, false);
    s.line("D4", "#PERIOADA");
    s.stack("B6", {"Nr", "crt."});
    s.stack("C6", {"Data", "platii"});
    s.box("D6:D7", "Document justificativ");
    s.box("E6:E7", "Suma");
    s.data("B8", {{"#NRCRT", Kind::Nr},
                  {"#DATAI", Kind::Date},
                  {"#DOCJUS", Kind::Text},
                  {"#PLATIT", Kind::Amount}});
    s.totals("B9", "D9", "TOTAL", "E9", "E9", 8);
}

// Collections per budget account in a period ("Conturi - Totaluri" of the cash register).
void writeModConTot(Workbook& book) {
    Sheet s = book.add("ModConTot");
    s.widths({24, 12, 12, 12, 12, 12, 12, 4});
    s.page(false, "&CPag. &P", 6, 7);
    s.line("A1", "PRIMARIA", Align::Left);
    s.line("B1", "#PRIMARIA", Align::Left);
    s.titleAcross("A3", 6, "CENTRALIZATOR TOTAL CONTURI", 12);
    s.titleAcross("A4", 6, "#PERIOADA", 10);
    s.stack("A6", {"", "Cod clasificare"});
    s.group("B6", "D6", "C6", "Curent");
    s.group("E6", "F6", "E6", "Ramasita");
    s.stack("G6", {"", "TOTAL"});
    s.row("B7", {"Curent", "Bonificatie", "Majorare", "Restanta", "Majorari"});
    s.data("A8", {{"#CODCLAS", Kind::Text},
                  {"#CURENT", Kind::Amount},
                  {"#BONIF", Kind::Amount},
                  {"#MAJORC", Kind::Amount},
                  {"#RESTANT", Kind::Amount},
                  {"#MAJORR", Kind::Amount},
                  {"#TOTAL", Kind::Amount}});
    s.totals("A9", "A9", "TOTAL", "B9", "G9", 8);
    s.line("A11", "Contabil,", Align::Left, false);
    s.line("A12", "#CONTABIL", Align::Left, false);
}

// Fire-protection and guard fees of the assets register ("PSI / Paza").
void writePazaPSI(Workbook& book) {
    Sheet s = book.add("Paza-PSI");
    s.widths({5, 24, 10, 12, 12, 12, 12, 4});
    s.page(false, "&CPag. &P / &N");
    s.title("D2", "MATRICOLA PSI / Paza");
    s.line("D3", "la 01.ianuarie");
    s.stack("A5", {"Nr", "crt"});
    s.box("B5:B6", "Localitatea");
    s.stack("C5", {"ROL", "unic"});
    s.split("D5", "P a", "z a");
    s.split("F5", "P S", "I");
    s.row("D6", {"Curent", "Ramasita", "Curent", "Ramasita"});
    s.data("A7", {{"%NRCRT", Kind::Nr},
                  {"#SATUL", Kind::Text},
                  {"#ROL", Kind::Code},
                  {"#PAZACURENT", Kind::Amount},
                  {"#PAZAREST", Kind::Amount},
                  {"#PSICURENT", Kind::Amount},
                  {"#PSIREST", Kind::Amount}});
    s.totals("A8", "C8", "TOTAL", "D8", "G8", 7);
}

// Owners of vehicles above 12 tonnes, for the county council.
void writePeste12(Workbook& book) {
    Sheet s = book.add("Sheet1");
    s.widths({5, 9, 32, 10, 13, 12, 4});
    s.page(false, kFooterPageNumber);
    s.line("A1", "#UAT", Align::Left);
    s.title("D3", "BORDEROU MIJLOACE DE TRANSPORT PESTE 12 T");
    s.stack("A5", {"Nr", "crt"});
    s.box("B5:B6", "ROL");
    s.stack("C5", {"Nume si", "prenume"});
    s.stack("D5", {"Tip", "persoana"});
    s.stack("E5", {"Numar de", "autovehicule"});
    s.box("F5:F6", "Impozit");
    s.data("A7", {{"%NRCRT", Kind::Nr},
                  {"#ROL", Kind::Code},
                  {"#Numep", Kind::Text},
                  {"#Tip", Kind::Code},
                  {"#NRX", Kind::Count},
                  {"#IMP", Kind::Amount}});
    s.totals("A8", "D8", "TOTAL", "E8", "F8", 7);
}

// The printed cash register book of a day; kept in the data folder, where the office may edit it.
void writeRegCasa(Workbook& book) {
    Sheet s = book.add("RegCasa");
    s.widths({6, 40, 22, 13, 13, 4});
    s.page(false);
    s.line("A1", "#PRIMARIA", Align::Left);
    s.title("C3", "REGISTRU DE CASA");
    s.line("C4", "#DATA");
    Look balance = Look().font(10).strong().at(Align::Right).shown(kAmountFormat);
    s.line("A6", "SOLD PRECEDENT:", Align::Left);
    s.text(Cell("C6"), "#SOLDINI", balance);
    s.stack("A7", {"Nr", "crt."});
    s.box("B7:B8", "Document justificativ");
    s.box("C7:C8", "Operator");
    s.box("D7:D8", "Incasat");
    s.box("E7:E8", "Platit");
    s.data("A9", {{"#NRCRT", Kind::Nr},
                  {"#DOCJUS", Kind::Text},
                  {"#INCANUME", Kind::Text},
                  {"#INCASAT", Kind::Amount},
                  {"#PLATIT", Kind::Amount}});
    s.totals("A10", "A10", nullptr, "D10", "E10", 9);
    s.line("A11", "SOLD FINAL :", Align::Left);
    s.formula(Cell("C11"), "=C6+D10-E10", balance);
    s.line("B13", "Casier,", Align::Centre, false);
    s.line("B14", "#Casier", Align::Centre, false);
    s.line("D13", "Verificat Contabil,", Align::Centre, false);
    s.line("D14", "#CONTABIL", Align::Centre, false);
}

// Land bought and sold in a period ("Terenuri Intrari-Iesiri").
void writeTE(Workbook& book) {
    Sheet s = book.add("Detalii");
    s.widths({5, 16, 8, 14, 8, 11, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 4});
    s.page(true, kFooterPageNumber, 6, 7);
    s.line("A1", "#UAT", Align::Left);
    s.title("G3", "Borderou miscari terenuri", Align::Left);
    s.line("G4", "#perioada", Align::Left);
    s.stack("A6", {"Nr", "crt"});
    s.box("B6:B7", "Localitatea");
    s.box("C6:C7", "ROL");
    s.group("D6", "F6", "D6", "Document justificativ");
    s.row("D7", {"Denumire", "Numar", "Din data"});
    s.split("G6", "Arabil", "(ha)");
    s.split("I6", "Vii", "(ha)");
    s.group("K6", "L6", "K6", "Pasune-Faneata (ha)");
    s.split("M6", "Padure", "(ha)");
    s.split("O6", "Livada", "(ha)");
    s.row("G7", {"Intrav", "Extrav.", "Intrav", "Extrav.", "Intrav", "Extrav.", "Intrav", "Extrav.",
                 "Intrav", "Extrav."});
    s.data("A8", {{"%NRCRT", Kind::Nr},
                  {"#LOCALIT", Kind::Text},
                  {"#ROL", Kind::Code},
                  {"#DOCJUS", Kind::Text},
                  {"#NR", Kind::Code},
                  {"#DINDATA", Kind::Date},
                  {"#I1", Kind::Hectares},
                  {"#E1", Kind::Hectares},
                  {"#I2", Kind::Hectares},
                  {"#E2", Kind::Hectares},
                  {"#I3", Kind::Hectares},
                  {"#E3", Kind::Hectares},
                  {"#I4", Kind::Hectares},
                  {"#E4", Kind::Hectares},
                  {"#I5", Kind::Hectares},
                  {"#E5", Kind::Hectares}});
    s.totals("A9", "F9", "TOTAL", "G9", "P9", 8, Kind::Hectares);
}

const std::map<std::string, std::function<void(Workbook&)>>& templates() {
    static const std::map<std::string, std::function<void(Workbook&)>> all = {
        {"CenRes", writeCenRes},
        {"ChitRam", writeChitRam},
        {"Cladiri", writeCladiri},
        {"Grad", writeGrad},
        {"ListaAuto", writeListaAuto},
        {"ListPlat", writeListPlat},
        {"ModConTot", writeModConTot},
        {"PazaPSI", writePazaPSI},
        {"Peste12", writePeste12},
        {"RegCasa", writeRegCasa},
        {"TE", writeTE},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <template>...\n", argv[0]);
        return 2;
    }
    try {
        const std::string folder = argv[1];
        for (int i = 2; i < argc; ++i) {
            auto it = templates().find(argv[i]);
            if (it == templates().end())
                throw std::runtime_error(std::string("unknown template ") + argv[i]);
            Workbook book(folder + "/" + it->first + ".xlsx");
            it->second(book);
            book.close();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zavira-templates: %s\n", e.what());
        return 1;
    }
    return 0;
}
