/*
 * Turns SQL result values into CSV and JSON text. csvField and jsonValue convert one value by
 * type: integers as decimal digits, reals through dbf::shortestDecimal, text escaped for the
 * format, and anything else as an empty CSV field or JSON null. writeCsv and writeJson write the
 * column names first and then one record per row.
 */
#include "cli/output.h"

#include "platform/dbf/codec.h"

#include <cstdio>

namespace zavira::cli {

namespace {

std::string csvField(const sql::Value& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return dbf::shortestDecimal(*d);
    auto* s = std::get_if<std::string>(&v);
    if (!s) return {};
    // A field is quoted when it holds a comma, quote, CR or LF, or when it starts or ends with a
    // space. Inner quotes are doubled, so a"b becomes "a""b".
    bool quote = s->find_first_of(",\"\r\n") != std::string::npos ||
                 (!s->empty() && (s->front() == ' ' || s->back() == ' '));
    if (!quote) return *s;
    std::string out = "\"";
    for (char c : *s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Bytes are taken as unsigned so that UTF-8 bytes of 0x80 and above pass through unchanged and
    // are not treated as control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string jsonValue(const sql::Value& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return dbf::shortestDecimal(*d);
    if (auto* s = std::get_if<std::string>(&v)) return jsonString(*s);
    return "null";
}

void writeCsv(std::ostream& out, const std::vector<std::string>& columns,
              const std::vector<std::vector<sql::Value>>& rows) {
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << csvField(columns[i]);
    out << "\n";
    for (const auto& row : rows) {
        // Each CSV line writes the row's own cells, whatever the column count.
        for (size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << csvField(row[i]);
        out << "\n";
    }
}

void writeJson(std::ostream& out, const std::vector<std::string>& columns,
               const std::vector<std::vector<sql::Value>>& rows) {
    out << "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        out << (r ? ",\n " : "\n ") << "{";
        // Every column index is read from each row, so each row must hold at least as many values
        // as there are columns.
        for (size_t i = 0; i < columns.size(); ++i)
            out << (i ? ", " : "") << jsonString(columns[i]) << ": " << jsonValue(rows[r][i]);
        out << "}";
    }
    // No rows gives "[]" on one line.
    out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace zavira::cli
