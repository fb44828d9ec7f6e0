/*
 * Wraps an in-memory SQLite connection in which each dBase file of a folder is a virtual table of
 * the zdbf module. Each schema pairs an SQLite schema with a dbf::Folder and a map from
 * upper-cased table name to spelling and file. registerTable passes the table's source to the
 * module through pending_ while CREATE VIRTUAL TABLE runs. Transactions nest by a depth counter:
 * only the outermost locks the main folder and issues BEGIN and COMMIT, and a failure at any level
 * blocks the commit.
 */
#include "platform/sql/database.h"

#include "platform/dbf/folder.h"
#include "platform/sql/vtab.h"
#include "platform/dbf/codec.h"

#include <sqlite3.h>

#include <algorithm>

namespace zavira::sql {

struct Database::Schema {
    std::unique_ptr<dbf::Folder> folder;
    // Keyed by the upper-cased name so lookups ignore case; the value keeps the spelling used in
    // SQL and the file's path.
    std::map<std::string, std::pair<std::string, std::filesystem::path>> tables;  // UPPER -> (name, file)
};

namespace {

// Wraps the name in double quotes and doubles any inside, so a"b becomes "a""b".
std::string quoteIdent(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool isDbfFile(const std::filesystem::path& p) {
    return dbf::upper(p.extension().string()) == ".DBF";
}

}  // namespace

// ---- Statement ----

Statement::Statement(Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // The source gives up the handle, so only one destructor finalizes it.
    other.stmt_ = nullptr;
}

void Statement::bind(int index, const Value& v) {
    int rc;
    // Each alternative of Value goes to its own bind call, and anything else binds NULL.
    // SQLITE_TRANSIENT makes SQLite copy the text.
    if (auto* i = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(stmt_, index, *i);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(stmt_, index, *d);
    else if (auto* s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(stmt_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) db_->fail("binding parameter " + std::to_string(index));
}

void Statement::bindAll(const Params& params) {
    // The count must equal the statement's parameter count; too few and too many both throw,
    // quoting the SQL.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
        throw SqlError("The statement takes " + std::to_string(sqlite3_bind_parameter_count(stmt_)) +
                       " parameters, " + std::to_string(params.size()) + " given: " + sqlite3_sql(stmt_));
    // SQL numbers parameters from 1, so params[0] binds parameter 1.
    for (size_t i = 0; i < params.size(); ++i) bind(static_cast<int>(i) + 1, params[i]);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is copied before the reset, which lets the statement run again; inside a
    // transaction the failure makes commit refuse.
    std::string message = sqlite3_errmsg(db_->db_);
    sqlite3_reset(stmt_);
    if (db_->transactionDepth_ > 0) db_->transactionFailed_ = true;
    throw SqlError(message);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}

int64_t Statement::execute() {
    while (step()) {
    }
    // The count is the connection's, for its latest INSERT, UPDATE or DELETE, so a SELECT returns
    // the count left by an earlier write.
    int64_t changes = sqlite3_changes64(db_->db_);
    sqlite3_reset(stmt_);
    return changes;
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

int Statement::column(std::string_view name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (dbf::equalsNoCase(columnName(i), name)) return i;
    return -1;
}

Value Statement::value(int i) const {
    // Goes by the type stored in this row, not the declared one; TEXT and BLOB both come back as
    // text.
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
        case SQLITE_NULL: return std::monostate{};
        default: return text(i);
    }
}

bool Statement::isNull(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

int64_t Statement::integer(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

double Statement::real(int i) const {
    return sqlite3_column_double(stmt_, i);
}

std::string Statement::text(int i) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // The byte count is used, so embedded zero bytes survive; a NULL column gives an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
}

bool Statement::readOnly() const {
    return sqlite3_stmt_readonly(stmt_) != 0;
}

// ---- Row ----

const Value& Row::operator[](std::string_view column) const {
    // Case-blind linear scan; the first matching name wins, and a missing name throws.
    for (size_t i = 0; i < names_->size(); ++i)
        if (dbf::equalsNoCase((*names_)[i], column)) return values_[i];
    throw SqlError("The result has no column " + std::string(column));
}

bool Row::has(std::string_view column) const {
    return std::any_of(names_->begin(), names_->end(), [&](const std::string& n) { return dbf::equalsNoCase(n, column); });
}

int64_t Row::integer(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    // A real is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        // Text that dbf::parseNumber does not accept reads as 0, like NULL.
        auto n = dbf::parseNumber(*s);
        return n ? (n->isInteger ? n->integer : static_cast<int64_t>(n->real)) : 0;
    }
    return 0;
}

double Row::real(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* s = std::get_if<std::string>(&v)) {
        auto n = dbf::parseNumber(*s);
        return n ? (n->isInteger ? static_cast<double>(n->integer) : n->real) : 0;
    }
    return 0;
}

std::string Row::text(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return dbf::shortestDecimal(*d);
    return {};
}

// ---- Database ----

Database::Database(const std::filesystem::path& dataFolder, Access access) {
    // No SQLite file backs the connection: tables are virtual ones over dBase files or TEMP tables
    // in memory. NOMUTEX drops SQLite's own locking, so only one thread at a time may use it.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still returns a handle that must be closed; a null handle means
        // allocation failed.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("Cannot open the SQL engine: " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    registerDbfModule(db_, this);
    exec("PRAGMA case_sensitive_like = ON");
    exec("PRAGMA temp_store = MEMORY");
    auto schema = std::make_unique<Schema>();
    try {
        // A throwing constructor runs no destructor, so the connection is closed here by hand.
        schema->folder = std::make_unique<dbf::Folder>(dataFolder, access == Access::ReadWrite);
    } catch (const std::exception& e) {
        sqlite3_close(db_);
        throw SqlError(e.what());
    }
    // The main schema must be in the map before refreshTables, which looks it up through schemaOf.
    schemas_["main"] = std::move(schema);
    refreshTables("main");
}

Database::~Database() {
    // Statements must be gone; the virtual tables go with the connection, then the folders.
    sqlite3_close_v2(db_);
    schemas_.clear();
}

const std::filesystem::path& Database::dataFolder() const {
    return schemaOf("main").folder->dir();
}

void Database::fail(const std::string& context) const {
    throw SqlError(context + ": " + sqlite3_errmsg(db_));
}

Database::Schema& Database::schemaOf(const std::string& schema) const {
    // Only "main" is matched in any case; attached names must match as given.
    auto it = schemas_.find(dbf::upper(schema) == "MAIN" ? "main" : schema);
    if (it == schemas_.end()) throw SqlError("No schema " + schema + " is attached");
    return *it->second;
}

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        // A statement that fails to compile inside a transaction also blocks its commit.
        if (transactionDepth_ > 0) transactionFailed_ = true;
        throw SqlError(std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql));
    }
    if (!stmt) throw SqlError("Empty statement");
    while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    // Whitespace after the first statement is skipped; anything left other than ';' throws, so
    // "SELECT 1; SELECT 2" is refused.
    if (tail && *tail && *tail != ';') {
        sqlite3_finalize(stmt);
        throw SqlError("Only one statement at a time: " + std::string(sql));
    }
    return Statement(*this, stmt);
}

int64_t Database::exec(std::string_view sql, const Params& params) {
    Statement st = prepare(sql);
    st.bindAll(params);
    return st.execute();
}

std::vector<Row> Database::query(std::string_view sql, const Params& params) {
    Statement st = prepare(sql);
    st.bindAll(params);
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < st.columnCount(); ++i) names->push_back(st.columnName(i));
    std::vector<Row> rows;
    while (st.step()) {
        std::vector<Value> values;
        values.reserve(names->size());
        for (int i = 0; i < st.columnCount(); ++i) values.push_back(st.value(i));
        rows.emplace_back(names, std::move(values));
    }
    return rows;
}

std::optional<Row> Database::queryOne(std::string_view sql, const Params& params) {
    // All rows are read before the first is returned; the rest are dropped.
    auto rows = query(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

Value Database::scalar(std::string_view sql, const Params& params) {
    Statement st = prepare(sql);
    st.bindAll(params);
    Value v;
    // With no row, v keeps the empty alternative, that is NULL.
    if (st.step()) v = st.value(0);
    st.reset();
    return v;
}

int64_t Database::changes() const {
    return sqlite3_changes64(db_);
}

void Database::attach(const std::string& schema, const std::filesystem::path& folder, Access access) {
    // Names are compared upper-cased, so "Main" and "temp" are refused too.
    if (dbf::upper(schema) == "MAIN" || dbf::upper(schema) == "TEMP") throw SqlError("Schema name " + schema + " is reserved");
    if (schemas_.count(schema)) detach(schema);
    auto s = std::make_unique<Schema>();
    try {
        // The folder opens before ATTACH, so a folder that cannot open leaves nothing attached.
        s->folder = std::make_unique<dbf::Folder>(folder, access == Access::ReadWrite);
    } catch (const std::exception& e) {
        throw SqlError(e.what());
    }
    exec("ATTACH DATABASE ':memory:' AS " + quoteIdent(schema));
    schemas_[schema] = std::move(s);
    refreshTables(schema);
}

void Database::detach(const std::string& schema) {
    auto it = schemas_.find(schema);
    // An unknown name, or one spelled differently from its attach, is ignored.
    if (it == schemas_.end()) return;
    exec("DETACH DATABASE " + quoteIdent(schema));
    schemas_.erase(it);
}

void Database::registerTable(Schema& s, const std::string& schema, const std::string& table,
                             const std::filesystem::path& file) {
    // The zdbf module reads this source through pendingSource() while the CREATE runs; it is
    // cleared on both paths so no later CREATE finds a stale one.
    pending_ = std::make_unique<TableSource>(TableSource{s.folder.get(), file, table});
    try {
        exec("CREATE VIRTUAL TABLE " + quoteIdent(schema) + "." + quoteIdent(table) + " USING zdbf");
    } catch (...) {
        pending_.reset();
        throw;
    }
    pending_.reset();
    // Entered only after the virtual table exists, under the upper-cased name.
    s.tables[dbf::upper(table)] = {table, file};
}

void Database::unregisterTable(Schema& s, const std::string& schema, const std::string& table) {
    auto it = s.tables.find(dbf::upper(table));
    if (it == s.tables.end()) return;
    std::string name = it->second.first;
    // The registered spelling is used both for the DROP and for closing the file.
    exec("DROP TABLE IF EXISTS " + quoteIdent(schema) + "." + quoteIdent(name));
    s.folder->close(name);
    s.tables.erase(it);
}

void Database::refreshTables(const std::string& schema) {
    Schema& s = schemaOf(schema);
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An unreadable folder gives an empty listing instead of an exception, leaving the schema with
    // no tables.
    for (const auto& entry : std::filesystem::directory_iterator(s.folder->dir(), ec))
        if (entry.is_regular_file() && isDbfFile(entry.path())) files.push_back(entry.path());
    // Sorting fixes the order of registration: DEBIT.dbf sorts before debit.dbf, so DEBIT is kept.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string table = file.stem().string();
        if (s.tables.count(dbf::upper(table))) continue;
        // Of two spellings of one name, the one registered first stays.
        registerTable(s, schema == "main" ? "main" : schema, table, dbf::findTableFile(s.folder->dir(), table));
    }
}

bool Database::hasTable(std::string_view table, const std::string& schema) const {
    return schemaOf(schema).tables.count(dbf::upper(table)) > 0;
}

std::filesystem::path Database::tableFile(std::string_view table, const std::string& schema) const {
    const Schema& s = schemaOf(schema);
    auto it = s.tables.find(dbf::upper(table));
    if (it == s.tables.end()) return {};
    return it->second.second;
}

std::vector<std::string> Database::tables(const std::string& schema) const {
    std::vector<std::string> out;
    for (const auto& [key, t] : schemaOf(schema).tables) out.push_back(t.first);
    return out;
}

std::vector<dbf::Field> Database::columns(std::string_view table, const std::string& schema) {
    Schema& s = schemaOf(schema);
    auto it = s.tables.find(dbf::upper(table));
    if (it == s.tables.end()) throw SqlError("No table " + std::string(table));
    // The folder is asked by the registered spelling; a table it no longer holds throws as well.
    dbf::DbfFile* f = s.folder->find(it->second.first);
    if (!f) throw SqlError("No table " + std::string(table));
    return f->fields();
}

bool Database::hasColumn(std::string_view table, std::string_view column, const std::string& schema) {
    auto cols = columns(table, schema);
    return std::any_of(cols.begin(), cols.end(), [&](const dbf::Field& f) { return dbf::equalsNoCase(f.name, column); });
}

int64_t Database::rowCount(std::string_view table, const std::string& schema) {
    // Checked first so an unknown table throws a plain message rather than an SQL error.
    if (!hasTable(table, schema)) throw SqlError("No table " + std::string(table));
    Value v = scalar("SELECT COUNT(*) FROM " + quoteIdent(schema) + "." + quoteIdent(table));
    return std::get<int64_t>(v);
}

dbf::Folder& Database::folder(const std::string& schema) {
    return *schemaOf(schema).folder;
}

void Database::createTable(std::string_view table, std::string_view columnList, const std::string& schema) {
    Schema& s = schemaOf(schema);
    auto fields = dbf::parseColumnList(columnList);
    // The new file is "<table>.dbf" in the schema's folder; the virtual table takes the spelling
    // given.
    auto file = s.folder->dir() / (std::string(table) + ".dbf");
    try {
        dbf::createTable(*s.folder, file, fields);
    } catch (const std::exception& e) {
        throw SqlError(e.what());
    }
    registerTable(s, schema, std::string(table), file);
}

void Database::alterTable(std::string_view table, const std::vector<dbf::AlterOp>& ops, const dbf::RowFill& fill,
                          const std::string& schema) {
    Schema& s = schemaOf(schema);
    auto file = tableFile(table, schema);
    if (file.empty()) throw SqlError("No table " + std::string(table));
    std::string name = s.tables[dbf::upper(table)].first;
    // The virtual table is dropped and its file closed before the file is rewritten.
    unregisterTable(s, schema, name);
    try {
        dbf::alterTable(*s.folder, file, ops, fill);
    } catch (const std::exception& e) {
        // On failure the table is registered again before the rethrow, so it stays visible to SQL.
        registerTable(s, schema, name, file);
        throw SqlError(e.what());
    }
    registerTable(s, schema, name, file);
}

void Database::packTable(std::string_view table, const std::string& schema) {
    Schema& s = schemaOf(schema);
    auto file = tableFile(table, schema);
    if (file.empty()) throw SqlError("No table " + std::string(table));
    try {
        dbf::packTable(*s.folder, file);
    } catch (const std::exception& e) {
        throw SqlError(e.what());
    }
}

void Database::dropTable(std::string_view table, const std::string& schema) {
    Schema& s = schemaOf(schema);
    auto file = tableFile(table, schema);
    if (file.empty()) return;
    unregisterTable(s, schema, std::string(table));
    // The file is removed under the folder's write lock; the error is thrown only after unlocking,
    // so a failed delete does not leave the folder locked.
    s.folder->lockForWrite();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    s.folder->unlockForWrite();
    if (ec) throw SqlError("Cannot delete " + file.string() + ": " + ec.message());
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db), outer_(db.transactionDepth_ == 0) {
    // Only the outermost transaction locks and begins; whether this one is outer was fixed from
    // the depth at construction.
    if (outer_) {
        // Only the main folder is locked; attached folders are not.
        db_.folder().lockForWrite();
        try {
            db_.exec("BEGIN");
        } catch (...) {
            // A throwing constructor runs no destructor, so the lock is released here before the
            // rethrow.
            db_.folder().unlockForWrite();
            throw;
        }
        // The failure flag is cleared only once BEGIN has succeeded.
        db_.transactionFailed_ = false;
    }
    ++db_.transactionDepth_;
}

Transaction::~Transaction() {
    if (done_) return;
    --db_.transactionDepth_;
    // An inner transaction left without commit marks the outer one failed, so its commit will
    // refuse.
    if (!outer_) {
        db_.transactionFailed_ = true;
        return;
    }
    // SQLite may already have ended the transaction after an error; ROLLBACK is sent only while
    // one is still open.
    if (sqlite3_get_autocommit(db_.db_) == 0) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    db_.folder().unlockForWrite();
}

void Transaction::commit() {
    if (done_) throw SqlError("The transaction was already committed");
    // Marked done first, so the destructor does nothing afterwards even when this throws.
    done_ = true;
    --db_.transactionDepth_;
    if (!outer_) return;
    bool failed = db_.transactionFailed_;
    // After a failure no COMMIT is sent; SQLITE_ABORT stands in for its result and leads to the
    // rollback and the throw below.
    int rc = failed ? SQLITE_ABORT : sqlite3_exec(db_.db_, "COMMIT", nullptr, nullptr, nullptr);
    std::string message = failed ? "an earlier statement failed" : sqlite3_errmsg(db_.db_);
    // A COMMIT that fails, for example on a busy database, can leave the transaction open; it is
    // rolled back then.
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db_.db_) == 0)
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    db_.folder().unlockForWrite();
    if (rc != SQLITE_OK) throw SqlError("The operation was not saved (" + message + ")");
}

}  // namespace zavira::sql
