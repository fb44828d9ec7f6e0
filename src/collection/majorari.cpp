/*
 * Computes the late-payment increase on an overdue amount, builds a fiscal year's reference dates,
 * and reads the "DA" flags that decide whether a taxpayer bears increases.
 */
#include "collection/majorari.h"

#include "app/version.h"

namespace zavira::collection {

namespace {

// Up to this day the increase ran by the day; from it, by the calendar month.
const QDate kPivot(2010, 7, 1);
constexpr Money kPerDay = Money::fromUnits(10);     // 0.001
constexpr Money kPerMonth = Money::fromUnits(200);  // 0.02

}  // namespace

FiscalDates FiscalDates::ofYear(int year) {
    return {QDate(year, 1, 1), QDate(year, 3, 31), QDate(year, 9, 30)};
}

FiscalDates FiscalDates::current() {
    return {app::yearStart(), app::firstInstalmentDate(), app::secondInstalmentDate()};
}

Money CalcMajorari(bool noIncrease, QDate due, QDate calc, Money amount) {
    // A due date that is not before the calculation date returns 0 before any counting.
    if (noIncrease || !due.isValid() || !calc.isValid() || calc <= due || amount <= Money())
        return Money();
    std::int64_t days = 0;
    int startYear = due.year();
    int startMonth = due.month();
    // When the amount fell due on or before the pivot, the days up to the pivot are charged daily
    // and the months are counted from the pivot's month instead of the due month.
    if (due <= kPivot) {
        days = due.daysTo(kPivot);
        startYear = kPivot.year();
        startMonth = kPivot.month();
    }
    // Months are the difference of year*12+month, so days inside a month do not count. Example:
    // 100 lei due in March, calculated in May of the same later year, gives 2 months and
    // 100*2*0.02 = 4 lei.
    const std::int64_t months = (std::int64_t(calc.year()) * 12 + calc.month()) -
                                (std::int64_t(startYear) * 12 + startMonth);
    Money increase = amount * days * kPerDay;
    increase = amount * months * kPerMonth + increase;
    return increase.roundToLei();
}

bool noIncreaseFor(const QString& notax, const QString& faraMajorariSetting) {
    // Both must read "DA"; the taxpayer's flag alone has no effect.
    return isDa(faraMajorariSetting) && isDa(notax);
}

bool isDa(const QString& value) {
    return value.trimmed().compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0;
}

}  // namespace zavira::collection
