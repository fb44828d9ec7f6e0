#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>

namespace zavira::app {

// A result that does not fit the 64-bit count of a Money: an error, never a wrapped value.
class MoneyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// The program's one decimal type: a signed count of ten-thousandths of a leu in 64 bits (four
// decimals). Amounts, surfaces and quantities all use it.
//
// Sums and differences are exact. Every product and quotient is rounded to four decimals at once,
// to the nearest value with ties to even; conversions to whole lei round the same way
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2). Truncation happens only through truncToLei(). A result out of
// range throws MoneyOverflow, a division by zero std::domain_error.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;  // units in one leu

    constexpr Money() = default;

    static Money fromLei(std::int64_t lei);
    // A raw count of ten-thousandths: fromUnits(15) is 0.0015.
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }

    // Exact decimal text: optional blanks around, an optional sign, digits, an optional "."
    // and decimals. Decimals past the fourth must be zeros ("1.50000" is fine, "1.00005" is
    // not). No thousands separators. Anything else, or a value out of range, gives nothing.
    static std::optional<Money> fromText(QStringView text);
    // The same text form, but decimals past the fourth are rounded off (ties to even); for
    // values that come from outside with more digits than the program keeps.
    static std::optional<Money> fromTextRounded(QStringView text);

    constexpr std::int64_t units() const { return units_; }

    // Whole lei, rounded to the nearest with ties to even.
    std::int64_t toLei() const;
    Money roundToLei() const;
    // Whole lei, dropping the fraction (towards zero).
    Money truncToLei() const;

    bool isWholeLei() const { return units_ % kScale == 0; }
    bool isZero() const { return units_ == 0; }
    int sign() const { return (units_ > 0) - (units_ < 0); }
    Money abs() const { return units_ < 0 ? -*this : *this; }

    // Display form, the "0.00" mask: two decimals (ties to even), "." separator, "-" in front
    // of a negative value, no thousands separator.
    QString toString() const;
    // All four decimals ("12.3400"): fromText(x.toExactString()) gives x back.
    QString toExactString() const;

    friend constexpr auto operator<=>(Money, Money) = default;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    friend Money operator*(Money a, Money b);
    friend Money operator*(Money a, std::int64_t n);
    friend Money operator*(std::int64_t n, Money a) { return a * n; }
    friend Money operator/(Money a, Money b);
    friend Money operator/(Money a, std::int64_t n);

private:
    explicit constexpr Money(std::int64_t units) : units_(units) {}

    std::int64_t units_ = 0;
};

// For test and log output: the exact form.
std::ostream& operator<<(std::ostream& out, Money value);

}  // namespace zavira::app
