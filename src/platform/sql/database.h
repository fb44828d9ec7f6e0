#pragma once

#include "platform/dbf/field.h"
#include "platform/dbf/schema.h"

#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zavira::dbf {
class Folder;
}

namespace zavira::sql {

// A value bound to or read from a statement: NULL, whole number, fraction or UTF-8 text.
using Value = dbf::Value;
using Params = std::vector<Value>;

inline Value text(const QString& s) {
    return s.toStdString();
}

// An error of the SQL engine or of a table; the message is the engine's.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// A prepared statement. Rows are read with step(); values by column index or name.
class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    void bind(int index, const Value& value);  // 1-based, as SQL numbers parameters
    void bindAll(const Params& params);
    bool step();  // true while there is a row
    void reset();
    int64_t execute();  // runs to the end; returns the rows changed

    int columnCount() const;
    std::string columnName(int i) const;
    int column(std::string_view name) const;  // without regard to case; -1 when absent
    Value value(int i) const;
    bool isNull(int i) const;
    int64_t integer(int i) const;
    double real(int i) const;
    std::string text(int i) const;
    QString qtext(int i) const { return QString::fromStdString(text(i)); }
    bool readOnly() const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    Database* db_;
    sqlite3_stmt* stmt_;
};

// A result row with its column names.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
        : names_(std::move(names)), values_(std::move(values)) {}
    size_t size() const { return values_.size(); }
    const std::vector<std::string>& names() const { return *names_; }
    const Value& at(size_t i) const { return values_.at(i); }
    const Value& operator[](std::string_view column) const;
    bool has(std::string_view column) const;
    bool isNull(std::string_view column) const { return dbf::isNull((*this)[column]); }
    int64_t integer(std::string_view column) const;  // NULL reads as 0
    double real(std::string_view column) const;      // NULL reads as 0
    std::string text(std::string_view column) const;  // NULL reads as ""
    QString qtext(std::string_view column) const { return QString::fromStdString(text(column)); }

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<Value> values_;
};

enum class Access { ReadWrite, ReadOnly };

class Transaction;

// One session's connection: SQLite with every dBase table of the data folder as a virtual table
// under its name (file name without ".dbf", matched without regard to case), other folders in
// attached schemas (prev.Debit), working tables as TEMP tables. LIKE is case-sensitive;
// rol_num(text) reads a roll number as a number (NULL when it is not one).
class Database {
public:
    explicit Database(const std::filesystem::path& dataFolder, Access access = Access::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& dataFolder() const;
    sqlite3* handle() const { return db_; }

    Statement prepare(std::string_view sql);
    int64_t exec(std::string_view sql, const Params& params = {});
    std::vector<Row> query(std::string_view sql, const Params& params = {});
    std::optional<Row> queryOne(std::string_view sql, const Params& params = {});
    Value scalar(std::string_view sql, const Params& params = {});
    // Rows changed by the last statement that wrote.
    int64_t changes() const;

    // Other folders: `schema` then names their tables (prev.Debit).
    void attach(const std::string& schema, const std::filesystem::path& folder, Access access = Access::ReadWrite);
    void detach(const std::string& schema);

    // Registers every .dbf file of the schema's folder that is not registered yet.
    void refreshTables(const std::string& schema = "main");
    bool hasTable(std::string_view table, const std::string& schema = "main") const;
    std::filesystem::path tableFile(std::string_view table, const std::string& schema = "main") const;
    std::vector<std::string> tables(const std::string& schema = "main") const;
    std::vector<dbf::Field> columns(std::string_view table, const std::string& schema = "main");
    bool hasColumn(std::string_view table, std::string_view column, const std::string& schema = "main");
    int64_t rowCount(std::string_view table, const std::string& schema = "main");

    // Schema changes, each one atomic on its file; the virtual table is registered again.
    void createTable(std::string_view table, std::string_view columnList, const std::string& schema = "main");
    void alterTable(std::string_view table, const std::vector<dbf::AlterOp>& ops, const dbf::RowFill& fill = {},
                    const std::string& schema = "main");
    void packTable(std::string_view table, const std::string& schema = "main");
    void dropTable(std::string_view table, const std::string& schema = "main");

    // The folder behind a schema (locks, transactions); main is the data folder.
    dbf::Folder& folder(const std::string& schema = "main");

    // Internal: the virtual-table module finds its table through these.
    struct TableSource {
        dbf::Folder* folder;
        std::filesystem::path file;
        std::string table;
    };
    const TableSource* pendingSource() const { return pending_.get(); }

private:
    friend class Statement;
    friend class Transaction;
    struct Schema;
    Schema& schemaOf(const std::string& schema) const;
    void registerTable(Schema& s, const std::string& schema, const std::string& table, const std::filesystem::path& file);
    void unregisterTable(Schema& s, const std::string& schema, const std::string& table);
    [[noreturn]] void fail(const std::string& context) const;

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Schema>> schemas_;
    std::unique_ptr<TableSource> pending_;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
};

// An operation that writes: all of it or nothing. Holds the data folder exclusively from the
// start, so what it reads cannot change before it writes. A nested transaction joins the
// outer one; if it ends without commit, the outer one can only roll back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool outer_;
    bool done_ = false;
};

}  // namespace zavira::sql
