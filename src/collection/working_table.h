#pragma once

// A working table of the collection: a TEMP table of the session's connection whose columns are
// declared as the dBase layouts write them ("IDRES DECIMAL(10,0)", "GRUPA CHAR(60)", "DINDATA
// DATE") and mirror the members of a row struct one to one. The SQL types follow the engine's
// reading of those columns: whole-lei and identifier columns INTEGER, text and dates TEXT (dates
// as 'YYYY-MM-DD'). Rows keep the order in which they were inserted (rowid order).
// Internal to the collection folder.

#include "app/money.h"
#include "platform/sql/database.h"

#include <QDate>
#include <QString>

#include <string>
#include <variant>
#include <vector>

namespace zavira::collection {

template <typename Row>
using ColumnMember = std::variant<qint64 Row::*, QString Row::*, app::Money Row::*, QDate Row::*>;

template <typename Row>
struct WorkingColumn {
    const char* declaration;  // "IDRES DECIMAL(10,0)"
    ColumnMember<Row> member;
};

// The parts of a working table that do not depend on its row type.
class WorkingTableBase {
public:
    WorkingTableBase(std::string name, const std::vector<const char*>& declarations);

    // temp."<name>", for statements.
    const std::string& qualifiedName() const { return qualified_; }
    const std::string& name() const { return name_; }
    // "IDRES, GRUPA, ..." in column order.
    const std::string& columnList() const { return columnList_; }
    // "IDRES INTEGER, GRUPA TEXT, ..." as created.
    const std::string& sqlColumns() const { return sqlColumns_; }

    // Drops the table when it exists and creates it empty.
    void recreate(sql::Database& db) const;
    // Drops the table if this object created it.
    void drop(sql::Database& db) const;
    void clear(sql::Database& db) const;

protected:
    std::string insertStatement() const;
    std::string selectStatement() const;  // every column, in rowid order

private:
    std::string name_;
    std::string qualified_;
    std::string columnList_;
    std::string sqlColumns_;
    size_t columnCount_ = 0;
    mutable bool created_ = false;
};

// Reads and writes a column value of a row member.
sql::Value columnValue(qint64 value);
sql::Value columnValue(const QString& value);
sql::Value columnValue(app::Money value);  // whole lei
sql::Value columnValue(QDate value);       // NULL when blank
void readColumn(const sql::Value& value, qint64& out);
void readColumn(const sql::Value& value, QString& out);
void readColumn(const sql::Value& value, app::Money& out);  // NULL reads as 0
void readColumn(const sql::Value& value, QDate& out);

template <typename Row>
class WorkingTable : public WorkingTableBase {
public:
    WorkingTable(std::string name, std::vector<WorkingColumn<Row>> columns)
        : WorkingTableBase(std::move(name), declarationsOf(columns)),
          columns_(std::move(columns)) {}

    std::vector<Row> read(sql::Database& db) const {
        std::vector<Row> rows;
        sql::Statement st = db.prepare(selectStatement());
        while (st.step()) {
            Row row;
            for (size_t i = 0; i < columns_.size(); ++i) {
                const sql::Value value = st.value(static_cast<int>(i));
                std::visit([&](auto member) { readColumn(value, row.*member); },
                           columns_[i].member);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void insert(sql::Database& db, const std::vector<Row>& rows) const {
        sql::Statement st = db.prepare(insertStatement());
        for (const Row& row : rows) {
            for (size_t i = 0; i < columns_.size(); ++i)
                st.bind(static_cast<int>(i) + 1,
                        std::visit([&](auto member) { return columnValue(row.*member); },
                                   columns_[i].member));
            st.execute();
        }
    }

    // Replaces the rows by `rows`, in their order.
    void rewrite(sql::Database& db, const std::vector<Row>& rows) const {
        clear(db);
        insert(db, rows);
    }

private:
    static std::vector<const char*> declarationsOf(const std::vector<WorkingColumn<Row>>& columns) {
        std::vector<const char*> out;
        for (const auto& c : columns)
            out.push_back(c.declaration);
        return out;
    }

    std::vector<WorkingColumn<Row>> columns_;
};

// Drops the tables a session made, ignoring failures: the session is going away, and the temp
// schema goes with its connection in any case.
void dropQuietly(sql::Database& db, const std::vector<const WorkingTableBase*>& tables) noexcept;

// The columns of a `SoldCalc.dbf` row and its computed figures, the same in the collection
// window's tax-groups table and the document balance's main-groups table.
template <typename Row>
std::vector<WorkingColumn<Row>> taxGroupColumns() {
    using R = Row;
    return {{"IDRES DECIMAL(10,0)", &R::IDRES},  {"GRUPA CHAR(60)", &R::GRUPA},
            {"SUMA DECIMAL(6,0)", &R::SUMA},     {"REST DECIMAL(6,0)", &R::REST},
            {"REDUC DECIMAL(6,0)", &R::REDUC},   {"SCUTIRE DECIMAL(6,0)", &R::SCUTIRE},
            {"DATOR DECIMAL(6,0)", &R::DATOR},   {"DEPOZ DECIMAL(6,0)", &R::DEPOZ},
            {"MAJOR DECIMAL(6,0)", &R::MAJOR},   {"TIP CHAR(1)", &R::TIP},
            {"CUR1 DECIMAL(6,0)", &R::CUR1},     {"RAM1 DECIMAL(6,0)", &R::RAM1},
            {"MAJOR1 DECIMAL(6,0)", &R::MAJOR1}, {"RED1 DECIMAL(6,0)", &R::RED1},
            {"SCUT1 DECIMAL(6,0)", &R::SCUT1},   {"DEPLATA DECIMAL(6,0)", &R::DEPLATA}};
}

// A name for a session's working table, unique in the process: the stem and a number
// ("Impozite3").
std::string workingTableName(const char* stem, int session);
// A new session number.
int nextWorkingSession();

}  // namespace zavira::collection

namespace zavira::collection {

// The condition that leaves the four tax groups' lines of Datorii out of a fill statement, and
// the parameters of a fill statement for a taxpayer: IDGOS, then the four groups.
inline constexpr const char* kOutsideMainGroups = "GRUPA<>? AND GRUPA<>? AND GRUPA<>? AND GRUPA<>?";
sql::Params taxpayerOutsideMainGroups(qint64 idgos);

}  // namespace zavira::collection
