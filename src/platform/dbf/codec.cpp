/*
 * Converts single dBase field values between their fixed-width record bytes and the program's
 * Value type. Reading trims text, parses numbers through an exact fast path with a permissive
 * fallback, turns valid YYYYMMDD dates into YYYY-MM-DD and maps logical letters. Blank or
 * unreadable numbers, dates and logicals become NULL. Writing is the reverse: text is
 * left-aligned, and numbers are rounded half to even until they fit the width, then right-aligned.
 * Any value that cannot be stored throws ValueError naming the column and table.
 */
#include "platform/dbf/codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zavira::dbf {

// Only trailing blanks and NUL bytes are dropped; leading blanks are kept, and a field holding
// nothing else gives an empty view.
std::string_view trimmedField(const char* bytes, size_t length) {
    while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0')) --length;
    return {bytes, length};
}

namespace {

// The usual shape of a dBase number: blanks, an optional minus, at most 18 digits with an
// optional point among them, blanks. The value is exact: a whole number, or digits divided by a
// power of ten (both exact doubles, so the quotient is the correctly rounded value, as reading
// the text with strtod gives).
bool plainNumber(std::string_view text, Number& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\0')) ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\0')) --end;
    // An all-blank field fails here and again in parseNumber's fallback, so it reads as NULL.
    if (p == end) return false;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    int64_t mantissa = 0;
    int digits = 0, decimals = -1;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            // At most 18 digits keep the mantissa below 10^18, inside int64_t. Longer numbers fail
            // here and go to the fallback.
            if (++digits > 18) return false;
            mantissa = mantissa * 10 + (*p - '0');
            if (decimals >= 0) ++decimals;
        } else if (*p == '.' && decimals < 0) {
            // A second point reaches the final else and fails, so "1.2.3" is not a plain number.
            decimals = 0;
        } else {
            return false;
        }
    }
    // A lone "-" or "." has no digits.
    if (digits == 0) return false;
    if (negative) mantissa = -mantissa;
    // No point, or a point with no digits after it: "12." reads as the whole number 12.
    if (decimals <= 0) {
        out = Number{true, mantissa, 0};
        return true;
    }
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Beyond 2^53 a double no longer holds every integer, so the division would not be exact; such
    // values are left to the fallback.
    if (mantissa > (int64_t{1} << 53) || mantissa < -(int64_t{1} << 53)) return false;
    // For "-12.50", the mantissa is -1250 and decimals is 2, giving -1250 / 100 = -12.5.
    out = Number{false, 0, static_cast<double>(mantissa) / kPowers[decimals]};
    return true;
}

}  // namespace

// The exact path is tried first. The rest handles what it rejects: a leading '+', a comma as
// decimal point, exponents, and integers too long for it.
std::optional<Number> parseNumber(std::string_view text) {
    if (Number n; plainNumber(text, n)) return n;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);
    if (body.empty()) return std::nullopt;
    Number n;
    // from_chars accepts a leading '-' but not '+', hence the removal above. A whole-number text
    // that overflows int64_t fails here and is read as a double below.
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), n.integer);
    if (ec == std::errc() && p == body.data() + body.size()) return n;
    // A comma as decimal separator is accepted from foreign files.
    std::string copy(body);
    std::replace(copy.begin(), copy.end(), ',', '.');
    if (copy == "." || copy == "-.") return std::nullopt;
    // Only digits, points, signs and exponent letters pass, so words such as "inf" or "nan" never
    // reach from_chars.
    for (char c : copy)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' ||
              c == 'E' || c == '+'))
            return std::nullopt;
    double d = 0;
    auto [p2, ec2] = std::from_chars(copy.data(), copy.data() + copy.size(), d);
    // The whole text must be consumed. With its comma turned into a point, "1,234.5" holds two
    // points, parsing stops at the second, and the text is rejected.
    if (ec2 != std::errc() || p2 != copy.data() + copy.size() || !std::isfinite(d)) return std::nullopt;
    n.isInteger = false;
    n.real = d;
    return n;
}

namespace {

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets 29 days in leap years: every fourth year, except centuries not divisible by
    // 400.
    return m == 2 && leapYear(y) ? 29 : days[static_cast<size_t>(m - 1)];
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int toInt(std::string_view s) {
    int v = 0;
    // Callers pass only digit strings of at most four characters, so the conversion cannot fail or
    // overflow.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

// Checks eight digits as year, month and day against the calendar, leap years included, then
// inserts hyphens. Month 13, day 0 or year 0 give nothing.
std::optional<std::string> isoDateOf(std::string_view s) {
    if (s.size() != 8 || !allDigits(s)) return std::nullopt;
    int y = toInt(s.substr(0, 4)), m = toInt(s.substr(4, 2)), d = toInt(s.substr(6, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    std::string out;
    out.reserve(10);
    out.append(s.substr(0, 4)).append("-").append(s.substr(4, 2)).append("-").append(s.substr(6, 2));
    return out;
}

// Unparseable numeric text, an invalid date and an unknown logical letter all decode to NULL
// (monostate); unknown field types decode to an empty string.
Value decodeField(const Field& field, const char* bytes, CodePage cp) {
    switch (field.type) {
        // Text is trimmed on the right only, then converted from the table's code page.
        case 'C': return toUtf8(trimmedField(bytes, field.length), cp);
        case 'N':
        case 'F': {
            auto n = parseNumber(std::string_view(bytes, field.length));
            if (!n) return std::monostate{};
            // With decimals declared the result is always a double, so "5" in a two-decimal column
            // gives 5.0. Without decimals, whole numbers stay int64_t and only fractional text
            // gives a double.
            if (field.decimals > 0) return n->isInteger ? static_cast<double>(n->integer) : n->real;
            if (n->isInteger) return n->integer;
            return n->real;
        }
        case 'D': {
            // A date is always read from exactly 8 bytes.
            auto iso = isoDateOf(std::string_view(bytes, 8));
            if (!iso) return std::monostate{};
            return *iso;
        }
        case 'L':
            switch (bytes[0]) {
                // A blank or '?' in a logical field falls to the default and reads as NULL.
                case 'T': case 't': case 'Y': case 'y': return int64_t{1};
                case 'F': case 'f': case 'N': case 'n': return int64_t{0};
                default: return std::monostate{};
            }
        default: return std::string();
    }
}

// std::to_chars in fixed format without a precision writes the shortest digits that read back to
// the same double, never in exponent form. For example, 0.1 gives "0.1" and 1e20 gives twenty-one
// digits; 400 characters hold any finite double this way.
std::string shortestDecimal(double v) {
    std::array<char, 400> buf{};
    auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), p);
}

// Fits a decimal text into `width` characters with at most `decimals` places, dropping places one
// at a time until it fits. For "123.456" at width 5 and 2 decimals, "123.46" is 6 long, so 1
// decimal is tried and "123.5" fits. Nothing is returned when even the whole number is too wide.
std::optional<std::string> formatDecimal(std::string_view text, int width, int decimals) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t dot = text.find('.');
    std::string whole(text.substr(0, dot));
    std::string frac(dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1));
    // Leading zeros go; an all-zero whole part becomes empty, which the rounding treats as zero.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));

    // Rounds the digits to d decimals, half to even, always from the original digits.
    auto rounded = [&](int d) {
        std::string digits = whole + frac.substr(0, std::min<size_t>(frac.size(), static_cast<size_t>(d)));
        if (frac.size() < static_cast<size_t>(d)) digits.append(static_cast<size_t>(d) - frac.size(), '0');
        bool roundUp = false;
        if (frac.size() > static_cast<size_t>(d)) {
            char first = frac[static_cast<size_t>(d)];
            bool restZero = frac.find_first_not_of('0', static_cast<size_t>(d) + 1) == std::string::npos;
            // Ties go to the even last kept digit: "2.5" at 0 decimals stays "2" and "3.5" becomes
            // "4". With an empty whole part, "0.5" gives "0".
            if (first > '5' || (first == '5' && !restZero)) roundUp = true;
            else if (first == '5' && restZero) {
                char last = digits.empty() ? '0' : digits.back();
                roundUp = ((last - '0') % 2) == 1;
            }
        }
        if (roundUp) {
            // The carry runs through trailing nines: "9.99" at 1 decimal keeps digits "99", which
            // become "100", that is "10.0".
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i < 0) digits.insert(digits.begin(), '1');
            else ++digits[static_cast<size_t>(i)];
        }
        std::string intPart = digits.substr(0, digits.size() - static_cast<size_t>(d));
        std::string fracPart = digits.substr(digits.size() - static_cast<size_t>(d));
        intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
        if (intPart.empty()) intPart = "0";
        // A result that rounds to zero loses its minus sign: "-0.004" at 2 decimals gives "0.00".
        bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
        std::string out = (negative && !zero) ? "-" : "";
        out += intPart;
        if (d > 0) out += "." + fracPart;
        return out;
    };

    for (int d = decimals; d >= 0; --d) {
        std::string out = rounded(d);
        if (static_cast<int>(out.size()) <= width) return out;
    }
    return std::nullopt;
}

namespace {

// Throws ValueError carrying the message, the column name, the table name and the column's
// declaration.
[[noreturn]] void fail(std::string_view table, const Field& f, const std::string& what) {
    throw ValueError(what + " for column " + f.name + " of table " + std::string(table) + " (" +
                     f.declaration() + ")");
}

// Long values are cut to their first 60 bytes plus "..." in messages.
std::string quoted(const std::string& s) {
    return "'" + (s.size() > 60 ? s.substr(0, 60) + "..." : s) + "'";
}

}  // namespace

// Writes `value` into the field's `len` bytes at `dest`, and NULL always writes blanks. `table` is
// used only in error messages.
void encodeField(const Field& field, const Value& value, char* dest, CodePage cp,
                 std::string_view table) {
    const size_t len = field.length;
    if (std::holds_alternative<std::monostate>(value)) {
        std::memset(dest, ' ', len);
        return;
    }
    switch (field.type) {
        case 'C': {
            std::string text;
            if (auto* s = std::get_if<std::string>(&value)) text = fromUtf8(*s, cp);
            else if (auto* i = std::get_if<int64_t>(&value)) text = std::to_string(*i);
            else text = shortestDecimal(std::get<double>(value));
            // The limit is checked on the code-page bytes after conversion; the text is then
            // left-aligned and blank-padded.
            if (text.size() > len) fail(table, field, "text " + quoted(toUtf8(text, cp)) + " is too long");
            std::memset(dest, ' ', len);
            std::memcpy(dest, text.data(), text.size());
            return;
        }
        case 'N':
        case 'F': {
            std::string decimal;
            if (auto* i = std::get_if<int64_t>(&value)) {
                decimal = std::to_string(*i);
            } else if (auto* d = std::get_if<double>(&value)) {
                // NaN and infinities cannot be written as digits and are rejected.
                if (!std::isfinite(*d)) fail(table, field, "value is not a finite number");
                decimal = shortestDecimal(*d);
            } else {
                const std::string& s = std::get<std::string>(value);
                auto n = parseNumber(s);
                if (!n) {
                    bool blank = std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
                    // A string of blanks, or an empty string, stores a blank field, as NULL does.
                    if (blank) {
                        std::memset(dest, ' ', len);
                        return;
                    }
                    fail(table, field, quoted(s) + " is not a number");
                }
                decimal = n->isInteger ? std::to_string(n->integer) : shortestDecimal(n->real);
            }
            auto text = formatDecimal(decimal, field.length, field.decimals);
            if (!text) fail(table, field, "value " + decimal + " does not fit");
            std::memset(dest, ' ', len);
            // Numbers are right-aligned: 3.14159 in a column of width 8 with 2 decimals is written
            // as four blanks and "3.14".
            std::memcpy(dest + len - text->size(), text->data(), text->size());
            return;
        }
        case 'D': {
            // Accepts "YYYY-MM-DD" or eight characters already in record form, and a blank text
            // stores blanks. Any other text, and any number, leaves `raw` empty and fails below.
            const std::string* s = std::get_if<std::string>(&value);
            std::string raw;
            if (s && s->size() == 10 && (*s)[4] == '-' && (*s)[7] == '-')
                raw = s->substr(0, 4) + s->substr(5, 2) + s->substr(8, 2);
            else if (s && s->size() == 8)
                raw = *s;
            else if (s && s->find_first_not_of(' ') == std::string::npos) {
                std::memset(dest, ' ', len);
                return;
            }
            if (raw.empty() || !isoDateOf(raw)) {
                std::string shown = s ? *s : (std::holds_alternative<int64_t>(value)
                                                  ? std::to_string(std::get<int64_t>(value))
                                                  : shortestDecimal(std::get<double>(value)));
                // The message shows the value as given, not the reshaped text.
                fail(table, field, quoted(shown) + " is not a date");
            }
            std::memcpy(dest, raw.data(), 8);
            return;
        }
        case 'L': {
            bool truth = false;
            if (auto* i = std::get_if<int64_t>(&value)) truth = *i != 0;
            else if (auto* d = std::get_if<double>(&value)) truth = *d != 0;
            else {
                const std::string& s = std::get<std::string>(value);
                // Only the single letters and digits listed are accepted; longer words such as
                // "true" fail.
                if (s == "T" || s == "t" || s == "Y" || s == "y" || s == "1") truth = true;
                else if (s == "F" || s == "f" || s == "N" || s == "n" || s == "0") truth = false;
                else fail(table, field, quoted(s) + " is not a logical value");
            }
            // Only the first byte is written.
            dest[0] = truth ? 'T' : 'F';
            return;
        }
        default:
            // Memo and other foreign types keep their bytes: the program never writes them.
            return;
    }
}

}  // namespace zavira::dbf
