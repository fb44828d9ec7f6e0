#pragma once

#include "app/prompter.h"
#include "platform/sql/database.h"

#include <QString>
#include <QStringList>

namespace zavira::data {

// What the upgrade found and did.
struct UpgradeReport {
    bool emptyRegister = false;  // Gospodar.dbf has no rows
    QStringList conversions;     // one line per conversion run, in order
    // Rows left as they were and failures that do not stop the upgrade (the undo table of the
    // extra debits), one line each, for the log.
    QStringList notes;
};

// Brings tables written by older versions to the current layouts. There is no version marker:
// each conversion runs only when the tables show the old layout (a column present or missing),
// so a current folder passes without a single change and a second run changes nothing.
// `progress` (may be null) shows the status texts and steps; the default zone and rank fill the
// second annex added to old page-2 tables.
//
// A failing change throws the engine's error (sql::SqlError); the conversions done before it stay
// done, each of them whole: a column is added together with its values in one rewrite of the
// file, and row changes run in one transaction.
UpgradeReport runSchemaUpgrades(sql::Database& db, app::Progress* progress,
                                const QString& defaultZone, const QString& defaultRank);

}  // namespace zavira::data
