/*
 * Implements Money's arithmetic through 128-bit intermediates. Each operation widens to __int128
 * and computes exactly. Where it divides, it rounds with divideHalfEven. narrow() then brings the
 * result back to 64 bits, throwing MoneyOverflow instead of wrapping. parse turns decimal text
 * into units under a policy for decimals past the fourth, and format renders units at two or four
 * decimals.
 */
#include "app/money.h"

#include <limits>
#include <ostream>

namespace zavira::app {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t narrow(Wide value) {
    if (value > kMax || value < kMin) throw MoneyOverflow("Money: value out of range");
    return static_cast<std::int64_t>(value);
}

// numerator / denominator to the nearest integer, ties to the even one.
Wide divideHalfEven(Wide numerator, Wide denominator) {
    if (denominator == 0) throw std::domain_error("Money: division by zero");
    // C++ division truncates toward zero, so the quotient is moved away from zero when rounding
    // up.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    const bool negative = (numerator < 0) != (denominator < 0);
    const Wide twiceRest = 2 * (remainder < 0 ? -remainder : remainder);
    const Wide absDenominator = denominator < 0 ? -denominator : denominator;
    // 7/2 gives quotient 3, remainder 1; twice the rest equals 2, and 3 is odd, so the result is
    // 4. 5/2 stays at 2. -7/2 gives -3, remainder -1, and becomes -4.
    if (twiceRest > absDenominator || (twiceRest == absDenominator && quotient % 2 != 0))
        quotient += negative ? -1 : 1;
    return quotient;
}

enum class ExtraDecimals { Refuse, Round };

std::optional<Money> parse(QStringView text, ExtraDecimals extra) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    Wide whole = 0;
    Wide fraction = 0;  // the first four decimals, in units
    int decimals = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    bool dropped = false;   // a non-zero decimal past the fourth
    int firstDropped = -1;  // the fifth decimal, for rounding
    bool droppedAfterFirst = false;
    for (QChar c : text) {
        if (c == u'.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c.unicode() - u'0';
        anyDigit = true;
        if (!seenPoint) {
            whole = whole * 10 + digit;
            // This loose bound only keeps a long run of digits from overflowing the 128-bit
            // accumulator; the exact range check comes after the sign is applied.
            if (whole > Wide(kMax) / Money::kScale + 1) return std::nullopt;
        } else if (decimals < 4) {
            fraction = fraction * 10 + digit;
            ++decimals;
        } else {
            if (digit != 0) dropped = true;
            if (firstDropped < 0)
                firstDropped = digit;
            else if (digit != 0)
                droppedAfterFirst = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    // Refuse rejects only non-zero extra decimals, so "1.50000" still parses.
    if (dropped && extra == ExtraDecimals::Refuse) return std::nullopt;
    for (int i = decimals; i < 4; ++i)
        fraction *= 10;
    Wide units = whole * Money::kScale + fraction;
    // Rounding works on the magnitude, before the sign. "1.00005" stays 10000 because 10000 is
    // even; "1.00015" becomes 10002; "1.000051" becomes 10001.
    if (firstDropped > 5 || (firstDropped == 5 && (droppedAfterFirst || units % 2 != 0))) ++units;
    if (negative) units = -units;
    // Checking after the sign lets "-922337203685477.5808", which is exactly kMin, fit.
    if (units > kMax || units < kMin) return std::nullopt;
    return Money::fromUnits(static_cast<std::int64_t>(units));
}

QString format(std::int64_t units, int decimals) {
    Wide scaled = units;
    Wide divisor = 1;
    // The divisor is 10^(4-decimals), so 100 for two decimals. Units 12345 give 123, shown as
    // "1.23"; 12350 is a tie with 123 odd, so it gives "1.24".
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    scaled = divideHalfEven(scaled, divisor);
    const bool negative = scaled < 0;
    // The sign is printed separately from the magnitude; kMin's magnitude still fits an unsigned
    // long long.
    if (negative) scaled = -scaled;
    Wide one = 1;
    for (int i = 0; i < decimals; ++i)
        one *= 10;
    const auto whole = static_cast<unsigned long long>(scaled / one);
    const auto fraction = static_cast<unsigned long long>(scaled % one);
    QString text;
    if (negative) text += QLatin1Char('-');
    text += QString::number(whole);
    if (decimals > 0) {
        text += QLatin1Char('.');
        // The fraction is zero-padded, so 5 at two decimals prints "05".
        text += QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }
    return text;
}

}  // namespace

Money Money::fromLei(std::int64_t lei) {
    return Money(narrow(Wide(lei) * kScale));
}

std::optional<Money> Money::fromText(QStringView text) {
    return parse(text, ExtraDecimals::Refuse);
}

std::optional<Money> Money::fromTextRounded(QStringView text) {
    return parse(text, ExtraDecimals::Round);
}

std::int64_t Money::toLei() const {
    return static_cast<std::int64_t>(divideHalfEven(units_, kScale));
}

Money Money::roundToLei() const {
    // Rounding near the ends of the range can leave it once multiplied back, hence narrow.
    return Money(narrow(divideHalfEven(units_, kScale) * kScale));
}

Money Money::truncToLei() const {
    // Integer division truncates toward zero: -1.5 lei gives -1.
    return Money(units_ / kScale * kScale);
}

QString Money::toString() const {
    return format(units_, 2);
}

QString Money::toExactString() const {
    return format(units_, 4);
}

Money Money::operator-() const {
    // Negating kMin does not fit in 64 bits, so narrow throws.
    return Money(narrow(-Wide(units_)));
}

Money& Money::operator+=(Money other) {
    units_ = narrow(Wide(units_) + other.units_);
    return *this;
}

Money& Money::operator-=(Money other) {
    units_ = narrow(Wide(units_) - other.units_);
    return *this;
}

Money operator*(Money a, Money b) {
    // The product of two unit counts has eight decimals, and dividing by kScale rounds it back to
    // four. Any two 64-bit counts multiply without overflow in 128 bits.
    return Money(narrow(divideHalfEven(Wide(a.units_) * b.units_, Money::kScale)));
}

Money operator*(Money a, std::int64_t n) {
    return Money(narrow(Wide(a.units_) * n));
}

Money operator/(Money a, Money b) {
    // a is scaled up first so the quotient keeps four decimals. A zero b throws std::domain_error.
    return Money(narrow(divideHalfEven(Wide(a.units_) * Money::kScale, b.units_)));
}

Money operator/(Money a, std::int64_t n) {
    // The unit count itself is divided, with the same tie-to-even rounding and the zero check.
    return Money(narrow(divideHalfEven(a.units_, n)));
}

std::ostream& operator<<(std::ostream& out, Money value) {
    return out << value.toExactString().toStdString();
}

}  // namespace zavira::app
