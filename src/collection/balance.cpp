/*
 * The balance arithmetic behind the three working tables. computeBalances runs computeEach over
 * the debits, the fees and fines, and the tax groups, and adds up each row's DEPLATA. A debit row
 * gets an increase from its PENDATA. A fee row is a plain sum. A tax-group row first decides
 * whether its reduction applies, then takes its net arrears, its current-year part through
 * currentYear (which splits the unpaid rest with unpaidInstalments and prices it with
 * currentYearIncrease), and the arrears increase. Every part is rounded to lei before the row
 * total is formed. CalcMajorari does every increase computation.
 */
#include "collection/balance.h"

#include "collection/balance_rules.h"

namespace zavira::collection {

const QStringList& mainTaxGroups() {
    static const QStringList groups = {
        QStringLiteral("Impozit pe cladiri"),
        QStringLiteral("Impozit pe teren intravilan"),
        QStringLiteral("Impozit pe teren extravilan"),
        QStringLiteral("Impozit pe mijloace de transport"),
    };
    return groups;
}

bool isMainTaxGroup(const QString& grupa) {
    return mainTaxGroups().contains(grupa);
}

bool belongsInTaxe(const TaxRow& row) {
    // A fee row counts only outside the four tax groups and only when SUMA + REST - REDUC is not
    // zero.
    return !isMainTaxGroup(row.GRUPA) && !(row.SUMA + row.REST - row.REDUC).isZero();
}

bool belongsInDebite(const DebitRow& row) {
    return !row.SUMAC.isZero();
}

// Worked example with SUMA 101 lei: the first half truncates to 50 and the second is 51. A rest of
// 70 gives {19, 51}, and a rest of 40 gives {0, 40}. Under 50 lei the whole rest lies on the
// single instalment.
Instalments unpaidInstalments(Money suma, Money rest) {
    if (suma < kSingleInstalmentBelow) return {rest, Money()};
    const Money first = (suma / 2).truncToLei();
    const Money second = suma - first;
    if (second >= rest) return {Money(), rest};
    return {rest - second, second};
}

// Only positive amounts count. DEPOZ 30 with DATOR 100 gives 70; DEPOZ 100 with DATOR 30 gives
// -70.
Money netArrears(Money depoz, Money dator) {
    Money arrears;
    if (depoz > Money()) arrears = -depoz;
    if (dator > Money()) arrears += dator;
    return arrears;
}

Money arrearsIncrease(bool noIncrease, Money arrears, QDate calc, const FiscalDates& dates) {
    // Zero or negative net arrears bear no increase.
    if (arrears <= Money()) return Money();
    return CalcMajorari(noIncrease, dates.yearStart, calc, arrears);
}

Money currentYearIncrease(bool noIncrease, Instalments unpaid, Money arrears, QDate calc,
                          const FiscalDates& dates) {
    // A negative net balance (credit) lowers the first base. Whatever of it is left negative then
    // lowers the second. Example: unpaid 20 and 50 with arrears -30 gives base1 -10, so no first
    // increase, and base2 40.
    const Money base1 = arrears >= Money() ? unpaid.unpaid1 : unpaid.unpaid1 + arrears;
    Money increase;
    if (base1 > Money()) increase += CalcMajorari(noIncrease, dates.firstInstalment, calc, base1);
    // The second instalment bears an increase only strictly after its due date.
    if (calc > dates.secondInstalment) {
        const Money base2 = base1 >= Money() ? unpaid.unpaid2 : unpaid.unpaid2 + base1;
        if (base2 > Money())
            increase += CalcMajorari(noIncrease, dates.secondInstalment, calc, base2);
    }
    return increase;
}

CurrentYear currentYear(bool exempt, Money suma, Money rest, Money reduction, Money arrears,
                        bool noIncrease, QDate calc, const FiscalDates& dates) {
    if (exempt) return {};
    // Up to and including the first due date, a positive rest is reduced. The reduction is
    // reported even when the rest is not positive, and no increase applies.
    if (calc <= dates.firstInstalment)
        return {rest > Money() ? rest - reduction : rest, reduction, Money()};
    return {rest, Money(),
            currentYearIncrease(noIncrease, unpaidInstalments(suma, rest), arrears, calc, dates)};
}

namespace {

bool debitBearsIncreases(const QString& categ) {
    const QString kind = categ.trimmed();
    // Only these two categories, after trimming, bear increases.
    return kind == QLatin1String("Cumparare") || kind == QLatin1String("Majorare");
}

void computeDebit(DebitRow& row, QDate calc) {
    row.MAJOR = Money();
    // An increase needs a valid PENDATA no later than the calculation date and a non-negative
    // SUMAC; otherwise MAJOR stays zero. The no-increase flag is deliberately passed as false
    // here.
    if (debitBearsIncreases(row.CATEG) && row.PENDATA.isValid() && row.PENDATA.daysTo(calc) >= 0 &&
        row.SUMAC >= Money())
        row.MAJOR = CalcMajorari(false, row.PENDATA, calc, row.SUMAC);
    row.DEPLATA = row.SUMAC + row.MAJOR;
}

void computeFee(TaxRow& row) {
    row.CUR1 = row.SUMA;
    row.REST1 = row.REST;
    // A fee bears no increase; its total is the current amount plus the earlier rest, less the
    // reduction.
    row.DEPLATA = row.REST + row.SUMA - row.REDUC;
}

void computeTaxGroup(TaxGroupRow& row, const BalanceInputs& in) {
    // Any non-zero SCUTIRE marks the group exempt. The reduction is cleared when the group is
    // exempt, for a legal person unless REDUCERE_JURIDICE is set, and for a year's tax under 50
    // lei unless BONIF50 is set.
    const bool exempt = !row.SCUTIRE.isZero();
    Money reduction = row.REDUC;
    if (exempt) reduction = Money();
    if (!in.naturalPerson && !in.settings.reducereJuridice) reduction = Money();
    if (row.SUMA < kSingleInstalmentBelow && !in.settings.bonif50) reduction = Money();

    const Money arrears = netArrears(row.DEPOZ, row.DATOR);
    const CurrentYear year = currentYear(exempt, row.SUMA, row.REST, reduction, arrears,
                                         in.noIncrease, in.calcDate, in.dates);
    Money increase = arrearsIncrease(in.noIncrease, arrears, in.calcDate, in.dates) + year.increase;
    Money recorded = row.MAJOR;
    // The no-increase flag clears the newly computed increases and also those recorded earlier.
    if (in.noIncrease) {
        increase = Money();
        recorded = Money();
    }
    // Each column is rounded on its own, and DEPLATA is summed from the rounded columns, so the
    // total always equals the columns as shown. MAJOR1 rounds its two parts separately.
    row.CUR1 = year.current.roundToLei();
    row.RAM1 = arrears.roundToLei();
    row.RED1 = year.reduction.roundToLei();
    row.SCUT1 = row.SCUTIRE.roundToLei();
    row.MAJOR1 = increase.roundToLei() + recorded.roundToLei();
    row.DEPLATA = row.RAM1 + row.CUR1 + row.MAJOR1;
    row.ACHITAT = Money();
}

}  // namespace

Money computeBalances(BalanceRows& rows, const BalanceInputs& inputs) {
    // The grand total is the sum of the three per-table totals. Rows do not depend on one another,
    // so the result is the same whichever table is computed first.
    return computeEach(rows.debite, [&](DebitRow& row) { computeDebit(row, inputs.calcDate); }) +
           computeEach(rows.taxe, computeFee) +
           computeEach(rows.impozite, [&](TaxGroupRow& row) { computeTaxGroup(row, inputs); });
}

}  // namespace zavira::collection
