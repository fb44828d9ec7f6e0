#pragma once

// Rules that the collection window's balance, the document balance and the payment distribution
// share. Internal to the collection folder.

#include "app/money.h"
#include "collection/majorari.h"

#include <QDate>

namespace zavira::collection {

inline const Money kSingleInstalmentBelow = Money::fromLei(50);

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

}  // namespace zavira::collection
