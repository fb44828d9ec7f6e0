#pragma once

#include "platform/dbf/codepage.h"
#include "platform/dbf/field.h"

#include <optional>
#include <string>
#include <string_view>

namespace zavira::dbf {

// Field bytes as the program sees them. Text loses its trailing blanks; a blank or unreadable
// number or date is NULL; types other than C, N, F, D, L read as empty text.
Value decodeField(const Field& field, const char* bytes, CodePage cp);

// The field bytes without trailing blanks (and NULs some programs pad with).
std::string_view trimmedField(const char* bytes, size_t length);

// A number written in a field or typed as text: optional blanks and sign, digits, optional
// fraction. Returns nothing for blank or malformed text.
struct Number {
    bool isInteger = true;
    int64_t integer = 0;
    double real = 0;
};
std::optional<Number> parseNumber(std::string_view text);

// "YYYYMMDD" of a valid calendar date to "YYYY-MM-DD"; nothing otherwise.
std::optional<std::string> isoDateOf(std::string_view yyyymmdd);

// Writes a value into a field of a record buffer. Text is converted to the code page and must fit
// the width; numbers are right-aligned, rounded half to even to the field's decimals, and
// written with fewer decimals when the whole part fits only that way; a whole part that does not
// fit, text that is not a number or a date, or a text longer than the field is a ValueError
// naming table and column. NULL writes a blank field.
void encodeField(const Field& field, const Value& value, char* dest, CodePage cp,
                 std::string_view table);

// The text a DECIMAL(width, decimals) field holds for a decimal number written as text
// ("-12.345", "4880"), or nothing when its whole part does not fit.
std::optional<std::string> formatDecimal(std::string_view decimalText, int width, int decimals);

// Shortest decimal text of a double that reads back as the same double, without exponent.
std::string shortestDecimal(double v);

}  // namespace zavira::dbf
