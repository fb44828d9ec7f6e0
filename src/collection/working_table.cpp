/*
 * Builds the working TEMP tables from dBase-style column declarations. The base class derives the
 * column list, SQL types and statement texts from the declarations. The Row template pairs each
 * column with a struct member, and through the columnValue/readColumn overloads it writes rows in
 * vector order and reads them back in rowid order. Session numbers give each owner its own table
 * names within the process. taxpayerOutsideMainGroups binds the parameters for the fill condition
 * declared with kOutsideMainGroups.
 */
#include "collection/working_table.h"

#include "collection/balance.h"
#include "platform/dbf/codec.h"
#include "platform/dbf/field.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace zavira::collection {

namespace {

const char* sqlTypeName(dbf::SqlType type) {
    switch (type) {
        case dbf::SqlType::Integer:
            return "INTEGER";
        case dbf::SqlType::Real:
            return "REAL";
        case dbf::SqlType::Text:
            break;
    }
    // Text, and any value outside the enum, map to TEXT.
    return "TEXT";
}

}  // namespace

WorkingTableBase::WorkingTableBase(std::string name, const std::vector<const char*>& declarations)
    : name_(std::move(name)),
      qualified_("temp.\"" + name_ + "\""),
      columnCount_(declarations.size()) {
    // Column names and SQL types both come from parsing each declaration, e.g. "SUMA DECIMAL(6,0)"
    // adds "SUMA" to the list and "SUMA INTEGER" to the create text, as the header describes.
    for (size_t i = 0; i < declarations.size(); ++i) {
        const dbf::Field field = dbf::parseColumn(declarations[i]);
        const char* separator = i ? ", " : "";
        columnList_ += separator + field.name;
        sqlColumns_ += separator + field.name + " " + sqlTypeName(field.sqlType());
    }
}

void WorkingTableBase::recreate(sql::Database& db) const {
    db.exec("DROP TABLE IF EXISTS " + qualified_);
    // CREATE TEMP TABLE takes the bare quoted name, while other statements use the temp-qualified
    // name so a data table of the same name is never touched.
    db.exec("CREATE TEMP TABLE \"" + name_ + "\" (" + sqlColumns_ + ")");
    // created_ is mutable so the const drop() can later tell whether this object made the table.
    created_ = true;
}

void WorkingTableBase::drop(sql::Database& db) const {
    if (!created_) return;
    db.exec("DROP TABLE IF EXISTS " + qualified_);
    created_ = false;
}

void WorkingTableBase::clear(sql::Database& db) const {
    db.exec("DELETE FROM " + qualified_);
}

std::string WorkingTableBase::insertStatement() const {
    std::string marks;
    for (size_t i = 0; i < columnCount_; ++i)
        marks += i ? ",?" : "?";
    return "INSERT INTO " + qualified_ + " (" + columnList_ + ") VALUES (" + marks + ")";
}

std::string WorkingTableBase::selectStatement() const {
    return "SELECT " + columnList_ + " FROM " + qualified_ + " ORDER BY rowid";
}

sql::Value columnValue(qint64 value) {
    return std::int64_t{value};
}

sql::Value columnValue(const QString& value) {
    return sql::text(value);
}

sql::Value columnValue(app::Money value) {
    return std::int64_t{value.toLei()};
}

sql::Value columnValue(QDate value) {
    // A blank date becomes SQL NULL, and readColumn turns NULL back into a blank date.
    if (!value.isValid()) return {};
    return sql::text(value.toString(Qt::ISODate));
}

void readColumn(const sql::Value& value, qint64& out) {
    // NULL or text reads as 0; a REAL value is rounded to the nearest integer.
    out = 0;
    if (auto* i = std::get_if<std::int64_t>(&value))
        out = *i;
    else if (auto* d = std::get_if<double>(&value))
        out = std::llround(*d);
}

void readColumn(const sql::Value& value, QString& out) {
    out.clear();
    if (auto* s = std::get_if<std::string>(&value)) out = QString::fromStdString(*s);
}

void readColumn(const sql::Value& value, app::Money& out) {
    out = app::Money();
    if (auto* i = std::get_if<std::int64_t>(&value))
        out = app::Money::fromLei(*i);
    else if (auto* d = std::get_if<double>(&value))
        out = app::Money::fromTextRounded(QString::fromStdString(dbf::shortestDecimal(*d)))
                  .value_or(app::Money());
}

void readColumn(const sql::Value& value, QDate& out) {
    out = QDate();
    // Text that is not 'YYYY-MM-DD', and NULL, leave the date blank.
    if (auto* s = std::get_if<std::string>(&value))
        out = QDate::fromString(QString::fromStdString(*s), Qt::ISODate);
}

void dropQuietly(sql::Database& db, const std::vector<const WorkingTableBase*>& tables) noexcept {
    for (const WorkingTableBase* table : tables) {
        try {
            table->drop(db);
        } catch (const std::exception&) {
        }
    }
}

std::string workingTableName(const char* stem, int session) {
    return stem + std::to_string(session);
}

int nextWorkingSession() {
    // Starts at 1 and is atomic, so each call in the process gets a new number, even across
    // threads.
    static std::atomic<int> next{1};
    return next++;
}

}  // namespace zavira::collection

namespace zavira::collection {

sql::Params taxpayerOutsideMainGroups(qint64 idgos) {
    sql::Params params{std::int64_t{idgos}};
    // IDGOS comes first, then the groups in mainTaxGroups() order, to match "IDGOS=? AND" followed
    // by the condition's four placeholders.
    for (const QString& group : mainTaxGroups())
        params.push_back(sql::text(group));
    return params;
}

}  // namespace zavira::collection
