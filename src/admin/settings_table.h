#pragma once

#include "platform/sql/database.h"

namespace zavira::admin {

// Ini.dbf, the table of the rates and office data: when the data folder has no such table,
// creates it (FORMA, NUME, VALOARE) with one row per setting of iniTableSettings(), in that
// order, each holding its default text. Returns true when it created the table. A table left
// without its rows by a failure is removed again, so that the next start creates it whole.
bool createSettingsTableIfMissing(sql::Database& db);

}  // namespace zavira::admin
