/*
 * Builds a synthetic commune data folder from a seed: it checks the options, creates every table,
 * writes the commune's own tables and a weekly cash book, then each taxpayer's rows, then the
 * settings file with its counters and the sorted locality list. Taxpayers are built twice. The
 * first pass only collects a PlannedReceipt per receipt, so that all receipts can be sorted by
 * date and given their IDCHIT and cash-desk numbers. The second pass rebuilds each taxpayer and
 * hands those numbers to Writer, matched by receipt index. Writer's id counters run across all
 * taxpayers and end up in the settings counters, together with those of the cash book and CODCL.
 * runGenCommand parses the command line, runs the generation and turns the result into an exit
 * code.
 */
#include "gen/generator.h"

#include "admin/budget_codes.h"

#include "admin/settings_catalog.h"
#include "app/version.h"
#include "data/settings_file.h"
#include "data/tables.h"
#include "gen/commune.h"
#include "platform/sql/database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace zavira::gen {

namespace {

namespace fs = std::filesystem;

// Pads the year to four digits and month and day to two, so month 3 becomes "03"; sixteen
// characters hold the ten-character result and its terminator.
std::string isoDate(QDate d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return text;
}

// One INSERT statement prepared once and run for every row.
class Inserter {
public:
    // Prepares the statement once. The order of the column names fixes the order in which every
    // later insert must give its values.
    Inserter(sql::Database& db, const std::string& table, const std::vector<std::string>& columns)
        : statement_(db.prepare(sql(table, columns))) {}

    // Values are bound by position, so their count and order must follow the column list given to
    // the constructor.
    void insert(const sql::Params& values) {
        statement_.bindAll(values);
        statement_.execute();
    }

private:
    // For table T and columns A and B this yields "INSERT INTO T (A, B) VALUES (?, ?)": one
    // placeholder per column, separated the same way as the names.
    static std::string sql(const std::string& table, const std::vector<std::string>& columns) {
        std::string names, marks;
        for (const auto& c : columns) {
            names += (names.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }

    sql::Statement statement_;
};

// Keeps the layout's own column order, which is the order pageValues produces values in.
std::vector<std::string> columnsOf(const Layout& layout) {
    std::vector<std::string> names;
    for (size_t i = 0; i < layout.size(); ++i)
        names.push_back(layout.name(i));
    return names;
}

// Numbers are kept scaled by kOne. A text column takes the text, a column with no decimals takes
// the integer quotient (truncated toward zero), and any other column takes the quotient as a
// double.
sql::Params pageValues(const PageRow& row) {
    sql::Params values;
    values.reserve(row.number.size());
    const Layout& l = *row.layout;
    for (size_t i = 0; i < l.size(); ++i) {
        if (l.isText(i))
            values.emplace_back(row.text[i]);
        else if (l.decimals(i) == 0)
            values.emplace_back(static_cast<int64_t>(row.number[i] / kOne));
        else
            values.emplace_back(static_cast<double>(row.number[i]) / kOne);
    }
    return values;
}

const std::vector<std::string> kReceiptColumns = {
    "IDCHIT", "IDGOS",    "IDANUL",   "SERIA",    "NR",       "DATAI",    "SATUL",
    "ROL",    "GRUPA",    "DENUM",    "CODCLAS",  "NUMEP",    "CNP",      "ADRESA",
    "TIPF",   "PLATNUME", "INCANUME", "LEGITIMA", "RESTANTA", "MAJOREST", "DEPOZIT",
    "CURENT", "MAJOR",    "REDUCERE", "TOTAL",    "TIP"};

// Position of a column in kReceiptColumns, for example 2 for "IDANUL"; a name that is not listed
// gives the list's size.
size_t receiptColumn(const std::string& name) {
    return static_cast<size_t>(std::find(kReceiptColumns.begin(), kReceiptColumns.end(), name) -
                               kReceiptColumns.begin());
}

// Column list for ChitAnul, which keeps every receipt column except IDANUL.
std::vector<std::string> withoutUndoId(std::vector<std::string> columns) {
    columns.erase(std::find(columns.begin(), columns.end(), "IDANUL"));
    return columns;
}

// The numbers a receipt gets once all of them are put in the order of their dates.
struct ReceiptNumbers {
    // Receipt id, given from 1 upward in the sorted order of all receipts; it also serves as the
    // IDANUL of the receipt's undo rows.
    int64_t idchit = 0;
    // Printed number: the cashier's running counter for 'C' receipts, otherwise the number typed
    // on the receipt.
    int64_t nr = 0;
};

// One receipt reduced to what numbering and the cash book need. idgos and index lead back to the
// taxpayer and to its position among that taxpayer's receipts, and total feeds the weekly cash
// sums.
struct PlannedReceipt {
    QDate date;
    int64_t idgos;
    size_t index;
    size_t cashier;
    char tip;
    int64_t typedNumber;
    bool cancelled;
    int64_t total;
};

// Writes the rows of the data folder, keeping the counters of the identifiers.
class Writer {
public:
    // Every table gets one prepared statement; the page tables take their columns from the
    // commune's layouts, so pageValues rows line up with them.
    Writer(sql::Database& db, const Commune& commune)
        : commune_(commune),
          gospodar_(db, "Gospodar",
                    {"IDGOS", "SATUL", "ROL", "NUMEP", "CNP", "ADRESA", "TIP", "SCCLAD", "SCCC",
                     "SCTI", "SCAUTO", "SCTE", "OBS", "NOTAX"}),
          pag1_(db, "Pag1", columnsOf(commune.layout("Pag1"))),
          pag2_(db, "Pag2", columnsOf(commune.layout("Pag2"))),
          pag4_(db, "Pag4", columnsOf(commune.layout("Pag4"))),
          pag5_(db, "Pag5", columnsOf(commune.layout("Pag5"))),
          pag6_(db, "Pag6", columnsOf(commune.layout("Pag6"))),
          pag7_(db, "Pag7", columnsOf(commune.layout("Pag7"))),
          pag8_(db, "Pag8", columnsOf(commune.layout("Pag8"))),
          autoDet_(db, "AutoDet",
                   {"IDGOS", "IDDETA", "NrDos", "TipAuto", "Marca", "Capacit", "Serie", "SerieM",
                    "Obs"}),
          datorii_(db, "Datorii",
                   {"IDDAT", "IDGOS", "DINDATA", "SATUL", "ROL", "GRUPA", "DENUM", "DOCJUS", "NR",
                    "SUMA", "REST", "REDUC", "UM", "CANT", "REDUCP", "SCUTIT", "TIP", "SUMA2",
                    "RESTINI"}),
          soldCalc_(db, "SoldCalc",
                    {"IDRES", "IDGOS", "SATUL", "ROL", "GRUPA", "SUMA", "REST", "REDUC", "SCUTIRE",
                     "DATOR", "DEPOZ", "MAJOR", "DATORI", "DEPOZI", "MAJORI", "TIP"}),
          debit_(db, "Debit", debitColumns()),
          chitante_(db, "Chitante", kReceiptColumns),
          chitAnul_(db, "ChitAnul", withoutUndoId(kReceiptColumns)),
          undelDat_(db, "UndelDat",
                    {"IDANUL", "IDGOS", "IDDAT", "SUMA", "REST", "REDUC", "SUMA2", "RESTINI"}),
          undelSold_(db, "UndelSold",
                     {"IDANUL", "IDGOS", "IDRES", "SUMA", "REST", "REDUC", "SCUTIRE", "DATOR",
                      "DEPOZ", "MAJOR", "DATORI", "DEPOZI", "MAJORI"}),
          undelDebit_(db, "UndelDebit", {"IDANUL", "IDGOS", "IDDEB", "SUMAINI", "SUMAC"}) {}

    // Next free id of each table. They persist across write calls, so ids keep running over all
    // taxpayers, and generateCommune copies them into the settings counters afterwards.
    int64_t nextIdDat = 1, nextIdRes = 1, nextIdDeb = 1, nextIdDeta = 1;

    // Writes every row of one taxpayer. numbers[k] must belong to receipt k, and the undo rows
    // find their target ids as offsets from the first id this call uses in each table.
    void write(const Taxpayer& t, const std::vector<ReceiptNumbers>& numbers) {
        const Identity& who = t.who;
        gospodar_.insert({who.id, who.satul, who.rol, who.numep, who.cnp, who.adresa,
                          std::string(who.legal ? "JURIDICA" : "FIZICA"), who.scclad, who.sccc,
                          who.scti, who.scauto, who.scte, who.obs, who.notax});
        // The page values already hold an IDGOS column; withId overwrites it with the register id.
        pag1_.insert(withId(t.pag1, who.id));
        pag2_.insert(withId(t.pag2, who.id));
        pag4_.insert(withId(t.pag4, who.id));
        pag5_.insert(withId(t.pag5, who.id));
        pag6_.insert(withId(t.pag6, who.id));
        pag7_.insert(withId(t.pag7, who.id));
        pag8_.insert(withId(t.pag8, who.id));
        for (const auto& v : t.vehicles)
            autoDet_.insert({who.id, nextIdDeta++, v.nrDos, v.tipAuto, v.marca, v.capacit, v.serie,
                             v.serieM, v.obs});

        const int64_t firstLine = nextIdDat;
        for (const auto& l : t.lines)
            datorii_.insert({nextIdDat++, who.id, isoDate(l.dinData), who.satul, who.rol, l.grupa,
                             l.denum, l.docjus, l.nr, l.suma, l.rest, l.reduc, l.um,
                             static_cast<double>(l.cant) / kOne, l.reducp, l.scutit,
                             std::string(1, l.tip), l.suma2, l.restini});
        // Base for turning undo balance indexes into IDRES values, just as firstLine is for IDDAT.
        const int64_t firstBalance = nextIdRes;
        for (const auto& b : t.balances)
            soldCalc_.insert({nextIdRes++, who.id, who.satul, who.rol, b.grupa, b.suma, b.rest,
                              b.reduc, b.scutire, b.dator, b.depoz, b.major, b.datori, b.depozi,
                              b.majori, std::string("M")});
        // Base for turning undo debit indexes into IDDEB values.
        const int64_t firstDebit = nextIdDeb;
        for (const auto& d : t.debits) {
            sql::Params values{nextIdDeb++,
                               who.id,
                               d.grupa,
                               d.docjus,
                               d.nr,
                               d.categ,
                               d.denum,
                               isoDate(d.dinData),
                               isoDate(d.penData),
                               d.fisier};
            // debitColumns declares eight CAMP/VAL pairs, so the value count matches the column
            // count only when d.pairs has eight entries.
            for (const auto& [camp, val] : d.pairs) {
                values.emplace_back(camp);
                values.emplace_back(val);
            }
            values.emplace_back(d.sumaIni);
            values.emplace_back(d.sumaC);
            debit_.insert(values);
        }

        // numbers.at throws out_of_range if this taxpayer has more receipts now than were planned,
        // which happens when the two builds differ.
        for (size_t k = 0; k < t.receipts.size(); ++k) {
            const Receipt& r = t.receipts[k];
            const ReceiptNumbers& n = numbers.at(k);
            const Cashier& cashier = commune_.cashiers()[r.cashier];
            // Only cash receipts ('C') carry the cashier's series; every other type gets " - ".
            const std::string series = r.tip == 'C' ? cashier.series : " - ";
            const int64_t idanul = n.idchit;
            // One Chitante row per receipt line; all lines share the receipt's IDCHIT, NR and
            // date.
            for (const auto& line : r.lines) {
                // The pair holds the classification account for natural persons first and for
                // legal persons second.
                const auto accounts = commune_.accounts(line.grupa);
                sql::Params values{n.idchit,
                                   who.id,
                                   idanul,
                                   series,
                                   n.nr,
                                   isoDate(r.date),
                                   who.satul,
                                   who.rol,
                                   line.grupa,
                                   line.denum,
                                   who.legal ? accounts.second : accounts.first,
                                   who.numep,
                                   who.cnp,
                                   who.adresa,
                                   std::string(who.legal ? "J" : "F"),
                                   r.payer,
                                   cashier.user,
                                   cashier.identity,
                                   line.restanta,
                                   line.majorest,
                                   line.depozit,
                                   line.curent,
                                   line.major,
                                   line.reducere,
                                   line.total(),
                                   std::string(1, r.tip)};
                // The archived copy keeps the real amounts and payer. It is taken before the
                // changes below and drops IDANUL so that it lines up with withoutUndoId's column
                // list.
                if (r.cancelled) {
                    // Archived as it was, then kept with its amounts zeroed.
                    sql::Params archived = values;
                    archived.erase(archived.begin() +
                                   static_cast<std::ptrdiff_t>(receiptColumn("IDANUL")));
                    chitAnul_.insert(archived);
                    values[receiptColumn("PLATNUME")] = std::string("ANULAT");
                    // RESTANTA through TOTAL are positions 18 to 24 inclusive, so seven amount
                    // columns are set to zero.
                    for (size_t i = receiptColumn("RESTANTA"); i <= receiptColumn("TOTAL"); ++i)
                        values[i] = int64_t{0};
                }
                chitante_.insert(values);
            }
            // Undo rows are written once per receipt, not once per line. They carry the state
            // before the receipt and are keyed by its IDANUL.
            for (const auto& s : r.undoSold) {
                const Balance& b = s.before;
                undelSold_.insert({idanul, who.id, firstBalance + static_cast<int64_t>(s.balance),
                                   b.suma, b.rest, b.reduc, b.scutire, b.dator, b.depoz, b.major,
                                   b.datori, b.depozi, b.majori});
            }
            for (const auto& s : r.undoDat) {
                const DebtLine& l = s.before;
                undelDat_.insert({idanul, who.id, firstLine + static_cast<int64_t>(s.line), l.suma,
                                  l.rest, l.reduc, l.suma2, l.restini});
            }
            // Debit undo rows hold the amounts the debit had before the receipt, addressed from
            // firstDebit.
            for (const auto& s : r.undoDebit)
                undelDebit_.insert({idanul, who.id, firstDebit + static_cast<int64_t>(s.debit),
                                    s.sumaIni, s.sumaC});
        }
    }

private:
    // Ten fixed columns, eight CAMP/VAL pairs and two totals make 28 columns, in the same order as
    // the values built in write.
    static std::vector<std::string> debitColumns() {
        std::vector<std::string> c{"IDDEB", "IDGOS", "GRUPA",   "DOCJUS",  "NR",
                                   "CATEG", "DENUM", "DINDATA", "PENDATA", "FISIER"};
        for (int k = 1; k <= 8; ++k) {
            c.push_back("CAMP" + std::to_string(k));
            c.push_back("VAL" + std::to_string(k));
        }
        c.insert(c.end(), {"SUMAINI", "SUMAC"});
        return c;
    }

    // Finds the IDGOS position by name in the row's layout and replaces that value with the given
    // id.
    static sql::Params withId(const PageRow& row, int64_t id) {
        sql::Params values = pageValues(row);
        values[row.layout->index("IDGOS")] = id;
        return values;
    }

    // Held by reference, so the Commune must outlive the Writer.
    const Commune& commune_;
    Inserter gospodar_, pag1_, pag2_, pag4_, pag5_, pag6_, pag7_, pag8_, autoDet_, datorii_,
        soldCalc_, debit_, chitante_, chitAnul_, undelDat_, undelSold_, undelDebit_;
};

// The commune's own tables: rate set and office data, classification codes, localities.
void writeCommuneTables(sql::Database& db, const Commune& commune) {
    // Starts from the rate set's text values; the office labels set below replace any entries with
    // the same keys.
    std::map<std::string, std::string> values = commune.rates().text;
    values["PrimariaLab"] = "PRIMARIA COMUNEI " + commune.name();
    values["JudetulLab"] = commune.county();
    values["PrimarLab"] = commune.mayor();
    values["ContabilLab"] = commune.accountant();
    values["LocalitateaLab"] = commune.name();
    values["CUILab"] = commune.fiscalCode();
    Inserter ini(db, "Ini", {"FORMA", "NUME", "VALOARE"});
    // One Ini row per setting definition. A key with no value in the map gets its default text,
    // and map entries that match no definition are not written.
    for (const admin::SettingDef* d : admin::iniTableSettings()) {
        auto it = values.find(d->key.toStdString());
        ini.insert({d->group.toStdString(), d->key.toStdString(),
                    it != values.end() ? it->second : d->defaultText.toStdString()});
    }

    // Initial classification codes come first, then the commune's extra groups with type "T".
    // IDCOD is numbered from 1 in that order, and duplicate groups are not filtered.
    Inserter codcl(db, "CODCL", {"IDCOD", "GRUPA", "CODCLF", "CODCLJ", "TIP"});
    std::vector<std::pair<std::string, std::string>> groups;
    for (const admin::InitialClassificationCode& code : admin::initialClassificationCodes())
        groups.emplace_back(code.group.toStdString(), code.type.toStdString());
    for (const auto& g : Commune::extraGroups())
        groups.emplace_back(g, "T");
    int64_t id = 1;
    for (const auto& [grupa, tip] : groups) {
        const auto [natural, legal] = commune.accounts(grupa);
        codcl.insert({id++, grupa, natural, legal, tip});
    }

    // Localities are numbered from 1 in the commune's order; generateCommune later sets the
    // DEFZONE counter to their count plus one.
    Inserter zones(db, "DefZone", {"ID", "LOCALIT", "ZONA", "RANG"});
    id = 1;
    for (const auto& l : commune.localities())
        zones.insert({id++, l.name, l.zone, l.rank});
}

// Cash handed over to the treasury at the end of every week, and the cash in hand at the
// start of the year.
int64_t writeCashBook(sql::Database& db, const Commune& commune,
                      const std::vector<PlannedReceipt>& plan) {
    // The opening cash row comes first, then one hand-over slip row per chunk of each week's cash,
    // all under the first cashier's user.
    Inserter regCasa(db, "RegCasa", {"IDRC", "DATAI", "DOCJUS", "INCANUME", "PLATIT", "INCASAT"});
    const std::string& user = commune.cashiers().front().user;
    int64_t id = 1;
    const QDate start = app::yearStart().addDays(2);
    regCasa.insert({id++, isoDate(start), std::string("Sold initial numerar"), user, int64_t{0},
                    int64_t{150}});
    // The key is the Friday of the receipt's week, with dayOfWeek running from Monday = 1 to
    // Sunday = 7: a Wednesday moves forward 2 days and a Sunday moves back 2 days. Only cash
    // receipts that were not cancelled count.
    std::map<QDate, int64_t> weeks;
    for (const auto& p : plan)
        if (p.tip == 'C' && !p.cancelled) weeks[p.date.addDays(5 - p.date.dayOfWeek())] += p.total;
    int slip = 1;
    // std::map visits the Fridays in ascending order, so the slip numbers grow with the dates.
    for (const auto& [friday, cash] : weeks) {
        // A week's cash is split into slips of at most 999999. A week of 2500000 gives three
        // slips: 999999, 999999 and 500002. A week that sums to zero gives no slip.
        for (int64_t left = cash; left > 0; left -= 999999)
            regCasa.insert({id++, isoDate(friday),
                            "Foaie de varsamant nr. " + std::to_string(slip++), user,
                            std::min<int64_t>(left, 999999), int64_t{0}});
    }
    // The next free IDRC, which becomes the IDRC counter.
    return id;
}

// Counters go under the server section first, then the catalogue defaults kept in the settings
// file. Each cashier gets its own section, named after its user, holding SERIA and the next
// receipt number left over from planning. nextReceipt runs parallel to cashiers().
void writeSettings(const fs::path& data, const Commune& commune,
                   const std::map<std::string, int64_t>& counters,
                   const std::vector<int64_t>& nextReceipt) {
    data::SettingsFile settings(data);
    const QString server = admin::kSectionServer.toString();
    for (const auto& [key, next] : counters)
        settings.write(server, QString::fromStdString(key), QString::number(next));
    for (const auto& d : admin::settingsCatalog())
        if (d.store == admin::SettingStore::SettingsFile)
            settings.write(d.group, d.key, d.defaultText);
    settings.write(server, "PE_VERSO", "DA");
    settings.write("VARIABILE", "ANINCHIS", QString::number(app::kFiscalYear - 1));
    for (size_t k = 0; k < commune.cashiers().size(); ++k) {
        const Cashier& c = commune.cashiers()[k];
        settings.write(QString::fromStdString(c.user), "SERIA", QString::fromStdString(c.series));
        settings.write(QString::fromStdString(c.user), "CHIT", QString::number(nextReceipt[k]));
    }
}

// Names are sorted, each is followed by CRLF, and the file is opened in binary so the line endings
// are written as given. A write failure is reported only after the last name.
void writeLocalityList(const fs::path& data, const Commune& commune) {
    std::vector<std::string> names;
    for (const auto& l : commune.localities())
        names.push_back(l.name);
    std::sort(names.begin(), names.end());
    std::ofstream out(data / "Sate.lst", std::ios::binary | std::ios::trunc);
    for (const auto& n : names)
        out << n << "\r\n";
    if (!out) throw std::runtime_error("cannot write " + (data / "Sate.lst").string());
}

// A missing folder passes. Any .dbf file (the extension is compared in lower case) or an existing
// settings file stops the run; other files are allowed.
void checkEmpty(const fs::path& data) {
    if (!fs::exists(data)) return;
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (ext == ".dbf" || entry.path().filename() == data::SettingsFile::kFileName)
            throw std::runtime_error("the data folder " + data.string() +
                                     " already holds tables; choose an empty folder");
    }
}

}  // namespace

GenSummary generateCommune(const GenOptions& options) {
    if (options.home.empty()) throw std::invalid_argument("the program folder is missing");
    if (options.taxpayers < 0)
        throw std::invalid_argument("the number of taxpayers cannot be negative");
    if (options.linesPerTaxpayer < 0)
        throw std::invalid_argument("the number of lines cannot be negative");
    if (options.taxpayersPerTransaction < 1)
        throw std::invalid_argument("a transaction holds at least one taxpayer");
    // The folder is checked before it is created, so an existing folder holding tables is refused
    // before anything is written.
    const fs::path data = options.home / "Data";
    checkEmpty(data);
    fs::create_directories(data);

    Commune commune(options.seed, options.linesPerTaxpayer);

    // First the register and what every taxpayer pays, so that receipts can be numbered in
    // the order of their dates, as a cash desk hands the numbers out.
    std::vector<Identity> people;
    people.reserve(static_cast<size_t>(options.taxpayers));
    std::vector<PlannedReceipt> plan;
    // Ids run from 1 to the taxpayer count, which lets numbers be indexed by idgos - 1.
    for (int64_t id = 1; id <= options.taxpayers; ++id) {
        people.push_back(commune.nextIdentity(id));
        const Taxpayer t = commune.build(people.back());
        for (size_t k = 0; k < t.receipts.size(); ++k) {
            const Receipt& r = t.receipts[k];
            plan.push_back(
                {r.date, id, k, r.cashier, r.tip, r.typedNumber, r.cancelled, r.total()});
        }
    }
    // Date, then taxpayer id, then the receipt's index give a total order, so the same options
    // always hand out the same numbers.
    std::sort(plan.begin(), plan.end(), [](const PlannedReceipt& a, const PlannedReceipt& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.idgos != b.idgos) return a.idgos < b.idgos;
        return a.index < b.index;
    });
    std::vector<std::vector<ReceiptNumbers>> numbers(people.size());
    std::vector<int64_t> nextReceipt;
    for (const auto& c : commune.cashiers())
        nextReceipt.push_back(c.firstNumber);
    int64_t nextIdChit = 1;
    // Plan order scatters a taxpayer's receipts, so each list grows until index fits. Every
    // receipt takes the next IDCHIT, and a cash receipt also takes its cashier's next number.
    for (const auto& p : plan) {
        auto& list = numbers[static_cast<size_t>(p.idgos - 1)];
        list.resize(std::max(list.size(), p.index + 1));
        list[p.index] = {nextIdChit++, p.tip == 'C' ? nextReceipt[p.cashier]++ : p.typedNumber};
    }

    std::map<std::string, int64_t> counters;
    GenSummary summary;
    summary.dataFolder = data;
    {
        // The database lives in this block so that it is closed before the settings file and the
        // locality list are written.
        sql::Database db(data);
        for (const auto& def : data::dataTables())
            db.createTable(def.file.substr(0, def.file.size() - 4), def.columns);
        {
            // The commune tables and the cash book commit together, before any taxpayer is
            // written.
            sql::Transaction tx(db);
            writeCommuneTables(db, commune);
            counters["IDRC"] = writeCashBook(db, commune, plan);
            tx.commit();
        }
        Writer writer(db, commune);
        // Taxpayers are committed in batches: 1000 taxpayers at 250 per transaction give four
        // transactions. Each taxpayer is rebuilt here and must come out with the same receipts as
        // in planning.
        for (size_t first = 0; first < people.size();
             first += static_cast<size_t>(options.taxpayersPerTransaction)) {
            const size_t last = std::min(
                people.size(), first + static_cast<size_t>(options.taxpayersPerTransaction));
            sql::Transaction tx(db);
            for (size_t i = first; i < last; ++i)
                writer.write(commune.build(people[i]), numbers[i]);
            tx.commit();
        }
        counters["IDGOS"] = options.taxpayers + 1;
        counters["IDDAT"] = writer.nextIdDat;
        counters["IDRES"] = writer.nextIdRes;
        counters["IDDEB"] = writer.nextIdDeb;
        counters["IDDETA"] = writer.nextIdDeta;
        counters["IDCHIT"] = nextIdChit;
        // Undo rows reuse receipt ids as IDANUL, so both counters continue from the same value.
        counters["IDANUL"] = nextIdChit;
        // Follows the CODCL rows actually inserted, extra groups included.
        counters["IDCOD"] = db.rowCount("CODCL") + 1;
        counters["IDCONF"] = 1;
        counters["DEFZONE"] = static_cast<int64_t>(commune.localities().size()) + 1;
        counters["CONFNR"] = 1;
        counters["CFNR"] = 1;
        counters["OP"] = 1;
        for (const auto& def : data::dataTables())
            summary.rows.emplace_back(def.name, db.rowCount(def.name));
    }
    writeSettings(data, commune, counters, nextReceipt);
    writeLocalityList(data, commune);
    return summary;
}

// Arguments are read as option and value pairs. Wrong arguments return 2 before anything is
// generated, any exception from generation returns 1, and success returns 0.
int runGenCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: zavira-gen --home DIR --taxpayers N [--seed S] [--lines-per-taxpayer K]\n"
        "                  [--taxpayers-per-transaction T]\n";
    GenOptions options;
    bool haveTaxpayers = false;
    try {
        // Accepts only a whole non-negative number. "12x" stops after 2 characters and is refused,
        // and a value too large for long long makes stoll throw, which also ends in the refusal.
        auto number = [](const std::string& option, const std::string& text) {
            size_t used = 0;
            long long value = -1;
            try {
                value = std::stoll(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != text.size() || text.empty() || value < 0)
                throw std::invalid_argument(option + " takes a whole number, not '" + text + "'");
            return value;
        };
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Every option needs a following value, so a lone option at the end is an error.
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--home")
                options.home = v;
            else if (a == "--taxpayers")
                options.taxpayers = static_cast<int>(number(a, v)), haveTaxpayers = true;
            else if (a == "--seed")
                options.seed = static_cast<uint64_t>(number(a, v));
            else if (a == "--lines-per-taxpayer")
                options.linesPerTaxpayer = static_cast<int>(number(a, v));
            else if (a == "--taxpayers-per-transaction")
                options.taxpayersPerTransaction = static_cast<int>(number(a, v));
            else
                throw std::invalid_argument("unknown option " + a);
        }
        if (options.home.empty()) throw std::invalid_argument("--home is missing");
        if (!haveTaxpayers) throw std::invalid_argument("--taxpayers is missing");
    } catch (const std::invalid_argument& e) {
        err << "zavira-gen: " << e.what() << "\n" << usage;
        return 2;
    }
    try {
        // A steady clock keeps the reported duration unaffected by changes to the wall clock.
        const auto start = std::chrono::steady_clock::now();
        const GenSummary summary = generateCommune(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out << "Data folder: " << summary.dataFolder.string() << "\n";
        for (const auto& [table, rows] : summary.rows)
            out << table << ": " << rows << " rows\n";
        char time[64];
        std::snprintf(time, sizeof time, "Written in %.2f s\n", seconds);
        out << time;
        return 0;
    } catch (const std::exception& e) {
        err << "zavira-gen: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace zavira::gen
