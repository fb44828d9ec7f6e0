#pragma once

#include "admin/settings_catalog.h"
#include "app/money.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <vector>

namespace zavira::data {
class SettingsFile;
}
namespace zavira::sql {
class Database;
}

namespace zavira::admin {

// Values of the program folder's configuration store that the settings show; the caller reads
// them (the store is not part of the data folder).
struct ConfigStoreValues {
    QString serverFolder;  // SERVER: the network data folder, empty when working locally
    QString backupFolder;  // CALESALVARI: the automatic-backup folder, empty when none
};

// Refusal texts of Settings::setText. The field of the refusal is the setting's key.
QString textTooLongMessage(int maxLength);  // "Textul poate avea cel mult 40 de caractere!"
inline const QString kNotANumberMessage = QStringLiteral("Valoarea trebuie sa fie un numar!");
QString tooManyDecimalsMessage(int decimals);  // "Valoarea poate avea cel mult 2 zecimale!"
inline const QString kNotAChoiceMessage = QStringLiteral("Valoarea nu este in lista!");
inline const QString kNotYesNoMessage = QStringLiteral("Valoarea trebuie sa fie DA sau NU!");
inline const QString kNotATimeMessage = QStringLiteral("Ora nu este corecta!");
inline const QString kControlCharacterMessage =
    QStringLiteral("Textul contine caractere nepermise!");

// The program's settings: the rate set and office data of Ini.dbf, the options of Zavira.set
// (section SERVER) and the two folders of the configuration store. The domain reads them from
// here; the administrator window edits a copy and either saves it or drops it.
//
// A value object: copying is cheap (the texts are shared until one of them changes) and two
// objects compare equal when every setting holds the same text. Each setting is held as the text
// its store keeps (Settings::text), in the form the window shows it.
class Settings {
public:
    // Every setting at its default.
    Settings();

    // Reads Ini.dbf (when the folder has it) and Zavira.set:
    //  - Ini.dbf: each row whose group and key name a setting gives it its value; a text as
    //    stored, a number without surrounding blanks, a choice the stored text when it is one of
    //    its entries and no choice (empty) otherwise. A setting without a row keeps its default.
    //  - Zavira.set: PREVIEWL, BONIF50, REDUCERE_JURIDICE are ticked when "DA"; AUTORA,
    //    FARAMAJORARI and ADMINBLOCAT when "DA" in capitals; CALEAUTORA as stored; ORAAUTORA as a
    //    time ("00:00:00" when unreadable). A missing FARAMAJORARI or ADMINBLOCAT is written "NU".
    //  - the configuration store values as given; the backup folder reads "-" when empty.
    static Settings load(sql::Database& db, data::SettingsFile& file,
                         const ConfigStoreValues& config = {});

    // Writes PREVIEWL, BONIF50, REDUCERE_JURIDICE, AUTORA, CALEAUTORA and ORAAUTORA to
    // Zavira.set (FARAMAJORARI and ADMINBLOCAT are changed only by editing the file), then every
    // row of Ini.dbf in one transaction: the table is created when missing, a changed value is
    // updated, a missing row is added. The configuration store values are not written here (the
    // folder buttons store them at once).
    void save(sql::Database& db, data::SettingsFile& file) const;
    // Writes one setting of Ini.dbf or Zavira.set, whichever it is (a missing Ini.dbf is created
    // with every row, as save() does); std::out_of_range for the configuration store.
    void saveOne(const SettingDef& setting, sql::Database& db, data::SettingsFile& file) const;

    // The settings an object holds, in catalogue order: the rows of Ini.dbf, the section SERVER
    // of Zavira.set, the folders SERVER and CALESALVARI of the configuration store.
    static const std::vector<const SettingDef*>& held();
    // The setting of a store with that group and key (see findSetting) when it is held here.
    static const SettingDef* find(SettingStore store, QStringView group, QStringView key);

    // The text of a held setting; std::out_of_range for one that is not held.
    QString text(const SettingDef& setting) const;
    // A row of Ini.dbf by key ("PrimariaLab", "ERED", "G1A"); std::out_of_range when unknown.
    QString iniText(QStringView key) const;

    // Changes a held setting after checking that it can take the text (app::Refusal on the
    // setting's key otherwise):
    //  - a text: no longer than its limit (never more than Ini.VALOARE holds), no control
    //    characters;
    //  - a number: a decimal number (point, optional sign) of at most its decimals, and at
    //    most 40 characters; blanks around are dropped;
    //  - a choice: one of its entries; an option: "DA" or "NU" (any case, kept in capitals);
    //  - a time: "hh:mm:ss" or "hh:mm", kept as "hh:mm:ss"; a folder: no control characters.
    void setText(const SettingDef& setting, const QString& text);
    void setIniText(QStringView key, const QString& text);

    // Rates. A stored text that is not a number reads as 0. rate() is for the fixed-point rates,
    // floatRate() for the yards, other built-up-area land and pasture rates; asking one for a
    // rate of the other reading, or for an unknown key, is std::out_of_range.
    app::Money rate(QStringView key) const;
    double floatRate(QStringView key) const;
    // Buildings and annexes: material class (0 or 1), zone "A".."D", rank index 0..5
    // (buildingRateKey, annexRateKey); std::out_of_range outside those lists.
    app::Money buildingRate(int materialClass, QStringView zone, int rankIndex) const;
    app::Money annexRate(int materialClass, QStringView zone, int rankIndex) const;

    // Office data, printed by other parts under these keys.
    QString primaria() const { return iniText(u"PrimariaLab"); }
    QString judetul() const { return iniText(u"JudetulLab"); }
    QString primar() const { return iniText(u"PrimarLab"); }
    QString contabil() const { return iniText(u"ContabilLab"); }
    QString localitatea() const { return iniText(u"LocalitateaLab"); }
    QString cui() const { return iniText(u"CUILab"); }

    // Default zone and rank of a new locality (empty when the stored text is not an entry).
    QString defaultZone() const { return iniText(u"ComboBox2"); }
    QString defaultRank() const { return iniText(u"ComboBox3"); }

    // Options (Zavira.set, section SERVER).
    bool previewReceipt() const { return option(u"PREVIEWL"); }  // PREVIEWL
    bool bonusUnder50() const { return option(u"BONIF50"); }     // BONIF50
    bool reductionForLegalPersons() const { return option(u"REDUCERE_JURIDICE"); }
    bool dailyTakeOver() const { return option(u"AUTORA"); }           // AUTORA
    bool withoutIncreases() const { return option(u"FARAMAJORARI"); }  // FARAMAJORARI
    bool adminLocked() const { return option(u"ADMINBLOCAT"); }        // ADMINBLOCAT
    void setOption(QStringView key, bool ticked);
    QString takeOverFolder() const;  // CALEAUTORA
    QTime takeOverTime() const;      // ORAAUTORA
    void setTakeOverTime(const QTime& time);

    // Configuration store: the network folder (empty when local) and the automatic-backup
    // folder (empty when none; its text is "-" then).
    QString serverFolder() const;
    QString backupFolder() const;

    friend bool operator==(const Settings&, const Settings&) = default;

private:
    bool option(QStringView key) const;
    int indexOf(const SettingDef& setting) const;

    QList<QString> values_;  // by position in held()
};

}  // namespace zavira::admin
