/*
 * Holds every setting as text in one list, one slot per held catalogue entry, and moves those
 * texts between the list and the two stores. A static index, built once from the catalogue, gives
 * each held definition its slot, and gives each Ini.dbf key its slot too. load() starts from the
 * defaults, then overlays the Ini rows, the Zavira.set entries and the configuration values, each
 * through loadedText. setText() passes every typed value through checkedText, which refuses bad
 * input before the slot changes. save() and saveOne() check every Ini width before writing
 * anything, and put Ini changes in one transaction.
 */
#include "admin/settings.h"

#include "app/prompter.h"
#include "data/settings_file.h"
#include "data/tables.h"
#include "platform/sql/database.h"

#include <QHash>

#include <map>
#include <stdexcept>
#include <utility>

namespace zavira::admin {

namespace {

const QString kYes = QStringLiteral("DA");
const QString kNo = QStringLiteral("NU");
const QString kMidnight = QStringLiteral("00:00:00");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
// Shown text of an empty backup folder: load() turns an empty folder into this text, and
// backupFolder() turns it back into an empty string.
const QString kNoBackupFolder = QStringLiteral("-");
const char* const kIniTable = "Ini";

// Options of Zavira.set read in capitals; the others must be "DA" as written.
bool readInCapitals(const QString& key) {
    // The keys are compared with case. For these three options a stored "da" loads as ticked; for
    // PREVIEWL the same text loads as "NU".
    return key == u"AUTORA" || key == u"FARAMAJORARI" || key == u"ADMINBLOCAT";
}
// Options that have no control: only an edit of Zavira.set changes them, never the window.
bool keptWithoutControl(const SettingDef& d) {
    // In the catalogue these are FARAMAJORARI and ADMINBLOCAT. save() skips them, while load() may
    // write "NU" for them.
    return d.store == SettingStore::SettingsFile && d.page == AdminPage::NoPage;
}

// held lists only the Ini.dbf rows, the Zavira.set entries and the SERVER and CALESALVARI
// configuration values, in catalogue order. position maps a definition's address to its slot,
// which is also its slot in Settings::values_. iniKey maps an Ini key to that same slot.
struct Index {
    std::vector<const SettingDef*> held;
    QHash<const SettingDef*, int> position;
    QHash<QString, int> iniKey;  // keys of Ini.dbf are unique across its groups
};

// Built on the first call and never changed afterwards. Its pointers stay valid because they point
// into the static catalogue vector.
const Index& index() {
    static const Index idx = [] {
        Index i;
        for (const SettingDef& d : settingsCatalog()) {
            // Only these two configuration entries are held. The initial-password entry and the
            // per-user SERIA and CHIT are skipped, so a Settings object never holds them.
            const bool config = d.store == SettingStore::ConfigStore &&
                                (d.key == u"SERVER" || d.key == u"CALESALVARI");
            if (d.store != SettingStore::IniTable && d.store != SettingStore::SettingsFile &&
                !config)
                continue;
            // The size before push_back, so the slot recorded equals the definition's index in
            // held.
            const int at = static_cast<int>(i.held.size());
            i.position.insert(&d, at);
            if (d.store == SettingStore::IniTable) i.iniKey.insert(d.key, at);
            i.held.push_back(&d);
        }
        return i;
    }();
    return idx;
}

// Exact-case lookup among Ini.dbf keys only. A Zavira.set key such as "PREVIEWL" throws here even
// though it is held.
const SettingDef& iniSetting(QStringView key) {
    const auto it = index().iniKey.constFind(key.toString());
    if (it == index().iniKey.cend())
        throw std::out_of_range("no setting " + key.toString().toStdString() + " in Ini.dbf");
    return *index().held[*it];
}

// Keeps the two rate readers apart. PAS1 is registered as floating point, so rate(u"PAS1") throws
// while floatRate(u"PAS1") reads it.
const SettingDef& rateSetting(QStringView key, RateReading reading) {
    const SettingDef& d = iniSetting(key);
    if (d.reading != reading)
        throw std::out_of_range("rate " + key.toString().toStdString() +
                                (reading == RateReading::FixedPoint
                                     ? " is not read as fixed point"
                                     : " is not read as floating point"));
    return d;
}

// Tries seconds first, then without them, and always returns two-digit hours. For example "7:05"
// fails "H:mm:ss", parses as "H:mm" and becomes "07:05:00". A text neither format accepts gives an
// empty string.
QString timeText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid()) return time.toString(kTimeFormat);
    }
    return QString();
}

// Category Cc, for example a tab or a line feed.
bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// Counts every character after the first point, trailing zeros included. "12.50" gives 2, so it is
// refused for an Integer, while "12" gives 0.
int decimalsOf(QStringView number) {
    const qsizetype point = number.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(number.size() - point - 1);
}

// The text a setting keeps for a value typed or given from outside; app::Refusal when it cannot
// take it.
QString checkedText(const SettingDef& d, const QString& text) {
    // Always throws. The QString return type only lets refuse() be called where a value is
    // expected.
    const auto refuse = [&](const QString& message) -> QString {
        throw app::Refusal(d.key, message);
    };
    switch (d.kind) {
        case ValueKind::Text: {
            // Trailing blanks are not kept by the table, so they are not kept here either.
            QString t = text;
            // Only trailing blanks are removed; leading blanks stay part of the text.
            while (!t.isEmpty() && t.back().isSpace())
                t.chop(1);
            // An Ini text with no limit of its own gets the column width. A Zavira.set text with
            // maxLength 0 has no limit. The check runs after the trailing blanks are gone.
            const int limit = d.store == SettingStore::IniTable && d.maxLength == 0 ? kIniValueWidth
                                                                                    : d.maxLength;
            if (limit > 0 && t.size() > limit) refuse(textTooLongMessage(limit));
            if (hasControlCharacter(t)) refuse(kControlCharacterMessage);
            return t;
        }
        case ValueKind::Amount:
        case ValueKind::Integer: {
            const QString t = text.trimmed();
            // Money's parser alone decides what counts as a number. The decimals and width checks
            // then run on the trimmed text. With 2 decimals, "1.234" is refused with the "cel mult
            // 2 zecimale" text.
            if (!app::Money::fromTextRounded(t)) refuse(kNotANumberMessage);
            const int decimals = d.kind == ValueKind::Integer ? 0 : d.decimals;
            if (decimalsOf(t) > decimals) refuse(tooManyDecimalsMessage(decimals));
            if (t.size() > kIniValueWidth) refuse(textTooLongMessage(kIniValueWidth));
            return t;
        }
        case ValueKind::Choice:
            // Exact, case-sensitive match on the untrimmed text.
            if (!d.choices.contains(text)) refuse(kNotAChoiceMessage);
            return text;
        case ValueKind::YesNo: {
            const QString t = text.trimmed().toUpper();
            if (t != kYes && t != kNo) refuse(kNotYesNoMessage);
            return t;
        }
        case ValueKind::Time: {
            const QString t = timeText(text);
            if (t.isEmpty()) refuse(kNotATimeMessage);
            return t;
        }
        // Folders are neither trimmed nor length-limited.
        case ValueKind::Folder:
            if (hasControlCharacter(text)) refuse(kControlCharacterMessage);
            return text;
    }
    return text;
}

// The text a setting takes from its store when loading.
QString loadedText(const SettingDef& d, const QString& stored) {
    // Never refuses, unlike checkedText: a stored value that is too long or not a number is taken
    // as it is. Only choices, options and times are forced into a shown form.
    switch (d.kind) {
        case ValueKind::Amount:
        case ValueKind::Integer:
            return stored.trimmed();
        case ValueKind::Choice:
            return d.choices.contains(stored) ? stored : QString();
        case ValueKind::YesNo: {
            const QString t = readInCapitals(d.key) ? stored.trimmed().toUpper() : stored;
            // Any text other than "DA" after the capitals step reads as "NU", an empty one
            // included.
            return t == kYes ? kYes : kNo;
        }
        case ValueKind::Time: {
            const QString t = timeText(stored);
            return t.isEmpty() ? kMidnight : t;
        }
        case ValueKind::Text:
        case ValueKind::Folder:
            break;
    }
    return stored;
}

}  // namespace

QString textTooLongMessage(int maxLength) {
    // Romanian puts "de" before the numbers from 20 on (and every hundred).
    const int rest = maxLength % 100;
    // Worked values: 40 has rest 40, so it gives "40 de caractere". 12 gives "12 caractere". 101
    // has rest 1, so it has no "de". 100 has rest 0, so it takes "de".
    const bool de = maxLength >= 20 && (rest == 0 || rest >= 20);
    return QStringLiteral("Textul poate avea cel mult %1%2 caractere!")
        .arg(maxLength)
        .arg(de ? QStringLiteral(" de") : QString());
}

QString tooManyDecimalsMessage(int decimals) {
    if (decimals == 0) return QStringLiteral("Valoarea trebuie sa fie un numar intreg!");
    if (decimals == 1) return QStringLiteral("Valoarea poate avea cel mult o zecimala!");
    return QStringLiteral("Valoarea poate avea cel mult %1 zecimale!").arg(decimals);
}

// One default per held setting, in held order. Every object therefore has a slot for each index
// position, and load() relies on this for the settings that have no stored row.
Settings::Settings() {
    for (const SettingDef* d : index().held)
        values_.push_back(d->defaultText);
}

const std::vector<const SettingDef*>& Settings::held() {
    return index().held;
}

// Filters findSetting to held entries. SERIA, kept per user, gives nullptr even though the
// catalogue has it.
const SettingDef* Settings::find(SettingStore store, QStringView group, QStringView key) {
    const SettingDef* d = findSetting(store, group, key);
    return d && index().position.contains(d) ? d : nullptr;
}

// Looks up by address, so the argument must be the catalogue's own object. A copy with equal
// fields throws.
int Settings::indexOf(const SettingDef& setting) const {
    const auto it = index().position.constFind(&setting);
    if (it == index().position.cend())
        throw std::out_of_range("setting " + setting.key.toStdString() + " is not held");
    return *it;
}

QString Settings::text(const SettingDef& setting) const {
    return values_[indexOf(setting)];
}

QString Settings::iniText(QStringView key) const {
    return text(iniSetting(key));
}

void Settings::setText(const SettingDef& setting, const QString& text) {
    const int at = indexOf(setting);
    // checkedText throws before the assignment, so a refused text leaves the old value in place.
    values_[at] = checkedText(setting, text);
}

void Settings::setIniText(QStringView key, const QString& text) {
    setText(iniSetting(key), text);
}

app::Money Settings::rate(QStringView key) const {
    return rateValue(text(rateSetting(key, RateReading::FixedPoint)));
}

double Settings::floatRate(QStringView key) const {
    return rateValueFloat(text(rateSetting(key, RateReading::FloatingPoint)));
}

app::Money Settings::buildingRate(int materialClass, QStringView zone, int rankIndex) const {
    return rate(buildingRateKey(materialClass, zone, rankIndex));
}

app::Money Settings::annexRate(int materialClass, QStringView zone, int rankIndex) const {
    return rate(annexRateKey(materialClass, zone, rankIndex));
}

bool Settings::option(QStringView key) const {
    // The Zavira.set lookup ignores case, so "previewl" finds PREVIEWL. A non-option key such as
    // CALEAUTORA throws.
    const SettingDef* d = findSetting(SettingStore::SettingsFile, kSectionServer, key);
    if (!d || d->kind != ValueKind::YesNo)
        throw std::out_of_range("no option " + key.toString().toStdString());
    return text(*d) == kYes;
}

void Settings::setOption(QStringView key, bool ticked) {
    const SettingDef* d = findSetting(SettingStore::SettingsFile, kSectionServer, key);
    if (!d || d->kind != ValueKind::YesNo)
        throw std::out_of_range("no option " + key.toString().toStdString());
    // Writes "DA" or "NU" directly, without going through checkedText.
    values_[indexOf(*d)] = ticked ? kYes : kNo;
}

QString Settings::takeOverFolder() const {
    return text(*findSetting(SettingStore::SettingsFile, kSectionServer, u"CALEAUTORA"));
}

QTime Settings::takeOverTime() const {
    return QTime::fromString(
        text(*findSetting(SettingStore::SettingsFile, kSectionServer, u"ORAAUTORA")), kTimeFormat);
}

void Settings::setTakeOverTime(const QTime& time) {
    const SettingDef& d = *findSetting(SettingStore::SettingsFile, kSectionServer, u"ORAAUTORA");
    // An invalid time is kept as midnight, matching what load() does with an unreadable time.
    values_[indexOf(d)] = time.isValid() ? time.toString(kTimeFormat) : kMidnight;
}

QString Settings::serverFolder() const {
    return text(*findSetting(SettingStore::ConfigStore, u"", u"SERVER"));
}

QString Settings::backupFolder() const {
    const QString shown = text(*findSetting(SettingStore::ConfigStore, u"", u"CALESALVARI"));
    // "-" with blanks around it also means no folder.
    return shown.trimmed() == kNoBackupFolder ? QString() : shown;
}

Settings Settings::load(sql::Database& db, data::SettingsFile& file,
                        const ConfigStoreValues& config) {
    Settings s;
    // Ini rows are read before the other stores. A row must match a held key exactly and also the
    // setting's group; other rows are ignored. For duplicate rows, the later one in FORMA, NUME
    // order wins.
    if (db.hasTable(kIniTable)) {
        for (const sql::Row& row :
             db.query("SELECT FORMA, NUME, VALOARE FROM Ini ORDER BY FORMA, NUME")) {
            const auto it = index().iniKey.constFind(row.qtext("NUME"));
            if (it == index().iniKey.cend()) continue;
            const SettingDef& d = *index().held[*it];
            if (d.group == row.qtext("FORMA")) s.values_[*it] = loadedText(d, row.qtext("VALOARE"));
        }
    }
    for (const SettingDef* d : held()) {
        const int at = s.indexOf(*d);
        if (d->store == SettingStore::SettingsFile) {
            const QString stored = file.read(d->group, d->key);
            // Loading has a side effect: a blank entry for either of these options is written back
            // to the file as "NU".
            if (keptWithoutControl(*d) && stored.trimmed().isEmpty())
                file.write(d->group, d->key, kNo);
            s.values_[at] = loadedText(*d, stored);
        } else if (d->store == SettingStore::ConfigStore) {
            const bool backup = d->key == u"CALESALVARI";
            const QString value = backup ? config.backupFolder : config.serverFolder;
            s.values_[at] = backup && value.trimmed().isEmpty() ? kNoBackupFolder : value;
        }
    }
    return s;
}

namespace {

// Values from load() are not width-checked, so a long stored row makes save() refuse until the
// value is edited.
void checkIniWidth(const Settings& s, const SettingDef& d) {
    if (d.store == SettingStore::IniTable && s.text(d).size() > kIniValueWidth)
        throw app::Refusal(d.key, textTooLongMessage(kIniValueWidth));
}

void createIniIfMissing(sql::Database& db) {
    if (!db.hasTable(kIniTable)) db.createTable(kIniTable, data::tableDef(kIniTable).columns);
}

// Writes the rows of the settings given: a changed value is updated, a missing row added.
void writeIniRows(sql::Database& db, const Settings& s,
                  const std::vector<const SettingDef*>& settings) {
    // Every insert and update of the call is committed together at the end.
    sql::Transaction transaction(db);
    // Existing rows keyed by group and name. Rows for settings outside the list are left
    // untouched; no row is ever deleted.
    std::map<std::pair<QString, QString>, QString> stored;
    for (const sql::Row& row : db.query("SELECT FORMA, NUME, VALOARE FROM Ini"))
        stored[{row.qtext("FORMA"), row.qtext("NUME")}] = row.qtext("VALOARE");
    for (const SettingDef* d : settings) {
        const QString value = s.text(*d);
        const auto it = stored.find({d->group, d->key});
        if (it == stored.end())
            db.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES (?, ?, ?)",
                    {sql::text(d->group), sql::text(d->key), sql::text(value)});
        else if (it->second != value)
            db.exec("UPDATE Ini SET VALOARE = ? WHERE FORMA = ? AND NUME = ?",
                    {sql::text(value), sql::text(d->group), sql::text(d->key)});
    }
    transaction.commit();
}

std::vector<const SettingDef*> heldIniRows() {
    std::vector<const SettingDef*> rows;
    for (const SettingDef* d : Settings::held())
        if (d->store == SettingStore::IniTable) rows.push_back(d);
    return rows;
}

}  // namespace

void Settings::save(sql::Database& db, data::SettingsFile& file) const {
    // Everything is checked before anything is written.
    for (const SettingDef* d : held())
        checkIniWidth(*this, *d);
    // Zavira.set is written before the Ini table. A failure while writing the table therefore
    // leaves the file already changed.
    for (const SettingDef* d : held())
        if (d->store == SettingStore::SettingsFile && !keptWithoutControl(*d))
            file.write(d->group, d->key, text(*d));
    createIniIfMissing(db);
    writeIniRows(db, *this, heldIniRows());
}

void Settings::saveOne(const SettingDef& setting, sql::Database& db,
                       data::SettingsFile& file) const {
    checkIniWidth(*this, setting);
    switch (setting.store) {
        // Unlike save(), this writes an option kept without a control too.
        case SettingStore::SettingsFile:
            file.write(setting.group, setting.key, text(setting));
            return;
        case SettingStore::IniTable:
            if (db.hasTable(kIniTable)) {
                writeIniRows(db, *this, {&setting});
            } else {
                // This writes every held Zavira.set option as well, not only the setting asked
                // for.
                save(db, file);  // the table is created with every row
            }
            return;
        case SettingStore::UserSection:
        // The per-user and configuration stores fall through to the throw below.
        case SettingStore::ConfigStore:
            break;
    }
    throw std::out_of_range("setting " + setting.key.toStdString() +
                            " is not kept in the data folder");
}

}  // namespace zavira::admin
