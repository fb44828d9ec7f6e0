/*
 * Sets up and inspects data folders for tests. An empty set of tables is created once per test
 * program in a private temporary folder, and createEmptyDataFolder copies its .dbf files into each
 * folder a test asks for. insertRow builds a parameterised INSERT from a fixture row, and
 * folderBytes takes a byte snapshot of a folder so two snapshots can be compared.
 */
#include "support/data_folder.h"

#include "data/tables.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zavira::test {

namespace {

// The empty tables are made once per test program and copied: creating each table is a
// durable write of its own.
const std::filesystem::path& emptyTables() {
    // Static, so the folder lives until the program exits; the lambda below runs only on the first
    // call.
    static TempDir dir;
    static const bool made = [] {
        sql::Database db(dir.path());
        for (const data::TableDef& table : data::dataTables())
            db.createTable(table.name, table.columns);
        return true;
    }();
    (void)made;
    return dir.path();
}

}  // namespace

void createEmptyDataFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Only .dbf files are copied; anything else in the template folder stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(emptyTables()))
        if (entry.path().extension() == ".dbf")
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

void insertRow(sql::Database& db, const std::string& table, const FixtureRow& row) {
    std::string columns, marks;
    sql::Params params;
    for (const auto& [column, value] : row) {
        // For a row {{"A", 1}, {"B", 2}} this builds "INSERT INTO t (A, B) VALUES (?, ?)" with
        // params 1 and 2, in row order.
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(value);
    }
    db.exec("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", params);
}

std::vector<std::pair<std::string, std::string>> folderBytes(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), bytes.str());
    }
    // Sorting by name makes two snapshots comparable whatever order the directory lists its files
    // in.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace zavira::test
