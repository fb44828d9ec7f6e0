#pragma once

#include "app/money.h"
#include "collection/balance.h"
#include "collection/majorari.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The distribution of the amounts a cashier enters (the ACHITAT column of the three working
// tables, computed at the calculation date) into receipt lines and the new balances of the rows.
// Nothing is written here: the caller shows the result, lets the cashier confirm it and writes it.

namespace zavira::collection {

// The kind of operation, decided from the signs of all entered amounts.
enum class OperationKind {
    Receipt,           // only payments: "CHITANTA", lines marked "C"
    CompensationNote,  // payments and amounts taken back: "Nota contabila", lines marked "N"
    PaymentOrder,      // only amounts taken back: "Ordin de plata", lines marked "O"
};

// The sums of the entered amounts over the three tables: `paid` of the positive ones,
// `returned` of the absolute values of the negative ones.
struct EnteredAmounts {
    Money paid;
    Money returned;
};
EnteredAmounts enteredAmounts(const BalanceRows& rows);

// Nothing when nothing was entered. A compensation note is only valid when the two sums are
// equal; checking that is the caller's part.
std::optional<OperationKind> operationKindFor(const EnteredAmounts& amounts);

QString lineMark(OperationKind kind);      // "C", "N", "O"
QString lineDocument(OperationKind kind);  // DOCJUS of a line: "CHITANTA", "NC", "OP"

// Which working table a receipt line comes from.
enum class LineSource { TaxGroup, Fee, Debit };

// A row of the receipt-lines working table ("ChitTmp"). The six amounts are those of
// `Chitante.dbf`; TOTAL = RESTANTA + MAJOREST + DEPOZIT + CURENT + MAJOR - REDUCERE, which is the
// part of the entered amount the line accounts for.
struct ReceiptLine {
    QString GRUPA;
    QString DOCJUS;
    QString SERIA;
    qint64 NR = 0;
    QString DENUM;  // empty for a tax group; the source row's DOCJUS for fees and debits
    QString CODCLAS;
    Money RESTANTA;  // arrears paid
    Money MAJOREST;  // recorded increases paid
    Money DEPOZIT;   // put into (positive) or taken from (negative) the credit
    Money CURENT;    // current amount paid
    Money MAJOR;     // newly computed increases paid
    Money REDUCERE;  // reduction granted
    QString TIP;     // lineMark() of the operation
    Money TOTAL;

    // Not a column: the row the line comes from (IDRES, IDDAT or IDDEB).
    LineSource source = LineSource::TaxGroup;
    qint64 sourceId = 0;
};

// New tax-group balances ("FinalTmp"): one for every tax-group row, touched or not.
struct TaxGroupBalance {
    qint64 IDRES = 0;
    Money SUMA;
    Money REST;
    Money REDUC;
    Money DATOR;
    Money DEPOZ;
    Money MAJOR;
};

// New fee balances ("FTaxe"): one for every fee or fine row with an entered amount.
struct FeeBalance {
    qint64 IDDAT = 0;
    Money SUMA;
    Money REST;
};

// New debit balances ("FDebit"): one for every debit row with an entered amount.
struct DebitBalance {
    qint64 IDDEB = 0;
    Money SUMAC;
};

struct Distribution {
    std::vector<ReceiptLine> lines;          // tax groups, then fees and fines, then debits
    std::vector<TaxGroupBalance> taxGroups;  // in table order
    std::vector<FeeBalance> fees;
    std::vector<DebitBalance> debits;
};

struct DistributionInputs {
    OperationKind kind = OperationKind::Receipt;
    bool noIncrease = false;  // from noIncreaseFor(NOTAX, FARAMAJORARI)
    QDate calcDate;           // the date the rows were computed at
    FiscalDates dates = FiscalDates::current();
};

// Distributes the rows' ACHITAT. Within a tax group the existing credit is used first, then the
// amount pays the arrears with their increases, then the current year (after 31 March the first
// instalment with its increase before the second with its increase); what is left becomes
// credit. A negative amount on a tax group takes credit back, never more than the group holds.
// Fees pay arrears before the current amount; debits pay their increase in proportion. The rows
// are expected as the collection window lets them be entered: a negative amount no lower than
// the row's DEPLATA on tax groups and debits, and no larger in size than DEPLATA on fees.
Distribution distributePayment(const BalanceRows& rows, const DistributionInputs& inputs);

}  // namespace zavira::collection
