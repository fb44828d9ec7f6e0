#pragma once

#include "app/money.h"
#include "collection/majorari.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The document balance: a taxpayer's total to pay at a date, as the payment notices, summons,
// enforcement titles, the lists of debts to collect and the new-year take-over compute it. It
// reads the same tables as the collection window's balance but has rules and options of its own.
// The rows mirror its three working tables' columns one to one.

namespace zavira::collection {

// Main-groups working table ("ImpTmp"): a `SoldCalc.dbf` row and the computed columns.
struct DocumentTaxGroupRow {
    qint64 IDRES = 0;
    QString GRUPA;
    Money SUMA;
    Money REST;
    Money REDUC;  // taken as 0 with the no-reduction option
    Money SCUTIRE;
    Money DATOR;
    Money DEPOZ;
    Money MAJOR;
    QString TIP;
    Money CUR1;     // computed: current amount to pay
    Money RAM1;     // computed: arrears to pay (negative when the credit is larger)
    Money MAJOR1;   // computed: increases
    Money RED1;     // computed: reduction granted
    Money SCUT1;    // computed: exemption
    Money DEPLATA;  // computed: the group's total to pay
};

// Other-taxes working table ("ZaviraTmp"): a `Datorii.dbf` row outside the four tax groups.
struct DocumentTaxRow {
    qint64 IDDAT = 0;
    QString GRUPA;
    QString DENUM;
    QString DOCJUS;
    QString TIP;
    Money SUMA;
    QDate DINDATA;
    Money SUMA2;
    Money RESTINI;
    Money REST;
    Money REDUC;
    Money CUR1;     // computed: SUMA - REDUC
    Money REST1;    // computed: REST
    Money DEPLATA;  // computed
};

// Extra-debits working table ("DebTmp"): a `Debit.dbf` row.
struct DocumentDebitRow {
    qint64 IDDEB = 0;
    QString GRUPA;
    QString DENUM;
    QString DOCJUS;
    QString CATEG;
    QDate DINDATA;
    QDate PENDATA;
    Money SUMAC;
    Money MAJOR;    // computed: increase at the date
    Money DEPLATA;  // computed
};

struct DocumentBalanceRows {
    std::vector<DocumentTaxGroupRow> impozite;
    std::vector<DocumentTaxRow> taxe;
    std::vector<DocumentDebitRow> debite;
};

// Which `Datorii.dbf` rows the other-taxes table takes: outside the four tax groups, and with
// SUMA <> 0 OR REST <> 0 OR REDUC > 0. Every `SoldCalc.dbf` and `Debit.dbf` row of the taxpayer
// is taken.
bool belongsInDocumentTaxe(const DocumentTaxRow& row);

struct DocumentBalanceOptions {
    bool naturalPerson = true;  // Gospodar.TIP = "FIZICA"
    bool noReduction = false;   // the main groups' REDUC taken as 0
    bool noIncreases = false;   // from noIncreaseFor(NOTAX, FARAMAJORARI); not for extra debits
    QDate date;
    FiscalDates dates = FiscalDates::current();
    // Extra debits of these kinds bear increases (the new-year take-over uses its own).
    QStringList increaseCategories = {QStringLiteral("Cumparare"), QStringLiteral("Majorare")};
};

// Computes every row of the three tables and returns the total to pay: the sum of DEPLATA over
// them, in whole lei.
Money CalcDocumentBalance(DocumentBalanceRows& rows, const DocumentBalanceOptions& options);

}  // namespace zavira::collection
