#pragma once

#include "app/prompter.h"
#include "data/settings_file.h"
#include "platform/sql/database.h"
#include "support/temp_dir.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Test output shows texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zavira::test {

// Runs the call and expects it to refuse with that field and text.
template <typename Call>
void expectRefusal(Call&& call, const QString& field, const QString& text) {
    try {
        call();
        ADD_FAILURE() << "not refused: " << text.toStdString();
    } catch (const app::Refusal& r) {
        EXPECT_EQ(r.field(), field);
        EXPECT_EQ(r.text(), text);
    }
}

// A data folder in a temporary directory with its connection and settings file; tables are
// created from the data folder's layouts (data/tables.h).
class DataFolder {
public:
    // The data folder is the temporary directory itself, or a sub-folder of it ("Data" under a
    // program folder).
    explicit DataFolder(const std::string& subfolder = {});

    const std::filesystem::path& home() const { return dir_.path(); }
    const std::filesystem::path& path() const { return path_; }
    QString qpath() const { return QString::fromStdString(path_.string()); }
    sql::Database& db() { return *db_; }
    data::SettingsFile& file() { return file_; }

    void createTable(const std::string& name);
    // Ini.dbf as a first start creates it: one row FORMA, NUME, VALOARE per setting of the
    // table, in catalogue order, with the default text.
    void createIniWithDefaults();
    // CODCL.dbf with the eleven groups of a first start (identifiers 1 to 11, both accounts
    // empty) and the IDCOD counter at 12.
    void createInitialCodes();
    // Zavira.set as text, for checks of what was written.
    std::string settingsText() const;
    // Every row of a table as "A|B|C" lines in file order, read by python3-dbfread.
    std::vector<std::string> readWithDbfread(const std::string& file,
                                             const std::vector<std::string>& columns) const;

private:
    TempDir dir_;
    std::filesystem::path path_;
    std::unique_ptr<sql::Database> db_;
    data::SettingsFile file_;
};

}  // namespace zavira::test
