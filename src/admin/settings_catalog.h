#pragma once

#include "app/money.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace zavira::admin {

// Where a setting is kept.
enum class SettingStore {
    IniTable,      // Ini.dbf: FORMA = group, NUME = key, VALOARE = the text
    SettingsFile,  // Zavira.set: [group] key=text
    UserSection,   // Zavira.set: [<the user's name>] key=text, one per user
    ConfigStore,   // the program folder's configuration store: key=text
};

enum class ValueKind {
    Amount,   // numeric edit with `decimals` decimals
    Integer,  // whole number of at most `maxLength` digits
    Text,     // edit of at most `maxLength` characters
    Choice,   // choice list; the text is the chosen entry's text
    YesNo,    // option; "DA" when ticked, "NU" otherwise
    Time,     // time of day, "hh:mm:ss"
    Folder,   // a folder path
};

// How the assessment reads a rate: most as fixed point with four decimals, the yards, other
// built-up-area land and pasture rates as floating point.
enum class RateReading { NotARate, FixedPoint, FloatingPoint };

// The pages of the administrator window, in the order of its list.
enum class AdminPage {
    NoPage,  // kept without a control
    General,
    Zones,
    LandOutside,
    Buildings,
    Annexes,
    LandInside,
    Vehicles,
    Pasture,
    OtherFees,
    Goods12t,
    Combinations12t,
    Boats,
    TakeOver,  // the take-over group below the list
};

// The list entry that shows a page ("   - cladiri"); empty for NoPage and TakeOver.
QString pageCaption(AdminPage page);

struct SettingDef {
    SettingStore store = SettingStore::IniTable;
    QString group;  // FORMA ("FORM4", "FR12", "FRCOMB") or the Zavira.set section ("SERVER")
    QString key;    // NUME, or the key of the section / configuration store
    AdminPage page = AdminPage::NoPage;
    QString caption;  // the label of the field's row, as the window shows it
    QString column;   // grid column: zone letter, or "A"/"B" (with/without pneumatic suspension)
    QString rank;     // rank column of the building and annex grids: "0", "I" ... "V"
    int materialGroup = 0;  // 1 or 2 on the building and annex grids
    ValueKind kind = ValueKind::Amount;
    int decimals = 0;
    int maxLength = 0;
    QString defaultText;  // the text stored when the setting is created or missing
    RateReading reading = RateReading::NotARate;
    QStringList choices;
};

// Groups of Ini.dbf.
inline constexpr QStringView kGroupForm4 = u"FORM4";
inline constexpr QStringView kGroupFr12 = u"FR12";
inline constexpr QStringView kGroupFrComb = u"FRCOMB";
// Section of Zavira.set holding the program-wide settings.
inline constexpr QStringView kSectionServer = u"SERVER";
// Width of Ini.VALOARE: no text kept there may be longer.
constexpr int kIniValueWidth = 40;

// Every setting, one entry each: first the rows of Ini.dbf in the order they are created
// (the window's own fields, then the 12-tonne page, then the combinations page, each in the order
// of its fields), then the settings kept in Zavira.set and in the configuration store.
const std::vector<SettingDef>& settingsCatalog();

// The rows of Ini.dbf, in creation order (a prefix of settingsCatalog()).
std::vector<const SettingDef*> iniTableSettings();

// The setting of a store with that group and key (key compared without regard to case, as the
// settings file does; exact for Ini.dbf), or nullptr.
const SettingDef* findSetting(SettingStore store, QStringView group, QStringView key);

// A rate by its key alone: keys are unique across the three groups of Ini.dbf.
const SettingDef* findRate(QStringView key);

// Zones and ranks as the choice lists offer them; a rank index is the position in kRanks.
inline const QStringList kZones = {"A", "B", "C", "D"};
inline const QStringList kZonesInside = {"A", "B", "C", "D", "E"};  // built-up-area land only
inline const QStringList kRanks = {"0", "I", "II", "III", "IV", "V"};
int rankIndex(QStringView rank);  // -1 when not a rank

// Rate keys of a building and an annex for material class m (0 "1 SAU 2", 1 "3,4 SAU 5"), zone
// "A".."D" and rank index 0..5: "IC" + ("2" when m > 0) + "Z" + zone + "R" + rank, and
// "IA" + ("1" when m <= 0, else "2") + "Z" + zone + "R" + rank. Empty for a zone or rank outside
// the lists.
QString buildingRateKey(int materialClass, QStringView zone, int rankIndex);
QString annexRateKey(int materialClass, QStringView zone, int rankIndex);

// The value of a rate's stored text: a decimal number with a point, optional sign and surrounding
// blanks ("7", " 12.5 ", "-0.25"), as app::Money reads it. Any other text (empty, "1,5", "12a",
// "1e3") and a number too large to hold read as 0.
// Fixed point: four decimals, extra decimals rounded half to even ("0.00015" -> 0.0002).
app::Money rateValue(QStringView text);
// Floating point, for the rates read that way; the same texts are numbers, without rounding.
double rateValueFloat(QStringView text);

}  // namespace zavira::admin
