/*
 * Turns SQL-style column declarations into dBase field descriptions and lays them out in a record.
 * parseColumnList splits a list at top-level commas, parseColumn reads each "NAME TYPE(args)" into
 * a Field, and layoutFields checks the limits and assigns byte offsets after the deletion flag.
 * Field maps its dBase type letter back to a declaration and to the SQL type it is seen as. upper
 * and equalsNoCase let names be compared without regard to case.
 */
#include "platform/dbf/field.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace zavira::dbf {

// N and F fields with no decimals read as integers and logicals as 0/1 integers; C, D and any
// other letter are text.
SqlType Field::sqlType() const {
    switch (type) {
        case 'N':
        case 'F': return decimals == 0 ? SqlType::Integer : SqlType::Real;
        case 'L': return SqlType::Integer;
        default: return SqlType::Text;
    }
}

std::string Field::declaration() const {
    switch (type) {
        case 'C': return "CHAR(" + std::to_string(length) + ")";
        case 'N':
        case 'F': return "DECIMAL(" + std::to_string(length) + "," + std::to_string(decimals) + ")";
        case 'D': return "DATE";
        case 'L': return "LOGICAL";
        // Unknown type letters keep their letter and width, so a field of type 'X' and length 10
        // declares as "X(10)".
        default: return std::string(1, type) + "(" + std::to_string(length) + ")";
    }
}

std::string upper(std::string_view s) {
    std::string out(s);
    // Each byte is cast to unsigned char first, since toupper of a negative char (a byte above
    // 0x7F) is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The size check must come first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Blanks around the number are allowed, anything else is not: " 10 " gives 10, while "10x" stops
// from_chars early and "" finds no digits, and both throw.
int parseInt(std::string_view s, std::string_view declaration) {
    s = trim(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw ValueError("bad column declaration '" + std::string(declaration) + "'");
    return v;
}

}  // namespace

// The name is everything before the first blank and the rest is the type word, optionally followed
// by one parenthesized comma list that must end the declaration. For example, "satul char(32)"
// gives name SATUL, kind CHAR and args {32}.
Field parseColumn(std::string_view declaration) {
    std::string_view d = trim(declaration);
    size_t sp = 0;
    while (sp < d.size() && !std::isspace(static_cast<unsigned char>(d[sp]))) ++sp;
    Field f;
    f.name = upper(d.substr(0, sp));
    std::string_view rest = trim(d.substr(sp));
    std::string kind;
    std::vector<int> args;
    size_t paren = rest.find('(');
    // With no parenthesis, paren is npos and the whole rest becomes the kind.
    kind = upper(trim(rest.substr(0, paren)));
    if (paren != std::string_view::npos) {
        size_t close = rest.find(')', paren);
        if (close == std::string_view::npos || !trim(rest.substr(close + 1)).empty())
            throw ValueError("bad column declaration '" + std::string(declaration) + "'");
        std::string_view inside = rest.substr(paren + 1, close - paren - 1);
        // Empty parentheses leave args empty, so "DATE()" passes as DATE, while a leading empty
        // piece as in "(,2)" reaches parseInt as blank text and throws.
        while (!inside.empty()) {
            size_t comma = inside.find(',');
            args.push_back(parseInt(inside.substr(0, comma), declaration));
            if (comma == std::string_view::npos) break;
            inside.remove_prefix(comma + 1);
        }
    }
    auto bad = [&] { return ValueError("bad column declaration '" + std::string(declaration) + "'"); };
    if (kind == "CHAR" || kind == "CHARACTER" || kind == "VARCHAR") {
        if (args.size() != 1) throw bad();
        f.type = 'C';
        // Clamping and then comparing rejects widths outside 0..65535: CHAR(70000) clamps to
        // 65535, which differs from 70000, so it throws. Width 0 passes here and is rejected later
        // by layoutFields.
        f.length = static_cast<uint16_t>(std::clamp(args[0], 0, 65535));
        if (args[0] != f.length) throw bad();
    } else if (kind == "DECIMAL" || kind == "NUMERIC") {
        if (args.empty() || args.size() > 2) throw bad();
        f.type = 'N';
        // Width and decimals only have to fit a byte here; the tighter 1..20 width rule is applied
        // by layoutFields. A bare DECIMAL(w) gets zero decimals.
        if (args[0] < 0 || args[0] > 255) throw bad();
        f.length = static_cast<uint16_t>(args[0]);
        int dec = args.size() == 2 ? args[1] : 0;
        if (dec < 0 || dec > 255) throw bad();
        f.decimals = static_cast<uint8_t>(dec);
    } else if (kind == "DATE") {
        if (!args.empty()) throw bad();
        f.type = 'D';
        f.length = 8;
    } else if (kind == "LOGICAL" || kind == "BOOLEAN") {
        if (!args.empty()) throw bad();
        f.type = 'L';
        f.length = 1;
    } else {
        throw bad();
    }
    return f;
}

// The list is split at commas outside parentheses only, so "A DECIMAL(10,2), B DATE" gives two
// declarations. The loop runs one step past the end to emit the last part, and an empty part, as
// from a trailing comma, throws.
std::vector<Field> parseColumnList(std::string_view columns) {
    std::vector<Field> fields;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= columns.size(); ++i) {
        if (i == columns.size() || (columns[i] == ',' && depth == 0)) {
            std::string_view part = trim(columns.substr(start, i - start));
            if (part.empty()) throw ValueError("empty column declaration in '" + std::string(columns) + "'");
            fields.push_back(parseColumn(part));
            start = i + 1;
        } else if (columns[i] == '(') {
            ++depth;
        } else if (columns[i] == ')') {
            --depth;
        }
    }
    layoutFields(fields);
    return fields;
}

// Offsets start at 1 because byte 0 of each record is the deletion flag. For "A CHAR(3), B DATE",
// A gets offset 1 and B offset 4, and the returned record length is 12.
uint16_t layoutFields(std::vector<Field>& fields) {
    if (fields.empty()) throw ValueError("a table needs at least one column");
    std::set<std::string> names;
    uint32_t offset = 1;
    for (Field& f : fields) {
        if (f.name.empty() || f.name.size() > 10)
            throw ValueError("column name '" + f.name + "' must have 1 to 10 characters");
        for (char c : f.name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                throw ValueError("column name '" + f.name + "' may hold only letters, digits and _");
        // Names are compared upper-cased, so "id" and "ID" clash.
        if (!names.insert(upper(f.name)).second) throw ValueError("column '" + f.name + "' appears twice");
        switch (f.type) {
            case 'C':
                if (f.length < 1 || f.length > 254)
                    throw ValueError("column " + f.name + ": CHAR width must be 1 to 254");
                break;
            case 'N':
            case 'F':
                if (f.length < 1 || f.length > 20)
                    throw ValueError("column " + f.name + ": DECIMAL width must be 1 to 20");
                // The decimals must leave room for the point and at least one digit before it:
                // DECIMAL(4,2) passes because 2+2 is 4, while DECIMAL(3,2) fails.
                if (f.decimals > 0 && f.decimals + 2 > f.length)
                    throw ValueError("column " + f.name + ": too many decimals for the width");
                break;
            // Date and logical widths are forced, whatever length the caller set.
            case 'D': f.length = 8; break;
            case 'L': f.length = 1; break;
            default: throw ValueError("column " + f.name + ": unsupported type");
        }
        f.offset = offset;
        offset += f.length;
    }
    // The offset is 32-bit, so summing up to 65535 widths of at most 254 cannot wrap before this
    // check.
    if (offset > 65535) throw ValueError("record longer than 65535 bytes");
    return static_cast<uint16_t>(offset);
}

}  // namespace zavira::dbf
