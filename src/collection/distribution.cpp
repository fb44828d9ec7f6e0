#include "collection/distribution.h"

#include "collection/balance_rules.h"

#include <algorithm>
#include <initializer_list>

namespace zavira::collection {

namespace {

const Money kZero;

// A proportional split gives every part its share of the amount, rounded, and leaves the rounding
// to one remainder part. The four-decimal ratio can put that remainder outside what the part may
// hold (a negative increase, or more than the increase owed, on large amounts), which would lower
// a balance by more or less than was paid. Such a remainder is brought back within [0, cap] by
// moving the difference onto the other parts, each kept within [0, its limit]; the parts still
// add up to the amount.
struct Share {
    Money* value;
    Money limit;
};

void keepRemainderWithin(Money& remainder, Money cap, std::initializer_list<Share> shares) {
    if (remainder < kZero) {
        for (const Share& share : shares) {
            const Money take = std::min(-remainder, std::max(*share.value, kZero));
            *share.value -= take;
            remainder += take;
        }
    } else if (remainder > cap) {
        for (const Share& share : shares) {
            const Money give =
                std::min(remainder - cap, std::max(share.limit - *share.value, kZero));
            *share.value += give;
            remainder -= give;
        }
    }
}

class Distributor {
public:
    Distributor(const DistributionInputs& inputs, Distribution& out) : in_(inputs), out_(out) {}

    void taxGroup(const TaxGroupRow& row);
    void fee(const TaxRow& row);
    void debit(const DebitRow& row);

private:
    // The state of one tax group while its amount is consumed.
    struct Group {
        const TaxGroupRow& row;
        Money amount;  // A: what is left of the entered amount
        Money rest;    // R
        Money reduction;
        Money arrears;   // D
        Money credit;    // C
        Money recorded;  // M
    };

    ReceiptLine startLine(LineSource source, qint64 id, const QString& grupa,
                          const QString& denum) const;
    void append(ReceiptLine line);
    ReceiptLine groupLine(const Group& g) const {
        return startLine(LineSource::TaxGroup, g.row.IDRES, g.row.GRUPA, QString());
    }

    void useCredit(Group& g) const;
    void payArrears(Group& g);
    // Returns false when the row is finished (nothing of the amount goes to the credit step).
    bool payCurrentYear(Group& g);
    bool payInstalment(Group& g, Money unpaid, QDate due);
    void payIncreaseInProportion(Group& g, ReceiptLine& line, Money increaseDue, Money ratio);
    Money increase(Money amount, QDate due) const {
        return CalcMajorari(in_.noIncrease, due, in_.calcDate, amount);
    }

    const DistributionInputs& in_;
    Distribution& out_;
};

ReceiptLine Distributor::startLine(LineSource source, qint64 id, const QString& grupa,
                                   const QString& denum) const {
    ReceiptLine line;
    line.GRUPA = grupa;
    line.DOCJUS = lineDocument(in_.kind);
    line.DENUM = denum;
    line.TIP = lineMark(in_.kind);
    line.source = source;
    line.sourceId = id;
    return line;
}

void Distributor::append(ReceiptLine line) {
    if (line.RESTANTA.isZero() && line.MAJOREST.isZero() && line.DEPOZIT.isZero() &&
        line.CURENT.isZero() && line.MAJOR.isZero() && line.REDUCERE.isZero())
        return;  // accounts for nothing
    line.TOTAL =
        line.RESTANTA + line.MAJOREST + line.DEPOZIT + line.CURENT + line.MAJOR - line.REDUCERE;
    out_.lines.push_back(std::move(line));
}

// The group's credit pays its arrears and recorded increases, then its current year. No line is
// written for this: the money was received earlier.
//
// A credit smaller than the arrears plus the recorded increases is used up on the arrears first
// and only what is left of it lowers the recorded increases: DATOR + MAJOR falls by exactly the
// credit. This is how the balance the cashier was shown treats the credit (netted against the
// arrears, increases charged on the net arrears only), so a credit no larger than the arrears
// leaves the recomputed group with the same arrears and increases as shown.
void Distributor::useCredit(Group& g) const {
    if (g.credit <= kZero) return;
    const Money owed = g.arrears + g.recorded;
    if (owed > kZero && g.credit >= owed) {
        g.credit -= owed;
        g.arrears = kZero;
        g.recorded = kZero;
    } else if (owed > g.credit) {
        const Money onArrears = std::min(g.credit, std::max(g.arrears, kZero));
        g.arrears -= onArrears;
        g.recorded -= g.credit - onArrears;
        g.credit = kZero;
    }
    if (g.credit > kZero && g.rest > kZero) {
        if (g.rest - g.reduction > g.credit) {
            g.rest -= g.credit;
            g.credit = kZero;
        } else {
            g.credit -= g.rest - g.reduction;
            g.rest = kZero;
        }
    }
}

void Distributor::payArrears(Group& g) {
    const Money increaseDue = g.arrears > kZero ? increase(g.arrears, in_.dates.yearStart) : kZero;
    const Money owed = g.arrears + g.recorded + increaseDue;
    if (owed <= kZero) return;
    ReceiptLine line = groupLine(g);
    if (g.amount >= owed) {
        line.RESTANTA = g.arrears;
        line.MAJOREST = g.recorded;
        line.MAJOR = increaseDue;
        g.amount -= owed;
        g.arrears = kZero;
        g.recorded = kZero;
    } else {
        const Money ratio = g.amount / owed;
        line.MAJOREST = (ratio * g.recorded).roundToLei();
        line.RESTANTA = (ratio * g.arrears).roundToLei();
        line.MAJOR = g.amount - line.MAJOREST - line.RESTANTA;
        keepRemainderWithin(line.MAJOR, increaseDue,
                            {{&line.RESTANTA, g.arrears}, {&line.MAJOREST, g.recorded}});
        g.recorded -= line.MAJOREST;
        g.arrears -= line.RESTANTA;
        g.amount = kZero;
    }
    append(std::move(line));
}

// The whole amount pays the share `ratio` of the increase and, with the rest, the current year.
void Distributor::payIncreaseInProportion(Group& g, ReceiptLine& line, Money increaseDue,
                                          Money ratio) {
    line.MAJOR = (increaseDue * ratio).roundToLei();
    line.CURENT = g.amount - line.MAJOR;
    g.rest -= line.CURENT;
    g.amount = kZero;
}

// Pays `unpaid` of the current year with its increase from `due`. Returns false when the amount
// ran out on it (the row is finished).
bool Distributor::payInstalment(Group& g, Money unpaid, QDate due) {
    const Money increaseDue = unpaid > kZero ? increase(unpaid, due) : kZero;
    const Money owed = unpaid + increaseDue;
    ReceiptLine line = groupLine(g);
    if (g.amount < owed) {
        payIncreaseInProportion(g, line, increaseDue, g.amount / owed);
        append(std::move(line));
        return false;
    }
    line.CURENT = unpaid;
    line.MAJOR = increaseDue;
    g.amount -= owed;
    g.rest -= unpaid;
    append(std::move(line));
    return true;
}

bool Distributor::payCurrentYear(Group& g) {
    if (g.rest <= kZero) return true;
    const Instalments unpaid = unpaidInstalments(g.row.SUMA, g.rest);
    const QDate calc = in_.calcDate;
    ReceiptLine line = groupLine(g);

    if (calc <= in_.dates.firstInstalment) {
        if (g.amount >= g.rest - g.reduction) {
            line.CURENT = g.rest;
            line.REDUCERE = g.reduction;
            line.DEPOZIT = g.amount - g.rest + g.reduction;
            g.credit += line.DEPOZIT;
            g.rest = kZero;
        } else {
            line.CURENT = g.amount;
            g.rest -= g.amount;
        }
        g.amount = kZero;
        append(std::move(line));
        return false;
    }

    if (calc <= in_.dates.secondInstalment) {
        const Money increaseDue = increase(unpaid.unpaid1, in_.dates.firstInstalment);
        const Money owed = g.rest + increaseDue;
        if (g.amount >= owed) {
            line.CURENT = g.rest;
            line.MAJOR = increaseDue;
            line.DEPOZIT = g.amount - owed;
            g.credit += line.DEPOZIT;
            g.rest = kZero;
        } else {
            const Money first = unpaid.unpaid1 + increaseDue;
            payIncreaseInProportion(g, line, increaseDue,
                                    first > g.amount ? g.amount / first : Money::fromLei(1));
        }
        g.amount = kZero;
        append(std::move(line));
        return false;
    }

    if (!payInstalment(g, unpaid.unpaid1, in_.dates.firstInstalment)) return false;
    if (unpaid.unpaid2 > kZero && !payInstalment(g, unpaid.unpaid2, in_.dates.secondInstalment))
        return false;
    return true;
}

void Distributor::taxGroup(const TaxGroupRow& row) {
    Group g{row,       row.ACHITAT,
            row.REST,  in_.kind == OperationKind::CompensationNote ? kZero : row.RED1,
            row.DATOR, row.DEPOZ,
            row.MAJOR};

    // An amount taken back comes out of the credit before the credit is used against the
    // group's debts, and never more than the credit: the credit cannot go below 0, and what the
    // credit was shown to cover stays paid.
    if (g.amount < kZero && g.credit > kZero) {
        ReceiptLine line = groupLine(g);
        line.DEPOZIT = std::max(g.amount, -g.credit);
        g.credit += line.DEPOZIT;
        g.amount = kZero;
        append(std::move(line));
    }

    useCredit(g);

    if (g.credit > kZero && !g.amount.isZero()) {
        ReceiptLine line = groupLine(g);
        line.DEPOZIT = g.amount;
        g.credit += g.amount;
        g.amount = kZero;
        append(std::move(line));
    } else if (g.amount > kZero) {
        payArrears(g);
        if (g.amount > kZero && payCurrentYear(g) && g.amount > kZero) {
            ReceiptLine line = groupLine(g);
            line.DEPOZIT = g.amount;
            g.credit += g.amount;
            g.amount = kZero;
            append(std::move(line));
        }
    }

    // The stored reduction becomes the one that applied in this operation; a row the operation
    // does not pay keeps its own (a compensation note elsewhere must not cost it the reduction).
    const Money reduc = row.ACHITAT.isZero() ? row.REDUC : g.reduction;
    out_.taxGroups.push_back({row.IDRES, row.SUMA, g.rest, reduc, g.arrears, g.credit, g.recorded});
}

void Distributor::fee(const TaxRow& row) {
    const Money amount = row.ACHITAT;
    if (amount.isZero()) return;
    Money suma = row.SUMA;
    Money rest = row.REST;
    ReceiptLine line = startLine(LineSource::Fee, row.IDDAT, row.GRUPA, row.DOCJUS);
    const Money beyondArrears = amount - rest;
    if (beyondArrears >= kZero) {
        line.RESTANTA = rest;
        rest = kZero;
    } else {
        if (amount >= kZero)
            line.RESTANTA = amount;
        else if (row.REDUC > kZero)
            line.REDUCERE = -amount;
        else
            line.CURENT = amount;
        rest -= amount;
    }
    if (beyondArrears > kZero) {
        if (beyondArrears >= suma) {
            line.CURENT = suma;
            suma = kZero;
        } else {
            line.CURENT = beyondArrears;
            suma -= beyondArrears;
        }
    }
    append(std::move(line));
    out_.fees.push_back({row.IDDAT, suma, rest});
}

void Distributor::debit(const DebitRow& row) {
    const Money amount = row.ACHITAT;
    if (amount.isZero()) return;
    Money unpaid = row.SUMAC;
    const Money increaseDue = row.MAJOR;
    ReceiptLine line = startLine(LineSource::Debit, row.IDDEB, row.GRUPA, row.DOCJUS);
    if (amount >= unpaid + increaseDue) {
        line.MAJOR = increaseDue;
        line.CURENT = amount - increaseDue;
        unpaid = unpaid + increaseDue - amount;
    } else if (amount >= kZero) {
        const Money ratio = amount / (unpaid + increaseDue);
        line.CURENT = (unpaid * ratio).roundToLei();
        line.MAJOR = amount - line.CURENT;
        keepRemainderWithin(line.MAJOR, increaseDue, {{&line.CURENT, unpaid}});
        unpaid -= line.CURENT;
    } else {
        line.CURENT = amount;
        unpaid -= amount;
    }
    append(std::move(line));
    out_.debits.push_back({row.IDDEB, unpaid});
}

}  // namespace

EnteredAmounts enteredAmounts(const BalanceRows& rows) {
    EnteredAmounts sums;
    auto count = [&sums](Money amount) {
        if (amount > kZero)
            sums.paid += amount;
        else
            sums.returned -= amount;
    };
    for (const TaxGroupRow& row : rows.impozite)
        count(row.ACHITAT);
    for (const TaxRow& row : rows.taxe)
        count(row.ACHITAT);
    for (const DebitRow& row : rows.debite)
        count(row.ACHITAT);
    return sums;
}

std::optional<OperationKind> operationKindFor(const EnteredAmounts& amounts) {
    const bool paid = amounts.paid > kZero;
    const bool returned = amounts.returned > kZero;
    if (paid && returned) return OperationKind::CompensationNote;
    if (returned) return OperationKind::PaymentOrder;
    if (paid) return OperationKind::Receipt;
    return std::nullopt;
}

namespace {

struct KindTexts {
    const char* mark;
    const char* document;
};

KindTexts textsOf(OperationKind kind) {
    switch (kind) {
        case OperationKind::CompensationNote:
            return {"N", "NC"};
        case OperationKind::PaymentOrder:
            return {"O", "OP"};
        case OperationKind::Receipt:
            break;
    }
    return {"C", "CHITANTA"};
}

}  // namespace

QString lineMark(OperationKind kind) {
    return QString::fromLatin1(textsOf(kind).mark);
}

QString lineDocument(OperationKind kind) {
    return QString::fromLatin1(textsOf(kind).document);
}

Distribution distributePayment(const BalanceRows& rows, const DistributionInputs& inputs) {
    Distribution out;
    Distributor distributor(inputs, out);
    for (const TaxGroupRow& row : rows.impozite)
        distributor.taxGroup(row);
    for (const TaxRow& row : rows.taxe)
        distributor.fee(row);
    for (const DebitRow& row : rows.debite)
        distributor.debit(row);
    return out;
}

}  // namespace zavira::collection
