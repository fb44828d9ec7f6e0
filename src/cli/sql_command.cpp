/*
 * Runs one SQL statement against the data folder's database and prints the result as CSV or JSON.
 * Arguments are parsed first into the statement, the bound values and two flags. The statement is
 * then prepared and checked for read-only use before any value is bound or any row fetched. All
 * rows are collected in memory before writing. A statement that returns no columns reports its
 * change count instead.
 */
#include "cli/command.h"
#include "cli/output.h"
#include "platform/dbf/codec.h"
#include "platform/sql/database.h"

namespace zavira::cli {

namespace {

// zavira-cli --home DIR sql "<statement>" [--param V]... [--text V]... [--json] [--write]
// Runs one statement on the data folder and prints its rows. --param binds a number when the
// value reads as one, text otherwise; --text always binds text (roll numbers such as "012").
class SqlCommand : public Command {
public:
    std::string name() const override { return "sql"; }
    std::string usage() const override {
        return "sql \"<statement>\" [--param VALUE]... [--text VALUE]... [--json] [--write]";
    }

    int run(const std::vector<std::string>& args, Context& ctx) override {
        std::string statement;
        sql::Params params;
        bool json = false, write = false;
        // Flags and values may come in any order. The first argument that is empty or does not
        // start with '-' becomes the statement; a second one is refused.
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--json") {
                json = true;
            } else if (a == "--write") {
                write = true;
            } else if (a == "--param" || a == "--text") {
                if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
                const std::string& v = args[++i];
                // Only --param tries to read a number, and only when the value has no space or
                // comma. So "1,5" and "1 000" are bound as text, "12" as the integer 12, and "1.5"
                // as a real. --text never parses, which keeps leading zeros.
                auto n = a == "--param" ? dbf::parseNumber(v) : std::nullopt;
                bool plain = n && v.find_first_of(" ,") == std::string::npos;
                if (plain && n->isInteger) params.emplace_back(n->integer);
                else if (plain) params.emplace_back(n->real);
                else params.emplace_back(v);
            } else if (statement.empty() && (a.empty() || a[0] != '-')) {
                statement = a;
            } else {
                throw UsageError("unexpected argument '" + a + "'");
            }
        }
        if (statement.empty()) throw UsageError("the statement is missing");
        if (!std::filesystem::is_directory(ctx.dataFolder()))
            throw std::runtime_error("there is no data folder " + ctx.dataFolder().string());

        sql::Database db(ctx.dataFolder());
        sql::Statement st = db.prepare(statement);
        // The read-only check comes before binding and stepping, so a statement that changes data
        // is refused without running unless --write is given.
        if (!st.readOnly() && !write)
            throw std::runtime_error("the statement changes data; add --write to run it");
        st.bindAll(params);
        std::vector<std::string> columns;
        // Column names are read from the prepared statement, before any step.
        for (int i = 0; i < st.columnCount(); ++i) columns.push_back(st.columnName(i));
        std::vector<std::vector<sql::Value>> rows;
        while (st.step()) {
            std::vector<sql::Value> row;
            for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.value(i));
            rows.push_back(std::move(row));
        }
        // A statement without result columns, such as an UPDATE, prints one "changes" row with the
        // database's change count.
        if (columns.empty()) {
            columns = {"changes"};
            rows = {{db.changes()}};
        }
        if (json) writeJson(ctx.out, columns, rows);
        else writeCsv(ctx.out, columns, rows);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeSqlCommand() {
    return std::make_unique<SqlCommand>();
}

}  // namespace zavira::cli
