/*
 * Checks the commune generator end to end. A shared fixture generates one commune of 400 taxpayers
 * and reads its tables back through a separate DBF reader. The tests then check that the table
 * layouts, codes and roll numbers hold up, and that balances, receipts, undo rows and counters
 * agree with one another. Separate tests cover runs with the same seed, a forced number of debt
 * lines, refusal to overwrite existing data, and command-line errors, then run the built program.
 */
#include "gen/generator.h"

#include "app/text_rules.h"
#include "data/tables.h"
#include "platform/dbf/field.h"
#include "support/dbf_reader.h"
#include "support/temp_dir.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace zavira::gen {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A table as python3-dbfread reads it: column names and rows.
class Table {
public:
    // An empty table; table() hands back a static one of these for a file that was not read.
    Table() = default;
    // The "fields" array holds one [name, type, length, decimals] array per column, which is how
    // the layout test reads them back. "records" holds one array of values per row, in column
    // order.
    explicit Table(const QJsonObject& json) {
        for (const auto& f : json["fields"].toArray())
            fields_.push_back(f.toArray());
        for (const auto& r : json["records"].toArray())
            rows_.push_back(r.toArray());
    }
    const std::vector<QJsonArray>& fields() const { return fields_; }
    const std::vector<QJsonArray>& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    // Looks a column up by name. An unknown name records a non-fatal failure and falls back to
    // column 0, so the calling test keeps going and reports its remaining checks.
    int column(const QString& name) const {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i][0].toString() == name) return static_cast<int>(i);
        ADD_FAILURE() << "no column " << name.toStdString();
        return 0;
    }
    QString text(const QJsonArray& row, const QString& name) const {
        return row[column(name)].toString();
    }
    // Values arrive as JSON doubles, and the cast drops any fraction, so 12.75 reads as 12. Only
    // whole amounts compare exactly.
    int64_t number(const QJsonArray& row, const QString& name) const {
        return static_cast<int64_t>(row[column(name)].toDouble());
    }
    // Starts at 0, so an empty table or one holding only negative values gives 0, and a counter
    // check then expects 1.
    int64_t max(const QString& name) const {
        int64_t m = 0;
        for (const auto& r : rows_)
            m = std::max(m, number(r, name));
        return m;
    }

private:
    std::vector<QJsonArray> fields_;
    std::vector<QJsonArray> rows_;
};

// Every table of a data folder, read by the independent reader.
std::map<std::string, Table> readTables(const fs::path& folder) {
    // Keys each table by the reader's name for it, which the tests use as the file name, such as
    // "Gospodar.dbf".
    const QJsonObject json = test::readDbfFolder(folder);
    std::map<std::string, Table> tables;
    for (auto it = json.begin(); it != json.end(); ++it)
        tables[it.key().toStdString()] = Table(it.value().toObject());
    return tables;
}

// The settings file as sections of keys (names in capitals).
std::map<std::string, std::map<std::string, std::string>> readSettings(const fs::path& file) {
    // A line starting with '[' names the section, with its first and last characters dropped.
    // Every other non-empty line splits at its first '='. Section names and keys are upper-cased
    // and values kept as written. Keys that come before any section go under the empty section
    // name.
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        // Drops a trailing carriage return so that files with CRLF line endings read the same as
        // files with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            section =
                QString::fromStdString(line.substr(1, line.size() - 2)).toUpper().toStdString();
            continue;
        }
        const size_t eq = line.find('=');
        sections[section][QString::fromStdString(line.substr(0, eq)).toUpper().toStdString()] =
            line.substr(eq + 1);
    }
    return sections;
}

// Reads the whole file in binary mode, so line endings survive byte-for-byte comparisons.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks written here, apart from the generator's own code.
bool personalCodeIsValid(const QString& code) {
    // The code needs thirteen digits, and the first must be 1, 2, 5, 6, 7, 8 or 9. Digits two and
    // three give the year, plus 2000 when the first digit is 5 or 6 and 1900 otherwise; the next
    // four give month and day, which must form a real date. The weighted sum of the first twelve
    // digits modulo 11 is the control digit, with a remainder of 10 counting as 1. A sum of 230
    // gives 230 % 11 = 10, so the last digit must be 1.
    if (code.size() != 13) return false;
    for (QChar c : code)
        if (!c.isDigit()) return false;
    const int s = code[0].digitValue();
    if (s != 1 && s != 2 && s != 5 && s != 6 && s != 7 && s != 8 && s != 9) return false;
    const int year = code.mid(1, 2).toInt() + (s == 5 || s == 6 ? 2000 : 1900);
    if (!QDate(year, code.mid(3, 2).toInt(), code.mid(5, 2).toInt()).isValid()) return false;
    const int weights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += code[i].digitValue() * weights[i];
    const int control = sum % 11 == 10 ? 1 : sum % 11;
    return control == code[12].digitValue();
}

// The code must have 3 to 10 digits and is left-padded with zeros to ten. The first nine digits
// are weighted, and the last must equal sum × 10 % 11 % 10. A weighted sum of 57 gives 570 % 11 =
// 9, so the last digit must be 9; a remainder of 10 becomes 0.
bool fiscalCodeIsValid(const QString& code) {
    if (code.size() < 3 || code.size() > 10) return false;
    for (QChar c : code)
        if (!c.isDigit()) return false;
    const QString padded = code.rightJustified(10, '0');
    const int weights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += padded[i].digitValue() * weights[i];
    return sum * 10 % 11 % 10 == padded[9].digitValue();
}

// Only these groups have balance rows in SoldCalc. Lines in any other group are fees or fines,
// which are settled line by line.
const std::set<QString> kTaxGroups = {"Impozit pe cladiri", "Impozit pe teren intravilan",
                                      "Impozit pe teren extravilan",
                                      "Impozit pe mijloace de transport"};

// The number of taxpayers in the shared commune. The page checks expect ids 1 to this value, and
// the balance checks expect this many taxpayers.
constexpr int kTaxpayers = 400;

// One commune generated once for the checks of its content.
class GeneratedCommune : public ::testing::Test {
protected:
    // Runs once for the whole suite, and every TEST_F reads the same folder. 400 taxpayers in
    // transactions of 150 make the generator commit more than once, and seed 7 fixes every random
    // choice. The tables are read only after generation has finished.
    static void SetUpTestSuite() {
        home_ = new TempDir;
        GenOptions options;
        options.home = home_->path();
        options.taxpayers = kTaxpayers;
        options.seed = 7;
        options.taxpayersPerTransaction = 150;
        summary_ = new GenSummary(generateCommune(options));
        tables_ = new std::map<std::string, Table>(readTables(home_->path() / "Data"));
    }
    // Frees the objects in the reverse order of their creation, so the temporary folder goes last.
    static void TearDownTestSuite() {
        delete tables_;
        delete summary_;
        delete home_;
    }

    // A missing table records a failure and yields a static empty Table. Callers can then keep a
    // reference and loop over zero rows instead of crashing.
    static const Table& table(const std::string& file) {
        auto it = tables_->find(file);
        if (it == tables_->end()) ADD_FAILURE() << file << " was not read";
        static const Table none;
        return it == tables_->end() ? none : it->second;
    }
    static fs::path dataFolder() { return home_->path() / "Data"; }

    // Suite-level state of a fixture must live in statics. These are set in SetUpTestSuite and
    // freed in TearDownTestSuite.
    static TempDir* home_;
    static GenSummary* summary_;
    static std::map<std::string, Table>* tables_;
};

TempDir* GeneratedCommune::home_ = nullptr;
GenSummary* GeneratedCommune::summary_ = nullptr;
std::map<std::string, Table>* GeneratedCommune::tables_ = nullptr;

// The columns read back by the independent reader must match the column list declared in each
// table's definition: name, one-letter type, length and decimals, in order.
TEST_F(GeneratedCommune, EveryTableHasItsLayoutForAnIndependentReader) {
    for (const auto& def : data::dataTables()) {
        SCOPED_TRACE(def.file);
        ASSERT_TRUE(fs::exists(dataFolder() / def.file));
        const Table& t = table(def.file);
        const auto expected = dbf::parseColumnList(def.columns);
        ASSERT_EQ(t.fields().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(t.fields()[i][0].toString().toStdString(), expected[i].name);
            EXPECT_EQ(t.fields()[i][1].toString().toStdString(), std::string(1, expected[i].type));
            EXPECT_EQ(t.fields()[i][2].toInt(), expected[i].length);
            EXPECT_EQ(t.fields()[i][3].toInt(), expected[i].decimals);
        }
    }
    // Each asset page holds exactly one row per taxpayer.
    for (const char* page :
         {"Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"}) {
        SCOPED_TRACE(page);
        // A set of IDGOS values proves two things. No taxpayer repeats, because the set's size
        // equals the row count, and every id from 1 to kTaxpayers is present.
        std::set<int64_t> ids;
        for (const auto& r : table(page).rows())
            ids.insert(table(page).number(r, "IDGOS"));
        EXPECT_EQ(ids.size(), table(page).size());
        // Builds the expected set 1..kTaxpayers in place with a lambda that is called immediately.
        EXPECT_EQ(ids, std::set<int64_t>([] {
                      std::set<int64_t> all;
                      for (int64_t i = 1; i <= kTaxpayers; ++i)
                          all.insert(i);
                      return all;
                  }()));
    }
    // The summary counts what the tables hold.
    for (const auto& [name, rows] : summary_->rows)
        EXPECT_EQ(static_cast<size_t>(rows), table(data::tableDef(name).file).size()) << name;
}

// Roll numbers may repeat across villages, so uniqueness is checked on the (SATUL, ROL) pair. Each
// village must be one that DefZone defines, with a zone letter A to D and a rank from 0 to V.
TEST_F(GeneratedCommune, RollNumbersAreUniqueWithinTheirLocality) {
    const Table& g = table("Gospodar.dbf");
    ASSERT_EQ(g.size(), static_cast<size_t>(kTaxpayers));
    std::set<QString> localities;
    for (const auto& r : table("DefZone.dbf").rows()) {
        localities.insert(table("DefZone.dbf").text(r, "LOCALIT"));
        EXPECT_TRUE(QString("ABCD").contains(table("DefZone.dbf").text(r, "ZONA")));
        EXPECT_TRUE(QStringList({"0", "I", "II", "III", "IV", "V"})
                        .contains(table("DefZone.dbf").text(r, "RANG")));
    }
    std::set<std::pair<QString, QString>> pairs;
    for (const auto& r : g.rows()) {
        EXPECT_FALSE(g.text(r, "ROL").isEmpty());
        EXPECT_TRUE(localities.count(g.text(r, "SATUL"))) << g.text(r, "SATUL").toStdString();
        pairs.insert({g.text(r, "SATUL"), g.text(r, "ROL")});
    }
    // Equal sizes mean that no two taxpayers share both a village and a roll number.
    EXPECT_EQ(pairs.size(), g.size());

    // Sate.lst must list the DefZone localities byte for byte, in the set's sorted order, each
    // ending in CRLF.
    std::string list;
    for (const auto& l : localities)
        list += l.toStdString() + "\r\n";
    EXPECT_EQ(bytesOf(dataFolder() / "Sate.lst"), list);
}

// Rows of type JURIDICA need a fiscal code that passes both the local check and the application's
// own; every other row must be FIZICA with a valid personal code. All codes must be distinct, and
// every exemption flag must read DA or NU.
TEST_F(GeneratedCommune, PersonalAndFiscalCodesPassTheirChecks) {
    const Table& g = table("Gospodar.dbf");
    int legal = 0;
    std::set<QString> codes;
    for (const auto& r : g.rows()) {
        const QString code = g.text(r, "CNP");
        codes.insert(code);
        if (g.text(r, "TIP") == "JURIDICA") {
            ++legal;
            EXPECT_TRUE(fiscalCodeIsValid(code)) << code.toStdString();
            EXPECT_TRUE(app::isValidFiscalCode(code)) << code.toStdString();
        } else {
            EXPECT_EQ(g.text(r, "TIP"), "FIZICA");
            EXPECT_TRUE(personalCodeIsValid(code)) << code.toStdString();
        }
        EXPECT_FALSE(g.text(r, "NUMEP").isEmpty());
        EXPECT_FALSE(g.text(r, "ADRESA").isEmpty());
        for (const char* flag : {"SCCLAD", "SCCC", "SCTI", "SCAUTO", "NOTAX"})
            EXPECT_TRUE(g.text(r, flag) == "DA" || g.text(r, flag) == "NU");
    }
    EXPECT_EQ(codes.size(), g.size());
    // About one taxpayer in twenty is a legal person.
    EXPECT_GT(legal, kTaxpayers / 50);
    // With 400 taxpayers the bounds are 400 / 50 = 8 and 400 / 10 = 40, wide enough for random
    // spread around the expected 20.
    EXPECT_LT(legal, kTaxpayers / 10);
}

// Rebuilds from the receipts what each tax group, fee line and extra debit should show as paid,
// then compares that with the remainders stored in the tables.
TEST_F(GeneratedCommune, DebtLinesAndBalancesAgreeWithTheReceipts) {
    const Table& d = table("Datorii.dbf");
    const Table& s = table("SoldCalc.dbf");
    const Table& c = table("Chitante.dbf");
    const Table& debits = table("Debit.dbf");
    std::set<QString> groups;
    for (const auto& r : table("CODCL.dbf").rows())
        groups.insert(table("CODCL.dbf").text(r, "GRUPA"));

    // Per taxpayer and group: the year's amounts of the lines, what is still owed, what was paid.
    std::map<std::pair<int64_t, QString>, int64_t> lineSums, feePaid, receiptCurrent,
        receiptArrears, receiptIncreases, receiptCredit, receiptFees;
    // Debit payments are summed per taxpayer only, because a debit's receipt line carries the
    // debit's document as DENUM rather than its own id.
    std::map<int64_t, int64_t> debitPaid, receiptDebits;
    std::set<QString> tips;
    for (const auto& r : d.rows()) {
        const auto key = std::make_pair(d.number(r, "IDGOS"), d.text(r, "GRUPA"));
        EXPECT_TRUE(groups.count(key.second)) << key.second.toStdString();
        EXPECT_GE(d.number(r, "SUMA"), 0);
        EXPECT_GE(d.number(r, "REST"), 0);
        EXPECT_LE(d.number(r, "SUMA"), d.number(r, "SUMA2"));
        EXPECT_LE(d.number(r, "REST"), d.number(r, "RESTINI"));
        EXPECT_LE(d.number(r, "REDUC"), d.number(r, "SUMA2"));
        tips.insert(d.text(r, "TIP"));
        lineSums[key] += d.number(r, "SUMA");
        // For a fee or fine line, the amount paid is the drop in the current amount (SUMA2 - SUMA)
        // plus the drop in arrears (RESTINI - REST). A line of 36 with 20 in arrears, now 0 and 0,
        // was paid 56.
        if (!kTaxGroups.count(key.second))
            feePaid[key] += d.number(r, "SUMA2") - d.number(r, "SUMA") + d.number(r, "RESTINI") -
                            d.number(r, "REST");
    }
    EXPECT_EQ(tips, (std::set<QString>{"A", "M"}));
    for (const auto& r : debits.rows())
        debitPaid[debits.number(r, "IDGOS")] +=
            debits.number(r, "SUMAINI") - debits.number(r, "SUMAC");
    // Cancelled receipts (PLATNUME ANULAT) are skipped. The rest fall into three kinds: non-tax
    // groups, tax-group lines with a DENUM (extra debits named by their document), and tax-group
    // lines without one (payments on the group's balance).
    for (const auto& r : c.rows()) {
        if (c.text(r, "PLATNUME") == "ANULAT") continue;
        const auto key = std::make_pair(c.number(r, "IDGOS"), c.text(r, "GRUPA"));
        if (!kTaxGroups.count(key.second)) {
            receiptFees[key] += c.number(r, "CURENT") + c.number(r, "RESTANTA");
        } else if (!c.text(r, "DENUM").isEmpty()) {
            receiptDebits[key.first] += c.number(r, "CURENT");
        } else {
            receiptCurrent[key] += c.number(r, "CURENT");
            receiptArrears[key] += c.number(r, "RESTANTA");
            receiptIncreases[key] += c.number(r, "MAJOREST");
            receiptCredit[key] += c.number(r, "DEPOZIT");
        }
    }

    std::map<int64_t, int> balanceRows;
    // SUMA must equal the sum of the group's lines. Each drop from a start-of-year column (the
    // columns ending in I) or from SUMA to REST must match what the receipts paid: SUMA 120 with
    // REST 0 means 120 of current tax was paid. Credit grows instead of dropping, so DEPOZ -
    // DEPOZI is the credit the receipts added.
    for (const auto& r : s.rows()) {
        const auto key = std::make_pair(s.number(r, "IDGOS"), s.text(r, "GRUPA"));
        SCOPED_TRACE(key.second.toStdString() + " of " + std::to_string(key.first));
        ++balanceRows[key.first];
        EXPECT_TRUE(kTaxGroups.count(key.second));
        EXPECT_EQ(s.text(r, "TIP"), "M");
        for (const char* column :
             {"SUMA", "REST", "REDUC", "DATOR", "DEPOZ", "MAJOR", "DATORI", "DEPOZI", "MAJORI"})
            EXPECT_GE(s.number(r, column), 0) << column;
        EXPECT_EQ(s.number(r, "SUMA"), lineSums[key]);
        EXPECT_EQ(s.number(r, "SUMA") - s.number(r, "REST"), receiptCurrent[key]);
        EXPECT_EQ(s.number(r, "DATORI") - s.number(r, "DATOR"), receiptArrears[key]);
        EXPECT_EQ(s.number(r, "MAJORI") - s.number(r, "MAJOR"), receiptIncreases[key]);
        EXPECT_EQ(s.number(r, "DEPOZ") - s.number(r, "DEPOZI"), receiptCredit[key]);
        // Never a credit beside arrears at the start of the year.
        EXPECT_TRUE(s.number(r, "DEPOZI") == 0 ||
                    s.number(r, "DATORI") + s.number(r, "MAJORI") == 0);
    }
    // Every taxpayer has balance rows, and exactly four of them, one per tax group.
    EXPECT_EQ(balanceRows.size(), static_cast<size_t>(kTaxpayers));
    for (const auto& [id, rows] : balanceRows)
        EXPECT_EQ(rows, 4) << id;
    // The fee totals are compared in both directions. operator[] supplies 0 where one side lacks a
    // key, so a paid line with no receipt and a receipt with no paid line both fail.
    for (const auto& [key, paid] : feePaid)
        EXPECT_EQ(paid, receiptFees[key]) << key.second.toStdString();
    for (const auto& [key, paid] : receiptFees)
        EXPECT_EQ(paid, feePaid[key]) << key.second.toStdString();
    for (const auto& [id, paid] : debitPaid)
        EXPECT_EQ(paid, receiptDebits[id]) << id;
}

// Checks each receipt line's arithmetic, revenue account and document number. It then checks the
// link between cancelled receipts, the archive table and the undo rows.
TEST_F(GeneratedCommune, ReceiptLinesAddUpAndFollowTheirSeries) {
    const Table& c = table("Chitante.dbf");
    // Cashier sections of the settings file carry a SERIA key. Their upper-cased section name is
    // looked up by the receipt's INCANUME.
    const auto settings = readSettings(dataFolder() / "Zavira.set");
    std::map<QString, QString> seriesOfUser;
    for (const auto& [section, keys] : settings)
        if (keys.count("SERIA"))
            seriesOfUser[QString::fromStdString(section)] =
                QString::fromStdString(keys.at("SERIA"));
    ASSERT_FALSE(seriesOfUser.empty());
    std::map<QString, std::pair<QString, QString>> accounts;
    for (const auto& r : table("CODCL.dbf").rows())
        accounts[table("CODCL.dbf").text(r, "GRUPA")] = {table("CODCL.dbf").text(r, "CODCLF"),
                                                         table("CODCL.dbf").text(r, "CODCLJ")};

    std::map<int64_t, QJsonArray> first;  // the first line of each document
    std::map<QString, std::map<int64_t, QString>> numbersBySeries;  // series -> number -> date
    std::set<int64_t> cancelled;
    int tips = 0;
    for (const auto& r : c.rows()) {
        const int64_t id = c.number(r, "IDCHIT");
        // TOTAL is arrears + recorded increases + credit + current amount + new increases -
        // reduction. For example, 100 + 10 + 0 + 50 + 5 - 0 = 165.
        const int64_t total = c.number(r, "RESTANTA") + c.number(r, "MAJOREST") +
                              c.number(r, "DEPOZIT") + c.number(r, "CURENT") +
                              c.number(r, "MAJOR") - c.number(r, "REDUCERE");
        EXPECT_EQ(c.number(r, "TOTAL"), total) << id;
        for (const char* column :
             {"RESTANTA", "MAJOREST", "DEPOZIT", "CURENT", "MAJOR", "REDUCERE"})
            EXPECT_GE(c.number(r, column), 0);
        EXPECT_TRUE(c.text(r, "DATAI").startsWith("2012-"));
        const auto& acc = accounts.at(c.text(r, "GRUPA"));
        // The revenue account depends on the payer type: the legal-person account from CODCL when
        // TIPF is J, and the natural-person account otherwise.
        EXPECT_EQ(c.text(r, "CODCLAS"), c.text(r, "TIPF") == "J" ? acc.second : acc.first);
        EXPECT_TRUE(app::isValidBankAccount(c.text(r, "CODCLAS")))
            << c.text(r, "CODCLAS").toStdString();
        if (c.text(r, "PLATNUME") == "ANULAT") {
            cancelled.insert(id);
            EXPECT_EQ(total, 0);
        }
        // emplace keeps the first row seen for each IDCHIT. isFirst is false for a document's
        // later lines, which are compared with that first row below.
        auto [it, isFirst] = first.emplace(id, r);
        if (isFirst) {
            // A type C document must carry its cashier's series and must not reuse a number within
            // that series. Every other document must be type V, and these are counted to prove
            // that some exist.
            if (c.text(r, "TIP") == "C") {
                const QString series = seriesOfUser.at(c.text(r, "INCANUME"));
                EXPECT_EQ(c.text(r, "SERIA"), series);
                EXPECT_TRUE(
                    numbersBySeries[series].emplace(c.number(r, "NR"), c.text(r, "DATAI")).second);
            } else {
                EXPECT_EQ(c.text(r, "TIP"), "V");
                ++tips;
            }
            continue;
        }
        // The lines of one document share it all but the debt and the amounts.
        for (const char* column :
             {"IDGOS", "IDANUL", "SERIA", "NR", "DATAI", "SATUL", "ROL", "NUMEP", "CNP", "TIPF",
              "PLATNUME", "INCANUME", "LEGITIMA", "TIP"})
            EXPECT_EQ(it->second[c.column(column)], r[c.column(column)]) << column;
    }
    EXPECT_GT(first.size(), static_cast<size_t>(kTaxpayers / 10));
    EXPECT_GT(tips, 0);
    // Numbers of a series run on with the dates.
    for (const auto& [series, numbers] : numbersBySeries) {
        // Numbers are walked in ascending order, and their dates must never go back; ISO dates
        // compare correctly as text. The first comparison is made against an empty string, which
        // any date passes.
        QString previous;
        for (const auto& [nr, date] : numbers) {
            EXPECT_LE(previous, date) << series.toStdString() << " " << nr;
            previous = date;
        }
    }
    // A cancelled document is archived with its amounts; a live one has its undo rows.
    const Table& archive = table("ChitAnul.dbf");
    // Sums the archived totals per cancelled receipt id. The archived rows keep their amounts
    // while the cancelled lines in Chitante total zero, so each archived total must be positive.
    std::map<int64_t, int64_t> archived;
    for (const auto& r : archive.rows()) {
        archived[archive.number(r, "IDCHIT")] += archive.number(r, "TOTAL");
        EXPECT_EQ(archive.text(r, "PLATNUME") == "ANULAT", false);
    }
    // The set of ids found in the archive must be exactly the set of cancelled receipts.
    EXPECT_EQ(std::set<int64_t>(cancelled), [&] {
        std::set<int64_t> ids;
        for (const auto& [id, total] : archived)
            ids.insert(id);
        return ids;
    }());
    for (const auto& [id, total] : archived)
        EXPECT_GT(total, 0);
    // A document's IDANUL must appear among UndelSold's IDANUL values exactly when the document is
    // live, not cancelled.
    std::set<int64_t> undone;
    for (const auto& r : table("UndelSold.dbf").rows())
        undone.insert(table("UndelSold.dbf").number(r, "IDANUL"));
    for (const auto& [id, row] : first)
        EXPECT_EQ(undone.count(c.number(row, "IDANUL")) == 1, !cancelled.count(id)) << id;
}

// Cancelling a taxpayer's last receipt puts back the rows its undo rows hold: they must be the
// rows of today with that receipt's payments added back.
TEST_F(GeneratedCommune, UndoRowsHoldTheStateBeforeTheLastReceipt) {
    // Takes each taxpayer's highest IDANUL among rows not marked ANULAT. Receipts cancelled later
    // changed nothing, so that receipt's undo rows must be today's rows with its payments added
    // back.
    const Table& c = table("Chitante.dbf");
    std::map<int64_t, int64_t> lastOperation;  // taxpayer -> IDANUL of its last live receipt
    for (const auto& r : c.rows())
        if (c.text(r, "PLATNUME") != "ANULAT")
            lastOperation[c.number(r, "IDGOS")] =
                std::max(lastOperation[c.number(r, "IDGOS")], c.number(r, "IDANUL"));
    // What each of those receipts paid, by (taxpayer, group, DENUM): the columns of a line.
    std::map<std::tuple<int64_t, QString, QString>, std::map<QString, int64_t>> paid;
    // Sums what those last receipts paid per taxpayer, group and DENUM. A payment on a tax group's
    // balance has an empty DENUM.
    for (const auto& r : c.rows()) {
        const int64_t id = c.number(r, "IDGOS");
        if (c.text(r, "PLATNUME") == "ANULAT" || c.number(r, "IDANUL") != lastOperation[id])
            continue;
        auto& p = paid[{id, c.text(r, "GRUPA"), c.text(r, "DENUM")}];
        for (const char* column : {"RESTANTA", "MAJOREST", "DEPOZIT", "CURENT", "MAJOR"})
            p[column] += c.number(r, column);
    }
    ASSERT_FALSE(lastOperation.empty());

    const Table& s = table("SoldCalc.dbf");
    std::map<int64_t, QJsonArray> balances;
    for (const auto& r : s.rows())
        balances[s.number(r, "IDRES")] = r;
    const Table& us = table("UndelSold.dbf");
    int checked = 0;
    // Paying leaves SUMA unchanged. Before the receipt, REST, DATOR and MAJOR were higher by the
    // current amount, arrears and recorded increases it paid, and DEPOZ was lower by any credit it
    // added.
    for (const auto& r : us.rows()) {
        const int64_t id = us.number(r, "IDGOS");
        if (us.number(r, "IDANUL") != lastOperation[id]) continue;
        const QJsonArray& now = balances.at(us.number(r, "IDRES"));
        ASSERT_EQ(s.number(now, "IDGOS"), id);
        auto p = paid[{id, s.text(now, "GRUPA"), QString()}];
        EXPECT_EQ(us.number(r, "SUMA"), s.number(now, "SUMA"));
        EXPECT_EQ(us.number(r, "REST"), s.number(now, "REST") + p["CURENT"]);
        EXPECT_EQ(us.number(r, "DATOR"), s.number(now, "DATOR") + p["RESTANTA"]);
        EXPECT_EQ(us.number(r, "MAJOR"), s.number(now, "MAJOR") + p["MAJOREST"]);
        EXPECT_EQ(us.number(r, "DEPOZ"), s.number(now, "DEPOZ") - p["DEPOZIT"]);
        ++checked;
    }
    // Four balance undo rows per taxpayer, one per tax group, are checked.
    EXPECT_EQ(checked, static_cast<int>(4 * lastOperation.size()));

    const Table& d = table("Datorii.dbf");
    std::map<int64_t, QJsonArray> lines;
    for (const auto& r : d.rows())
        lines[d.number(r, "IDDAT")] = r;
    const Table& ud = table("UndelDat.dbf");
    std::map<std::tuple<int64_t, QString, QString>, int64_t> restored;
    // Line undo rows keep SUMA2 and RESTINI unchanged. What they add back to SUMA and REST is
    // summed per taxpayer, group and document.
    for (const auto& r : ud.rows()) {
        const int64_t id = ud.number(r, "IDGOS");
        if (ud.number(r, "IDANUL") != lastOperation[id]) continue;
        const QJsonArray& now = lines.at(ud.number(r, "IDDAT"));
        EXPECT_EQ(ud.number(r, "SUMA2"), d.number(now, "SUMA2"));
        EXPECT_EQ(ud.number(r, "RESTINI"), d.number(now, "RESTINI"));
        restored[{id, d.text(now, "GRUPA"), d.text(now, "DOCJUS")}] +=
            ud.number(r, "SUMA") + ud.number(r, "REST") - d.number(now, "SUMA") -
            d.number(now, "REST");
    }
    const Table& deb = table("Debit.dbf");
    std::map<int64_t, QJsonArray> debits;
    for (const auto& r : deb.rows())
        debits[deb.number(r, "IDDEB")] = r;
    const Table& ub = table("UndelDebit.dbf");
    // Debit undo rows put SUMAC back, and the difference from today's SUMAC is what the receipt
    // paid on that debit.
    for (const auto& r : ub.rows()) {
        const int64_t id = ub.number(r, "IDGOS");
        if (ub.number(r, "IDANUL") != lastOperation[id]) continue;
        const QJsonArray& now = debits.at(ub.number(r, "IDDEB"));
        EXPECT_EQ(ub.number(r, "SUMAINI"), deb.number(now, "SUMAINI"));
        restored[{id, deb.text(now, "GRUPA"), deb.text(now, "DOCJUS")}] +=
            ub.number(r, "SUMAC") - deb.number(now, "SUMAC");
    }
    // Each fee, fine or debit payment must equal what its undo rows restore. Payments on tax-group
    // balances were already checked above and are skipped here.
    for (const auto& [key, p] : paid) {
        if (std::get<2>(key).isEmpty() && kTaxGroups.count(std::get<1>(key))) continue;
        EXPECT_EQ(restored[key], p.at("CURENT") + p.at("RESTANTA"))
            << std::get<1>(key).toStdString();
    }
}

// Increases start on the first day of the second month after DINDATA. For a November date, month
// 11 + 2 = 13 adds (13 - 1) / 12 = 1 to the year, and (13 - 1) % 12 + 1 = 1 gives January.
TEST_F(GeneratedCommune, ExtraDebitsOfEveryKindStartIncreasesTwoMonthsOn) {
    const Table& t = table("Debit.dbf");
    std::set<QString> kinds;
    for (const auto& r : t.rows()) {
        const QString kind = t.text(r, "CATEG");
        kinds.insert(kind);
        const QDate date = QDate::fromString(t.text(r, "DINDATA"), Qt::ISODate);
        const int month = date.month() + 2;
        const QDate expected(date.year() + (month - 1) / 12, (month - 1) % 12 + 1, 1);
        EXPECT_EQ(t.text(r, "PENDATA"), expected.toString(Qt::ISODate))
            << t.text(r, "DINDATA").toStdString();
        const int64_t initial = t.number(r, "SUMAINI");
        // Sales and reductions lower the debt. They have a negative SUMAINI and are never paid, so
        // SUMAC still equals it. Other kinds are either unpaid (SUMAC equals SUMAINI) or fully
        // paid (SUMAC is 0).
        if (kind == "Vanzare" || kind == "Reducere") {
            EXPECT_LT(initial, 0);
            EXPECT_EQ(t.number(r, "SUMAC"), initial);
        } else {
            EXPECT_GT(initial, 0);
            EXPECT_TRUE(t.number(r, "SUMAC") == initial || t.number(r, "SUMAC") == 0);
        }
        EXPECT_TRUE(QStringList({"PAG1", "PAG2", "PAG4", "PAG5"}).contains(t.text(r, "FISIER")));
        EXPECT_FALSE(t.text(r, "CAMP1").isEmpty());
        EXPECT_TRUE(kTaxGroups.count(t.text(r, "GRUPA")));
    }
    EXPECT_EQ(kinds, (std::set<QString>{"Cumparare", "Vanzare", "Reducere", "Majorare", "Taxa"}));
}

// The != between the two zero tests is an exclusive or: exactly one of PLATIT and INCASAT must be
// non-zero.
TEST_F(GeneratedCommune, CashBookOperationsMoveMoneyOneWay) {
    const Table& t = table("RegCasa.dbf");
    ASSERT_GT(t.size(), 0u);
    for (const auto& r : t.rows())
        EXPECT_TRUE((t.number(r, "PLATIT") == 0) != (t.number(r, "INCASAT") == 0))
            << t.number(r, "IDRC");
}

// The SERVER section holds the next id to hand out for each table, and it must be one above the
// largest id written. An empty table has a max of 0, so it expects 1.
TEST_F(GeneratedCommune, CountersInTheSettingsFileFollowTheTables) {
    const auto settings = readSettings(dataFolder() / "Zavira.set");
    const auto& server = settings.at("SERVER");
    const auto next = [&](const std::string& key) { return std::stoll(server.at(key)); };
    const std::map<std::string, std::pair<std::string, QString>> counters = {
        {"IDGOS", {"Gospodar.dbf", "IDGOS"}},   {"IDDAT", {"Datorii.dbf", "IDDAT"}},
        {"IDRES", {"SoldCalc.dbf", "IDRES"}},   {"IDDEB", {"Debit.dbf", "IDDEB"}},
        {"IDCHIT", {"Chitante.dbf", "IDCHIT"}}, {"IDRC", {"RegCasa.dbf", "IDRC"}},
        {"IDCOD", {"CODCL.dbf", "IDCOD"}},      {"IDCONF", {"CONFIRM.dbf", "IDCONF"}},
        {"IDDETA", {"AutoDet.dbf", "IDDETA"}},  {"DEFZONE", {"DefZone.dbf", "ID"}}};
    for (const auto& [key, source] : counters)
        EXPECT_EQ(next(key), table(source.first).max(source.second) + 1) << key;
    // An operation's number is shared by its receipt and its undo rows.
    int64_t operations = 0;
    // A receipt shares its IDANUL with its undo rows, so the counter follows the largest value
    // across all four tables.
    for (const char* file : {"Chitante.dbf", "UndelDat.dbf", "UndelSold.dbf", "UndelDebit.dbf"})
        operations = std::max(operations, table(file).max("IDANUL"));
    EXPECT_EQ(next("IDANUL"), operations + 1);

    const Table& c = table("Chitante.dbf");
    // Each cashier section with a CHIT counter must hold one more than the highest number among
    // that series' type C receipts.
    for (const auto& [user, keys] : settings) {
        if (!keys.count("CHIT")) continue;
        int64_t last = 0;
        for (const auto& r : c.rows())
            if (c.text(r, "TIP") == "C" && c.text(r, "SERIA").toStdString() == keys.at("SERIA"))
                last = std::max(last, c.number(r, "NR"));
        ASSERT_GT(last, 0) << user;
        EXPECT_EQ(std::stoll(keys.at("CHIT")), last + 1) << user;
    }
}

// Two runs with the same seed write the same bytes; only the last-update date in each table's
// header (bytes 1 to 3) may differ.
TEST(CommuneGenerator, SameSeedWritesTheSameFolder) {
    // Generates three folders: a and b with seed 11, and c with seed 12 and otherwise the same
    // options.
    TempDir a, b, c;
    GenOptions options;
    options.taxpayers = 60;
    options.seed = 11;
    options.taxpayersPerTransaction = 25;
    options.home = a.path();
    generateCommune(options);
    options.home = b.path();
    generateCommune(options);
    options.home = c.path();
    options.seed = 12;
    generateCommune(options);

    for (const auto& def : data::dataTables()) {
        // Blanks bytes 1 to 3 of each table's header before comparing; every other byte must
        // match.
        std::string first = bytesOf(a / "Data" / def.file), second = bytesOf(b / "Data" / def.file);
        ASSERT_GT(first.size(), 4u);
        first.replace(1, 3, "   ");
        second.replace(1, 3, "   ");
        EXPECT_TRUE(first == second) << def.file;
    }
    for (const char* file : {"Zavira.set", "Sate.lst"})
        EXPECT_EQ(bytesOf(a / "Data" / file), bytesOf(b / "Data" / file)) << file;
    // Skips the first 32 bytes of header so that only the records are compared; a different seed
    // must give different records.
    EXPECT_NE(bytesOf(a / "Data" / "Gospodar.dbf").substr(32),
              bytesOf(c / "Data" / "Gospodar.dbf").substr(32));
}

// The parameter is the number of debt lines forced per taxpayer. The assessment produces about 147
// lines plus the manual ones, so 3 forces trimming, and 150 forces keeping empty lines and adding
// extra fines.
class ForcedLineCount : public ::testing::TestWithParam<int> {};

TEST_P(ForcedLineCount, EveryTaxpayerHasExactlyThatManyDebtLines) {
    TempDir home;
    GenOptions options;
    options.home = home.path();
    options.taxpayers = 40;
    options.seed = 3;
    options.linesPerTaxpayer = GetParam();
    generateCommune(options);
    const auto tables = readTables(home.path() / "Data");
    const Table& d = tables.at("Datorii.dbf");
    std::map<int64_t, int> lines;
    std::set<std::tuple<int64_t, QString, QString>> assessed;
    std::map<std::pair<int64_t, QString>, int64_t> sums;
    // Assessment lines (TIP A) must not repeat a group and name for one taxpayer, even when empty
    // lines are kept to reach the count. SoldCalc's SUMA must still equal the sum of the group's
    // lines.
    for (const auto& r : d.rows()) {
        ++lines[d.number(r, "IDGOS")];
        sums[{d.number(r, "IDGOS"), d.text(r, "GRUPA")}] += d.number(r, "SUMA");
        if (d.text(r, "TIP") == "A") {
            EXPECT_TRUE(
                assessed.insert({d.number(r, "IDGOS"), d.text(r, "GRUPA"), d.text(r, "DENUM")})
                    .second);
        }
    }
    ASSERT_EQ(lines.size(), 40u);
    for (const auto& [id, count] : lines)
        EXPECT_EQ(count, GetParam()) << id;
    const Table& s = tables.at("SoldCalc.dbf");
    for (const auto& r : s.rows())
        EXPECT_EQ(s.number(r, "SUMA"), (sums[{s.number(r, "IDGOS"), s.text(r, "GRUPA")}]));
}

INSTANTIATE_TEST_SUITE_P(Counts, ForcedLineCount, ::testing::Values(3, 150));

// A second run into a folder that already holds tables must throw std::runtime_error and leave the
// existing table's bytes as they were.
TEST(CommuneGenerator, RefusesAFolderThatHoldsTables) {
    TempDir home;
    GenOptions options;
    options.home = home.path();
    options.taxpayers = 5;
    generateCommune(options);
    const std::string before = bytesOf(home / "Data" / "Gospodar.dbf");
    EXPECT_THROW(generateCommune(options), std::runtime_error);
    EXPECT_EQ(bytesOf(home / "Data" / "Gospodar.dbf"), before);
}

// One command-line case: a test name, the arguments, the expected exit code, and text the error
// stream must contain.
struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

class GenCommand : public ::testing::TestWithParam<CommandCase> {};

// Every case must fail with the expected code and message and write nothing to standard output.
TEST_P(GenCommand, RefusesWrongArguments) {
    std::ostringstream out, err;
    EXPECT_EQ(runGenCommand(GetParam().args, out, err), GetParam().exitCode);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// Argument errors end with exit code 2. The last case is refused with 1 because a transaction
// needs at least one taxpayer. The final lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenCommand,
    ::testing::Values(
        CommandCase{"NoHome", {"--taxpayers", "10"}, 2, "--home is missing"},
        CommandCase{"NoCount", {"--home", "/nonexistent"}, 2, "--taxpayers is missing"},
        CommandCase{"NotANumber",
                    {"--home", "x", "--taxpayers", "12a"},
                    2,
                    "--taxpayers takes a whole number, not '12a'"},
        CommandCase{"Negative",
                    {"--home", "x", "--taxpayers", "-3"},
                    2,
                    "--taxpayers takes a whole number, not '-3'"},
        CommandCase{"Unknown", {"--home", "x", "--colour", "red"}, 2, "unknown option --colour"},
        CommandCase{"NoValue", {"--home"}, 2, "--home needs a value"},
        CommandCase{"EmptyTransaction",
                    {"--home", "x", "--taxpayers", "1", "--taxpayers-per-transaction", "0"},
                    1,
                    "a transaction holds at least one taxpayer"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the program built under ZAVIRA_BINARY_DIR through the shell. The program must list a row
// count per table, which is 25 for Gospodar and Pag8 here, and must write the settings file.
TEST(GenProgram, WritesTheFolderAndListsTheTables) {
    TempDir home;
    const std::string program =
        std::string(std::getenv("ZAVIRA_BINARY_DIR")) + "/tools/gen/zavira-gen";
    const std::string out =
        test::runCommand(test::shellQuote(program) + " --home " + test::shellQuote(home.path()) +
                         " --taxpayers 25 --seed 5");
    EXPECT_NE(out.find("Gospodar: 25 rows\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Pag8: 25 rows\n"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(home / "Data" / "Zavira.set"));
}

}  // namespace
}  // namespace zavira::gen
