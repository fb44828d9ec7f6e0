#pragma once

#include "app/money.h"
#include "collection/majorari.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// What a taxpayer owes at a calculation date, as the collection window shows it: the rows of its
// three working tables and their computation. The rows mirror the working tables' columns one to
// one, so that filling them from the data folder and writing them back is a plain column copy.

namespace zavira::collection {

// The four tax groups kept per taxpayer in `SoldCalc.dbf`, in this order.
const QStringList& mainTaxGroups();
bool isMainTaxGroup(const QString& grupa);

// Tax-groups working table ("Impozite"): a `SoldCalc.dbf` row and the computed columns.
struct TaxGroupRow {
    qint64 IDRES = 0;
    QString GRUPA;
    Money SUMA;     // the year's assessed tax
    Money REST;     // the part of SUMA still unpaid
    Money REDUC;    // early-payment reduction
    Money SCUTIRE;  // exemption: non-zero means the year's tax is not due
    Money DATOR;    // arrears from earlier years
    Money DEPOZ;    // the taxpayer's credit in this group
    Money MAJOR;    // increases recorded earlier and still unpaid
    QString TIP;
    Money CUR1;     // computed: current part still to pay
    Money RAM1;     // computed: net arrears (negative when the credit is larger)
    Money MAJOR1;   // computed: all increases
    Money RED1;     // computed: reduction applied
    Money SCUT1;    // computed: exemption
    Money DEPLATA;  // computed: total to pay
    Money ACHITAT;  // the amount the cashier enters
};

// Fees and fines working table ("Taxe"): a `Datorii.dbf` row outside the four tax groups.
struct TaxRow {
    qint64 IDDAT = 0;
    QString GRUPA;
    QString DENUM;
    QString DOCJUS;
    qint64 NR = 0;
    QString TIP;
    Money SUMA;  // current amount
    QDate DINDATA;
    Money SUMA2;
    Money RESTINI;
    Money REST;   // left from earlier years
    Money REDUC;  // reduction
    Money CUR1;
    Money REST1;
    Money DEPLATA;
    Money ACHITAT;
};

// Debits of the year working table ("Debite"): a `Debit.dbf` row.
struct DebitRow {
    qint64 IDDEB = 0;
    QString GRUPA;
    QString DOCJUS;
    qint64 NR = 0;
    QString CATEG;  // "Cumparare", "Vanzare", "Reducere", "Majorare", "Taxa"
    QString DENUM;
    QDate DINDATA;
    QDate PENDATA;  // increases run from this day
    Money SUMAINI;
    Money SUMAC;  // still unpaid
    Money MAJOR;  // computed: increase at the calculation date
    Money DEPLATA;
    Money ACHITAT;
};

// The three working tables of one taxpayer, in table order.
struct BalanceRows {
    std::vector<TaxGroupRow> impozite;
    std::vector<TaxRow> taxe;
    std::vector<DebitRow> debite;
};

// Which rows the working tables take for the taxpayer: every `SoldCalc.dbf` row; a `Datorii.dbf`
// row outside the four tax groups with SUMA + REST - REDUC <> 0; a `Debit.dbf` row with
// SUMAC <> 0.
bool belongsInTaxe(const TaxRow& row);
bool belongsInDebite(const DebitRow& row);

// Administrator settings the balance reads.
struct BalanceSettings {
    bool bonif50 = false;           // BONIF50: the reduction also for a year's tax under 50 lei
    bool reducereJuridice = false;  // REDUCERE_JURIDICE: the reduction also for legal persons
    // FARAMAJORARI as stored: the register's "Fara majorari" counts only while it is "DA"
    // (see noIncreaseFor).
    QString faraMajorari = QStringLiteral("NU");
};

struct BalanceInputs {
    bool noIncrease = false;  // from noIncreaseFor(NOTAX, FARAMAJORARI)
    QDate calcDate;
    bool naturalPerson = true;  // Gospodar.TIP = "FIZICA"
    BalanceSettings settings;
    FiscalDates dates = FiscalDates::current();
};

// Computes every row of the three tables in table order (debits, then fees and fines, then tax
// groups) and returns the grand total: the sum of the rows' DEPLATA. The tax groups' ACHITAT is
// cleared; the debits' increases never depend on the no-increase flag.
Money computeBalances(BalanceRows& rows, const BalanceInputs& inputs);

}  // namespace zavira::collection
