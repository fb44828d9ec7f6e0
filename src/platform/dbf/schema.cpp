/*
 * Creates, alters and packs dBase tables by building a complete new file in a temporary path that
 * Folder::replaceFile hands to a writer function. rewrite streams the old records in chunks of
 * about 1 MiB, copies or converts each column kept in the new layout, lets an optional RowFill
 * change each record through an Editor, and writes the header last, once the record count is
 * known. alterTable applies its AlterOp list to a copy of the columns before anything is written,
 * and packTable returns early when no record is marked deleted.
 */
#include "platform/dbf/schema.h"

#include "platform/dbf/codec.h"
#include "platform/dbf/header.h"
#include "platform/dbf/io.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace zavira::dbf {

namespace {

// tm_year already counts years since 1900, as the header's year byte does; tm_mon counts from 0.
void stampToday(Header& h) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    h.year = static_cast<uint8_t>(tm.tm_year);
    h.month = static_cast<uint8_t>(tm.tm_mon + 1);
    h.day = static_cast<uint8_t>(tm.tm_mday);
}

// oldRec points into the chunk in the old layout and newRec at the record being built; rewrite
// sets both before each fill call.
class Editor : public RowEditor {
public:
    Editor(const Header& oldH, const Header& newH, std::string tableName)
        : oldH_(oldH), newH_(newH), table_(std::move(tableName)) {}
    const char* oldRec = nullptr;
    std::string* newRec = nullptr;

    Value old(std::string_view column) const override {
        for (const Field& f : oldH_.fields)
            if (equalsNoCase(f.name, column)) return decodeField(f, oldRec + f.offset, oldH_.codePage());
        return std::monostate{};
    }
    Value get(std::string_view column) const override {
        // Unlike old, get and set throw for a column the new layout lacks.
        const Field& f = field(column);
        return decodeField(f, newRec->data() + f.offset, newH_.codePage());
    }
    void set(std::string_view column, const Value& v) override {
        const Field& f = field(column);
        encodeField(f, v, newRec->data() + f.offset, newH_.codePage(), table_);
    }

private:
    const Field& field(std::string_view column) const {
        for (const Field& f : newH_.fields)
            if (equalsNoCase(f.name, column)) return f;
        throw DbfError("Table " + table_ + " has no column " + std::string(column));
    }
    const Header& oldH_;
    const Header& newH_;
    std::string table_;
};

// Streams the records of `source` into a new file with layout `newH`.
void rewrite(const std::filesystem::path& source, const std::filesystem::path& target, Header newH,
             bool dropDeleted, const RowFill& fill) {
    DbfFile in(source, source.stem().string(), false);
    const Header& oldH = in.header();
    // Version and language driver come from the old file whatever newH carries, and the production
    // index flag is cleared.
    newH.version = oldH.version;
    newH.languageDriver = oldH.languageDriver;
    newH.productionIndex = 0;
    stampToday(newH);

    // For each new field: the old field it takes its value from (or -1).
    std::vector<int> from(newH.fields.size(), -1);
    std::vector<bool> sameLayout(newH.fields.size(), false);
    for (size_t i = 0; i < newH.fields.size(); ++i) {
        int j = in.fieldIndex(newH.fields[i].name);
        // A column absent from the old file keeps -1 and stays blank unless fill sets it.
        if (j < 0) continue;
        from[i] = j;
        const Field &a = oldH.fields[static_cast<size_t>(j)], &b = newH.fields[i];
        // Equal type, length and decimals allow a raw byte copy; otherwise the value is decoded
        // and encoded again, which can throw when it does not fit.
        sameLayout[i] = a.type == b.type && a.length == b.length && a.decimals == b.decimals;
    }

    int fd = io::openFile(target, true, true);
    try {
        // The target may already exist; cutting it to zero leaves none of its old bytes.
        io::truncateFile(fd, 0, target);
        std::string header = buildHeader(newH);
        uint64_t pos = header.size();
        Editor editor(oldH, newH, source.stem().string());
        std::string chunk, out, rec;
        uint32_t written = 0;
        // About 1 MiB of old records per read, for example 10485 records of 100 bytes, and at
        // least one record even when a record is longer than that.
        const uint32_t step = std::max<uint32_t>(1, (1u << 20) / oldH.recordLength);
        for (uint32_t first = 0; first < in.recordCount(); first += step) {
            uint32_t n = in.readRecords(first, step, chunk);
            out.clear();
            for (uint32_t k = 0; k < n; ++k) {
                const char* old = chunk.data() + static_cast<size_t>(k) * oldH.recordLength;
                if (dropDeleted && DbfFile::isDeleted(old)) continue;
                // Spaces keep new columns blank; only the deleted mark in byte 0 is copied.
                rec.assign(newH.recordLength, ' ');
                rec[0] = DbfFile::isDeleted(old) ? '*' : ' ';
                for (size_t i = 0; i < newH.fields.size(); ++i) {
                    if (from[i] < 0) continue;
                    const Field& nf = newH.fields[i];
                    const Field& of = oldH.fields[static_cast<size_t>(from[i])];
                    if (sameLayout[i]) {
                        std::memcpy(rec.data() + nf.offset, old + of.offset, nf.length);
                    } else {
                        encodeField(nf, decodeField(of, old + of.offset, oldH.codePage()),
                                    rec.data() + nf.offset, newH.codePage(), source.stem().string());
                    }
                }
                if (fill) {
                    editor.oldRec = old;
                    editor.newRec = &rec;
                    // fill runs after the copy, so it sees the converted values and may override
                    // them.
                    fill(editor);
                }
                out += rec;
                ++written;
            }
            io::writeAt(fd, out.data(), out.size(), pos, target);
            pos += out.size();
        }
        const char eof = static_cast<char>(kEndOfFile);
        io::writeAt(fd, &eof, 1, pos, target);
        // written counts only kept records, so the header is built again with it and written at
        // offset 0 last.
        newH.recordCount = written;
        header = buildHeader(newH);
        io::writeAt(fd, header.data(), header.size(), 0, target);
    } catch (...) {
        io::closeFile(fd);
        // A failed rewrite deletes the partial target file.
        std::filesystem::remove(target);
        throw;
    }
    io::closeFile(fd);
}

}  // namespace

std::filesystem::path findTableFile(const std::filesystem::path& folder, std::string_view table) {
    std::error_code ec;
    std::string wanted = upper(std::string(table) + ".dbf");
    std::filesystem::path found;
    // With the error_code overload, an unreadable folder gives no entries and an empty result.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (upper(name) != wanted) continue;
        // Of several spellings, the one written exactly as asked wins, then the first by name.
        if (name == std::string(table) + ".dbf") return entry.path();
        // For "orders", ORDERS.DBF beats Orders.dbf, since 'R' sorts before 'r'.
        if (found.empty() || name < found.filename().string()) found = entry.path();
    }
    return found;
}

void createTable(Folder& folder, const std::filesystem::path& file, const std::vector<Field>& fields) {
    // A file with the name in any case in that folder counts as existing, not only one at the
    // exact path.
    if (!findTableFile(file.parent_path(), file.stem().string()).empty())
        throw DbfError("Table " + file.string() + " already exists");
    Header h;
    h.version = kVersionDbase3;
    h.languageDriver = kLanguageDriverCp1250;
    h.fields = fields;
    h.recordLength = layoutFields(h.fields);
    stampToday(h);
    folder.replaceFile(file, [&](const std::filesystem::path& temp) {
        std::string bytes = buildHeader(h);
        // A new table is just its header followed by the end-of-file mark.
        bytes += static_cast<char>(kEndOfFile);
        int fd = io::openFile(temp, true, true);
        try {
            io::writeAt(fd, bytes.data(), bytes.size(), 0, temp);
        } catch (...) {
            io::closeFile(fd);
            throw;
        }
        io::closeFile(fd);
    });
}

void alterTable(Folder& folder, const std::filesystem::path& file, const std::vector<AlterOp>& ops,
                const RowFill& fill) {
    Header current;
    {
        // The braces close this reader before the rewrite opens the file again.
        DbfFile in(file, file.stem().string(), false);
        current = in.header();
    }
    std::vector<Field> fields = current.fields;
    auto findField = [&](const std::string& name) {
        return std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return equalsNoCase(f.name, name); });
    };
    const std::string table = file.filename().string();
    // Ops apply in order to the working list, so each sees the earlier ones, and the first bad op
    // throws before any file is written.
    for (const AlterOp& op : ops) {
        switch (op.kind) {
            case AlterOp::Kind::Add: {
                Field f = parseColumn(op.declaration);
                if (findField(f.name) != fields.end())
                    throw DbfError("Table " + table + " already has a column " + f.name);
                fields.push_back(f);
                break;
            }
            case AlterOp::Kind::Drop: {
                auto it = findField(op.column);
                if (it == fields.end()) throw DbfError("Table " + table + " has no column " + op.column);
                fields.erase(it);
                break;
            }
            case AlterOp::Kind::Alter: {
                auto it = findField(op.column);
                if (it == fields.end()) throw DbfError("Table " + table + " has no column " + op.column);
                *it = parseColumn(op.column + " " + op.declaration);
                break;
            }
        }
    }
    Header h = current;
    h.fields = fields;
    h.recordLength = layoutFields(h.fields);
    // Deleted records are kept, with their mark.
    folder.replaceFile(file, [&](const std::filesystem::path& temp) { rewrite(file, temp, h, false, fill); });
}

void packTable(Folder& folder, const std::filesystem::path& file) {
    Header current;
    {
        // A table without deleted records is already packed: nothing to rewrite.
        DbfFile in(file, file.stem().string(), false);
        current = in.header();
        bool anyDeleted = false;
        std::string chunk;
        const uint32_t step = std::max<uint32_t>(1, (1u << 20) / current.recordLength);
        for (uint32_t first = 0; first < in.recordCount() && !anyDeleted; first += step) {
            uint32_t n = in.readRecords(first, step, chunk);
            for (uint32_t k = 0; k < n && !anyDeleted; ++k)
                anyDeleted = DbfFile::isDeleted(chunk.data() + static_cast<size_t>(k) * current.recordLength);
        }
        // Returning here leaves the file and its date untouched.
        if (!anyDeleted) return;
    }
    // current keeps every column as it is, so each one is copied byte for byte.
    folder.replaceFile(file, [&](const std::filesystem::path& temp) { rewrite(file, temp, current, true, {}); });
}

void clearProductionIndexFlag(const std::filesystem::path& file) {
    int fd = io::openFile(file, true, false);
    try {
        // A file of 28 bytes or fewer has no such byte and is left alone.
        if (io::fileSize(fd, file) > 28) {
            const char zero = 0;
            io::writeAt(fd, &zero, 1, 28, file);
        }
    } catch (...) {
        io::closeFile(fd);
        throw;
    }
    io::closeFile(fd);
}

}  // namespace zavira::dbf
