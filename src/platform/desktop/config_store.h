#pragma once

#include <QString>
#include <QStringList>

namespace zavira::desktop {

// The installation's configuration: the file "zavira.ini" in the program folder, in the INI
// format, one key per value. A key missing from the file reads as the default that the program
// carries (the resource ":/desktop/default_config.ini"); the first value stored writes the file
// with every default, so that the office finds each key in it.
class ConfigStore {
public:
    explicit ConfigStore(const QString& programFolder);

    static constexpr const char* kFileName = "zavira.ini";

    // Keys.
    static inline const QString kServer = QStringLiteral("SERVER");  // network data folder
    static inline const QString kCale = QStringLiteral("CALE");      // program folder
    static inline const QString kVer = QStringLiteral("VER");        // version last started here
    static inline const QString kCaleSalvari = QStringLiteral("CALESALVARI");  // backup folder
    // Program folder of the previous year's edition.
    static inline const QString kPreviousEdition = QStringLiteral("CALEANTERIOARA");
    // Password of the "ADMIN" record written when the users file is missing.
    static inline const QString kInitialPassword = QStringLiteral("PAROLAINITIALA");

    // The stored value, or the default when the file lacks the key ("" for an unknown key).
    QString value(const QString& key) const;
    // Stores the value at once. Throws std::runtime_error naming the file when it cannot be
    // written.
    void setValue(const QString& key, const QString& value);

    static QString defaultValue(const QString& key);
    // The keys of the default configuration, in its order.
    static QStringList defaultKeys();

    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace zavira::desktop
