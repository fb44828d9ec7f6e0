#pragma once

#include "platform/sql/database.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zavira::test {

// Makes `folder` (and its parents) and puts every table of the data folder in it, empty, with
// the layouts of data/tables.h. A table already there is replaced.
void createEmptyDataFolder(const std::filesystem::path& folder);

// One row of a fixture: the columns it sets (the others stay blank) with their values.
using FixtureRow = std::vector<std::pair<std::string, sql::Value>>;

// Inserts the row into a table of the connection; the values are bound.
void insertRow(sql::Database& db, const std::string& table, const FixtureRow& row);

// Every file of a folder with its bytes, by name: compare two snapshots to see that nothing
// was written.
std::vector<std::pair<std::string, std::string>> folderBytes(const std::filesystem::path& folder);

}  // namespace zavira::test
