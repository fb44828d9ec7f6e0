/*
 * Checks three balance helpers. CalcMajorari turns an amount overdue since a due date into
 * whole-lei increases at a calculation date, and noIncreaseFor combines a taxpayer's NOTAX value
 * with a setting. unpaidInstalments splits a yearly SUMA into two instalments and charges what was
 * paid, SUMA - REST, to the first one. Each helper runs as a parameterised table whose rows print
 * by name or inputs.
 */
#include "collection/majorari.h"
#include "collection/balance_rules.h"

#include "figures.h"

#include <gtest/gtest.h>

namespace zavira::collection {
namespace {

// One CalcMajorari call: the flag, the due and calculation dates, the amount and the expected
// increase, all amounts in whole lei.
struct IncreaseCase {
    const char* name;
    bool noIncrease;
    QDate due;
    QDate calc;
    qint64 amount;
    qint64 expected;
};

class CalcMajorariTable : public testing::TestWithParam<IncreaseCase> {};

TEST_P(CalcMajorariTable, GivesTheIncreaseInWholeLei) {
    const IncreaseCase& c = GetParam();
    EXPECT_EQ(CalcMajorari(c.noIncrease, c.due, c.calc, lei(c.amount)), lei(c.expected));
}

// Traced values: 1000 lei from 1 January to 15 May counts 4 months, 1000 x 8 % = 80. In
// DayAndMonthPartsMakeAHalf, 10 lei bear 30 days x 0.1 % = 0.3 plus 1 month x 2 % = 0.2, a total
// of 0.5 that goes to the even leu, 0. JustOverAHalf gives 26 x 2 % = 0.52, which rounds to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CalcMajorariTable,
    testing::Values(
        // Arrears of 1000 lei from 1 January: nothing in January, 2 % a calendar month after.
        IncreaseCase{"ArrearsInJanuary", false, {2012, 1, 1}, {2012, 1, 31}, 1000, 0},
        IncreaseCase{"ArrearsFirstOfFebruary", false, {2012, 1, 1}, {2012, 2, 1}, 1000, 20},
        IncreaseCase{"ArrearsFifteenthOfMay", false, {2012, 1, 1}, {2012, 5, 15}, 1000, 80},
        // A debt due on 31 March bears one month on 1 April and still one on 30 April.
        IncreaseCase{"FirstOfApril", false, {2012, 3, 31}, {2012, 4, 1}, 50, 1},
        IncreaseCase{"EndOfApril", false, {2012, 3, 31}, {2012, 4, 30}, 50, 1},
        IncreaseCase{"FirstOfOctober", false, {2012, 3, 31}, {2012, 10, 1}, 50, 7},
        // Before 1 July 2010 by the day (0.1 %), then by the month: 30 days + 20 months.
        IncreaseCase{"DaysThenMonths", false, {2010, 6, 1}, {2012, 3, 15}, 100, 43},
        IncreaseCase{"DueOnThePivot", false, {2010, 7, 1}, {2010, 8, 1}, 100, 2},
        // Ties of the whole-lei rounding go to the even leu, also across the two parts.
        IncreaseCase{"HalfRoundsDown", false, {2012, 1, 1}, {2012, 2, 1}, 25, 0},
        IncreaseCase{"OneAndAHalfRoundsUp", false, {2012, 1, 1}, {2012, 2, 1}, 75, 2},
        IncreaseCase{"TwoAndAHalfRoundsDown", false, {2012, 1, 1}, {2012, 2, 1}, 125, 2},
        IncreaseCase{"DayAndMonthPartsMakeAHalf", false, {2010, 6, 1}, {2010, 8, 1}, 10, 0},
        IncreaseCase{"JustOverAHalf", false, {2012, 1, 1}, {2012, 2, 1}, 26, 1},
        // Nothing is due.
        IncreaseCase{"NoIncreaseFlag", true, {2012, 1, 1}, {2012, 5, 15}, 1000, 0},
        IncreaseCase{"OnTheDueDate", false, {2012, 3, 31}, {2012, 3, 31}, 1000, 0},
        IncreaseCase{"BeforeTheDueDate", false, {2012, 3, 31}, {2012, 1, 15}, 1000, 0},
        IncreaseCase{"ZeroAmount", false, {2012, 1, 1}, {2012, 5, 15}, 0, 0},
        IncreaseCase{"NegativeAmount", false, {2012, 1, 1}, {2012, 5, 15}, -1000, 0},
        IncreaseCase{"BlankDueDate", false, QDate(), {2012, 5, 15}, 1000, 0}),
    [](const testing::TestParamInfo<IncreaseCase>& info) { return info.param.name; });

TEST(CalcMajorari, RoundsToFourDecimalsBeforeRoundingToWholeLei) {
    // 500.05 lei for one day: 0.50005 is first kept as 0.5000 (tie to even), which then rounds
    // to 0 lei; rounded straight to whole lei it would have been 1.
    EXPECT_EQ(CalcMajorari(false, {2010, 6, 30}, {2010, 7, 1}, *Money::fromText(u"500.05")),
              Money());
    // The 11 days run up to 1 July 2010, and the single day after it adds no month, so 50 x 11 x
    // 0.1 % = 0.55 rounds to 1.
    EXPECT_EQ(CalcMajorari(false, {2010, 6, 20}, {2010, 7, 2}, lei(50)), lei(1));  // 11 days: 0.55
}

struct NoIncreaseCase {
    const char* notax;
    const char* setting;
    bool expected;
};

class NoIncreaseFor : public testing::TestWithParam<NoIncreaseCase> {};

// noIncreaseFor is true only when both NOTAX and the setting say DA. The table shows that
// surrounding blanks and letter case are ignored, and that a blank on either side gives false.
TEST_P(NoIncreaseFor, CountsTheTaxpayersFlagOnlyWhileTheFeatureIsOn) {
    const NoIncreaseCase& c = GetParam();
    EXPECT_EQ(noIncreaseFor(QString::fromLatin1(c.notax), QString::fromLatin1(c.setting)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoIncreaseFor,
    testing::Values(NoIncreaseCase{"DA", "DA", true}, NoIncreaseCase{"DA", "NU", false},
                    NoIncreaseCase{"DA", "", false}, NoIncreaseCase{"NU", "DA", false},
                    NoIncreaseCase{"", "DA", false}, NoIncreaseCase{"DA ", " da", true}));

struct InstalmentCase {
    qint64 suma;
    qint64 rest;
    qint64 unpaid1;
    qint64 unpaid2;
};

class UnpaidInstalments : public testing::TestWithParam<InstalmentCase> {};

// Below 50 lei, SUMA stays one instalment; from 50 lei it splits with the odd leu on the second
// (51 -> 25 + 26). The paid part SUMA - REST comes off the first instalment before the second: 100
// with REST 60 has 40 paid, leaving 10 and 50, while 51 with REST 27 has 24 paid, leaving 1 and
// 26.
TEST_P(UnpaidInstalments, SplitFromFiftyLeiWithTheRestOnTheSecondFirst) {
    const InstalmentCase& c = GetParam();
    const Instalments unpaid = unpaidInstalments(lei(c.suma), lei(c.rest));
    EXPECT_EQ(unpaid.unpaid1, lei(c.unpaid1)) << c.suma << " " << c.rest;
    EXPECT_EQ(unpaid.unpaid2, lei(c.unpaid2)) << c.suma << " " << c.rest;
}

INSTANTIATE_TEST_SUITE_P(Table, UnpaidInstalments,
                         testing::Values(InstalmentCase{49, 49, 49, 0},   // one instalment
                                         InstalmentCase{50, 50, 25, 25},  // 25 + 25
                                         InstalmentCase{51, 51, 25, 26},  // 25 + 26
                                         InstalmentCase{51, 26, 0, 26},
                                         InstalmentCase{51, 27, 1, 26},
                                         InstalmentCase{100, 60, 10, 50},  // 40 paid
                                         InstalmentCase{100, 50, 0, 50},
                                         InstalmentCase{100, 0, 0, 0}));

}  // namespace
}  // namespace zavira::collection
