/*
 * Checks the fixed catalog of setting definitions, which is used through pure lookups, so the
 * tests need no fixture and can run in any order. findSetting finds a row by store, group and key,
 * and findRate finds one by key alone. iniTableSettings gives the ordered rows of the Ini table,
 * each carrying its default, how it is read, its caption, column, page and limits. buildingRateKey
 * and annexRateKey with rankIndex compose grid keys, and rateValue and rateValueFloat turn stored
 * text into numbers. Parameterised suites hold their cases as structs of C strings, which are
 * turned into QString only where they are used.
 */
#include "admin/settings_catalog.h"

#include <gtest/gtest.h>

#include <set>

using namespace zavira::admin;

namespace {

// One expected Ini row: group and key pick the row, and defaultText must equal the catalog's
// default exactly. An empty string expects an empty default.
struct DefaultCase {
    const char* group;
    const char* key;
    const char* defaultText;
};

class IniDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(IniDefaults, HoldsTheDefaultText) {
    const DefaultCase c = GetParam();
    // ASSERT rather than EXPECT, so that a missing row ends the case before the next line
    // dereferences a null pointer.
    const SettingDef* d = findSetting(SettingStore::IniTable, QString(c.group), QString(c.key));
    ASSERT_NE(d, nullptr) << c.key;
    EXPECT_EQ(d->defaultText, QString(c.defaultText)) << c.key;
}

// Samples every Ini group (FORM4, FR12, FRCOMB), including zero defaults, the empty defaults of
// the office-data texts and the text defaults of the two choice settings.
INSTANTIATE_TEST_SUITE_P(
    Rates, IniDefaults,
    ::testing::Values(DefaultCase{"FORM4", "ERED", "7"}, DefaultCase{"FORM4", "EC1ZA", "40"},
                      DefaultCase{"FORM4", "EC1ZD", "30"}, DefaultCase{"FORM4", "EC2ZC", "18"},
                      DefaultCase{"FORM4", "EC3ZB", "42"}, DefaultCase{"FORM4", "EC4ZA", "0"},
                      DefaultCase{"FORM4", "EC5ZD", "34"}, DefaultCase{"FORM4", "EC6ZA", "0"},
                      DefaultCase{"FORM4", "EC7ZC", "9"}, DefaultCase{"FORM4", "EC7ZD", "6"},
                      DefaultCase{"FORM4", "EC8ZA", "24"}, DefaultCase{"FORM4", "EC11ZD", "0"},
                      DefaultCase{"FORM4", "ICRED", "7"}, DefaultCase{"FORM4", "IARED", "7"},
                      DefaultCase{"FORM4", "IIRED", "7"}, DefaultCase{"FORM4", "NumericEdit1", "1"},
                      DefaultCase{"FORM4", "NumericEdit2", "1"},
                      DefaultCase{"FORM4", "CoefPJ3", "5"},
                      DefaultCase{"FORM4", "NumericEdit3", "7"},
                      DefaultCase{"FORM4", "ComboBox2", "A"},
                      DefaultCase{"FORM4", "ComboBox3", "IV"}, DefaultCase{"FORM4", "ICZAR4", "0"},
                      DefaultCase{"FORM4", "IC2ZDR5", "0"}, DefaultCase{"FORM4", "IA2ZDR5", "0"},
                      DefaultCase{"FORM4", "ICCE", "0"}, DefaultCase{"FORM4", "IA85", "0"},
                      DefaultCase{"FORM4", "AUTO23", "0"}, DefaultCase{"FORM4", "PAS4", "0"},
                      DefaultCase{"FORM4", "Alte6", "0"}, DefaultCase{"FORM4", "APA13", "0"},
                      DefaultCase{"FR12", "G15B", "0"}, DefaultCase{"FRCOMB", "GC24A", "0"},
                      DefaultCase{"FORM4", "PrimariaLab", ""}, DefaultCase{"FORM4", "CUILab", ""}));

// Each key either exists under a different group or lies just past the edge of a numbered range. A
// null result therefore shows that the group takes part in the lookup, that ranges are bounded,
// and that Ini keys match case exactly.
TEST(SettingsCatalog, KeysOutsideTheRateSetAreNotFound) {
    for (const auto& [group, key] : std::vector<std::pair<QString, QString>>{
             {"FORM4", "G1A"},     // a 12-tonne rate, group FR12
             {"FR12", "GC1A"},     // a combinations rate, group FRCOMB
             {"FORM4", "EC12ZA"},  // page 1 has eleven categories
             {"FORM4", "EC1ZE"},   // and four zones
             {"FORM4", "ICZER0"},  // buildings have no zone E
             {"FORM4", "ICZAR6"},  // nor a rank index 6
             {"FORM4", "AUTO24"},
             {"FORM4", "ered"}})  // Ini.dbf keys are exact
        EXPECT_EQ(findSetting(SettingStore::IniTable, group, key), nullptr) << key.toStdString();
}

TEST(SettingsCatalog, FloatingPointRatesAreTheYardsOtherBuiltUpLandAndPasture) {
    std::set<QString> floating;
    for (const SettingDef* d : iniTableSettings())
        if (d->reading == RateReading::FloatingPoint) floating.insert(d->key);
    std::set<QString> expected;
    for (const QString& z : kZonesInside)
        expected.insert("ICC" + z);
    for (int n = 1; n <= 8; ++n)
        for (int k = 1; k <= 5; ++k)
            expected.insert(QString("IA%1%2").arg(n).arg(k));
    for (int n = 1; n <= 4; ++n)
        expected.insert(QString("PAS%1").arg(n));
    EXPECT_EQ(floating, expected);

    // findRate takes no group, so G1A (FR12) and GC24B (FRCOMB) are found by key alone. Every one
    // of these must read as fixed point.
    for (const char* key : {"EC1ZA", "ERED", "ICZAR0", "IA1ZAR0", "AUTO10", "Alte1", "APA10", "G1A",
                            "GC24B", "CoefPJ3"}) {
        const SettingDef* d = findRate(QString(key));
        ASSERT_NE(d, nullptr) << key;
        EXPECT_EQ(d->reading, RateReading::FixedPoint) << key;
    }
    // A choice setting has no rate reading at all.
    EXPECT_EQ(findSetting(SettingStore::IniTable, u"FORM4", u"ComboBox3")->reading,
              RateReading::NotARate);
}

// A group is added only when it differs from the previous row's group. If FORM4 rows appeared
// again after FR12, the list would gain a fourth entry, so each group's rows must be contiguous.
TEST(SettingsCatalog, IniRowsAreCreatedWindowFirstThenTwelveTonneThenCombinations) {
    const auto rows = iniTableSettings();
    QStringList groups;  // each group once, in order of first appearance
    for (const SettingDef* d : rows)
        if (groups.isEmpty() || groups.last() != d->group) groups << d->group;
    EXPECT_EQ(groups, QStringList({"FORM4", "FR12", "FRCOMB"}));

    QStringList fr12, frcomb;
    for (const SettingDef* d : rows) {
        if (d->group == "FR12") fr12 << d->key;
        if (d->group == "FRCOMB") frcomb << d->key;
    }
    // 30 FR12 rows are 15 numbers times columns A and B. The slice from index 13 shows that all A
    // keys come first: G14A, G15A, then G1B.
    ASSERT_EQ(fr12.size(), 30);
    EXPECT_EQ(fr12.mid(13, 4), QStringList({"G14A", "G15A", "G1B", "G2B"}));
    // 48 FRCOMB rows are 24 numbers times two columns, so index 24 is the first B key, GC1B.
    ASSERT_EQ(frcomb.size(), 48);
    EXPECT_EQ(frcomb.first(), "GC1A");
    EXPECT_EQ(frcomb[24], "GC1B");
    EXPECT_EQ(frcomb.last(), "GC24B");
}

// Keys must be unique across all groups because findRate looks them up without a group. The widths
// are the Ini column sizes, and kIniValueWidth bounds both the default and any edit.
TEST(SettingsCatalog, IniRowsFitTheTableAndTheirKeysAreUniqueAcrossGroups) {
    std::set<QString> keys;
    for (const SettingDef* d : iniTableSettings()) {
        EXPECT_TRUE(keys.insert(d->key).second) << "twice: " << d->key.toStdString();
        EXPECT_LE(d->key.size(), 32) << d->key.toStdString();    // NUME CHAR(32)
        EXPECT_LE(d->group.size(), 12) << d->key.toStdString();  // FORMA CHAR(12)
        EXPECT_LE(d->defaultText.size(), kIniValueWidth) << d->key.toStdString();
        EXPECT_LE(d->maxLength, kIniValueWidth) << d->key.toStdString();
        // A choice default must be one of its own entries, otherwise a fresh folder would show no
        // selection.
        if (d->kind == ValueKind::Choice) {
            EXPECT_TRUE(d->choices.contains(d->defaultText));
        }
    }
}

TEST(SettingsCatalog, OfficeDataEditsTakeNoMoreThanIniKeeps) {
    // The window allows 50 characters; VALOARE keeps 40, so the edit stops at 40.
    for (const char* key :
         {"PrimariaLab", "JudetulLab", "PrimarLab", "ContabilLab", "LocalitateaLab"}) {
        const SettingDef* d = findSetting(SettingStore::IniTable, u"FORM4", QString(key));
        ASSERT_NE(d, nullptr) << key;
        EXPECT_EQ(d->kind, ValueKind::Text);
        EXPECT_EQ(d->maxLength, 40) << key;
        EXPECT_EQ(d->page, AdminPage::General);
    }
    // CUILab has its own narrower limit of 12, below the 40 of the other office texts.
    EXPECT_EQ(findSetting(SettingStore::IniTable, u"FORM4", u"CUILab")->maxLength, 12);
    EXPECT_EQ(findSetting(SettingStore::IniTable, u"FORM4", u"PrimariaLab")->caption, "Primaria");
}

// m runs 0 and 1, and each key's materialGroup must be m+1. For every zone in kZones and every
// rank index, both a building key and an annex key must exist and must record their zone as the
// column and the rank text. The page follows from the IC or IA prefix.
TEST(SettingsCatalog, BuildingAndAnnexGridsHoldEveryZoneAndRank) {
    for (int m = 0; m < 2; ++m)
        for (const QString& zone : kZones)
            for (int r = 0; r < kRanks.size(); ++r) {
                for (const QString& key : {buildingRateKey(m, zone, r), annexRateKey(m, zone, r)}) {
                    const SettingDef* d = findRate(key);
                    ASSERT_NE(d, nullptr) << key.toStdString();
                    EXPECT_EQ(d->column, zone);
                    EXPECT_EQ(d->rank, kRanks[r]);
                    EXPECT_EQ(d->materialGroup, m + 1);
                    EXPECT_EQ(d->page,
                              key.startsWith("IC") ? AdminPage::Buildings : AdminPage::Annexes);
                }
            }
    // Captions are compared verbatim, including the leading blanks of page captions.
    EXPECT_TRUE(findRate(u"IC2ZBR0")->caption.startsWith("2. Cladiri cu pereti exteriori"));
    EXPECT_EQ(pageCaption(findRate(u"IC2ZBR0")->page), "   - cladiri");
}

TEST(SettingsCatalog, RowsCarryTheirPageCaptionAndColumn) {
    const SettingDef* arable = findRate(u"EC1ZB");
    EXPECT_EQ(arable->caption, "Teren arabil");
    EXPECT_EQ(arable->column, "B");
    EXPECT_EQ(pageCaption(arable->page), "   - teren extravilan");
    EXPECT_EQ(findRate(u"IA24")->caption, "Pasune");
    EXPECT_EQ(findRate(u"IA24")->column, "D");
    // ICCE keeps four decimals, the most a Money value holds.
    EXPECT_EQ(findRate(u"ICCE")->decimals, 4);
    EXPECT_EQ(findRate(u"AUTO23")->caption, "pana in  200 cmc");
    EXPECT_EQ(findRate(u"Alte2")->caption, "Iluminat  ( lei / u.m.)");
    EXPECT_EQ(findRate(u"G4B")->caption, "Vehicule 2 axe,peste 15t,");
    EXPECT_EQ(findRate(u"G4B")->column, "B");
    EXPECT_EQ(pageCaption(findRate(u"GC9A")->page), "   - combinatii auto peste 12 tone");
    EXPECT_EQ(findRate(u"ERED")->caption, "Reducere la plata integrala in avans");
}

// A setting expected outside the Ini table: the store it lives in, its group (empty for stores
// without groups), its kind and its default text.
struct StoredCase {
    SettingStore store;
    const char* group;
    const char* key;
    ValueKind kind;
    const char* defaultText;
};

class OtherStores : public ::testing::TestWithParam<StoredCase> {};

TEST_P(OtherStores, LiveWhereTheWindowKeepsThem) {
    const StoredCase c = GetParam();
    const SettingDef* d = findSetting(c.store, QString(c.group), QString(c.key));
    ASSERT_NE(d, nullptr) << c.key;
    EXPECT_EQ(d->kind, c.kind) << c.key;
    EXPECT_EQ(d->defaultText, QString(c.defaultText)) << c.key;
    // The same key must not also exist as an Ini FORM4 row, so each value has a single place where
    // it is stored.
    EXPECT_EQ(findSetting(SettingStore::IniTable, u"FORM4", QString(c.key)), nullptr) << c.key;
}

// Covers the settings file's SERVER section, the user section and the configuration store. The
// mixed-case row checks that settings-file lookups ignore case, unlike the Ini table.
INSTANTIATE_TEST_SUITE_P(
    Settings, OtherStores,
    ::testing::Values(
        StoredCase{SettingStore::SettingsFile, "SERVER", "PREVIEWL", ValueKind::YesNo, "NU"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "BONIF50", ValueKind::YesNo, "NU"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "REDUCERE_JURIDICE", ValueKind::YesNo,
                   "NU"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "AUTORA", ValueKind::YesNo, "NU"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "CALEAUTORA", ValueKind::Folder, ""},
        StoredCase{SettingStore::SettingsFile, "SERVER", "ORAAUTORA", ValueKind::Time, "00:00:00"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "FARAMAJORARI", ValueKind::YesNo, "NU"},
        StoredCase{SettingStore::SettingsFile, "SERVER", "ADMINBLOCAT", ValueKind::YesNo, "NU"},
        // the settings file compares sections and keys without regard to case
        StoredCase{SettingStore::SettingsFile, "Server", "previewl", ValueKind::YesNo, "NU"},
        StoredCase{SettingStore::UserSection, "", "SERIA", ValueKind::Text, ""},
        StoredCase{SettingStore::UserSection, "", "CHIT", ValueKind::Integer, "1"},
        StoredCase{SettingStore::ConfigStore, "", "SERVER", ValueKind::Folder, ""},
        StoredCase{SettingStore::ConfigStore, "", "CALESALVARI", ValueKind::Folder, "-"},
        StoredCase{SettingStore::ConfigStore, "", "PAROLAINITIALA", ValueKind::Text, "859"}));

struct KeyCase {
    int material;
    const char* zone;
    const char* rank;
    const char* building;
    const char* annex;
};

class RateKeys : public ::testing::TestWithParam<KeyCase> {};

// The rank text is first turned into an index. For an unknown rank such as VI, rankIndex gives -1
// and both builders must return empty text.
TEST_P(RateKeys, AreBuiltFromMaterialZoneAndRank) {
    const KeyCase c = GetParam();
    const int r = rankIndex(QString(c.rank));
    EXPECT_EQ(buildingRateKey(c.material, QString(c.zone), r), QString(c.building));
    EXPECT_EQ(annexRateKey(c.material, QString(c.zone), r), QString(c.annex));
}

// Worked example: material 1, zone B, rank 0 gives IC2ZBR0 and IA2ZBR0. Material 0 gives a
// building key with no digit (ICZDR5) but an annex key with 1 (IA1ZDR5). Material 2 behaves like 1
// and -1 like 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, RateKeys,
    ::testing::Values(KeyCase{1, "B", "0", "IC2ZBR0", "IA2ZBR0"},
                      KeyCase{0, "D", "V", "ICZDR5", "IA1ZDR5"},
                      KeyCase{0, "A", "IV", "ICZAR4", "IA1ZAR4"},
                      KeyCase{1, "C", "II", "IC2ZCR2", "IA2ZCR2"},
                      KeyCase{2, "A", "III", "IC2ZAR3", "IA2ZAR3"},  // any class above 0
                      KeyCase{-1, "B", "I", "ICZBR1", "IA1ZBR1"},    // any class up to 0
                      KeyCase{0, "E", "I", "", ""},                  // zone E is land only
                      KeyCase{0, "a", "I", "", ""},                  // zones are capitals
                      KeyCase{0, "A", "VI", "", ""}));               // not a rank

// The index is the position in kRanks. Matching is case-sensitive, and empty text is not found.
TEST(RankIndex, IsThePositionInTheRankList) {
    EXPECT_EQ(rankIndex(u"0"), 0);
    EXPECT_EQ(rankIndex(u"I"), 1);
    EXPECT_EQ(rankIndex(u"IV"), 4);
    EXPECT_EQ(rankIndex(u"V"), 5);
    EXPECT_EQ(rankIndex(u"iv"), -1);
    EXPECT_EQ(rankIndex(u""), -1);
}

struct ValueCase {
    const char* text;
    // The expected Money units, at four decimals: 7 becomes 70000 and 0.1411 becomes 1411.
    int64_t tenThousandths;
};

class RateValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RateValue, ReadsFixedPointAndNonNumbersAsZero) {
    EXPECT_EQ(rateValue(QString(GetParam().text)).units(), GetParam().tenThousandths)
        << "'" << GetParam().text << "'";
}

// Rounding is traced on the fifth decimal. 0.00015 is 1.5 units and goes to the even 2, while
// 0.00025 is 2.5 and also goes to 2. 0.000250001 lies above half, so it gives 3. -1.23456 is
// -12345.6, which gives -12346. 922337203685477.5807 is exactly INT64_MAX units, while
// 922337203685478 times 10000 exceeds int64, so it reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, RateValue,
    ::testing::Values(ValueCase{"7", 70000}, ValueCase{"40", 400000}, ValueCase{" 12.5 ", 125000},
                      ValueCase{"\t3\t", 30000}, ValueCase{"-0.25", -2500}, ValueCase{"+3", 30000},
                      ValueCase{".5", 5000}, ValueCase{"5.", 50000}, ValueCase{"0.1411", 1411},
                      // more than four decimals: halves to the even digit
                      ValueCase{"0.00005", 0}, ValueCase{"0.00015", 2}, ValueCase{"0.00025", 2},
                      ValueCase{"0.000250001", 3}, ValueCase{"0.00024999", 2},
                      ValueCase{"-1.23456", -12346}, ValueCase{"922337203685477.5807", INT64_MAX},
                      // not a number, or too large: 0
                      ValueCase{"", 0}, ValueCase{"   ", 0}, ValueCase{"abc", 0},
                      ValueCase{"1,5", 0}, ValueCase{"12a", 0}, ValueCase{"1e3", 0},
                      ValueCase{"--1", 0}, ValueCase{".", 0}, ValueCase{"-", 0},
                      ValueCase{"1 000", 0}, ValueCase{"922337203685478", 0}));

// The same accepted grammar as rateValue, without the four-decimal rounding. Texts too large for a
// Money also read as 0.
TEST(RateValueFloat, ReadsTheSameTextsAsFloatingPoint) {
    EXPECT_DOUBLE_EQ(rateValueFloat(u"0.1411"), 0.1411);
    EXPECT_DOUBLE_EQ(rateValueFloat(u" 2.5 "), 2.5);
    EXPECT_DOUBLE_EQ(rateValueFloat(u"-1"), -1.0);
    EXPECT_DOUBLE_EQ(rateValueFloat(u".5"), 0.5);
    EXPECT_DOUBLE_EQ(rateValueFloat(u"+3."), 3.0);
    EXPECT_DOUBLE_EQ(rateValueFloat(u"-.25"), -0.25);
    EXPECT_DOUBLE_EQ(rateValueFloat(u"40"), 40.0);
    EXPECT_DOUBLE_EQ(rateValueFloat(u"0.123456789"), 0.123456789);  // no rounding to 4 decimals
    EXPECT_EQ(rateValueFloat(u"1,5"), 0.0);
    EXPECT_EQ(rateValueFloat(u"x"), 0.0);
    EXPECT_EQ(rateValueFloat(u""), 0.0);
    EXPECT_EQ(rateValueFloat(u"1e3"), 0.0);
    EXPECT_EQ(rateValueFloat(u"922337203685478"), 0.0);  // beyond what a Money holds
}

}  // namespace
