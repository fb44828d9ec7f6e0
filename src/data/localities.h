#pragma once

#include "platform/sql/database.h"

#include <QStringList>

#include <filesystem>
#include <string_view>

namespace zavira::data {

// The values of one column, each once, in ascending order, without those that are blank after
// trimming: what a choice list is filled with. `condition`, when not blank, limits the rows; it
// comes from code, with "?" for its values, which `params` binds. The table and column are
// checked against the data folder's tables.
QStringList distinctValues(sql::Database& db, std::string_view table, std::string_view column,
                           std::string_view condition = {}, const sql::Params& params = {});

// Every known locality: each non-blank SATUL of Gospodar.dbf in ascending order, then each
// LOCALIT of DefZone.dbf, in ascending order, that is not in the list yet.
QStringList knownLocalities(sql::Database& db);

// "Sate.lst", the list of localities in the data folder: one name per line, lines ending in
// CR LF, text in code page 1250.
inline constexpr const char* kLocalitiesFileName = "Sate.lst";

// Deletes the file, then writes the list into it when the list is not empty.
void writeLocalitiesFile(const std::filesystem::path& dataFolder, const QStringList& localities);

}  // namespace zavira::data
