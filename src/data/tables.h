#pragma once

#include <string>
#include <vector>

namespace zavira::data {

// A table of the data folder: its name in SQL, its file, and its columns as the creation
// statement lists them.
struct TableDef {
    std::string name;     // "Datorii"
    std::string file;     // "Datorii.dbf" (some are spelled in capitals: "CONFIRM.dbf")
    std::string columns;  // "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), ..."
};

// Every table of the data folder, in the order a first start creates them: Ini, CODCL, then
// DefZone, Gospodar, the pages, the money tables, the undo tables, ChitAnul, RegCasa, CONFIRM.
const std::vector<TableDef>& dataTables();
const TableDef& tableDef(const std::string& name);  // without regard to case; throws when unknown

// The tables a network folder must hold to be used as the data folder.
const std::vector<std::string>& requiredNetworkTables();

}  // namespace zavira::data
