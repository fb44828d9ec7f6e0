/*
 * Exercises Settings, a copyable value holding one text per catalog setting, against a temporary
 * data folder whose Ini table the fixture fills with defaults before each test. load reads the Ini
 * table, the settings file and configuration-store values passed in by the caller. save writes
 * every setting with a control, and saveOne writes just one. Typed readers (rate, floatRate,
 * buildingRate, options, times and office texts) interpret the stored texts. setText refuses
 * values a setting cannot hold, which test::expectRefusal checks by message. Whole objects are
 * compared with operator==, and differences lists the keys whose texts disagree so that a failure
 * names them.
 */
#include "admin/settings.h"

#include "admin/data_folder.h"
#include "app/prompter.h"

#include <gtest/gtest.h>

#include <map>

using namespace zavira;
using namespace zavira::admin;
using app::Money;

namespace {

// Dereferences the optional result of Money::fromText, so only texts that parse may be passed.
Money money(const char* text) {
    return *Money::fromText(QString::fromLatin1(text));
}

// Dereferences findSetting's result, so the key must exist in the SERVER section of the settings
// file.
const SettingDef& fileDef(const char* key) {
    return *findSetting(SettingStore::SettingsFile, u"SERVER", QString::fromLatin1(key));
}

// The settings whose texts differ, as "KEY: a | b", so that a failure says which.
std::vector<std::string> differences(const Settings& a, const Settings& b) {
    std::vector<std::string> out;
    for (const SettingDef* d : Settings::held())
        if (a.text(*d) != b.text(*d))
            out.push_back((d->key + ": " + a.text(*d) + " | " + b.text(*d)).toStdString());
    return out;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { folder.createIniWithDefaults(); }

    Settings load(const ConfigStoreValues& config = {}) {
        return Settings::load(folder.db(), folder.file(), config);
    }
    // Requiring exactly one updated row makes a mistyped key fail here instead of silently loading
    // the default.
    void storeIni(const char* key, const char* value) {
        ASSERT_EQ(folder.db().exec("UPDATE Ini SET VALOARE = ? WHERE NUME = ?",
                                   {std::string(value), std::string(key)}),
                  1);
    }

    test::DataFolder folder;
};

// Also proves that a default-constructed Settings already carries every catalog default.
TEST_F(SettingsTest, AFreshFolderLoadsEverySettingAtItsDefault) {
    const Settings s = load();
    for (const SettingDef* d : Settings::held())
        EXPECT_EQ(s.text(*d), d->defaultText) << d->key.toStdString();
    EXPECT_EQ(differences(s, Settings()), std::vector<std::string>());
    EXPECT_EQ(s.iniText(u"ERED"), "7");
    EXPECT_EQ(s.iniText(u"EC1ZA"), "40");
    EXPECT_EQ(s.iniText(u"EC7ZD"), "6");
    EXPECT_EQ(s.iniText(u"ComboBox3"), "IV");
    EXPECT_EQ(s.iniText(u"PrimariaLab"), "");
    EXPECT_EQ(s.rate(u"ERED"), money("7"));
    EXPECT_EQ(s.rate(u"G15B"), Money());
    EXPECT_FALSE(s.previewReceipt());
    EXPECT_FALSE(s.dailyTakeOver());
    EXPECT_EQ(s.defaultZone(), "A");
    EXPECT_EQ(s.defaultRank(), "IV");
    EXPECT_EQ(s.backupFolder(), "");
    EXPECT_EQ(s.takeOverTime(), QTime(0, 0));
    // The two options without a control are written when missing.
    const std::string written = folder.settingsText();
    EXPECT_NE(written.find("FARAMAJORARI=NU"), std::string::npos) << written;
    EXPECT_NE(written.find("ADMINBLOCAT=NU"), std::string::npos) << written;
}

// A folder without the Ini table still loads, with every setting at its default.
TEST_F(SettingsTest, WithoutIniEverySettingKeepsItsDefault) {
    folder.db().dropTable("Ini");
    EXPECT_EQ(load(), Settings());
}

// A value of the right kind for every setting, each different from its default.
Settings everySettingChanged() {
    Settings s;
    int n = 0;
    for (const SettingDef* d : Settings::held()) {
        ++n;
        QString value;
        switch (d->kind) {
            case ValueKind::Text:
                value = QStringLiteral("Text %1 ").arg(n).repeated(6).left(d->maxLength).trimmed();
                break;
            case ValueKind::Amount:
            case ValueKind::Integer:
                value = QStringLiteral("%1.%2").arg(n).arg(n % 10);
                break;
            case ValueKind::Choice:
                value = d->choices.last();
                break;
            case ValueKind::YesNo:
                value = "DA";
                break;
            case ValueKind::Time:
                value = "13:45:10";
                break;
            case ValueKind::Folder:
                value = QStringLiteral("/srv/folder %1").arg(n);
                break;
        }
        s.setText(*d, value);
        // Guards the round trip: a value equal to its default would pass even if it were never
        // written.
        EXPECT_NE(s.text(*d), d->defaultText) << d->key.toStdString();
    }
    return s;
}

// load receives configuration-store values as arguments, so the changed server and backup folders
// are passed back explicitly.
TEST_F(SettingsTest, SaveAndLoadRoundTripEveryField) {
    const Settings changed = everySettingChanged();
    changed.save(folder.db(), folder.file());
    // The options without a control are changed only one by one.
    for (const char* key : {"FARAMAJORARI", "ADMINBLOCAT"})
        changed.saveOne(fileDef(key), folder.db(), folder.file());
    const ConfigStoreValues config{changed.serverFolder(), changed.backupFolder()};
    const Settings loaded = load(config);
    EXPECT_EQ(differences(loaded, changed), std::vector<std::string>());
    EXPECT_EQ(loaded, changed);

    // An independent reader finds every row once with its new text.
    std::map<std::string, std::string> rows;
    for (const std::string& line :
         folder.readWithDbfread("Ini.dbf", {"FORMA", "NUME", "VALOARE"})) {
        // Each line has the form FORMA|NUME|VALOARE. The text before the second bar is the map
        // key, and a failed emplace means a duplicate row. For example FORM4|ERED|9 maps
        // FORM4|ERED to 9.
        const auto a = line.find('|'), b = line.find('|', a + 1);
        EXPECT_TRUE(rows.emplace(line.substr(0, b), line.substr(b + 1)).second) << line;
    }
    // An equal count shows that save added no extra rows beyond the catalog's.
    EXPECT_EQ(rows.size(), iniTableSettings().size());
    for (const SettingDef* d : iniTableSettings())
        EXPECT_EQ(rows[(d->group + "|" + d->key).toStdString()], changed.text(*d).toStdString());
}

// Saving into a folder without Ini recreates one row per catalog row, holding the current texts
// rather than the defaults.
TEST_F(SettingsTest, SavingCreatesAMissingTableWithTheCurrentValues) {
    folder.db().dropTable("Ini");
    Settings s;
    s.setIniText(u"PrimariaLab", "Primaria Comunei Vama");
    s.save(folder.db(), folder.file());
    EXPECT_EQ(folder.db().rowCount("Ini"), static_cast<int64_t>(iniTableSettings().size()));
    EXPECT_EQ(load().primaria(), "Primaria Comunei Vama");
}

TEST_F(SettingsTest, SavingAddsARowThatIsMissingInsteadOfLosingTheValue) {
    folder.db().exec("DELETE FROM Ini WHERE NUME = 'AUTO5'");
    Settings s = load();
    s.setIniText(u"AUTO5", "123");
    s.save(folder.db(), folder.file());
    EXPECT_EQ(load().rate(u"AUTO5"), money("123"));
    EXPECT_EQ(folder.db().rowCount("Ini"), static_cast<int64_t>(iniTableSettings().size()));
}

// Stored texts are read back through material, zone and rank. Zone E has no building key, so the
// lookup throws instead of returning zero.
TEST_F(SettingsTest, BuildingAndAnnexRatesAreFoundByMaterialZoneAndRank) {
    storeIni("IC2ZBR0", "812.5");
    storeIni("ICZDR5", "402");
    storeIni("IA2ZBR0", "70.25");
    const Settings s = load();
    EXPECT_EQ(s.buildingRate(1, u"B", 0), money("812.5"));
    EXPECT_EQ(s.buildingRate(0, u"D", 5), money("402"));
    EXPECT_EQ(s.annexRate(1, u"B", 0), money("70.25"));
    EXPECT_EQ(s.rate(u"IC2ZBR0"), money("812.5"));
    EXPECT_EQ(s.buildingRate(0, u"B", 0), Money());
    EXPECT_THROW(s.buildingRate(0, u"E", 0), std::out_of_range);
}

// rate and floatRate each accept only their own reading. The wrong reader, or an unknown key,
// throws std::out_of_range.
TEST_F(SettingsTest, YardsOtherBuiltUpLandAndPastureAreReadAsFloatingPoint) {
    storeIni("ICCA", "0.14115");
    storeIni("IA24", "12.5");
    storeIni("PAS1", "3.75");
    const Settings s = load();
    EXPECT_DOUBLE_EQ(s.floatRate(u"ICCA"), 0.14115);
    EXPECT_DOUBLE_EQ(s.floatRate(u"IA24"), 12.5);
    EXPECT_DOUBLE_EQ(s.floatRate(u"PAS1"), 3.75);
    EXPECT_THROW(s.rate(u"ICCA"), std::out_of_range);
    EXPECT_THROW(s.floatRate(u"ERED"), std::out_of_range);
    EXPECT_THROW(s.rate(u"NOSUCHRATE"), std::out_of_range);
}

// Loading keeps odd stored texts but trims them, while the readers turn anything that is not a
// number into zero. 40.00005 is 400000.5 units, which rounds to the even 400000, that is 40. VI is
// not a rank entry, so no default rank is chosen.
TEST_F(SettingsTest, StoredTextsThatAreNotNumbersOrEntriesReadAsZeroOrNoChoice) {
    storeIni("ERED", "sapte");
    storeIni("AUTO1", " 12.5 ");
    storeIni("ICCB", "1,5");
    storeIni("EC1ZA", "40.00005");
    storeIni("ComboBox3", "VI");
    const Settings s = load();
    EXPECT_EQ(s.iniText(u"ERED"), "sapte");
    EXPECT_EQ(s.rate(u"ERED"), Money());
    EXPECT_EQ(s.iniText(u"AUTO1"), "12.5");  // a number without surrounding blanks
    EXPECT_EQ(s.rate(u"AUTO1"), money("12.5"));
    EXPECT_EQ(s.floatRate(u"ICCB"), 0.0);
    EXPECT_EQ(s.rate(u"EC1ZA"), money("40"));  // the fifth decimal rounds half to even
    EXPECT_EQ(s.defaultRank(), "");            // no entry is chosen
}

struct FileCase {
    const char* key;
    const char* stored;
    const char* loaded;
};

class SettingsFileValues : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// Each stored text is compared with what the loaded setting shows. Times are padded to hours,
// minutes and seconds, and impossible times become 00:00:00.
TEST_P(SettingsFileValues, AreReadAsTheWindowShowsThem) {
    const FileCase c = GetParam();
    folder.file().write("SERVER", c.key, c.stored);
    EXPECT_EQ(load().text(fileDef(c.key)), QString(c.loaded)) << c.key << "=" << c.stored;
}

INSTANTIATE_TEST_SUITE_P(
    Options, SettingsFileValues,
    ::testing::Values(FileCase{"PREVIEWL", "DA", "DA"}, FileCase{"PREVIEWL", "da", "NU"},
                      FileCase{"BONIF50", "DA", "DA"}, FileCase{"REDUCERE_JURIDICE", "x", "NU"},
                      FileCase{"AUTORA", "da", "DA"}, FileCase{"FARAMAJORARI", "Da", "DA"},
                      FileCase{"ADMINBLOCAT", "NU", "NU"},
                      FileCase{"ORAAUTORA", "7:05", "07:05:00"},
                      FileCase{"ORAAUTORA", "23:59:59", "23:59:59"},
                      FileCase{"ORAAUTORA", "noaptea", "00:00:00"},
                      FileCase{"ORAAUTORA", "25:00:00", "00:00:00"},
                      FileCase{"CALEAUTORA", "/srv/RA2010/DATA", "/srv/RA2010/DATA"}));

// save leaves FARAMAJORARI alone, so an edit made in the file by someone else survives a save of
// other settings. Only saveOne writes it.
TEST_F(SettingsTest, OptionsWithoutAControlAreChangedOnlyInTheFile) {
    Settings s = load();
    // Someone edits Zavira.set while the window is open.
    folder.file().write("SERVER", "FARAMAJORARI", "DA");
    s.setOption(u"PREVIEWL", true);
    s.save(folder.db(), folder.file());
    EXPECT_EQ(folder.file().read("SERVER", "FARAMAJORARI").toStdString(), "DA");
    EXPECT_EQ(folder.file().read("SERVER", "PREVIEWL").toStdString(), "DA");
    const Settings reloaded = load();
    EXPECT_TRUE(reloaded.withoutIncreases());
    EXPECT_TRUE(reloaded.previewReceipt());
    // Stored one by one (what the command line does), it is written.
    Settings changed = reloaded;
    changed.setOption(u"ADMINBLOCAT", true);
    changed.saveOne(fileDef("ADMINBLOCAT"), folder.db(), folder.file());
    EXPECT_EQ(folder.file().read("SERVER", "ADMINBLOCAT").toStdString(), "DA");
    EXPECT_EQ(load(), changed);
}

// saveOne writes just the given row. ICRED was changed only in memory, so a reload shows its
// stored default.
TEST_F(SettingsTest, StoringOneSettingLeavesTheOthersAsStored) {
    Settings s = load();
    s.setIniText(u"ERED", "9");
    s.setIniText(u"ICRED", "8");  // changed, but not stored
    s.saveOne(*findRate(u"ERED"), folder.db(), folder.file());
    const Settings reloaded = load();
    EXPECT_EQ(reloaded.iniText(u"ERED"), "9");
    EXPECT_EQ(reloaded.iniText(u"ICRED"), "7");
}

// An empty backup path leaves the CALESALVARI text at its default "-" while backupFolder() reports
// it as empty.
TEST_F(SettingsTest, ConfigurationStoreValuesAreShownAsGiven) {
    const Settings s = load({"//server/zavira/Data", ""});
    EXPECT_EQ(s.serverFolder(), "//server/zavira/Data");
    EXPECT_EQ(s.text(*Settings::find(SettingStore::ConfigStore, u"", u"CALESALVARI")), "-");
    EXPECT_EQ(s.backupFolder(), "");
    EXPECT_EQ(load({"", "/backup"}).backupFolder(), "/backup");
}

// Copies are independent values: editing one neither changes the original nor touches the stores
// until it is saved.
TEST_F(SettingsTest, ACopyIsEditedWithoutTouchingTheOriginal) {
    const Settings loaded = load();
    Settings edited = loaded;
    EXPECT_EQ(edited, loaded);
    edited.setIniText(u"ERED", "8");
    EXPECT_NE(edited, loaded);
    EXPECT_EQ(loaded.rate(u"ERED"), money("7"));
    // Dropping the copy leaves the stores as they were.
    EXPECT_EQ(load(), loaded);
    edited.save(folder.db(), folder.file());
    EXPECT_EQ(load(), edited);
}

struct Refused {
    const char* key;
    const char* value;
    const char* message;
};

class SetText : public ::testing::TestWithParam<Refused> {};

// The setting is looked up first in Ini FORM4, then as a rate in any group, then in the settings
// file. Equality with a default Settings afterwards shows that a refused value leaves nothing
// changed.
TEST_P(SetText, RefusesWhatTheSettingCannotTake) {
    const Refused c = GetParam();
    const SettingDef* d = findSetting(SettingStore::IniTable, u"FORM4", QString(c.key));
    if (!d) d = findRate(QString(c.key));
    if (!d) d = &fileDef(c.key);
    Settings s;
    test::expectRefusal([&] { s.setText(*d, QString(c.value)); }, c.key, c.message);
    EXPECT_EQ(s, Settings());
}

// Messages are compared verbatim. The line-break cases show that neither Ini texts nor
// settings-file paths may hold control characters.
INSTANTIATE_TEST_SUITE_P(
    Values, SetText,
    ::testing::Values(
        Refused{"PrimariaLab", "Primaria comunei Sfantu Gheorghe, judetul X",
                "Textul poate avea cel mult 40 de caractere!"},
        Refused{"CUILab", "1234567890123", "Textul poate avea cel mult 12 caractere!"},
        Refused{"PrimarLab", "Ion\nPopescu", "Textul contine caractere nepermise!"},
        Refused{"ERED", "sapte", "Valoarea trebuie sa fie un numar!"},
        Refused{"ERED", "1,5", "Valoarea trebuie sa fie un numar!"},
        Refused{"ERED", "", "Valoarea trebuie sa fie un numar!"},
        Refused{"ERED", "7.125", "Valoarea poate avea cel mult 2 zecimale!"},
        Refused{"ICCA", "0.12345", "Valoarea poate avea cel mult 4 zecimale!"},
        Refused{"ComboBox2", "E", "Valoarea nu este in lista!"},
        Refused{"ComboBox3", "iv", "Valoarea nu este in lista!"},
        Refused{"PREVIEWL", "poate", "Valoarea trebuie sa fie DA sau NU!"},
        Refused{"ORAAUTORA", "25:00", "Ora nu este corecta!"},
        Refused{"CALEAUTORA", "/srv\r\n[SERVER]", "Textul contine caractere nepermise!"}));

// Accepted values are normalised: trailing blanks are dropped, leading blanks kept and numbers
// trimmed. A YesNo option given as "da" turns the preview on, a short time is widened to a QTime,
// and setTakeOverTime writes back hours, minutes and seconds.
TEST(SettingsSetText, KeepsValuesInTheFormTheStoreKeeps) {
    Settings s;
    s.setIniText(u"PrimariaLab", QString(40, u'P'));  // exactly what Ini.dbf holds
    EXPECT_EQ(s.primaria(), QString(40, u'P'));
    s.setIniText(u"JudetulLab", "  Judetul Alba   ");  // leading blanks stay, trailing go
    EXPECT_EQ(s.judetul(), "  Judetul Alba");
    s.setIniText(u"ERED", " 8 ");
    EXPECT_EQ(s.iniText(u"ERED"), "8");
    s.setIniText(u"ICCA", "-0.1411");
    EXPECT_DOUBLE_EQ(s.floatRate(u"ICCA"), -0.1411);
    s.setText(fileDef("PREVIEWL"), "da");
    EXPECT_TRUE(s.previewReceipt());
    s.setText(fileDef("ORAAUTORA"), "7:05");
    EXPECT_EQ(s.takeOverTime(), QTime(7, 5));
    s.setTakeOverTime(QTime(18, 30, 15));
    EXPECT_EQ(s.text(fileDef("ORAAUTORA")), "18:30:15");
}

}  // namespace
