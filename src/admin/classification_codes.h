#pragma once

#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <QString>

#include <vector>

namespace zavira::admin {

// A row of the classification codes written on a new installation.
struct InitialClassificationCode {
    QString group;  // GRUPA
    QString type;   // TIP: "I" for the four taxes, "T" for the fees
};

// The eleven groups of a new installation, in the order they are written.
const std::vector<InitialClassificationCode>& initialClassificationCodes();

// CODCL.dbf, the budget classification codes: when the data folder has no such table, creates it
// (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) with the initial groups, both codes empty, each IDCOD
// taken from the counter IDCOD of the settings file (1 to 11 on a new installation, leaving 12).
// Returns true when it created the table. A table left without its rows by a failure is removed
// again.
bool createClassificationCodesIfMissing(sql::Database& db, data::SettingsFile& settings);

// The account of a debt group for a natural person (CODCLF) or a legal person (CODCLJ), from the
// first row of that group; empty when the group has no row.
QString classificationCode(sql::Database& db, const QString& group, bool naturalPerson);

}  // namespace zavira::admin
