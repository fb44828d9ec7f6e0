/*
 * Computes what is due on each row of a document balance: other taxes, extra debits and main tax
 * groups, each with its own routine, summed and rounded to lei. Main groups net their credit
 * against arrears and split the current year from the increases.
 */
#include "collection/document_balance.h"

#include "collection/balance.h"
#include "collection/balance_rules.h"

namespace zavira::collection {

// A row outside the main tax groups is kept only if it has an amount, arrears or a positive
// reduction.
bool belongsInDocumentTaxe(const DocumentTaxRow& row) {
    return !isMainTaxGroup(row.GRUPA) &&
           (!row.SUMA.isZero() || !row.REST.isZero() || row.REDUC > Money());
}

namespace {

void computeOtherTax(DocumentTaxRow& row) {
    row.CUR1 = row.SUMA - row.REDUC;
    row.REST1 = row.REST;
    row.DEPLATA = row.REST1 + row.CUR1;
}

void computeExtraDebit(DocumentDebitRow& row, const DocumentBalanceOptions& options) {
    row.MAJOR = Money();
    // Increases are charged only for a listed category, matched after trimming, and a positive
    // SUMAC.
    if (options.increaseCategories.contains(row.CATEG.trimmed()) && row.SUMAC > Money())
        row.MAJOR = CalcMajorari(false, row.PENDATA, options.date, row.SUMAC);
    row.DEPLATA = row.SUMAC + row.MAJOR;
}

void computeMainGroup(DocumentTaxGroupRow& row, const DocumentBalanceOptions& options) {
    const bool noIncreases = options.noIncreases;
    // Clears the stored REDUC on the row itself.
    if (options.noReduction) row.REDUC = Money();
    const bool exempt = !row.SCUTIRE.isZero();
    // An exempt row or a legal person gets no reduction.
    const Money reduction = exempt || !options.naturalPerson ? Money() : row.REDUC;
    const Money carried = noIncreases ? Money() : row.MAJOR;

    const Money arrears = netArrears(row.DEPOZ, row.DATOR);
    const CurrentYear year = currentYear(exempt, row.SUMA, row.REST, reduction, arrears,
                                         noIncreases, options.date, options.dates);
    const Money increase =
        arrearsIncrease(noIncreases, arrears, options.date, options.dates) + year.increase;

    row.RAM1 = arrears.roundToLei();
    row.CUR1 = year.current.roundToLei();
    // With noIncreases the carried MAJOR is dropped too; otherwise new and carried increases are
    // rounded once, together.
    row.MAJOR1 = noIncreases ? Money() : (increase + carried).roundToLei();
    row.RED1 = year.reduction.roundToLei();
    row.SCUT1 = row.SCUTIRE.roundToLei();
    row.DEPLATA = row.RAM1 + row.CUR1 + row.MAJOR1;
}

}  // namespace

Money CalcDocumentBalance(DocumentBalanceRows& rows, const DocumentBalanceOptions& options) {
    const Money total =
        computeEach(rows.taxe, computeOtherTax) +
        computeEach(rows.debite, [&](DocumentDebitRow& row) { computeExtraDebit(row, options); }) +
        computeEach(rows.impozite,
                    [&](DocumentTaxGroupRow& row) { computeMainGroup(row, options); });
    return total.roundToLei();
}

}  // namespace zavira::collection
