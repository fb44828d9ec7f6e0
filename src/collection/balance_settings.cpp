/*
 * Reads the balance settings from the SERVER section of the settings file: each value is trimmed,
 * an empty one takes the settings catalog's default, and a key the catalog lacks counts as "NU".
 * BONIF50 and REDUCERE_JURIDICE become yes/no flags, while FARAMAJORARI stays text, uppercased.
 */
#include "collection/balance_settings.h"

#include "admin/settings_catalog.h"

namespace zavira::collection {

namespace {

// The stored text, or the setting's default when it is missing or empty.
QString serverSetting(const data::SettingsFile& file, QStringView key) {
    const QString section = admin::kSectionServer.toString();
    const QString value = file.read(section, key.toString()).trimmed();
    if (!value.isEmpty()) return value;
    const admin::SettingDef* def =
        admin::findSetting(admin::SettingStore::SettingsFile, admin::kSectionServer, key);
    // The fallback when the catalog has no entry for the key.
    return def ? def->defaultText : QStringLiteral("NU");
}

}  // namespace

BalanceSettings balanceSettings(const data::SettingsFile& file) {
    BalanceSettings settings;
    settings.bonif50 = isDa(serverSetting(file, u"BONIF50"));
    settings.reducereJuridice = isDa(serverSetting(file, u"REDUCERE_JURIDICE"));
    settings.faraMajorari = serverSetting(file, u"FARAMAJORARI").toUpper();
    return settings;
}

}  // namespace zavira::collection
