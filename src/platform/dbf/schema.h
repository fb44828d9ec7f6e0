#pragma once

#include "platform/dbf/field.h"
#include "platform/dbf/folder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zavira::dbf {

// A change of a table's columns. Add takes a declaration ("RESTINI DECIMAL(6,0)"), Drop a
// column name, Alter a column name and its new type ("CHAR(50)"; values are converted, and one
// that does not fit the new type is an error).
struct AlterOp {
    enum class Kind { Add, Drop, Alter };
    Kind kind;
    std::string column;
    std::string declaration;

    static AlterOp add(std::string declaration) { return {Kind::Add, {}, std::move(declaration)}; }
    static AlterOp drop(std::string column) { return {Kind::Drop, std::move(column), {}}; }
    static AlterOp alter(std::string column, std::string type) {
        return {Kind::Alter, std::move(column), std::move(type)};
    }
};

// Lets a rewrite fill the new columns of each record from the old ones, so that adding a column
// and setting its values is one atomic change of the file.
class RowEditor {
public:
    virtual ~RowEditor() = default;
    // A value of the record in the old layout (NULL when the old layout lacks the column).
    virtual Value old(std::string_view column) const = 0;
    virtual Value get(std::string_view column) const = 0;
    virtual void set(std::string_view column, const Value& value) = 0;
};
using RowFill = std::function<void(RowEditor&)>;

// Writes a new, empty dBase III+ table (code page 1250). Fails when a file of that name exists
// in the folder, whatever the case of its name.
void createTable(Folder& folder, const std::filesystem::path& file, const std::vector<Field>& fields);

// Rewrites the table with the changed columns, keeping every record; `fill`, when given, runs
// for each record. The old file is replaced in one rename: a failure leaves it as it was.
void alterTable(Folder& folder, const std::filesystem::path& file, const std::vector<AlterOp>& ops,
                const RowFill& fill = {});

// Rewrites the table without its deleted records.
void packTable(Folder& folder, const std::filesystem::path& file);

// Writes 0 at offset 28, the flag that announces a production index (.mdx) file.
void clearProductionIndexFlag(const std::filesystem::path& file);

// The file of a table in a folder, its name matched without regard to case; empty when absent.
std::filesystem::path findTableFile(const std::filesystem::path& folder, std::string_view table);

}  // namespace zavira::dbf
