#pragma once

#include "platform/sql/database.h"

#include <functional>
#include <string_view>

namespace zavira::data {

// Creates a table of the data folder with its layout from data/tables.h, under its file name
// ("CONFIRM.dbf"), when no file of that name exists, whatever the case of the name. Returns true
// when it created the table.
bool createTableIfMissing(sql::Database& db, std::string_view table);

// The same, then `fill` writes the table's first rows in one transaction. When filling fails the
// new table is removed again and the error goes on to the caller, so that a table never stays
// without the rows it is created with.
bool createTableWithRows(sql::Database& db, std::string_view table,
                         const std::function<void(sql::Database&)>& fill);

}  // namespace zavira::data
