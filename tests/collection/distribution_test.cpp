/*
 * Tests the payment distribution: each case builds BalanceRows, runs computeBalances at a
 * calculation date, sets the entered ACHITAT amounts, then calls distributePayment and checks the
 * receipt lines and the new balances of tax groups, fees and debits. Parameterized tables cover
 * arrears, the current year, credit, fees and debits. Smaller tests pin down operationKindFor,
 * enteredAmounts, lineMark and lineDocument. A seeded generator then sends thousands of random
 * taxpayers through the same sequence of calls and checks properties that hold whatever the
 * inputs. Every test calls computeBalances before it sets ACHITAT and calls distributePayment, as
 * the window shows balances before a cashier types amounts.
 */
#include "collection/distribution.h"

#include "figures.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <tuple>

namespace zavira::collection {
namespace {

// The six amounts of a receipt line, in whole lei.
struct Amounts {
    // Plain integers let table cases use designated initializers. A field a case leaves out
    // defaults to zero, so each expected line names only its nonzero amounts.
    qint64 RESTANTA = 0;
    qint64 MAJOREST = 0;
    qint64 DEPOZIT = 0;
    qint64 CURENT = 0;
    qint64 MAJOR = 0;
    qint64 REDUCERE = 0;
    // The defaulted equality compares all six fields, so a line that moves a leu from one field to
    // another fails even when its total still matches.
    friend bool operator==(const Amounts&, const Amounts&) = default;
    // gtest uses this to print both sides of a failed comparison field by field.
    friend std::ostream& operator<<(std::ostream& out, const Amounts& a) {
        return out << "{RESTANTA " << a.RESTANTA << ", MAJOREST " << a.MAJOREST << ", DEPOZIT "
                   << a.DEPOZIT << ", CURENT " << a.CURENT << ", MAJOR " << a.MAJOR << ", REDUCERE "
                   << a.REDUCERE << "}";
    }
};

// Converts each line with toLei, keeping the order of the lines, so a table can compare the whole
// list at once. TOTAL and the descriptive fields are left out here and checked separately by the
// tests.
std::vector<Amounts> amountsOf(const std::vector<ReceiptLine>& lines) {
    std::vector<Amounts> result;
    for (const ReceiptLine& line : lines)
        result.push_back({line.RESTANTA.toLei(), line.MAJOREST.toLei(), line.DEPOZIT.toLei(),
                          line.CURENT.toLei(), line.MAJOR.toLei(), line.REDUCERE.toLei()});
    return result;
}

// Arguments are, in order, SUMA, REST, REDUC, DATOR, DEPOZ and MAJOR in whole lei, each defaulting
// to zero; IDRES and GRUPA are fixed. For example group(100, 100, 10, 300) is a year of 100 still
// owed, with a reduction of 10 and arrears of 300.
TaxGroupRow group(qint64 suma, qint64 rest, qint64 reduc = 0, qint64 dator = 0, qint64 depoz = 0,
                  qint64 major = 0) {
    return {.IDRES = 11,
            .GRUPA = QStringLiteral("Impozit pe cladiri"),
            .SUMA = lei(suma),
            .REST = lei(rest),
            .REDUC = lei(reduc),
            .DATOR = lei(dator),
            .DEPOZ = lei(depoz),
            .MAJOR = lei(major)};
}

// The row computed at the date as the collection window shows it, then paid.
Distribution payGroup(const TaxGroupRow& row, QDate date, qint64 amount,
                      OperationKind kind = OperationKind::Receipt, bool noIncrease = false) {
    // The same noIncrease and date reach both calls, so the distribution works on the balances
    // exactly as they were computed.
    BalanceRows rows;
    rows.impozite.push_back(row);
    computeBalances(rows, {.noIncrease = noIncrease, .calcDate = date});
    // The amount is set only after computeBalances, as a cashier types it after the window has
    // shown the balances.
    rows.impozite[0].ACHITAT = lei(amount);
    return distributePayment(rows, {.kind = kind, .noIncrease = noIncrease, .calcDate = date});
}

// The expected balance after paying, in the order REST, REDUC, DATOR, DEPOZ, MAJOR. It has no SUMA
// because the test checks that SUMA is left as it was. For example {0, 10, 0, 10, 0} means nothing
// left of the year, REDUC 10 and a credit of 10.
struct NewGroup {
    qint64 REST;
    qint64 REDUC;
    qint64 DATOR;
    qint64 DEPOZ;
    qint64 MAJOR;
};

// One table case. lines are the expected receipt lines in their order, and after is the expected
// balance. kind and noIncrease default to a receipt with increases, so most cases leave them out.
struct GroupPayment {
    const char* name;
    TaxGroupRow row;
    QDate date;
    qint64 amount;
    std::vector<Amounts> lines;
    NewGroup after;
    OperationKind kind = OperationKind::Receipt;
    bool noIncrease = false;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const GroupPayment& c, std::ostream* out) {
    *out << c.name;
}

class TaxGroupPayment : public testing::TestWithParam<GroupPayment> {};

// Besides the amounts, every tax-group line must carry the row's GRUPA, an empty DENUM, the TIP
// and DOCJUS of the operation kind and the row's IDRES as sourceId.
TEST_P(TaxGroupPayment, GivesTheLinesAndTheNewBalance) {
    const GroupPayment& c = GetParam();
    const Distribution result = payGroup(c.row, c.date, c.amount, c.kind, c.noIncrease);
    EXPECT_EQ(amountsOf(result.lines), c.lines);
    Money total;
    for (const ReceiptLine& line : result.lines) {
        EXPECT_EQ(line.GRUPA, c.row.GRUPA);
        EXPECT_EQ(line.DENUM, QString());
        EXPECT_EQ(line.TIP, lineMark(c.kind));
        EXPECT_EQ(line.DOCJUS, lineDocument(c.kind));
        EXPECT_EQ(line.sourceId, c.row.IDRES);
        total += line.TOTAL;
    }
    // Cases with no lines skip the total check: a credit that pays on its own has amount 0, and
    // NegativeAmountWithoutCreditDoesNothing has -20 with nothing to sum.
    if (!result.lines.empty()) {
        EXPECT_EQ(total, lei(c.amount));
    }
    // A tax group row yields exactly one balance even when it gets no line.
    ASSERT_EQ(result.taxGroups.size(), 1u);
    const TaxGroupBalance& after = result.taxGroups[0];
    EXPECT_EQ(after.IDRES, c.row.IDRES);
    EXPECT_EQ(after.SUMA, c.row.SUMA);
    EXPECT_EQ(after.REST, lei(c.after.REST));
    EXPECT_EQ(after.REDUC, lei(c.after.REDUC));
    EXPECT_EQ(after.DATOR, lei(c.after.DATOR));
    EXPECT_EQ(after.DEPOZ, lei(c.after.DEPOZ));
    EXPECT_EQ(after.MAJOR, lei(c.after.MAJOR));
}

// Calculation dates shared by the tables, so the same row can be compared by March, in June and in
// October.
const QDate kJanuary(2012, 1, 20);
const QDate kFebruary(2012, 2, 20);
const QDate kMarch(2012, 3, 20);
const QDate kJune(2012, 6, 15);
const QDate kOctober(2012, 10, 1);

// In AllArrearsThenTheYear the 402 splits into 300 of arrears plus the 12 of new increase they
// carry by March, as in NewIncreaseInProportion, then 90 for the year, whose line shows CURENT 100
// less REDUCERE 10. With noIncrease the 60 splits over DATOR 100 plus the recorded 20 only;
// without it the same row also carries a new increase of 2. The expected MAJOR never holds the
// unpaid part of a new increase; it keeps only what was recorded and is still unpaid.
INSTANTIATE_TEST_SUITE_P(
    Arrears, TaxGroupPayment,
    testing::Values(
        // P = 60 / 120 = 0.5.
        GroupPayment{"RecordedIncreasesInProportion",
                     group(0, 0, 0, 100, 0, 20),
                     kJanuary,
                     60,
                     {{.RESTANTA = 50, .MAJOREST = 10}},
                     {0, 0, 50, 0, 10}},
        // P = 100 / 312 = 0.3205: 96.15 -> 96 of the arrears, the rest of the new increase 12.
        GroupPayment{"NewIncreaseInProportion",
                     group(0, 0, 0, 300),
                     kMarch,
                     100,
                     {{.RESTANTA = 96, .MAJOR = 4}},
                     {0, 0, 204, 0, 0}},
        GroupPayment{"AllArrearsThenTheYear",
                     group(100, 100, 10, 300),
                     kMarch,
                     402,
                     {{.RESTANTA = 300, .MAJOR = 12}, {.CURENT = 100, .REDUCERE = 10}},
                     {0, 10, 0, 0, 0}},
        // The taxpayer bears no new increases but still pays the recorded ones.
        GroupPayment{"NoIncreaseStillPaysRecordedIncreases",
                     group(0, 0, 0, 100, 0, 20),
                     kFebruary,
                     60,
                     {{.RESTANTA = 50, .MAJOREST = 10}},
                     {0, 0, 50, 0, 10},
                     OperationKind::Receipt,
                     true},
        // P = 60 / 122 = 0.4918: 9.836 -> 10 and 49.18 -> 49; 1 leu of the new increase 2.
        GroupPayment{"RecordedAndNewIncreases",
                     group(0, 0, 0, 100, 0, 20),
                     kFebruary,
                     60,
                     {{.RESTANTA = 49, .MAJOREST = 10, .MAJOR = 1}},
                     {0, 0, 51, 0, 10}},
        // P = 0.5 gives 1.5 -> 2 on both, one leu more than paid: the remainder would be a
        // negative increase, so the arrears take one leu less.
        GroupPayment{"RoundingNeverPaysMoreThanTheAmount",
                     group(0, 0, 0, 3, 0, 3),
                     kJanuary,
                     3,
                     {{.RESTANTA = 1, .MAJOREST = 2}},
                     {0, 0, 2, 0, 1}}),
    [](const testing::TestParamInfo<GroupPayment>& info) { return info.param.name; });

// With SUMA 100, REST 100 and REDUC 10, paying 90 by March earns the reduction and leaves REST 0.
// Paying 89 earns none and leaves 11, and paying 100 puts the extra 10 on DEPOZIT. In June the
// reduction is gone, so 110 pays 100 plus 3 of increase and leaves 7 of credit. In October the
// first instalment of 50 and its 7 come first, and a second line pays the rest: 200 gives 57 and
// 51 and leaves 92 of credit. A compensation note paying 90 by March leaves REST 10 and REDUC 0.
INSTANTIATE_TEST_SUITE_P(
    CurrentYear, TaxGroupPayment,
    testing::Values(
        GroupPayment{"FullPaymentByMarchGetsTheReduction",
                     group(100, 100, 10),
                     kMarch,
                     90,
                     {{.CURENT = 100, .REDUCERE = 10}},
                     {0, 10, 0, 0, 0}},
        GroupPayment{"ShortPaymentByMarchGetsNone",
                     group(100, 100, 10),
                     kMarch,
                     89,
                     {{.CURENT = 89}},
                     {11, 10, 0, 0, 0}},
        GroupPayment{"OverpaymentByMarchGoesToTheCredit",
                     group(100, 100, 10),
                     kMarch,
                     100,
                     {{.DEPOZIT = 10, .CURENT = 100, .REDUCERE = 10}},
                     {0, 10, 0, 10, 0}},
        // 3 x 2 % on the first instalment of 50 lei.
        GroupPayment{"MidYearFullPayment",
                     group(100, 100, 10),
                     kJune,
                     110,
                     {{.DEPOZIT = 7, .CURENT = 100, .MAJOR = 3}},
                     {0, 0, 0, 7, 0}},
        GroupPayment{"MidYearPartWithinTheFirstInstalment",
                     group(100, 100, 10),
                     kJune,
                     30,
                     {{.CURENT = 28, .MAJOR = 2}},
                     {72, 0, 0, 0, 0}},
        GroupPayment{"MidYearPartBeyondTheFirstInstalment",
                     group(100, 100, 10),
                     kJune,
                     80,
                     {{.CURENT = 77, .MAJOR = 3}},
                     {23, 0, 0, 0, 0}},
        // unpaid1 = 50 with 7, then 3 on the second (increase 1, P = 0.0588: 0.06 -> 0).
        GroupPayment{"OctoberFirstThenSecondInstalment",
                     group(100, 100, 10),
                     kOctober,
                     60,
                     {{.CURENT = 50, .MAJOR = 7}, {.CURENT = 3}},
                     {47, 0, 0, 0, 0}},
        GroupPayment{"OctoberPartOfTheFirstInstalment",
                     group(100, 100, 10),
                     kOctober,
                     30,
                     {{.CURENT = 26, .MAJOR = 4}},
                     {74, 0, 0, 0, 0}},
        GroupPayment{"OctoberOverpaymentOnALineOfItsOwn",
                     group(100, 100, 10),
                     kOctober,
                     200,
                     {{.CURENT = 50, .MAJOR = 7}, {.CURENT = 50, .MAJOR = 1}, {.DEPOZIT = 92}},
                     {0, 0, 0, 92, 0}},
        GroupPayment{"PaidYearGoesToTheCredit",
                     group(100, 0),
                     kOctober,
                     20,
                     {{.DEPOZIT = 20}},
                     {0, 0, 0, 20, 0}},
        GroupPayment{"CompensationNoteGrantsNoReduction",
                     group(100, 100, 10),
                     kMarch,
                     90,
                     {{.CURENT = 90}},
                     {10, 0, 0, 0, 0},
                     OperationKind::CompensationNote}),
    [](const testing::TestParamInfo<GroupPayment>& info) { return info.param.name; });

// Cases with amount 0 spend DEPOZ on the balance without producing any line. In
// PaysArrearsAndIncreasesThenTheYear the 150 covers DATOR 100, MAJOR 20 and 30 of the year,
// leaving REST 70. In CoversTheYearWithTheReduction 95 covers the 90 due after the reduction and 5
// is left. In BeyondTheArrearsLowersTheIncreases 40 covers the 20 of arrears and 20 of the 30
// recorded increases. In UsedUpThenThePaymentPays the credit of 30 lowers DATOR to 70, which the
// 70 paid then settles on RESTANTA.
INSTANTIATE_TEST_SUITE_P(
    Credit, TaxGroupPayment,
    testing::Values(
        GroupPayment{"TakenBackInAPaymentOrder",
                     group(0, 0, 0, 0, 40),
                     kMarch,
                     -40,
                     {{.DEPOZIT = -40}},
                     {0, 0, 0, 0, 0},
                     OperationKind::PaymentOrder},
        GroupPayment{"PaymentWhileCreditIsLeft",
                     group(0, 0, 0, 0, 100),
                     kMarch,
                     50,
                     {{.DEPOZIT = 50}},
                     {0, 0, 0, 150, 0}},
        GroupPayment{"PaysArrearsAndIncreasesThenTheYear",
                     group(100, 100, 0, 100, 150, 20),
                     kMarch,
                     0,
                     {},
                     {70, 0, 0, 0, 0}},
        GroupPayment{"CoversTheYearWithTheReduction",
                     group(100, 100, 10, 0, 95),
                     kMarch,
                     0,
                     {},
                     {0, 10, 0, 5, 0}},
        // A credit smaller than arrears plus recorded increases goes to the arrears first.
        GroupPayment{
            "SmallerThanTheArrears", group(0, 0, 0, 100, 30, 20), kMarch, 0, {}, {0, 0, 70, 0, 20}},
        GroupPayment{"BeyondTheArrearsLowersTheIncreases",
                     group(0, 0, 0, 20, 40, 30),
                     kMarch,
                     0,
                     {},
                     {0, 0, 0, 0, 10}},
        GroupPayment{"UsedUpThenThePaymentPays",
                     group(0, 0, 0, 100, 30, 0),
                     kJanuary,
                     70,
                     {{.RESTANTA = 70}},
                     {0, 0, 0, 0, 0}},
        GroupPayment{"NegativeAmountWithoutCreditDoesNothing",
                     group(100, 100),
                     kMarch,
                     -20,
                     {},
                     {100, 0, 0, 0, 0},
                     OperationKind::PaymentOrder},
        // The window showed a credit of 55 (100 less the year's 45 after its reduction); a
        // compensation note grants no reduction, so moving all 55 away leaves 5 lei of the year
        // owed instead of a credit of -5.
        GroupPayment{"TakingBackMoreThanTheCreditLeftReopensTheYear",
                     group(50, 50, 5, 0, 100),
                     kMarch,
                     -55,
                     {{.DEPOZIT = -55}},
                     {5, 0, 0, 0, 0},
                     OperationKind::CompensationNote}),
    [](const testing::TestParamInfo<GroupPayment>& info) { return info.param.name; });

// Three rows under one compensation note: the first tax group gets no amount and keeps REDUC 10
// and REST 100. The second gets 30, loses its reduction and keeps 200 - 30 = 170. The fee takes 30
// back, so the note's amounts balance.
TEST(Distribution, ACompensationNoteLeavesTheReductionOfRowsItDoesNotPay) {
    BalanceRows rows;
    rows.impozite.push_back(group(100, 100, 10));
    rows.impozite.push_back(group(200, 200, 20));
    rows.impozite[1].IDRES = 12;
    rows.taxe.push_back({.IDDAT = 5, .GRUPA = QStringLiteral("Iluminat"), .REST = lei(30)});
    computeBalances(rows, {.calcDate = kMarch});
    rows.impozite[0].ACHITAT = lei(-0);
    rows.impozite[1].ACHITAT = lei(30);
    rows.taxe[0].ACHITAT = lei(-30);
    const Distribution result =
        distributePayment(rows, {.kind = OperationKind::CompensationNote, .calcDate = kMarch});
    // Both tax group rows appear in the result, including the one with no amount, while fees and
    // debits are listed only when they have an amount.
    ASSERT_EQ(result.taxGroups.size(), 2u);
    EXPECT_EQ(result.taxGroups[0].REDUC, lei(10));  // untouched
    EXPECT_EQ(result.taxGroups[0].REST, lei(100));
    EXPECT_EQ(result.taxGroups[1].REDUC, lei(0));  // paid by the note: no reduction
    EXPECT_EQ(result.taxGroups[1].REST, lei(170));
}

// One fee case: the SUMA, REST and REDUC of the row, the amount entered, the single expected line
// and the fee's expected SUMA and REST afterwards.
struct FeePayment {
    const char* name;
    qint64 suma;
    qint64 rest;
    qint64 reduc;
    qint64 amount;
    Amounts line;
    qint64 newSuma;
    qint64 newRest;
};

void PrintTo(const FeePayment& c, std::ostream* out) {
    *out << c.name;
}

class FeeDistribution : public testing::TestWithParam<FeePayment> {};

// Fee lines carry the row's GRUPA and take DENUM from the row's DOCJUS, unlike tax-group lines,
// whose DENUM is empty.
TEST_P(FeeDistribution, PaysArrearsBeforeTheCurrentAmount) {
    const FeePayment& c = GetParam();
    BalanceRows rows;
    rows.taxe.push_back({.IDDAT = 21,
                         .GRUPA = QStringLiteral("Taxa pe pasune"),
                         .DENUM = QStringLiteral("Taxa pe pasune"),
                         .DOCJUS = QStringLiteral("HCL 12"),
                         .SUMA = lei(c.suma),
                         .REST = lei(c.rest),
                         .REDUC = lei(c.reduc)});
    computeBalances(rows, {.calcDate = kMarch});
    rows.taxe[0].ACHITAT = lei(c.amount);
    // The kind follows the sign of the amount; no case has a zero amount, which would pick a
    // compensation note.
    const OperationKind kind =
        c.amount > 0 ? OperationKind::Receipt : OperationKind::CompensationNote;
    const Distribution result = distributePayment(rows, {.kind = kind, .calcDate = kMarch});
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(amountsOf(result.lines)[0], c.line);
    EXPECT_EQ(result.lines[0].TOTAL, lei(c.amount));
    EXPECT_EQ(result.lines[0].GRUPA, QStringLiteral("Taxa pe pasune"));
    EXPECT_EQ(result.lines[0].DENUM, QStringLiteral("HCL 12"));
    ASSERT_EQ(result.fees.size(), 1u);
    EXPECT_EQ(result.fees[0].IDDAT, 21);
    EXPECT_EQ(result.fees[0].SUMA, lei(c.newSuma));
    EXPECT_EQ(result.fees[0].REST, lei(c.newRest));
}

// REST is paid before SUMA: in ArrearsThenCurrent 60 clears REST 30 on RESTANTA and takes 30 of
// SUMA 50 on CURENT, leaving 20 and 0. A negative amount adds to REST, 30 + 25 = 55. When the row
// has a reduction, the same -25 is recorded as REDUCERE 25, whose line total is -25 because the
// total subtracts REDUCERE.
INSTANTIATE_TEST_SUITE_P(
    Table, FeeDistribution,
    testing::Values(
        FeePayment{"ArrearsThenCurrent", 50, 30, 0, 60, {.RESTANTA = 30, .CURENT = 30}, 20, 0},
        FeePayment{"PartOfTheArrears", 50, 30, 0, 20, {.RESTANTA = 20}, 50, 10},
        FeePayment{"Everything", 50, 30, 0, 80, {.RESTANTA = 30, .CURENT = 50}, 0, 0},
        FeePayment{"NegativeRaisesTheArrears", 50, 30, 0, -25, {.CURENT = -25}, 50, 55},
        FeePayment{"NegativeWithAReduction", 50, 30, 5, -25, {.REDUCERE = 25}, 50, 55}),
    [](const testing::TestParamInfo<FeePayment>& info) { return info.param.name; });

// One debit case: the category, the debit's SUMAINI and SUMAC, the amount entered, the single
// expected line and the SUMAC expected afterwards.
struct DebitPayment {
    const char* name;
    const char* categ;
    qint64 sumac;
    qint64 amount;
    Amounts line;
    qint64 newSumac;
};

void PrintTo(const DebitPayment& c, std::ostream* out) {
    *out << c.name;
}

class DebitDistribution : public testing::TestWithParam<DebitPayment> {};

TEST_P(DebitDistribution, PaysTheIncreaseInProportion) {
    const DebitPayment& c = GetParam();
    BalanceRows rows;
    // From 1 January to 1 April: 3 x 2 % = 6 lei on 100 lei.
    rows.debite.push_back({.IDDEB = 31,
                           .GRUPA = QStringLiteral("Impozit pe cladiri"),
                           .DOCJUS = QStringLiteral("Contract 7"),
                           .CATEG = QString::fromLatin1(c.categ),
                           .PENDATA = {2012, 1, 1},
                           .SUMAINI = lei(c.sumac),
                           .SUMAC = lei(c.sumac)});
    // The calculation date falls three months after PENDATA, which gives the 6 lei of increase on
    // 100.
    const QDate date(2012, 4, 1);
    computeBalances(rows, {.calcDate = date});
    rows.debite[0].ACHITAT = lei(c.amount);
    // The kind follows the sign of the amount: a receipt for a positive amount, a payment order
    // otherwise.
    const OperationKind kind = c.amount > 0 ? OperationKind::Receipt : OperationKind::PaymentOrder;
    const Distribution result = distributePayment(rows, {.kind = kind, .calcDate = date});
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(amountsOf(result.lines)[0], c.line);
    EXPECT_EQ(result.lines[0].TOTAL, lei(c.amount));
    // Like fees, debit lines take DENUM from the row's DOCJUS.
    EXPECT_EQ(result.lines[0].DENUM, QStringLiteral("Contract 7"));
    ASSERT_EQ(result.debits.size(), 1u);
    EXPECT_EQ(result.debits[0].IDDEB, 31);
    EXPECT_EQ(result.debits[0].SUMAC, lei(c.newSumac));
}

// PaysAll is 100 + 6. In OverpaymentLeavesACredit 120 pays the 6 of increase, and the other 114
// goes on CURENT, so SUMAC becomes 100 - 114 = -14. In CreditTakenBack a Vanzare debit of -50 gets
// -50 on CURENT, with no increase on the negative sum, leaving 0. In the last case the whole 25001
// stays on CURENT, leaving 24999.
INSTANTIATE_TEST_SUITE_P(
    Table, DebitDistribution,
    testing::Values(
        // P = 53 / 106 = 0.5: 50 of the debit, 3 of the increase.
        DebitPayment{"PurchaseInProportion", "Cumparare", 100, 53, {.CURENT = 50, .MAJOR = 3}, 50},
        DebitPayment{"PaysAll", "Cumparare", 100, 106, {.CURENT = 100, .MAJOR = 6}, 0},
        DebitPayment{
            "OverpaymentLeavesACredit", "Cumparare", 100, 120, {.CURENT = 114, .MAJOR = 6}, -14},
        DebitPayment{"CreditTakenBack", "Vanzare", -50, -50, {.CURENT = -50}, 0},
        // P = 25001 / 50000 = 0.50002 -> 0.5000: 25000 of the debit would leave one leu on an
        // increase that does not exist; the debit takes it.
        DebitPayment{
            "RatioRoundingStaysOnTheDebit", "Taxa", 50000, 25001, {.CURENT = 25001}, 24999}),
    [](const testing::TestParamInfo<DebitPayment>& info) { return info.param.name; });

// With every ACHITAT left at zero, nothing yields a line. The tax group still gets its balance,
// but the fee and the debit get none.
TEST(Distribution, RowsWithoutAnAmountGiveNoLineAndNoNewFeeOrDebitBalance) {
    BalanceRows rows;
    rows.impozite.push_back(group(100, 100));
    rows.taxe.push_back({.IDDAT = 1, .SUMA = lei(10)});
    rows.debite.push_back({.IDDEB = 2, .CATEG = QStringLiteral("Taxa"), .SUMAC = lei(10)});
    computeBalances(rows, {.calcDate = kMarch});
    const Distribution result = distributePayment(rows, {.calcDate = kMarch});
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.taxGroups.size(), 1u);
    EXPECT_TRUE(result.fees.empty());
    EXPECT_TRUE(result.debits.empty());
}

// One kind case: the amounts to spread over the rows and the kind expected, or nullopt when there
// is nothing to record.
struct KindCase {
    std::vector<qint64> amounts;
    std::optional<OperationKind> kind;
};

// Prints the amounts separated by spaces, since a case has no name.
void PrintTo(const KindCase& c, std::ostream* out) {
    for (qint64 amount : c.amounts)
        *out << amount << ' ';
}

class OperationKindTable : public testing::TestWithParam<KindCase> {};

TEST_P(OperationKindTable, FollowsTheSignsOfTheEnteredAmounts) {
    BalanceRows rows;
    const auto& amounts = GetParam().amounts;
    // Amounts go round-robin: indices 0, 3, ... to tax groups, 1, 4, ... to fees and 2, 5, ... to
    // debits, so {50, 0, 20} is a tax group of 50, a fee of 0 and a debit of 20.
    for (size_t i = 0; i < amounts.size(); ++i) {
        if (i % 3 == 0) rows.impozite.push_back({.ACHITAT = lei(amounts[i])});
        if (i % 3 == 1) rows.taxe.push_back({.ACHITAT = lei(amounts[i])});
        if (i % 3 == 2) rows.debite.push_back({.ACHITAT = lei(amounts[i])});
    }
    EXPECT_EQ(operationKindFor(enteredAmounts(rows)), GetParam().kind);
}

// Only the signs matter, not which kind of row holds an amount. All-zero or no amounts give
// nullopt, only positives give a receipt and only negatives a payment order. Mixed signs give a
// compensation note, whether the negative sits on a fee or on a debit.
INSTANTIATE_TEST_SUITE_P(Table, OperationKindTable,
                         testing::Values(KindCase{{0, 0, 0}, std::nullopt},
                                         KindCase{{}, std::nullopt},
                                         KindCase{{50, 0, 20}, OperationKind::Receipt},
                                         KindCase{{0, -40}, OperationKind::PaymentOrder},
                                         KindCase{{30, -30}, OperationKind::CompensationNote},
                                         KindCase{{50, 0, -30}, OperationKind::CompensationNote}));

// Positives and negatives are summed apart over all kinds of rows, including two debit rows: paid
// is 50 + 20 = 70, and returned is 30 + 5 = 35, kept positive. The same test fixes the mark and
// document string of each kind.
TEST(Distribution, EnteredAmountsAddPaymentsAndAmountsTakenBackApart) {
    BalanceRows rows;
    rows.impozite.push_back({.ACHITAT = lei(50)});
    rows.taxe.push_back({.ACHITAT = lei(-30)});
    rows.debite.push_back({.ACHITAT = lei(20)});
    rows.debite.push_back({.ACHITAT = lei(-5)});
    const EnteredAmounts sums = enteredAmounts(rows);
    EXPECT_EQ(sums.paid, lei(70));
    EXPECT_EQ(sums.returned, lei(35));
    EXPECT_EQ(lineMark(OperationKind::Receipt), "C");
    EXPECT_EQ(lineMark(OperationKind::CompensationNote), "N");
    EXPECT_EQ(lineMark(OperationKind::PaymentOrder), "O");
    EXPECT_EQ(lineDocument(OperationKind::Receipt), "CHITANTA");
    EXPECT_EQ(lineDocument(OperationKind::CompensationNote), "NC");
    EXPECT_EQ(lineDocument(OperationKind::PaymentOrder), "OP");
}

// Property checks over many generated taxpayers: rows of every shape, amounts entered as the
// collection window lets a cashier enter them, every calculation date of the year.
class Generator {
public:
    // The mt19937_64 engine is seeded, so a given seed replays the same taxpayers and a failure
    // can be reproduced.
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    // Both bounds are inclusive, and low must not exceed high, as uniform_int_distribution
    // requires.
    qint64 between(qint64 low, qint64 high) {
        return std::uniform_int_distribution<qint64>(low, high)(random_);
    }
    // True with the given percent chance; between(1, 100) makes 100 always true and 0 never.
    bool chance(int percent) { return between(1, 100) <= percent; }

    // Half the sums come from a short list around 50, the size of a first instalment in the
    // tables, and the rest from a small or very wide range. REST is the full sum, zero or a part
    // of it. REDUC is a tenth of SUMA capped by REST, for example SUMA 51 and REST 3 give min(5,
    // 3) = 3.
    TaxGroupRow taxGroup(qint64 id) {
        static const qint64 kSums[] = {0, 30, 49, 50, 51, 100};
        const qint64 suma = chance(50) ? kSums[between(0, 5)]
                                       : (chance(80) ? between(0, 5000) : between(0, 900000));
        const qint64 rest = chance(40) ? suma : (chance(30) ? 0 : between(0, suma));
        const qint64 reduc = chance(50) ? std::min(suma / 10, rest) : 0;
        // GRUPA is picked from mainTaxGroups by id % 4.
        TaxGroupRow row = {.IDRES = id,
                           .GRUPA = mainTaxGroups()[int(id % 4)],
                           .SUMA = lei(suma),
                           .REST = lei(rest),
                           .REDUC = lei(reduc)};
        // SCUTIRE falls back to 10 when SUMA is zero, so an exemption row still has a nonzero
        // value.
        if (chance(10)) row.SCUTIRE = lei(suma > 0 ? suma : 10);
        if (chance(50)) row.DATOR = lei(chance(85) ? between(0, 3000) : between(0, 900000));
        if (chance(40)) row.DEPOZ = lei(between(0, 2000));
        if (chance(40)) row.MAJOR = lei(between(0, 500));
        return row;
    }

    // REST is drawn independently of SUMA, so a fee may have more arrears than its sum.
    TaxRow fee(qint64 id) {
        const qint64 suma = between(0, 300);
        return {.IDDAT = id,
                .GRUPA = QStringLiteral("Iluminat"),
                .DOCJUS = QStringLiteral("HCL"),
                .SUMA = lei(suma),
                .REST = lei(between(0, 300)),
                .REDUC = lei(chance(30) ? suma / 10 : 0)};
    }

    // Vanzare and Reducere debits get a negative SUMAC, the rest a positive one. PENDATA is up to
    // 1000 days after the start of 2010, so increases run over very different spans.
    DebitRow debit(qint64 id) {
        static const char* kKinds[] = {"Cumparare", "Vanzare", "Reducere", "Majorare", "Taxa"};
        const QString kind = QString::fromLatin1(kKinds[between(0, 4)]);
        const bool credit = kind == QLatin1String("Vanzare") || kind == QLatin1String("Reducere");
        const qint64 sumac = chance(20) ? between(0, 900000) : between(1, 3000);
        return {.IDDEB = id,
                .GRUPA = QStringLiteral("Impozit pe cladiri"),
                .DOCJUS = QStringLiteral("Contract"),
                .CATEG = kind,
                .PENDATA = QDate(2010, 1, 1).addDays(between(0, 1000)),
                .SUMAC = lei(credit ? -sumac : sumac)};
    }

    // What the cashier types, kept within what the window accepts.
    Money taxGroupAmount(Money deplata) {
        // Starts at Money(), the zero the checks compare with. 30 % of the time it is exactly
        // deplata. Otherwise 40 % of the time it is a positive amount up to deplata + 100, or up
        // to 100 when deplata is negative. Otherwise, when deplata is negative, 70 % of the time
        // it is a negative amount from deplata to -1. In every other case it stays zero.
        Money amount;
        if (chance(30))
            amount = deplata;
        else if (chance(40))
            amount = lei(between(1, std::max<qint64>(deplata.toLei(), 0) + 100));
        else if (deplata < Money() && chance(70))
            amount = lei(between(deplata.toLei(), -1));
        // Keeps any negative amount no lower than deplata.
        if (amount < Money() && amount < deplata) amount = deplata;
        return amount;
    }
    // 70 % of the time an amount within plus or minus |deplata|, else zero; a zero deplata always
    // gives zero.
    Money feeAmount(Money deplata) {
        const qint64 limit = deplata.abs().toLei();
        return chance(70) ? lei(between(-limit, limit)) : Money();
    }

private:
    std::mt19937_64 random_;
};

// The identity every line's TOTAL must satisfy, with REDUCERE subtracted: CURENT 100 and REDUCERE
// 10 give 90.
Money componentsOf(const ReceiptLine& line) {
    return line.RESTANTA + line.MAJOREST + line.DEPOZIT + line.CURENT + line.MAJOR - line.REDUCERE;
}

TEST(DistributionProperties, LinesAccountForEveryAmountAndNoBalanceGoesNegative) {
    // With a fixed seed the 4000 taxpayers are the same on every run, and where names the failing
    // taxpayer and date.
    Generator gen(20120331);
    int operations = 0;
    for (int taxpayer = 0; taxpayer < 4000; ++taxpayer) {
        BalanceRows rows;
        qint64 id = 1;
        // One to four tax groups, up to two fees and up to two debits. ids come from one counter,
        // so the (source, id) keys of accounted never collide.
        for (qint64 n = gen.between(1, 4); n > 0; --n)
            rows.impozite.push_back(gen.taxGroup(id++));
        for (qint64 n = gen.between(0, 2); n > 0; --n)
            rows.taxe.push_back(gen.fee(id++));
        for (qint64 n = gen.between(0, 2); n > 0; --n)
            rows.debite.push_back(gen.debit(id++));
        // Any day of 2012; being a leap year, adding up to 365 days reaches 31 December.
        const QDate date = QDate(2012, 1, 1).addDays(gen.between(0, 365));
        const bool noIncrease = gen.chance(20);
        // naturalPerson and both settings flags are random, so balances are computed under every
        // combination of options.
        computeBalances(rows, {.noIncrease = noIncrease,
                               .calcDate = date,
                               .naturalPerson = gen.chance(80),
                               .settings = {gen.chance(50), gen.chance(50)}});
        // Debits get amounts from taxGroupAmount, within the same bounds as tax groups.
        for (TaxGroupRow& row : rows.impozite)
            row.ACHITAT = gen.taxGroupAmount(row.DEPLATA);
        for (TaxRow& row : rows.taxe)
            row.ACHITAT = gen.feeAmount(row.DEPLATA);
        for (DebitRow& row : rows.debite)
            row.ACHITAT = gen.taxGroupAmount(row.DEPLATA);
        // Taxpayers whose amounts are all zero get no kind and are skipped; operations counts the
        // rest.
        const auto kind = operationKindFor(enteredAmounts(rows));
        if (!kind) continue;
        ++operations;
        const Distribution result =
            distributePayment(rows, {.kind = *kind, .noIncrease = noIncrease, .calcDate = date});
        const std::string where = "taxpayer " + std::to_string(taxpayer) + " on " +
                                  date.toString(Qt::ISODate).toStdString();

        // Per line: the total is its amounts, all in whole lei, none of the wrong sign.
        std::map<std::pair<LineSource, qint64>, Money> accounted;
        std::map<qint64, Money> principalPaid;  // what lowers a tax group's position
        // Per debit, what the lines put on CURENT and on MAJOR, checked against SUMAC and the
        // row's MAJOR below.
        std::map<qint64, Money> debitCurrent;
        std::map<qint64, Money> debitIncrease;
        for (const ReceiptLine& line : result.lines) {
            // Abort this taxpayer at the first broken line, since later checks would only repeat
            // the failure.
            ASSERT_EQ(line.TOTAL, componentsOf(line)) << where;
            for (Money part : {line.RESTANTA, line.MAJOREST, line.DEPOZIT, line.CURENT, line.MAJOR,
                               line.REDUCERE, line.TOTAL})
                ASSERT_TRUE(part.isWholeLei()) << where;
            // DEPOZIT and CURENT may be negative when an amount is taken back, so only the other
            // four parts must be non-negative.
            ASSERT_GE(line.RESTANTA, Money()) << where;
            ASSERT_GE(line.MAJOREST, Money()) << where;
            ASSERT_GE(line.MAJOR, Money()) << where;
            ASSERT_GE(line.REDUCERE, Money()) << where;
            ASSERT_EQ(line.TIP, lineMark(*kind)) << where;
            accounted[{line.source, line.sourceId}] += line.TOTAL;
            // MAJOR and REDUCERE are left out because the new balance keeps no new increase, and
            // DEPOZIT counts because a credit lowers the position as much as a payment does.
            if (line.source == LineSource::TaxGroup)
                principalPaid[line.sourceId] +=
                    line.RESTANTA + line.MAJOREST + line.CURENT + line.DEPOZIT;
            if (line.source == LineSource::Debit) {
                debitCurrent[line.sourceId] += line.CURENT;
                debitIncrease[line.sourceId] += line.MAJOR;
            }
        }

        // Per row: its lines add up to its amount; the new balance moved by what was paid.
        ASSERT_EQ(result.taxGroups.size(), rows.impozite.size()) << where;
        // taxGroups come back in the same order as impozite, one for each row.
        for (size_t i = 0; i < rows.impozite.size(); ++i) {
            const TaxGroupRow& row = rows.impozite[i];
            const TaxGroupBalance& after = result.taxGroups[i];
            ASSERT_EQ(after.IDRES, row.IDRES);
            ASSERT_EQ((accounted[{LineSource::TaxGroup, row.IDRES}]), row.ACHITAT) << where;
            ASSERT_GE(after.REST, Money()) << where;
            ASSERT_GE(after.DATOR, Money()) << where;
            ASSERT_GE(after.DEPOZ, Money()) << where;
            ASSERT_GE(after.MAJOR, Money()) << where;
            ASSERT_EQ(after.SUMA, row.SUMA) << where;
            // The position (what is owed less the credit) falls by what the lines paid, and
            // further only by a reduction the credit earned.
            const Money before = row.DATOR + row.MAJOR + row.REST - row.DEPOZ;
            const Money now = after.DATOR + after.MAJOR + after.REST - after.DEPOZ;
            const Money paid = principalPaid[row.IDRES];
            // A compensation note earns no reduction, as CompensationNoteGrantsNoReduction
            // expects, so its position must fall by exactly what was paid.
            const Money reduction = *kind == OperationKind::CompensationNote ? Money() : row.RED1;
            ASSERT_GE(before - now, paid) << where << " row " << i;
            ASSERT_LE(before - now, paid + reduction) << where << " row " << i;
        }
        // fees and debits are listed only for rows with a nonzero amount, in row order, so a
        // separate counter walks them. The count check after each loop rules out extra entries.
        size_t fees = 0;
        for (const TaxRow& row : rows.taxe) {
            if (row.ACHITAT.isZero()) continue;
            ASSERT_LT(fees, result.fees.size()) << where;
            const FeeBalance& after = result.fees[fees++];
            ASSERT_EQ(after.IDDAT, row.IDDAT);
            ASSERT_EQ((accounted[{LineSource::Fee, row.IDDAT}]), row.ACHITAT) << where;
            ASSERT_GE(after.SUMA, Money()) << where;
            ASSERT_GE(after.REST, Money()) << where;
            // A fee's SUMA and REST together fall by exactly the amount: 50 + 30 paid 60 leaves 20
            // + 0, and 80 - 20 = 60.
            ASSERT_EQ(row.SUMA + row.REST - after.SUMA - after.REST, row.ACHITAT) << where;
        }
        ASSERT_EQ(fees, result.fees.size()) << where;
        size_t debits = 0;
        for (const DebitRow& row : rows.debite) {
            if (row.ACHITAT.isZero()) continue;
            ASSERT_LT(debits, result.debits.size()) << where;
            const DebitBalance& after = result.debits[debits++];
            ASSERT_EQ(after.IDDEB, row.IDDEB);
            ASSERT_EQ((accounted[{LineSource::Debit, row.IDDEB}]), row.ACHITAT) << where;
            // SUMAC falls by exactly what went to CURENT; increases paid never change it.
            ASSERT_EQ(row.SUMAC - after.SUMAC, debitCurrent[row.IDDEB]) << where;
            ASSERT_LE(debitIncrease[row.IDDEB], row.MAJOR) << where;  // no increase beyond its own
            // Only a debit that was not overpaid and owed something is checked, since an
            // overpayment or a credit debit may end negative.
            if (row.SUMAC >= Money() && row.ACHITAT <= row.DEPLATA) {
                ASSERT_GE(after.SUMAC, Money()) << where;  // only an overpayment leaves a credit
            }
        }
        ASSERT_EQ(debits, result.debits.size()) << where;
    }
    // Requires at least 3000 of the 4000 taxpayers to reach distributePayment, so the checks above
    // are not passed by skipping.
    EXPECT_GT(operations, 3000);
}

}  // namespace
}  // namespace zavira::collection
