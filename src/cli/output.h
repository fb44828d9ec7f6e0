#pragma once

#include "platform/sql/database.h"

#include <ostream>
#include <string>
#include <vector>

namespace zavira::cli {

// Result rows as CSV (a header line, then one line per row; NULL is an empty field) or as a
// JSON array of objects whose keys keep the column order.
void writeCsv(std::ostream& out, const std::vector<std::string>& columns,
              const std::vector<std::vector<sql::Value>>& rows);
void writeJson(std::ostream& out, const std::vector<std::string>& columns,
               const std::vector<std::vector<sql::Value>>& rows);

std::string jsonString(const std::string& s);
std::string jsonValue(const sql::Value& v);

}  // namespace zavira::cli
