#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavira::dbf {

// A value as the program sees a field: NULL (blank number or date), a whole number, a fraction,
// or text (UTF-8; dates as "YYYY-MM-DD"). Logical fields read as 0/1.
using Value = std::variant<std::monostate, int64_t, double, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// A damaged, unreadable or unwritable file; the message names the file.
class DbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that a column cannot hold; the message names the table and the column.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a field is seen through SQL.
enum class SqlType { Text, Integer, Real };

struct Field {
    std::string name;     // as stored (upper case for our tables)
    char type = 'C';      // dBase type letter: C, N, F, D, L; any other is read as empty text
    uint16_t length = 0;  // bytes in the record
    uint8_t decimals = 0;
    uint32_t offset = 0;  // position in the record; the deletion flag is byte 0

    SqlType sqlType() const;
    bool isNumeric() const { return type == 'N' || type == 'F'; }
    // The declaration as a column list writes it: CHAR(32), DECIMAL(6,0), DATE, LOGICAL.
    std::string declaration() const;
};

// Parses a column list as the tables are written: "IDGOS DECIMAL(10,0), SATUL CHAR(32), D DATE".
// Also accepts NUMERIC(w,d), LOGICAL/BOOLEAN and a bare DECIMAL(w). Names are stored upper case.
// Offsets are assigned in order after the deletion flag.
std::vector<Field> parseColumnList(std::string_view columns);

// One column declaration, "NAME TYPE(...)".
Field parseColumn(std::string_view declaration);

// Assigns offsets in order and returns the record length (deletion flag included). Checks the
// dBase limits (name of 1..10 characters, CHAR 1..254, DECIMAL width 1..20 with decimals that
// leave room for the point, names unique without regard to case).
uint16_t layoutFields(std::vector<Field>& fields);

std::string upper(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace zavira::dbf
