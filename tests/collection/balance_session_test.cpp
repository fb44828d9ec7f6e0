#include "collection/balance_session.h"
#include "collection/balance_settings.h"
#include "collection/document_balance_session.h"

#include "app/prompter.h"
#include "balance_fixture.h"
#include "data/settings_file.h"
#include "figures.h"

#include <gtest/gtest.h>

namespace zavira::collection {
namespace {

// The commune of balance_fixture.h in a temporary data folder, with one connection.
class CommuneTest : public testing::Test {
protected:
    // The commune is written into the folder before the shared connection is opened on it; holding
    // db_ by pointer lets that connection be made in the body, after createBalanceCommune has run.
    CommuneTest() {
        test::createBalanceCommune(folder());
        db_ = std::make_unique<sql::Database>(folder());
    }

    std::filesystem::path folder() const { return dir_ / "Data"; }
    sql::Database& db() { return *db_; }

    // Each call writes the key under SERVER through a fresh SettingsFile; settings() reads the
    // file again on every call, so only the settings() results taken after this call see the
    // value.
    void setServer(const char* key, const char* value) {
        data::SettingsFile(folder()).write(QStringLiteral("SERVER"), key, value);
    }
    BalanceSettings settings() const { return balanceSettings(data::SettingsFile(folder())); }
    // value() throws std::bad_optional_access when findBalanceTaxpayer finds no one; the commune
    // has taxpayers 1 to 6.
    BalanceTaxpayer taxpayer(qint64 idgos) { return findBalanceTaxpayer(db(), idgos).value(); }

    // The values of one column of a working table, in table order.
    std::vector<std::int64_t> column(const std::string& table, const char* name) {
        // The tests take rowid order as the working table's order and compare it with the
        // interleaved order of the fixture's rows.
        std::vector<std::int64_t> values;
        for (const sql::Row& row : db().query(std::string("SELECT ") + name + " FROM temp.\"" +
                                              table + "\" ORDER BY rowid"))
            values.push_back(row.integer(name));
        return values;
    }

    // "NAME TYPE, ..." as the table was created.
    std::string layout(const std::string& table) {
        std::string out;
        // The 'temp' schema argument limits the lookup to temporary tables, where the sessions'
        // working tables are; the table name is bound as a parameter, not spliced into the text.
        for (const sql::Row& row :
             db().query("SELECT name, type FROM pragma_table_info(?, 'temp')", {table}))
            out += (out.empty() ? "" : ", ") + row.text("name") + " " + row.text("type");
        return out;
    }

    std::int64_t integer(const std::string& statement) {
        // std::get throws std::bad_variant_access if the query yields anything but an integer.
        return std::get<std::int64_t>(db().scalar(statement));
    }

    // dir_ is declared before db_, so it is destroyed after it: the connection closes before the
    // temporary folder goes away.
    test::TempDir dir_;
    std::unique_ptr<sql::Database> db_;
};

using Ids = std::vector<std::int64_t>;

// Both sessions run, with an entered amount and a distribution, so that the ten tables checked
// here exist; the check covers column names, their declared types and their order. The session's
// group table ends with ACHITAT, while the document's ImpTmp ends with DEPLATA.
TEST_F(CommuneTest, WorkingTablesHaveTheirColumnsInOrder) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(1), {2012, 3, 20}, settings());
    session.enterAmount(BalanceTable::Impozite, 11, lei(90));
    session.distribute();
    DocumentBalanceSession document(db());
    document.CalcDocumentBalance(
        1, documentBalanceOptions(taxpayer(1), settings(), false, {2012, 3, 20}));

    EXPECT_EQ(layout(session.tableName(BalanceTable::Impozite)),
              "IDRES INTEGER, GRUPA TEXT, SUMA INTEGER, REST INTEGER, REDUC INTEGER, "
              "SCUTIRE INTEGER, DATOR INTEGER, DEPOZ INTEGER, MAJOR INTEGER, TIP TEXT, "
              "CUR1 INTEGER, RAM1 INTEGER, MAJOR1 INTEGER, RED1 INTEGER, SCUT1 INTEGER, "
              "DEPLATA INTEGER, ACHITAT INTEGER");
    EXPECT_EQ(layout(session.tableName(BalanceTable::Taxe)),
              "IDDAT INTEGER, GRUPA TEXT, DENUM TEXT, DOCJUS TEXT, NR INTEGER, TIP TEXT, "
              "SUMA INTEGER, DINDATA TEXT, SUMA2 INTEGER, RESTINI INTEGER, REST INTEGER, "
              "REDUC INTEGER, CUR1 INTEGER, REST1 INTEGER, DEPLATA INTEGER, ACHITAT INTEGER");
    EXPECT_EQ(layout(session.tableName(BalanceTable::Debite)),
              "IDDEB INTEGER, GRUPA TEXT, DOCJUS TEXT, NR INTEGER, CATEG TEXT, DENUM TEXT, "
              "DINDATA TEXT, PENDATA TEXT, SUMAINI INTEGER, SUMAC INTEGER, MAJOR INTEGER, "
              "DEPLATA INTEGER, ACHITAT INTEGER");
    EXPECT_EQ(layout(session.tableName(DistributionTable::ChitTmp)),
              "GRUPA TEXT, DOCJUS TEXT, SERIA TEXT, NR INTEGER, DENUM TEXT, CODCLAS TEXT, "
              "RESTANTA INTEGER, MAJOREST INTEGER, DEPOZIT INTEGER, CURENT INTEGER, "
              "MAJOR INTEGER, REDUCERE INTEGER, TIP TEXT, TOTAL INTEGER");
    EXPECT_EQ(layout(session.tableName(DistributionTable::FinalTmp)),
              "IDRES INTEGER, SUMA INTEGER, REST INTEGER, REDUC INTEGER, DATOR INTEGER, "
              "DEPOZ INTEGER, MAJOR INTEGER");
    EXPECT_EQ(layout(session.tableName(DistributionTable::FTaxe)),
              "IDDAT INTEGER, SUMA INTEGER, REST INTEGER");
    EXPECT_EQ(layout(session.tableName(DistributionTable::FDebit)), "IDDEB INTEGER, SUMAC INTEGER");
    EXPECT_EQ(layout(document.tableName(DocumentBalanceTable::ImpTmp)),
              "IDRES INTEGER, GRUPA TEXT, SUMA INTEGER, REST INTEGER, REDUC INTEGER, "
              "SCUTIRE INTEGER, DATOR INTEGER, DEPOZ INTEGER, MAJOR INTEGER, TIP TEXT, "
              "CUR1 INTEGER, RAM1 INTEGER, MAJOR1 INTEGER, RED1 INTEGER, SCUT1 INTEGER, "
              "DEPLATA INTEGER");
    EXPECT_EQ(layout(document.tableName(DocumentBalanceTable::ZaviraTmp)),
              "IDDAT INTEGER, GRUPA TEXT, DENUM TEXT, DOCJUS TEXT, TIP TEXT, SUMA INTEGER, "
              "DINDATA TEXT, SUMA2 INTEGER, RESTINI INTEGER, REST INTEGER, REDUC INTEGER, "
              "CUR1 INTEGER, REST1 INTEGER, DEPLATA INTEGER");
    EXPECT_EQ(layout(document.tableName(DocumentBalanceTable::DebTmp)),
              "IDDEB INTEGER, GRUPA TEXT, DENUM TEXT, DOCJUS TEXT, CATEG TEXT, DINDATA TEXT, "
              "PENDATA TEXT, SUMAC INTEGER, MAJOR INTEGER, DEPLATA INTEGER");
}

TEST_F(CommuneTest, BalanceTakesTheTaxpayersRowsInTableOrder) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(6), {2012, 1, 15}, settings());
    // Taxpayer 6's groups come in SoldCalc insertion order, 63 before 61, not sorted by IDRES; the
    // fees and debits likewise keep the fixture's order.
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "IDRES"), (Ids{63, 61}));
    // Out: 602 (5 - 5 = 0), 604 (nothing), and the four tax groups' lines 608..611. "Alte taxe"
    // is not one of the four.
    EXPECT_EQ(column(session.tableName(BalanceTable::Taxe), "IDDAT"), (Ids{605, 601, 606, 607}));
    // Out: 651 (SUMAC 0). A negative SUMAC stays.
    EXPECT_EQ(column(session.tableName(BalanceTable::Debite), "IDDEB"), (Ids{652, 650}));
}

// This uses the same taxpayer and date as the previous test, but the document selection keeps fee
// 602 (SUMA 5, REDUC 5) and debit 651 (SUMAC 0), both of which the balance session leaves out.
TEST_F(CommuneTest, DocumentBalanceTakesItsOwnSelection) {
    DocumentBalanceSession session(db());
    session.CalcDocumentBalance(
        6, documentBalanceOptions(taxpayer(6), settings(), false, {2012, 1, 15}));
    EXPECT_EQ(column(session.tableName(DocumentBalanceTable::ImpTmp), "IDRES"), (Ids{63, 61}));
    // A reduction keeps 602 in; 604 without any amount and the four groups' lines stay out.
    EXPECT_EQ(column(session.tableName(DocumentBalanceTable::ZaviraTmp), "IDDAT"),
              (Ids{605, 601, 602, 606, 607}));
    // Every extra debit, SUMAC 0 included.
    EXPECT_EQ(column(session.tableName(DocumentBalanceTable::DebTmp), "IDDEB"),
              (Ids{652, 651, 650}));
}

TEST_F(CommuneTest, ComputedRowsAreWrittenBackToTheTables) {
    BalanceSession session(db());
    // Taxpayer 1 on 1 October: group 11 is past 31 March, so it gets no reduction and owes 100
    // plus 8 in increases, 108; fee 101 owes 50 plus 30 arrears, 80; debit 201 owes 100 plus 20,
    // 120; the total is 308.
    const Money total = session.CalcOm(taxpayer(1), {2012, 10, 1}, settings());
    const std::string impozite = session.tableName(BalanceTable::Impozite);
    // 7 x 2 % on 50 from 31 March and 1 x 2 % on 50 from 30 September.
    EXPECT_EQ(column(impozite, "CUR1"), (Ids{100}));
    EXPECT_EQ(column(impozite, "RED1"), (Ids{0}));
    EXPECT_EQ(column(impozite, "MAJOR1"), (Ids{8}));
    EXPECT_EQ(column(impozite, "DEPLATA"), (Ids{108}));
    EXPECT_EQ(column(session.tableName(BalanceTable::Taxe), "DEPLATA"), (Ids{80}));
    // 10 months x 2 % from December 2011.
    EXPECT_EQ(column(session.tableName(BalanceTable::Debite), "MAJOR"), (Ids{20}));
    EXPECT_EQ(total, lei(108 + 80 + 120));
    // rows() hands back the computed rows as typed values: PENDATA comes back as a QDate and
    // DOCJUS exactly as the fixture wrote it.
    const BalanceRows rows = session.rows();
    ASSERT_EQ(rows.debite.size(), 1u);
    EXPECT_EQ(rows.debite[0].PENDATA, QDate(2011, 12, 1));
    EXPECT_EQ(rows.taxe[0].DOCJUS, "HCL 101/2011");
}

// The taxpayer's "Fara majorari" counts only while FARAMAJORARI is "DA"; the debits' increases
// never depend on it.
struct GateCase {
    const char* name;
    qint64 idgos;
    const char* faraMajorari;  // nullptr: not in the settings file
    // The expected MAJOR1 of the single group row after CalcOm; 8 + 15 is the 8 new increases on 1
    // October plus taxpayer 3's 15 recorded ones.
    std::int64_t major1;
    // The expected MAJOR1 in the document session's ImpTmp for the same taxpayer and date.
    std::int64_t documentMajor1;
};
// Lets googletest print a case by its name when a check fails.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class NoIncreaseGate : public CommuneTest, public testing::WithParamInterface<GateCase> {};

TEST_P(NoIncreaseGate, FollowsNotaxOnlyWhileTheSettingIsOn) {
    const GateCase& c = GetParam();
    // With nullptr the key is never written, so the case sees what settings() gives for a missing
    // key.
    if (c.faraMajorari) setServer("FARAMAJORARI", c.faraMajorari);
    const QDate date(2012, 10, 1);

    BalanceSession session(db());
    session.CalcOm(taxpayer(c.idgos), date, settings());
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "MAJOR1"), (Ids{c.major1}));

    DocumentBalanceSession document(db());
    document.CalcDocumentBalance(
        c.idgos, documentBalanceOptions(taxpayer(c.idgos), settings(), false, date));
    EXPECT_EQ(column(document.tableName(DocumentBalanceTable::ImpTmp), "MAJOR1"),
              (Ids{c.documentMajor1}));

    if (c.idgos == 3) {
        // 30 days x 0.1 % and 27 months x 2 % on 100, whatever the flag.
        EXPECT_EQ(column(session.tableName(BalanceTable::Debite), "MAJOR"), (Ids{57}));
        EXPECT_EQ(column(document.tableName(DocumentBalanceTable::DebTmp), "MAJOR"), (Ids{57}));
    }
}

// MAJOR1 drops to 0, recorded increases included, only when taxpayer 3's NOTAX "DA" meets the
// setting "DA"; with the setting missing or "NU" it stays 23. Taxpayer 1, whose NOTAX is "NU",
// keeps its 8 under "DA".
INSTANTIATE_TEST_SUITE_P(
    Table, NoIncreaseGate,
    testing::Values(GateCase{"NotaxWithoutTheSetting", 3, nullptr, 8 + 15, 8 + 15},
                    GateCase{"NotaxWithTheSettingOff", 3, "NU", 8 + 15, 8 + 15},
                    GateCase{"NotaxWithTheSettingOn", 3, "DA", 0, 0},
                    GateCase{"SettingOnWithoutNotax", 1, "DA", 8, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// A legal person's vehicle tax of 40 lei with a reduction of 4, on 20 March.
struct ReductionCase {
    const char* name;
    const char* reducereJuridice;
    const char* bonif50;
    // The expected RED1 on the vehicle-tax row 52; that row's CUR1 is then 40 less this amount.
    std::int64_t red1;
};
void PrintTo(const ReductionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReductionSettings : public CommuneTest, public testing::WithParamInterface<ReductionCase> {};

TEST_P(ReductionSettings, GrantTheReductionToALegalPersonUnderFiftyLei) {
    const ReductionCase& c = GetParam();
    if (c.reducereJuridice) setServer("REDUCERE_JURIDICE", c.reducereJuridice);
    if (c.bonif50) setServer("BONIF50", c.bonif50);
    BalanceSession session(db());
    session.CalcOm(taxpayer(5), {2012, 3, 20}, settings());
    // Taxpayer 5's first row, 51, is credit only and gets no reduction and no current part in any
    // case; the second row is the vehicle tax.
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "RED1"), (Ids{0, c.red1}));
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "CUR1"), (Ids{0, 40 - c.red1}));
}

// The reduction is granted only when both settings are on; the "Both" case writes " da " with
// spaces and in lower case, which still counts as on and gives RED1 4 and CUR1 36.
INSTANTIATE_TEST_SUITE_P(Table, ReductionSettings,
                         testing::Values(ReductionCase{"NeitherSetting", nullptr, nullptr, 0},
                                         ReductionCase{"LegalPersonsOnly", "DA", "NU", 0},
                                         ReductionCase{"UnderFiftyOnly", "NU", "DA", 0},
                                         ReductionCase{"Both", "DA", " da ", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys left out of the file read as off for the two reductions and as "NU" for faraMajorari; "
// da", with a leading space and in lower case, comes back as "DA".
TEST_F(CommuneTest, SettingsMissingFromTheFileCountAsNu) {
    const BalanceSettings none = settings();
    EXPECT_FALSE(none.bonif50);
    EXPECT_FALSE(none.reducereJuridice);
    EXPECT_EQ(none.faraMajorari, "NU");
    setServer("BONIF50", "DA");
    setServer("FARAMAJORARI", " da");
    const BalanceSettings some = settings();
    EXPECT_TRUE(some.bonif50);
    EXPECT_FALSE(some.reducereJuridice);
    EXPECT_EQ(some.faraMajorari, "DA");
}

// Each CalcOm rebuilds the tables. The 20 entered on fee 101 is gone after the recomputation for
// the next day. Taxpayer 2 has groups but no fees. With no taxpayer, the total is zero and the
// group table is empty.
TEST_F(CommuneTest, EveryRunStartsAfresh) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(1), {2012, 1, 15}, settings());
    ASSERT_TRUE(session.enterAmount(BalanceTable::Taxe, 101, lei(20)));
    EXPECT_EQ(column(session.tableName(BalanceTable::Taxe), "ACHITAT"), (Ids{20}));

    session.CalcOm(taxpayer(1), {2012, 1, 16}, settings());
    EXPECT_EQ(column(session.tableName(BalanceTable::Taxe), "ACHITAT"), (Ids{0}));

    session.CalcOm(taxpayer(2), {2012, 1, 16}, settings());
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "IDRES"), (Ids{21}));
    EXPECT_TRUE(column(session.tableName(BalanceTable::Taxe), "IDDAT").empty());

    EXPECT_EQ(session.CalcOm(std::nullopt, {2012, 1, 16}, settings()), Money());
    EXPECT_TRUE(column(session.tableName(BalanceTable::Impozite), "IDRES").empty());
}

// Two sessions on one connection get different table names and keep their rows apart; once both
// are destroyed, temp.sqlite_master lists nothing, so every temporary object they made has been
// dropped.
TEST_F(CommuneTest, SessionsKeepTheirTablesApartAndDropThemAtTheEnd) {
    std::string name;
    {
        BalanceSession first(db());
        BalanceSession second(db());
        first.CalcOm(taxpayer(1), {2012, 1, 15}, settings());
        second.CalcOm(taxpayer(2), {2012, 1, 15}, settings());
        name = first.tableName(BalanceTable::Impozite);
        EXPECT_NE(name, second.tableName(BalanceTable::Impozite));
        EXPECT_EQ(column(name, "IDRES"), (Ids{11}));
    }
    EXPECT_EQ(integer("SELECT COUNT(*) FROM temp.sqlite_master"), 0);
}

// The collection window's entry rules, applied when an amount is posted.
struct EntryCase {
    const char* name;
    BalanceTable table;
    std::int64_t entered;
    // The row's DEPLATA at the time of the entry.
    std::int64_t deplata;
    // The amount postedAmount is expected to keep.
    std::int64_t kept;
};
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryRules : public testing::TestWithParam<EntryCase> {};

// postedAmount is static and needs neither a database nor a session.
TEST_P(EntryRules, KeepWhatTheRowAllows) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(BalanceSession::postedAmount(c.table, lei(c.entered), lei(c.deplata)), lei(c.kept));
}

// Across the cases: a group or a debit keeps any positive entry, even one above DEPLATA, while a
// fee keeps at most its DEPLATA. A negative entry is kept only on a group in credit, never below
// that credit, or on a fee when it stays within DEPLATA. Any other negative entry becomes the
// whole DEPLATA.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryRules,
    testing::Values(
        // A negative amount on a group showing a debt becomes the whole DEPLATA.
        EntryCase{"GroupNegativeOnADebt", BalanceTable::Impozite, -20, 90, 90},
        EntryCase{"GroupTakesBackAtMostTheCredit", BalanceTable::Impozite, -50, -40, -40},
        EntryCase{"GroupTakesBackPartOfTheCredit", BalanceTable::Impozite, -30, -40, -30},
        EntryCase{"GroupOverpaid", BalanceTable::Impozite, 500, 90, 500},
        EntryCase{"FeeAtMostItsDeplata", BalanceTable::Taxe, 100, 80, 80},
        EntryCase{"FeeNegativeLargerThanDeplata", BalanceTable::Taxe, -100, 80, 80},
        EntryCase{"FeeNegativeWithinDeplata", BalanceTable::Taxe, -30, 80, -30},
        EntryCase{"DebitOverpaid", BalanceTable::Debite, 500, 102, 500},
        EntryCase{"DebitNegative", BalanceTable::Debite, -5, 102, 102}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommuneTest, EnteredAmountsArePostedOnTheirRow) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(1), {2012, 1, 15}, settings());
    // Fee 101 owes 80 on 15 January, so the 100 entered is kept as 80; the -5 on debit 201 becomes
    // its whole 102, which is 100 plus one month at 2 %.
    EXPECT_EQ(session.enterAmount(BalanceTable::Taxe, 101, lei(100)), lei(80));
    EXPECT_EQ(session.enterAmount(BalanceTable::Debite, 201, lei(-5)), lei(102));
    // An id that is not in the named table gives nullopt and posts nothing: 101 is not an IDRES,
    // and fee 102 was left out of Taxe as a main-group line.
    EXPECT_EQ(session.enterAmount(BalanceTable::Impozite, 101, lei(5)), std::nullopt);
    EXPECT_EQ(session.enterAmount(BalanceTable::Taxe, 102, lei(5)), std::nullopt);
    EXPECT_EQ(column(session.tableName(BalanceTable::Taxe), "ACHITAT"), (Ids{80}));
    EXPECT_EQ(column(session.tableName(BalanceTable::Debite), "ACHITAT"), (Ids{102}));
    EXPECT_EQ(column(session.tableName(BalanceTable::Impozite), "ACHITAT"), (Ids{0}));
}

TEST_F(CommuneTest, DistributionFillsItsFourTables) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(1), {2012, 3, 20}, settings());
    session.enterAmount(BalanceTable::Impozite, 11, lei(90));
    session.enterAmount(BalanceTable::Taxe, 101, lei(60));
    const PaymentDistribution d = session.distribute();
    EXPECT_EQ(d.kind, OperationKind::Receipt);
    const std::string lines = session.tableName(DistributionTable::ChitTmp);
    // The year paid by 31 March with its reduction; the fee's arrears before its current amount.
    EXPECT_EQ(column(lines, "CURENT"), (Ids{100, 30}));
    EXPECT_EQ(column(lines, "REDUCERE"), (Ids{10, 0}));
    EXPECT_EQ(column(lines, "RESTANTA"), (Ids{0, 30}));
    EXPECT_EQ(column(lines, "TOTAL"), (Ids{90, 60}));
    // What is left after the payment: group 11 has REST 0 with its reduction of 10; fee 101 keeps
    // 20 of its current 50 and no arrears; no debit was paid, so FDebit stays empty.
    EXPECT_EQ(column(session.tableName(DistributionTable::FinalTmp), "REST"), (Ids{0}));
    EXPECT_EQ(column(session.tableName(DistributionTable::FinalTmp), "REDUC"), (Ids{10}));
    EXPECT_EQ(column(session.tableName(DistributionTable::FTaxe), "SUMA"), (Ids{20}));
    EXPECT_EQ(column(session.tableName(DistributionTable::FTaxe), "REST"), (Ids{0}));
    EXPECT_TRUE(column(session.tableName(DistributionTable::FDebit), "SUMAC").empty());
    // The data tables are not touched.
    EXPECT_EQ(integer("SELECT REST FROM SoldCalc WHERE IDRES=11"), 100);
    EXPECT_EQ(integer("SELECT SUMA FROM Datorii WHERE IDDAT=101"), 50);
}

// The distribution computes at the date and with the no-increase flag of the last computation:
// 100 paid on 1 October on 15 recorded increases and a year of 100 unpaid.
TEST_F(CommuneTest, DistributionUsesTheFlagOfTheComputation) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(3), {2012, 10, 1}, settings());
    session.enterAmount(BalanceTable::Impozite, 31, lei(100));
    session.distribute();
    const std::string lines = session.tableName(DistributionTable::ChitTmp);
    // With the flag off, the 100 goes first to the 15 recorded increases, then to the first
    // instalment's 50 with its 7 in increases, and the last 28 to 27 of the second instalment with
    // its 1.
    EXPECT_EQ(column(lines, "MAJOREST"), (Ids{15, 0, 0}));
    EXPECT_EQ(column(lines, "CURENT"), (Ids{0, 50, 27}));
    EXPECT_EQ(column(lines, "MAJOR"), (Ids{0, 7, 1}));

    setServer("FARAMAJORARI", "DA");
    session.CalcOm(taxpayer(3), {2012, 10, 1}, settings());
    session.enterAmount(BalanceTable::Impozite, 31, lei(100));
    session.distribute();
    // Recorded increases are still paid; no new ones are charged.
    EXPECT_EQ(column(lines, "MAJOREST"), (Ids{15, 0, 0}));
    // With the flag on, the second instalment takes the 35 left after 15 and 50; lines still names
    // the same table, since the session keeps its table names across runs.
    EXPECT_EQ(column(lines, "CURENT"), (Ids{0, 50, 35}));
    EXPECT_EQ(column(lines, "MAJOR"), (Ids{0, 0, 0}));
}

TEST_F(CommuneTest, DistributionRefusesNothingAndANoteThatDoesNotClose) {
    BalanceSession session(db());
    session.CalcOm(taxpayer(1), {2012, 1, 15}, settings());
    // Returns the text of the app::Refusal that distribute throws, or an empty string when the
    // distribution goes through.
    auto refusal = [&] {
        try {
            session.distribute();
        } catch (const app::Refusal& r) {
            return r.text();
        }
        return QString();
    };
    EXPECT_EQ(refusal(), "Nu aveti nimic operat!");
    session.enterAmount(BalanceTable::Impozite, 11, lei(50));
    session.enterAmount(BalanceTable::Taxe, 101, lei(-30));
    // Entries of 50 on the group and -30 on the fee leave 20 and are refused; with the fee's entry
    // at -50 they leave nothing, and the distribution passes.
    EXPECT_EQ(refusal(), "Nota contabila nu se inchide cu 0!");
    session.enterAmount(BalanceTable::Taxe, 101, lei(-50));
    EXPECT_EQ(refusal(), QString());
}

TEST_F(CommuneTest, DocumentBalanceOptionsOnTheTables) {
    DocumentBalanceSession session(db());
    const QDate date(2012, 3, 20);
    // Natural person on 20 March: the reduction applies unless the option removes it; the fee
    // owes 50 + 30; the debit 100 bears 3 months x 2 %.
    EXPECT_EQ(session.CalcDocumentBalance(
                  1, documentBalanceOptions(taxpayer(1), settings(), false, date)),
              lei(90 + 80 + 106));
    const std::string groups = session.tableName(DocumentBalanceTable::ImpTmp);
    EXPECT_EQ(column(groups, "REDUC"), (Ids{10}));
    EXPECT_EQ(column(groups, "RED1"), (Ids{10}));
    // With the option set, the reduction is removed: REDUC 0 and CUR1 100, so the full 100 is due.
    // The groups table keeps its name across runs.
    EXPECT_EQ(
        session.CalcDocumentBalance(1, documentBalanceOptions(taxpayer(1), settings(), true, date)),
        lei(100 + 80 + 106));
    EXPECT_EQ(column(groups, "REDUC"), (Ids{0}));
    EXPECT_EQ(column(groups, "CUR1"), (Ids{100}));
    // A legal person never gets it here, whatever the settings.
    setServer("REDUCERE_JURIDICE", "DA");
    setServer("BONIF50", "DA");
    // DEPLATA is -40 for the credit row 51 and the full 40 for row 52, with RED1 0 on both rows.
    session.CalcDocumentBalance(5, documentBalanceOptions(taxpayer(5), settings(), false, date));
    EXPECT_EQ(column(groups, "RED1"), (Ids{0, 0}));
    EXPECT_EQ(column(groups, "DEPLATA"), (Ids{-40, 40}));
}

}  // namespace
}  // namespace zavira::collection
