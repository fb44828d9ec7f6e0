/*
 * Creates the Ini table on first start: data::createTableWithRows runs the lambda, which inserts
 * one row per Ini.dbf setting, with its group, key and default text, in catalogue order.
 */
#include "admin/settings_table.h"

#include "admin/settings_catalog.h"
#include "data/table_creation.h"

namespace zavira::admin {

bool createSettingsTableIfMissing(sql::Database& db) {
    return data::createTableWithRows(db, "Ini", [](sql::Database& db) {
        for (const SettingDef* def : iniTableSettings()) {
            db.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES (?, ?, ?)",
                    {sql::text(def->group), sql::text(def->key), sql::text(def->defaultText)});
        }
    });
}

}  // namespace zavira::admin
