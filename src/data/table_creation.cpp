/*
 * Creates a data-folder table from its entry in the table list unless its SQL name or a file with
 * the same stem already exists. It can write the first rows in one transaction and drops the table
 * again when that fails.
 */
#include "data/table_creation.h"

#include "data/tables.h"
#include "platform/dbf/schema.h"

#include <filesystem>

namespace zavira::data {

bool createTableIfMissing(sql::Database& db, std::string_view table) {
    return createTableWithRows(db, table, {});
}

bool createTableWithRows(sql::Database& db, std::string_view table,
                         const std::function<void(sql::Database&)>& fill) {
    // An unknown name throws here, before anything is created.
    const TableDef& def = tableDef(std::string(table));
    const std::string fileTable = std::filesystem::path(def.file).stem().string();
    if (db.hasTable(def.name) || !dbf::findTableFile(db.dataFolder(), fileTable).empty())
        return false;
    db.createTable(fileTable, def.columns);
    if (!fill) return true;
    try {
        sql::Transaction transaction(db);
        fill(db);
        transaction.commit();
    } catch (...) {
        try {
            db.dropTable(fileTable);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    return true;
}

}  // namespace zavira::data
