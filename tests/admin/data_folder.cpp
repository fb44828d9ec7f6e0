/*
 * Builds the test data folder in a temporary directory and opens a database connection and
 * settings file on it. Tables, the Ini defaults and the initial codes are created through the same
 * admin functions a first start uses. It can also read back the settings file as raw bytes and a
 * table's rows through an external Python dbfread script.
 */
#include "admin/data_folder.h"

#include "admin/budget_codes.h"
#include "admin/settings_catalog.h"
#include "admin/settings_table.h"
#include "data/tables.h"

#include <fstream>
#include <sstream>

namespace zavira::test {

namespace {

// Creates the folder and any missing parents, then returns it so path_ can be set in the
// initializer list.
std::filesystem::path made(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// dir_ is declared first, so the temporary directory exists when path_ is computed; db_ and file_
// come after path_ and open on it.
DataFolder::DataFolder(const std::string& subfolder)
    : path_(made(subfolder.empty() ? dir_.path() : dir_.path() / subfolder)),
      db_(std::make_unique<sql::Database>(path_)),
      file_(path_) {}

void DataFolder::createTable(const std::string& name) {
    const data::TableDef& def = data::tableDef(name);
    // The table is named after its layout's file without extension; for example, "DefZone.dbf"
    // gives "DefZone".
    db_->createTable(std::filesystem::path(def.file).stem().string(), def.columns);
}

void DataFolder::createIniWithDefaults() {
    admin::createSettingsTableIfMissing(*db_);
}

void DataFolder::createInitialCodes() {
    admin::createClassificationCodesIfMissing(*db_, file_);
}

std::string DataFolder::settingsText() const {
    std::ifstream in(path_ / data::SettingsFile::kFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> DataFolder::readWithDbfread(
    const std::string& file, const std::vector<std::string>& columns) const {
    std::string fields;
    for (const std::string& c : columns)
        fields += (fields.empty() ? "" : ",") + ("'" + c + "'");
    const std::string script =
        "import sys, dbfread\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict'):\n"
        "    print('|'.join('' if r[c] is None else str(r[c]) for c in [" +
        fields + "]))\n";
    const std::string out = runCommand(python() + " -c " + shellQuote(script) + " " +
                                       shellQuote((path_ / file).string()));
    std::vector<std::string> lines;
    std::istringstream in(out);
    // Splits the script's output into one entry per printed row.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace zavira::test
