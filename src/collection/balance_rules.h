#pragma once

// Rules that the collection window's balance, the document balance and the payment distribution
// share. Internal to the collection folder.

#include "app/money.h"
#include "collection/majorari.h"

#include <QDate>

#include <vector>

namespace zavira::collection {

inline constexpr Money kSingleInstalmentBelow = Money::fromUnits(50 * Money::kScale);

// The unpaid part of the year's tax S split over the two instalments. From 50 lei up the year is
// paid in two halves, the second one the larger when S is odd; below 50 lei in one. What was
// paid went to the first instalment first, so the unpaid rest R lies on the second first.
struct Instalments {
    Money unpaid1;
    Money unpaid2;
};
Instalments unpaidInstalments(Money suma, Money rest);

// Net arrears: the arrears less the group's credit (negative when the credit is larger).
Money netArrears(Money depoz, Money dator);

// The increase on positive net arrears, running from the first day of the year.
Money arrearsIncrease(bool noIncrease, Money arrears, QDate calc, const FiscalDates& dates);

// The increases on the current year after its first due date: on the unpaid first instalment
// from 31 March and, after 30 September, on the unpaid second from that day. A credit larger
// than the arrears (negative `arrears`) first lowers the first instalment, then the second.
Money currentYearIncrease(bool noIncrease, Instalments unpaid, Money arrears, QDate calc,
                          const FiscalDates& dates);

// The current year of a tax group at the date. Nothing is due when the group is exempt. Up to
// 31 March the unpaid rest is due less the reduction; after it the whole rest, without the
// reduction, with the instalments' increases.
struct CurrentYear {
    Money current;
    Money reduction;
    Money increase;
};
CurrentYear currentYear(bool exempt, Money suma, Money rest, Money reduction, Money arrears,
                        bool noIncrease, QDate calc, const FiscalDates& dates);

// Computes each row of a working table and adds up their DEPLATA.
template <typename Row, typename Compute>
Money computeEach(std::vector<Row>& rows, Compute compute) {
    Money total;
    for (Row& row : rows) {
        compute(row);
        total += row.DEPLATA;
    }
    return total;
}

}  // namespace zavira::collection
