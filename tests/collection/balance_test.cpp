/*
 * Checks computeBalances on rows built in memory, without a database. A tax-group, fee or debit
 * row goes in together with a calculation date, a natural-person flag, settings and a no-increase
 * flag. The computed columns and the returned total are then compared with expected figures.
 * Table-driven suites cover the group rules at chosen dates, how noIncreaseFor combines a
 * taxpayer's flag with the setting, and which debit categories bear increases. The last tests
 * cover fees, the grand total and the predicates that pick rows for the working tables.
 */
#include "collection/balance.h"

#include "figures.h"

#include <gtest/gtest.h>

namespace zavira::collection {
namespace {

// One group computation: the row, the date, the figures that expectFigures compares, and defaults
// of a natural person with no settings and increases charged.
struct GroupCase {
    const char* name;
    TaxGroupRow row;
    QDate date;
    GroupFigures expected;
    bool naturalPerson = true;
    BalanceSettings settings = {};
    bool noIncrease = false;
};

// An Impozit pe cladiri row with IDRES 1; arrears, credit, recorded increases and exemption keep
// their defaults until withArrears or exempt sets them.
TaxGroupRow group(qint64 suma, qint64 rest, qint64 reduc = 0) {
    return {.IDRES = 1,
            .GRUPA = QStringLiteral("Impozit pe cladiri"),
            .SUMA = lei(suma),
            .REST = lei(rest),
            .REDUC = lei(reduc)};
}

// Takes the row by value and returns the changed copy, so it nests with group() and exempt().
TaxGroupRow withArrears(TaxGroupRow row, qint64 dator, qint64 depoz = 0, qint64 major = 0) {
    row.DATOR = lei(dator);
    row.DEPOZ = lei(depoz);
    row.MAJOR = lei(major);
    return row;
}

// The Exempt cases set SCUTIRE to the whole SUMA on top of arrears and a reduction.
TaxGroupRow exempt(TaxGroupRow row, qint64 scutire) {
    row.SCUTIRE = lei(scutire);
    return row;
}

class TaxGroupBalance : public testing::TestWithParam<GroupCase> {};

TEST_P(TaxGroupBalance, ComputesTheGroupAtTheCalculationDate) {
    const GroupCase& c = GetParam();
    BalanceRows rows;
    rows.impozite.push_back(c.row);
    // ACHITAT is set beforehand so that the check below shows computeBalances clears it.
    rows.impozite.back().ACHITAT = lei(77);
    const Money total = computeBalances(rows, {.noIncrease = c.noIncrease,
                                               .calcDate = c.date,
                                               .naturalPerson = c.naturalPerson,
                                               .settings = c.settings});
    const TaxGroupRow& row = rows.impozite.front();
    expectFigures(row, c.expected);
    EXPECT_EQ(row.ACHITAT, Money());
    // With a single row, the total is that row's DEPLATA.
    EXPECT_EQ(total, row.DEPLATA);
}

// In these cases a 2 % step falls due on the 1st of each month. Arrears of 1000 bear 20 on 1
// February and 80 by 15 May. Arrears of 100 bear 4 by 31 March and 18 by 1 October. A group's
// first instalment of 50 bears 1 on 1 April and 7 by 1 October, and its second bears 1 by then.
INSTANTIATE_TEST_SUITE_P(
    Table, TaxGroupBalance,
    testing::Values(
        // Reduction up to 31 March, increases on the instalments after their due dates.
        GroupCase{"ReductionOnThirtyFirstOfMarch",
                  group(100, 100, 10),
                  {2012, 3, 31},
                  {90, 0, 10, 0, 90}},
        GroupCase{"FirstOfAprilChargesTheFirstInstalment",
                  group(100, 100, 10),
                  {2012, 4, 1},
                  {100, 0, 0, 1, 101}},
        GroupCase{"FirstOfOctoberChargesBothInstalments",
                  group(100, 100, 10),
                  {2012, 10, 1},
                  {100, 0, 0, 8, 108}},
        // 40 paid of 100 went to the first instalment: unpaid 10 + 50 (1 + 1 lei).
        GroupCase{
            "PaymentsCreditTheFirstInstalment", group(100, 60), {2012, 10, 1}, {60, 0, 0, 2, 62}},
        GroupCase{"FortyNineLeiIsOneInstalment", group(49, 49), {2012, 10, 1}, {49, 0, 0, 7, 56}},
        GroupCase{"FiftyLeiSplitsTwentyFiveAndTwentyFive",
                  group(50, 50),
                  {2012, 10, 1},
                  {50, 0, 0, 4, 54}},
        GroupCase{"FiftyOneLeiSplitsTwentyFiveAndTwentySix",
                  group(51, 51),
                  {2012, 10, 1},
                  {51, 0, 0, 5, 56}},
        // Arrears bear increases from 1 January.
        GroupCase{"ArrearsInJanuary",
                  withArrears(group(0, 0), 1000),
                  {2012, 1, 15},
                  {0, 1000, 0, 0, 1000}},
        GroupCase{"ArrearsInFebruary",
                  withArrears(group(0, 0), 1000),
                  {2012, 2, 1},
                  {0, 1000, 0, 20, 1020}},
        GroupCase{"ArrearsOnFifteenthOfMay",
                  withArrears(group(0, 0), 1000),
                  {2012, 5, 15},
                  {0, 1000, 0, 80, 1080}},
        GroupCase{"RecordedIncreasesAreAdded",
                  withArrears(group(0, 0), 100, 0, 15),
                  {2012, 5, 15},
                  {0, 100, 0, 23, 123}},
        GroupCase{"NoIncreaseDropsRecordedAndNewIncreases",
                  withArrears(group(0, 0), 100, 0, 15),
                  {2012, 5, 15},
                  {0, 100, 0, 0, 100},
                  true,
                  {},
                  true},
        // The credit nets against the arrears, then against the instalments' increase bases.
        GroupCase{"CreditWithoutArrears",
                  withArrears(group(100, 100), 0, 30),
                  {2012, 3, 31},
                  {100, -30, 0, 0, 70}},
        GroupCase{"CreditAgainstArrears",
                  withArrears(group(0, 0), 100, 30),
                  {2012, 5, 15},
                  {0, 70, 0, 6, 76}},
        GroupCase{"CreditLowersTheFirstInstalment",
                  withArrears(group(100, 100), 0, 30),
                  {2012, 10, 1},
                  {100, -30, 0, 4, 74}},
        GroupCase{"CreditBeyondTheFirstInstalmentLowersTheSecond",
                  withArrears(group(100, 100), 0, 80),
                  {2012, 10, 1},
                  {100, -80, 0, 0, 20}},
        // An exempt group owes no current part and no reduction; only its arrears bear.
        GroupCase{"ExemptBeforeApril",
                  exempt(withArrears(group(100, 100, 10), 100), 100),
                  {2012, 3, 31},
                  {0, 100, 0, 4, 104}},
        GroupCase{"ExemptInOctober",
                  exempt(withArrears(group(100, 100, 10), 100), 100),
                  {2012, 10, 1},
                  {0, 100, 0, 18, 118}},
        // Who gets the reduction.
        GroupCase{"LegalPersonWithoutTheSetting",
                  group(100, 100, 10),
                  {2012, 3, 31},
                  {100, 0, 0, 0, 100},
                  false},
        GroupCase{"LegalPersonWithTheSetting",
                  group(100, 100, 10),
                  {2012, 3, 31},
                  {90, 0, 10, 0, 90},
                  false,
                  {.reducereJuridice = true}},
        GroupCase{
            "UnderFiftyLeiWithoutTheSetting", group(40, 40, 4), {2012, 3, 31}, {40, 0, 0, 0, 40}},
        GroupCase{"UnderFiftyLeiWithTheSetting",
                  group(40, 40, 4),
                  {2012, 3, 31},
                  {36, 0, 4, 0, 36},
                  true,
                  {.bonif50 = true}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

struct NotaxCase {
    const char* notax;
    const char* setting;
    qint64 MAJOR1;
    qint64 DEPLATA;
};

class NotaxInTheBalance : public testing::TestWithParam<NotaxCase> {};

// noIncreaseFor turns the taxpayer's NOTAX and the setting into the flag that computeBalances
// takes.
TEST_P(NotaxInTheBalance, HidesIncreasesOnlyWhileTheFeatureIsOn) {
    const NotaxCase& c = GetParam();
    BalanceRows rows;
    rows.impozite.push_back(withArrears(group(100, 100), 100, 0, 15));
    // Every case computes on 15 May with the same row: 100 current, 100 arrears and 15 recorded
    // increases.
    computeBalances(rows, {.noIncrease = noIncreaseFor(QString::fromLatin1(c.notax),
                                                       QString::fromLatin1(c.setting)),
                           .calcDate = {2012, 5, 15}});
    // Arrears 100 bear 4 x 2 lei, the first instalment 2 x 1 leu, plus 15 recorded.
    EXPECT_EQ(rows.impozite[0].MAJOR1, lei(c.MAJOR1));
    EXPECT_EQ(rows.impozite[0].DEPLATA, lei(c.DEPLATA));
}

// Of the four pairings, only NOTAX "DA" with the setting "DA" sets noIncrease: MAJOR1 is 0 and
// DEPLATA 200, the 100 current plus the 100 arrears. The other three pairings charge 25.
INSTANTIATE_TEST_SUITE_P(Table, NotaxInTheBalance,
                         testing::Values(NotaxCase{"DA", "DA", 0, 200},
                                         NotaxCase{"DA", "NU", 25, 225},
                                         NotaxCase{"NU", "DA", 25, 225},
                                         NotaxCase{"NU", "NU", 25, 225}));

struct DebitCase {
    const char* categ;
    qint64 sumac;
    QDate pendata;
    bool noIncrease;
    qint64 MAJOR;
};

class DebitBalance : public testing::TestWithParam<DebitCase> {};

TEST_P(DebitBalance, OnlyPurchasesAndIncreasesBearWhateverTheTaxpayersFlag) {
    const DebitCase& c = GetParam();
    BalanceRows rows;
    rows.debite.push_back({.IDDEB = 7,
                           .CATEG = QString::fromLatin1(c.categ),
                           .PENDATA = c.pendata,
                           .SUMAINI = lei(c.sumac),
                           .SUMAC = lei(c.sumac)});
    const Money total =
        computeBalances(rows, {.noIncrease = c.noIncrease, .calcDate = {2012, 3, 15}});
    EXPECT_EQ(rows.debite[0].MAJOR, lei(c.MAJOR));
    EXPECT_EQ(rows.debite[0].DEPLATA, lei(c.sumac + c.MAJOR));
    EXPECT_EQ(total, lei(c.sumac + c.MAJOR));
}

// Only Cumparare and Majorare bear increases, and noIncrease does not change them. Nothing runs
// while PENDATA is on or after the 15 March calculation date, and a debit from 1 February bears
// one 2 % step, 2 on 100. A negative SUMAC adds to the total as it stands.
INSTANTIATE_TEST_SUITE_P(
    Table, DebitBalance,
    testing::Values(DebitCase{"Cumparare", 100, {2010, 6, 1}, false, 43},  // 30 days + 20 months
                    DebitCase{"Cumparare", 100, {2010, 6, 1}, true, 43},
                    DebitCase{"Majorare", 100, {2010, 6, 1}, false, 43},
                    DebitCase{"Taxa", 100, {2010, 6, 1}, false, 0},
                    DebitCase{"Vanzare", -100, {2010, 6, 1}, false, 0},
                    DebitCase{"Reducere", 100, {2010, 6, 1}, false, 0},
                    DebitCase{"Cumparare", 100, {2012, 3, 16}, false, 0},  // not yet running
                    DebitCase{"Cumparare", 100, {2012, 3, 15}, false, 0},
                    DebitCase{"Cumparare", 100, {2012, 2, 1}, false, 2}));

// DEPLATA is the 50 current plus the 30 arrears less the 5 reduction, 75; a DINDATA in 2011 and a
// date at the end of 2012 still add no increase.
TEST(Balance, FeesOweArrearsPlusCurrentLessReductionWithoutIncreases) {
    BalanceRows rows;
    rows.taxe.push_back({.IDDAT = 3,
                         .GRUPA = QStringLiteral("Taxa pe pasune"),
                         .SUMA = lei(50),
                         .DINDATA = {2011, 1, 1},
                         .REST = lei(30),
                         .REDUC = lei(5)});
    const Money total = computeBalances(rows, {.calcDate = {2012, 12, 31}});
    EXPECT_EQ(rows.taxe[0].CUR1, lei(50));
    EXPECT_EQ(rows.taxe[0].REST1, lei(30));
    EXPECT_EQ(rows.taxe[0].DEPLATA, lei(75));
    EXPECT_EQ(total, lei(75));
}

TEST(Balance, GrandTotalAddsEveryRowOfTheThreeTables) {
    BalanceRows rows;
    rows.impozite.push_back(group(100, 100, 10));              // 101 on 1 April
    rows.impozite.push_back(withArrears(group(0, 0), 0, 40));  // -40
    rows.taxe.push_back({.SUMA = lei(50), .REST = lei(30)});   // 80
    rows.debite.push_back(
        {.CATEG = QStringLiteral("Cumparare"), .PENDATA = {2012, 2, 1}, .SUMAC = lei(100)});  // 104
    // The Cumparare debit from 1 February bears two 2 % steps by 1 April, hence 104; with no rows
    // at all the total is zero Money.
    EXPECT_EQ(computeBalances(rows, {.calcDate = {2012, 4, 1}}), lei(101 - 40 + 80 + 104));

    BalanceRows none;
    EXPECT_EQ(computeBalances(none, {.calcDate = {2012, 4, 1}}), Money());
}

// As these cases show, a fee with SUMA or REST is kept, negatives included, but not when its
// reduction brings it to nothing (10 + 5 - 15) or when it is in a main tax group. A debit with
// SUMAC 0 is left out whatever SUMAINI was. There are four main groups, and Alte taxe is not one
// of them.
TEST(Balance, WorkingTablesLeaveOutSettledFeesAndDebitsAndTheTaxGroups) {
    EXPECT_TRUE(belongsInTaxe({.GRUPA = QStringLiteral("Iluminat"), .SUMA = lei(10)}));
    EXPECT_TRUE(belongsInTaxe({.GRUPA = QStringLiteral("Iluminat"), .REST = lei(-10)}));
    EXPECT_FALSE(belongsInTaxe(
        {.GRUPA = QStringLiteral("Iluminat"), .SUMA = lei(10), .REST = lei(5), .REDUC = lei(15)}));
    EXPECT_FALSE(belongsInTaxe({.GRUPA = QStringLiteral("Impozit pe cladiri"), .SUMA = lei(10)}));
    EXPECT_TRUE(belongsInDebite({.SUMAC = lei(-5)}));
    EXPECT_FALSE(belongsInDebite({.SUMAINI = lei(100), .SUMAC = lei(0)}));
    EXPECT_EQ(mainTaxGroups().size(), 4);
    EXPECT_TRUE(isMainTaxGroup(QStringLiteral("Impozit pe mijloace de transport")));
    EXPECT_FALSE(isMainTaxGroup(QStringLiteral("Alte taxe")));
}

}  // namespace
}  // namespace zavira::collection
