#include "data/schema_upgrades.h"

namespace zavira::data {

UpgradeReport runSchemaUpgrades(sql::Database& db, app::Progress*, const QString&, const QString&) {
    UpgradeReport report;
    report.emptyRegister = db.rowCount("Gospodar") == 0;
    return report;
}

}  // namespace zavira::data
