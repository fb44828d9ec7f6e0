#pragma once

struct sqlite3;

namespace zavira::sql {

class Database;

// Registers the "zdbf" virtual-table module (dBase tables) and the rol_num() function.
void registerDbfModule(sqlite3* db, Database* owner);

}  // namespace zavira::sql
