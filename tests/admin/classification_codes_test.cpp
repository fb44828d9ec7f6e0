/*
 * Tests how start-up creates the classification-code table CODCL and the settings table Ini. It
 * covers identifiers taken from the SERVER/IDCOD counter in the settings file, no half-built table
 * when that counter cannot be parsed, looking up a group's code by person type, and reusing an Ini
 * table whose file name differs only in case. Each test works in its own temporary data folder
 * with a fresh settings file and database connection.
 */
#include "admin/budget_codes.h"
#include "admin/settings_table.h"
#include "data/settings_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zavira;
namespace fs = std::filesystem;

namespace {

// Returns the IDCOD value of every CODCL row, in the order the query yields them.
std::vector<int64_t> codeIds(sql::Database& db) {
    std::vector<int64_t> ids;
    for (const sql::Row& row : db.query("SELECT IDCOD FROM CODCL"))
        ids.push_back(row.integer("IDCOD"));
    return ids;
}

TEST(ClassificationCodes, IdentifiersComeFromTheCounter) {
    test::TempDir data;
    data::SettingsFile settings(data.path());
    settings.write("SERVER", "IDCOD", "5");
    sql::Database db(data.path());
    EXPECT_TRUE(admin::createClassificationCodesIfMissing(db, settings));
    // With the counter at 5, the eleven groups take identifiers 5 to 15, so the counter is left at
    // 16.
    EXPECT_EQ(codeIds(db), (std::vector<int64_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(settings.read("SERVER", "IDCOD"), "16");
    // The table now exists, so the second call returns false and neither adds rows nor moves the
    // counter.
    EXPECT_FALSE(admin::createClassificationCodesIfMissing(db, settings));
    EXPECT_EQ(settings.read("SERVER", "IDCOD"), "16");
}

TEST(ClassificationCodes, ATableThatCouldNotBeFilledIsNotLeftBehind) {
    test::TempDir data;
    data::SettingsFile settings(data.path());
    settings.write("SERVER", "IDCOD", "abc");
    {
        // The inner scope closes this connection before the file on disk is checked.
        sql::Database db(data.path());
        try {
            admin::createClassificationCodesIfMissing(db, settings);
            FAIL() << "no error";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
        }
        EXPECT_FALSE(db.hasTable("CODCL"));
    }
    // The failed fill must leave neither the table in the connection nor its file in the folder.
    EXPECT_FALSE(fs::exists(data.path() / "CODCL.dbf"));
    // Once the counter is mended, the next start writes the whole list.
    settings.write("SERVER", "IDCOD", "1");
    sql::Database db(data.path());
    // A fresh connection after the failure still sees no table, so creation runs again from the
    // mended counter.
    EXPECT_TRUE(admin::createClassificationCodesIfMissing(db, settings));
    EXPECT_EQ(codeIds(db).size(), 11u);
}

TEST(ClassificationCodes, TheCodeOfAGroupDependsOnThePersonType) {
    test::TempDir data;
    data::SettingsFile settings(data.path());
    sql::Database db(data.path());
    admin::createClassificationCodesIfMissing(db, settings);
    db.exec("UPDATE CODCL SET CODCLF = ?, CODCLJ = ? WHERE GRUPA = ?",
            {std::string("07020101"), std::string("07020102"), std::string("Impozit pe cladiri")});
    // The flag picks the column: true returns the value stored in CODCLF, false the one in CODCLJ.
    EXPECT_EQ(admin::classificationCode(db, "Impozit pe cladiri", true), "07020101");
    EXPECT_EQ(admin::classificationCode(db, "Impozit pe cladiri", false), "07020102");
    // "Paza" exists but has no codes set, "Amenzi" is not among the initial groups, and a name
    // that differs only in case does not match; all three give an empty string.
    EXPECT_EQ(admin::classificationCode(db, "Paza", true), "");
    EXPECT_EQ(admin::classificationCode(db, "Amenzi", true), "");
    EXPECT_EQ(admin::classificationCode(db, "impozit pe cladiri", true), "");
}

TEST(SettingsTable, AnExistingTableIsKeptWhateverTheCaseOfItsName) {
    test::TempDir data;
    {
        sql::Database db(data.path());
        EXPECT_TRUE(admin::createSettingsTableIfMissing(db));
        db.exec("UPDATE Ini SET VALOARE = 'PRIMARIA X' WHERE NUME = 'PrimariaLab'");
    }
    // After the rename the folder holds only INI.DBF, in different case from the name the table
    // was created with.
    fs::rename(data.path() / "Ini.dbf", data.path() / "INI.DBF");
    sql::Database db(data.path());
    EXPECT_FALSE(admin::createSettingsTableIfMissing(db));
    EXPECT_EQ(
        std::get<std::string>(db.scalar("SELECT VALOARE FROM Ini WHERE NUME = 'PrimariaLab'")),
        "PRIMARIA X");
    // The renamed file is reused, so no second Ini.dbf is created beside it.
    EXPECT_FALSE(fs::exists(data.path() / "Ini.dbf"));
}

}  // namespace
