#include "collection/document_balance.h"

#include "collection/balance.h"
#include "collection/balance_rules.h"

namespace zavira::collection {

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
    if (options.increaseCategories.contains(row.CATEG.trimmed()) && row.SUMAC > Money())
        row.MAJOR = CalcMajorari(false, row.PENDATA, options.date, row.SUMAC);
    row.DEPLATA = row.SUMAC + row.MAJOR;
}

void computeMainGroup(DocumentTaxGroupRow& row, const DocumentBalanceOptions& options) {
    const QDate date = options.date;
    const bool noIncreases = options.noIncreases;
    if (options.noReduction) row.REDUC = Money();
    const bool exempt = !row.SCUTIRE.isZero();
    const Instalments unpaid = unpaidInstalments(row.SUMA, row.REST);

    Money reduction = row.REDUC;
    if (exempt || !options.naturalPerson) reduction = Money();
    const Money carried = noIncreases ? Money() : row.MAJOR;

    const Money arrears = netArrears(row.DEPOZ, row.DATOR);
    Money increase = arrearsIncrease(noIncreases, arrears, date, options.dates);

    Money current;
    if (!exempt) {
        current = row.REST;
        if (date > options.dates.firstInstalment) {
            reduction = Money();
            increase += currentYearIncrease(noIncreases, unpaid, arrears, date, options.dates);
        } else if (row.REST > Money()) {
            current = row.REST - reduction;
        }
    }

    row.RAM1 = arrears.roundToLei();
    row.CUR1 = current.roundToLei();
    row.MAJOR1 = noIncreases ? Money() : (increase + carried).roundToLei();
    row.RED1 = reduction.roundToLei();
    row.SCUT1 = row.SCUTIRE.roundToLei();
    row.DEPLATA = row.RAM1 + row.CUR1 + row.MAJOR1;
}

}  // namespace

Money CalcDocumentBalance(DocumentBalanceRows& rows, const DocumentBalanceOptions& options) {
    Money total;
    for (DocumentTaxRow& row : rows.taxe) {
        computeOtherTax(row);
        total += row.DEPLATA;
    }
    for (DocumentDebitRow& row : rows.debite) {
        computeExtraDebit(row, options);
        total += row.DEPLATA;
    }
    for (DocumentTaxGroupRow& row : rows.impozite) {
        computeMainGroup(row, options);
        total += row.DEPLATA;
    }
    return total.roundToLei();
}

}  // namespace zavira::collection
