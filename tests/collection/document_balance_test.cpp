/*
 * Exercises CalcDocumentBalance, which fills the computed columns of the rows it is given in place
 * and returns their total, along with belongsInDocumentTaxe. The main-group cases run as one
 * parameterised table. group() builds a single impozite row, on() and with() build the options,
 * and the test reads that same row back after the call. Separate tests cover the other taxes, the
 * extra debits under the noIncreases option, the previous-year take-over with its own FiscalDates
 * and increaseCategories, and the total across all three tables.
 */
#include "collection/document_balance.h"

#include "figures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zavira::collection {
namespace {

// Builds one main-group row with a fixed IDRES and GRUPA from whole-lei figures, and the trailing
// amounts default to 0 so each case names only what it needs. The argument order differs from the
// row: scutire comes last, after depoz and major, although SCUTIRE precedes DATOR in the row.
DocumentTaxGroupRow group(qint64 suma, qint64 rest, qint64 reduc = 0, qint64 dator = 0,
                          qint64 depoz = 0, qint64 major = 0, qint64 scutire = 0) {
    return {.IDRES = 4,
            .GRUPA = QStringLiteral("Impozit pe teren intravilan"),
            .SUMA = lei(suma),
            .REST = lei(rest),
            .REDUC = lei(reduc),
            .SCUTIRE = lei(scutire),
            .DATOR = lei(dator),
            .DEPOZ = lei(depoz),
            .MAJOR = lei(major)};
}

// One row of the main-group table: name becomes the test name through the lambda passed to the
// instantiation, and expected holds the whole-lei values of the computed columns.
struct GroupCase {
    const char* name;
    DocumentTaxGroupRow row;
    DocumentBalanceOptions options;
    GroupFigures expected;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.name;
}

// Options for a plain run on a given date with noReduction false; every other field keeps its
// default.
DocumentBalanceOptions on(QDate date) {
    return {.noReduction = false, .date = date};
}

// Overrides three flags of a base option set in the order natural, noReduction, noIncreases, so
// with(on(kMarch), true, true, false) is a natural person who gets no reduction.
DocumentBalanceOptions with(DocumentBalanceOptions options, bool natural, bool noReduction,
                            bool noIncreases) {
    options.naturalPerson = natural;
    options.noReduction = noReduction;
    options.noIncreases = noIncreases;
    return options;
}

class DocumentMainGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(DocumentMainGroup, ComputesTheGroupWithTheCallersOptions) {
    const GroupCase& c = GetParam();
    DocumentBalanceRows rows;
    rows.impozite.push_back(c.row);
    const Money total = CalcDocumentBalance(rows, c.options);
    const DocumentTaxGroupRow& row = rows.impozite[0];
    expectFigures(row, c.expected);
    EXPECT_EQ(total, row.DEPLATA);
}

// kMarch falls before the 31 March due date named in the cases, so a reduction can apply and
// nothing bears increases; kOctober falls after both instalment dates.
const QDate kMarch(2012, 3, 20);
const QDate kOctober(2012, 10, 1);

// Worked cases: PaymentsCoverTheFirstInstalmentFirst leaves 10 lei of the first half and 50 of the
// second, 10 x 7 x 2 % = 1.4 plus 50 x 2 % = 1, which rounds to 2. ArrearsAndCarriedIncreases adds
// 1000 x 4 months x 2 % = 80 to the carried MAJOR of 15 for 95. AdvanceLowersTheFirstInstalment
// takes the 30 lei off the first half: 20 x 7 x 2 % = 2.8 plus 1 rounds to 4, and DEPLATA is 100 -
// 30 + 4 = 74. ExemptShowsOnlyItsArrears owes only DATOR, with 100 x 9 months x 2 % = 18.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentMainGroup,
    testing::Values(
        // 49 lei fall on 31 March whole (7 x 2 % = 6.86); 50 lei split 25 from 31 March
        // (3.5 -> 4) and 25 from 30 September (0.5 -> 0).
        GroupCase{"FortyNineLeiInOctober", group(49, 49), on(kOctober), {49, 0, 0, 7, 56}},
        GroupCase{"FiftyLeiInOctober", group(50, 50), on(kOctober), {50, 0, 0, 4, 54}},
        GroupCase{"PaymentsCoverTheFirstInstalmentFirst",
                  group(100, 60),
                  on(kOctober),
                  {60, 0, 0, 2, 62}},
        GroupCase{"ReductionByMarch", group(100, 100, 10), on(kMarch), {90, 0, 10, 0, 90}},
        GroupCase{"NoReductionOption",
                  group(100, 100, 10),
                  with(on(kMarch), true, true, false),
                  {100, 0, 0, 0, 100}},
        // The legal-person and under-50-lei settings of the collection window do not apply.
        GroupCase{"LegalPersonNeverGetsIt",
                  group(100, 100, 10),
                  with(on(kMarch), false, false, false),
                  {100, 0, 0, 0, 100}},
        GroupCase{"UnderFiftyLeiGetsIt", group(40, 40, 4), on(kMarch), {36, 0, 4, 0, 36}},
        GroupCase{"ArrearsAndCarriedIncreases",
                  group(0, 0, 0, 1000, 0, 15),
                  on({2012, 5, 15}),
                  {0, 1000, 0, 95, 1095}},
        GroupCase{"NoIncreasesOption",
                  group(100, 100, 0, 1000, 0, 15),
                  with(on(kOctober), true, false, true),
                  {100, 1000, 0, 0, 1100}},
        // An advance larger than the arrears shows as negative arrears and lowers the bases.
        GroupCase{"AdvanceLowersTheFirstInstalment",
                  group(100, 100, 0, 0, 30),
                  on(kOctober),
                  {100, -30, 0, 4, 74}},
        GroupCase{"AdvanceBeyondTheYear",
                  group(100, 100, 0, 0, 150),
                  on(kOctober),
                  {100, -150, 0, 0, -50}},
        GroupCase{"ExemptShowsOnlyItsArrears",
                  group(100, 100, 10, 100, 0, 0, 100),
                  on(kOctober),
                  {0, 100, 0, 18, 118}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// For a taxe row, CUR1 is SUMA less REDUC (50 - 5 = 45), REST1 is REST, and DEPLATA is their sum,
// 75.
TEST(DocumentBalance, OtherTaxesOweArrearsAndTheCurrentAmountLessItsReduction) {
    DocumentBalanceRows rows;
    rows.taxe.push_back(
        {.GRUPA = QStringLiteral("Paza"), .SUMA = lei(50), .REST = lei(30), .REDUC = lei(5)});
    // The no-reduction option concerns the main groups only.
    const Money total = CalcDocumentBalance(rows, {.noReduction = true, .date = kOctober});
    EXPECT_EQ(rows.taxe[0].CUR1, lei(45));
    EXPECT_EQ(rows.taxe[0].REST1, lei(30));
    EXPECT_EQ(rows.taxe[0].DEPLATA, lei(75));
    EXPECT_EQ(total, lei(75));

    // A taxe row is listed only when it carries something: a positive REST or REDUC is enough, but
    // a negative REDUC alone or an empty row is not. A row with GRUPA Impozit pe cladiri stays out
    // even with a SUMA.
    EXPECT_TRUE(belongsInDocumentTaxe({.GRUPA = QStringLiteral("Paza"), .REST = lei(1)}));
    EXPECT_TRUE(belongsInDocumentTaxe({.GRUPA = QStringLiteral("Paza"), .REDUC = lei(1)}));
    EXPECT_FALSE(belongsInDocumentTaxe({.GRUPA = QStringLiteral("Paza"), .REDUC = lei(-1)}));
    EXPECT_FALSE(belongsInDocumentTaxe({.GRUPA = QStringLiteral("Paza")}));
    EXPECT_FALSE(
        belongsInDocumentTaxe({.GRUPA = QStringLiteral("Impozit pe cladiri"), .SUMA = lei(9)}));
}

struct ExtraDebitCase {
    const char* categ;
    qint64 sumac;
    QDate pendata;
    qint64 MAJOR;
};

void PrintTo(const ExtraDebitCase& c, std::ostream* out) {
    *out << c.categ << ' ' << c.sumac;
}

class DocumentExtraDebit : public testing::TestWithParam<ExtraDebitCase> {};

// The options turn noIncreases on, yet debits of the increase-bearing categories still get MAJOR;
// DEPLATA and the total are SUMAC plus MAJOR.
TEST_P(DocumentExtraDebit, BearsIncreasesWhateverTheNoIncreasesOption) {
    const ExtraDebitCase& c = GetParam();
    DocumentBalanceRows rows;
    rows.debite.push_back(
        {.CATEG = QString::fromLatin1(c.categ), .PENDATA = c.pendata, .SUMAC = lei(c.sumac)});
    const Money total = CalcDocumentBalance(rows, {.noIncreases = true, .date = {2012, 3, 15}});
    EXPECT_EQ(rows.debite[0].MAJOR, lei(c.MAJOR));
    EXPECT_EQ(rows.debite[0].DEPLATA, lei(c.sumac + c.MAJOR));
    EXPECT_EQ(total, lei(c.sumac + c.MAJOR));
}

// With the default options, Cumparare and Majorare bear increases and Taxa does not. The 43 lei
// are 30 days x 0.1 % = 3 before 1 July 2010 plus 20 months x 2 % = 40 after it. A negative or
// zero SUMAC, or a PENDATA equal to the date, bears nothing.
INSTANTIATE_TEST_SUITE_P(Table, DocumentExtraDebit,
                         testing::Values(ExtraDebitCase{"Cumparare", 100, {2010, 6, 1}, 43},
                                         ExtraDebitCase{"Majorare", 100, {2010, 6, 1}, 43},
                                         ExtraDebitCase{"Taxa", 100, {2010, 6, 1}, 0},
                                         ExtraDebitCase{"Vanzare", -100, {2010, 6, 1}, 0},
                                         ExtraDebitCase{"Cumparare", 0, {2010, 6, 1}, 0},
                                         ExtraDebitCase{"Cumparare", 100, {2012, 3, 15}, 0}));

TEST(DocumentBalance, PreviousYearAtItsLastDayWithItsOwnDatesAndDebitKinds) {
    // The new-year take-over: 31 December 2011, the 2011 due dates, "Taxa" debits bearing too.
    DocumentBalanceRows rows;
    // DATOR is 200 and the REDUC of 10 no longer applies at year end, so DEPLATA is 100 + 200 + 56
    // = 356.
    rows.impozite.push_back(group(100, 100, 10, 200));
    rows.debite.push_back(
        {.CATEG = QStringLiteral("Taxa"), .PENDATA = {2011, 6, 1}, .SUMAC = lei(100)});
    // Adds Taxa to the categories that bear increases, so the extra debit below gets MAJOR
    // although the default options leave Taxa alone.
    DocumentBalanceOptions options{
        .date = {2011, 12, 31},
        .dates = FiscalDates::ofYear(2011),
        .increaseCategories = {QStringLiteral("Cumparare"), QStringLiteral("Taxa")}};
    const Money total = CalcDocumentBalance(rows, options);
    // Arrears 200 x 11 months = 44; 50 x 9 months = 9; 50 x 3 months = 3; no reduction.
    EXPECT_EQ(rows.impozite[0].MAJOR1, lei(56));
    EXPECT_EQ(rows.impozite[0].RED1, Money());
    EXPECT_EQ(rows.impozite[0].DEPLATA, lei(356));
    EXPECT_EQ(rows.debite[0].MAJOR, lei(12));  // 6 months x 2 % on 100
    // The debit adds its 100 lei plus 12 of increases.
    EXPECT_EQ(total, lei(356 + 112));
}

// The advance-only row yields DEPLATA -500, the 100-lei row in October yields 100 + 7 + 1 = 108,
// and the taxe row adds its SUMA of 20. With no rows at all, the total is a zero Money.
TEST(DocumentBalance, TotalAddsTheThreeTablesAndIsNotPositiveForACreditOnly) {
    DocumentBalanceRows rows;
    rows.impozite.push_back(group(0, 0, 0, 0, 500));
    rows.impozite.push_back(group(100, 100));
    rows.taxe.push_back({.SUMA = lei(20)});
    EXPECT_EQ(CalcDocumentBalance(rows, on(kOctober)), lei(-500 + 108 + 20));

    DocumentBalanceRows none;
    EXPECT_EQ(CalcDocumentBalance(none, on(kOctober)), Money());
}

}  // namespace
}  // namespace zavira::collection
