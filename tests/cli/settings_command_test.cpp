/*
 * Tests the settings command, which lists or changes program settings stored in two places: the
 * Ini table of the data folder's database and sections of its settings file. The fixture creates
 * the Ini table with its defaults and runs runCli with --home on the fixture's home. Listings are
 * CSV with a group,key,value header. Changes are validated, stored and echoed as a one-row
 * listing. Refusals exit with 1 and leave stored values as they were, while a wrong argument count
 * exits with 2 and prints the usage.
 */
#include "admin/data_folder.h"
#include "admin/settings_catalog.h"
#include "cli/command.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zavira;

namespace {

class SettingsCommand : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    // Every test starts from the Ini table's default values, which the refusal test relies on when
    // it checks ERED, PrimariaLab and G1A.
    void SetUp() override { folder.createIniWithDefaults(); }

    Result cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", folder.home().string()});
        std::ostringstream out, err;
        const int code = cli::runCli(args, out, err);
        return {code, out.str(), err.str()};
    }

    // Reads the stored value straight from the Ini table, bypassing the command, so a test sees
    // what was actually written.
    std::string stored(const char* key) {
        return folder.db()
            .queryOne("SELECT VALOARE FROM Ini WHERE NUME = ?", {std::string(key)})
            ->text("VALOARE");
    }

    test::DataFolder folder{"Data"};
};

// Splits on newlines. A trailing newline adds no empty element, so the count matches the printed
// rows.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(SettingsCommand, ListsEverySettingOfTheDataFolderInCatalogueOrder) {
    folder.db().exec(
        "UPDATE Ini SET VALOARE = 'Primaria Vama, jud. Suceava' "
        "WHERE NUME = 'PrimariaLab'");
    // A value written to the settings file must show in the listing, here as SERVER,PREVIEWL,DA.
    folder.file().write("SERVER", "PREVIEWL", "DA");
    const Result r = cli({"settings"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> got = lines(r.out);
    // The header, one row per Ini catalogue entry, and 8 settings-file keys, which are the 8
    // SERVER rows at the end of the tail.
    ASSERT_EQ(got.size(), 1 + admin::iniTableSettings().size() + 8);
    // The first 12 lines are the header and the first 11 FORM4 rows. The value containing a comma
    // is quoted.
    const std::vector<std::string> head(got.begin(), got.begin() + 12);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "group,key,value",
                        "FORM4,PrimariaLab,\"Primaria Vama, jud. Suceava\"",
                        "FORM4,JudetulLab,",
                        "FORM4,PrimarLab,",
                        "FORM4,ContabilLab,",
                        "FORM4,LocalitateaLab,",
                        "FORM4,CUILab,",
                        "FORM4,ComboBox2,A",
                        "FORM4,ComboBox3,IV",
                        "FORM4,EC1ZA,40",
                        "FORM4,EC1ZB,37",
                        "FORM4,EC1ZC,35",
                    }));
    const std::vector<std::string> tail(got.end() - 10, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "FRCOMB,GC23B,0",
                        "FRCOMB,GC24B,0",
                        "SERVER,PREVIEWL,DA",
                        "SERVER,BONIF50,NU",
                        "SERVER,REDUCERE_JURIDICE,NU",
                        "SERVER,AUTORA,NU",
                        "SERVER,CALEAUTORA,",
                        "SERVER,ORAAUTORA,00:00:00",
                        "SERVER,FARAMAJORARI,NU",
                        "SERVER,ADMINBLOCAT,NU",
                    }));
}

TEST_F(SettingsCommand, SetChangesOneSettingAndPrintsIt) {
    // The surrounding spaces are trimmed, so 8.5 is stored. ICRED keeping 7 shows that only the
    // named key changes.
    Result r = cli({"settings", "set", "FORM4", "ERED", " 8.5 "});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "group,key,value\nFORM4,ERED,8.5\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(stored("ERED"), "8.5");
    EXPECT_EQ(stored("ICRED"), "7");

    // Sections and keys of the settings file are found without regard to case.
    r = cli({"settings", "set", "server", "faramajorari", "da"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "group,key,value\nSERVER,FARAMAJORARI,DA\n");
    EXPECT_EQ(folder.file().read("SERVER", "FARAMAJORARI").toStdString(), "DA");

    // G1A is accepted under FR12, the group the catalogue gives it. The same key under FORM4 is
    // refused below.
    r = cli({"settings", "set", "FR12", "G1A", "1250"});
    EXPECT_EQ(r.out, "group,key,value\nFR12,G1A,1250\n");
    EXPECT_EQ(stored("G1A"), "1250");
}

struct Refusal {
    std::vector<std::string> args;
    std::string err;
};

class SettingsCommandRefuses : public SettingsCommand,
                               public ::testing::WithParamInterface<Refusal> {};

// Each case is appended to "settings set". After the refusal, three values are checked against
// their defaults to show nothing was stored.
TEST_P(SettingsCommandRefuses, WithItsMessageAndChangesNothing) {
    std::vector<std::string> args = {"settings", "set"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Result r = cli(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(stored("ERED"), "7");
    EXPECT_EQ(stored("PrimariaLab"), "");
    EXPECT_EQ(stored("G1A"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCommandRefuses,
    ::testing::Values(
        Refusal{{"FORM4", "EC12ZA", "1"},
                "zavira-cli settings: Setare necunoscuta: FORM4 EC12ZA\n"},
        Refusal{{"FORM4", "G1A", "1"}, "zavira-cli settings: Setare necunoscuta: FORM4 G1A\n"},
        Refusal{{"FORM4", "ered", "1"}, "zavira-cli settings: Setare necunoscuta: FORM4 ered\n"},
        // the configuration store is the program folder's, not the data folder's
        Refusal{{"", "SERVER", "/srv"}, "zavira-cli settings: Setare necunoscuta:  SERVER\n"},
        Refusal{{"FORM4", "ERED", "sapte"},
                "zavira-cli settings: ERED: Valoarea trebuie sa fie un numar!\n"},
        Refusal{{"FORM4", "PrimariaLab", std::string(41, 'P')},
                "zavira-cli settings: PrimariaLab: Textul poate avea cel mult 40 de caractere!\n"},
        Refusal{{"FORM4", "ComboBox2", "E"},
                "zavira-cli settings: ComboBox2: Valoarea nu este in lista!\n"}));

TEST_F(SettingsCommand, WrongArgumentsShowTheUsage) {
    // Only GROUP and KEY are given, so the argument count is wrong: exit 2 with the usage line
    // rather than a settings error.
    const Result r = cli({"settings", "set", "FORM4", "ERED"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "zavira-cli settings: set needs GROUP KEY VALUE\n"
              "usage: zavira-cli --home DIR settings [set GROUP KEY VALUE]\n");
}

}  // namespace
