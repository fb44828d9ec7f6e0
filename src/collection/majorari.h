#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>

namespace zavira::collection {

using app::Money;

// The reference dates of a fiscal year: the start from which increases on arrears run and the
// due dates of the two instalments (the first is also the deadline of the early-payment
// reduction).
struct FiscalDates {
    QDate yearStart;         // 1 January
    QDate firstInstalment;   // 31 March
    QDate secondInstalment;  // 30 September

    static FiscalDates ofYear(int year);
    // The program's fiscal year.
    static FiscalDates current();
};

// The late-payment increase, in whole lei, on `amount` owed since `due`, at `calc`: 0.1 % a day
// up to 1 July 2010, then 2 % for each calendar month counted from the due date's month (the
// days of the month do not count). 0 when `noIncrease` is set, when `calc` is not after `due`,
// when the amount is not positive, or when either date is blank.
Money CalcMajorari(bool noIncrease, QDate due, QDate calc, Money amount);

// Whether a taxpayer bears no increases: the register's "Fara majorari" (`NOTAX` "DA") counts
// only while the office uses that feature (setting `FARAMAJORARI` "DA"). Every computation that
// takes a no-increase flag for a taxpayer gets it from here.
bool noIncreaseFor(const QString& notax, const QString& faraMajorariSetting);

// A "DA"/"NU" setting or flag read as yes/no (blanks around and letter case do not matter).
bool isDa(const QString& value);

}  // namespace zavira::collection
