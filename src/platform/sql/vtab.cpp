/*
 * Exposes dBase tables to SQLite as virtual tables through a module named zdbf, and adds a
 * rol_num() SQL function. connect builds one DbfVTab per table from the source that the owning
 * Database holds pending, and declares its columns from the file's fields. bestIndex packs the
 * chosen access path into idxNum and idxStr; filter unpacks them into either a list of record
 * numbers or a chunked full scan, and settle and next walk that. Each cursor holds the folder's
 * read lock from open to close. update writes through DbfFile, and the transaction callbacks
 * forward to the Folder, turning exceptions into SQLite errors.
 */
#include "platform/sql/vtab.h"

#include "platform/dbf/codec.h"
#include "platform/dbf/folder.h"
#include "platform/sql/database.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zavira::sql {

namespace {

// One connected table. base must stay the first member, because SQLite hands back the sqlite3_vtab
// pointer and every callback casts it straight to DbfVTab.
struct DbfVTab {
    sqlite3_vtab base{};
    // Neither pointer is owned: disconnect deletes only the DbfVTab, and file refers to the table
    // that the folder opened in connect.
    dbf::Folder* folder = nullptr;
    dbf::DbfFile* file = nullptr;
    // The file's layout version at connect time. openCursor refuses to read when the file reports
    // another one, since the declared columns would then no longer match the record bytes.
    uint64_t layoutVersion = 0;
};

// These are the low four bits of idxNum, and bestIndex and filter must agree on their values.
enum ScanMode { kFullScan = 0, kRowid = 1, kEquality = 2 };

// base comes first here too, for the same cast as in DbfVTab.
struct DbfCursor {
    sqlite3_vtab_cursor base{};
    DbfVTab* tab = nullptr;
    // Set once openCursor has taken the folder's read lock, so that closeCursor releases only a
    // lock that was actually taken.
    bool holding = false;
    // Records to visit: either a list (index or rowid) or a scan over [0, end).
    bool useList = false;
    // Zero-based record numbers to visit when useList is set, filled by filter from the index or
    // the rowid; listPos is the next one to try.
    std::vector<uint32_t> list;
    size_t listPos = 0;
    // The scan limit, taken from recordCount when filter starts. recno is the current zero-based
    // record in scan mode, and settle also sets it from the list, so rowid works in both modes.
    uint32_t end = 0;
    uint32_t recno = 0;
    // Starts true, so a cursor reads as exhausted until filter has run.
    bool eof = true;
    // Current record: a copy, so that other cursors on the same table cannot disturb it.
    std::string chunk;        // scan buffer
    // chunk holds chunkCount records read in one go from chunkFirst on; a scan reads again only
    // when recno leaves that window.
    uint32_t chunkFirst = 0;  // record number of chunk's first record
    uint32_t chunkCount = 0;
    // current holds the list-mode copy of the record. rec points either into current or into
    // chunk, so it stays valid only until the next settle reads again.
    std::string current;
    const char* rec = nullptr;
    // Keeps converted text alive while it is passed to sqlite3_result_text.
    std::string scratch;
    // Further equalities: (field, key) the record's bytes must give.
    std::vector<std::pair<const dbf::Field*, uint64_t>> checks;

    // True when the record yields every expected key; with no checks, every record passes. Keys
    // are compared rather than values, so both sides go through the same field encoding.
    bool passes(const char* record) const {
        for (const auto& [field, key] : checks)
            if (dbf::keyOfField(*field, record + field->offset) != key) return false;
        return true;
    }
};

// Replaces any earlier message. SQLite frees zErrMsg with sqlite3_free, which is why
// sqlite3_mprintf allocates it; the %s format keeps percent signs in msg literal.
void setError(sqlite3_vtab* vt, const std::string& msg) {
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", msg.c_str());
}

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and a
// field name can never end the identifier early.
std::string quoteIdent(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Converts an SQL argument to a dbf::Value. Blobs fall through to the default branch and are
// treated as text bytes; the length comes from sqlite3_value_bytes, so embedded NUL bytes are
// kept.
dbf::Value toValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        case SQLITE_NULL: return std::monostate{};
        default: {
            auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
        }
    }
}

// Serves both CREATE and CONNECT. The table comes from owner->pendingSource(), so a zdbf table
// opens only while the program is registering it, and the SQL arguments in argv are ignored. The
// unique_ptr frees the half-built table on every error path; ownership passes to SQLite only at
// release.
int connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err) {
    auto* owner = static_cast<Database*>(aux);
    const Database::TableSource* src = owner->pendingSource();
    if (!src) {
        *err = sqlite3_mprintf("dBase tables are registered by the program, not by SQL");
        return SQLITE_ERROR;
    }
    auto tab = std::make_unique<DbfVTab>();
    try {
        tab->folder = src->folder;
        // Opening can throw, and the exception's text becomes the connect error message.
        tab->file = &src->folder->open(src->table, src->file);
    } catch (const std::exception& e) {
        *err = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    tab->layoutVersion = tab->file->layoutVersion();
    // SQLite ignores the table name in this declaration. The column order follows fields(), so
    // column index i means field i everywhere below.
    std::string ddl = "CREATE TABLE x(";
    const auto& fields = tab->file->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) ddl += ", ";
        ddl += quoteIdent(fields[i].name);
        switch (fields[i].sqlType()) {
            case dbf::SqlType::Text: ddl += " TEXT"; break;
            case dbf::SqlType::Integer: ddl += " INTEGER"; break;
            case dbf::SqlType::Real: ddl += " REAL"; break;
        }
    }
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("cannot declare table %s: %s", src->table.c_str(), sqlite3_errmsg(db));
        return rc;
    }
    *out = &tab.release()->base;
    return SQLITE_OK;
}

// Also serves as xDestroy, so dropping the table only frees this object and leaves the dBase file
// alone.
int disconnect(sqlite3_vtab* vt) {
    delete reinterpret_cast<DbfVTab*>(vt);
    return SQLITE_OK;
}

// An equality on any column is served by the column's index; the other equalities of the same
// statement are checked on the record bytes before SQL sees the row (SQL checks them again).
// idxNum: scan mode | (indexed column + 1) << 4; idxStr: the columns of the further values.
int bestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
    auto* tab = reinterpret_cast<DbfVTab*>(vt);
    // Only plain equality compares bytes: another collation (NOCASE) is left to SQL.
    auto usableEquality = [&](int i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) return false;
        const char* coll = sqlite3_vtab_collation(info, i);
        // A missing collation counts as binary.
        return !coll || sqlite3_stricmp(coll, "BINARY") == 0;
    };
    // Clamped to 1 so that an empty table still gives positive estimates.
    const double n = std::max<double>(1, tab->file->recordCount());
    int best = -1;
    double bestRows = n;
    int mode = kFullScan;
    int column = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!usableEquality(i)) continue;
        // A negative iColumn is the rowid, which matches at most one record, so the search stops
        // there.
        if (c.iColumn < 0) {
            best = i, bestRows = 1, mode = kRowid, column = -1;
            break;
        }
        const dbf::HashIndex* idx = tab->file->builtIndex(c.iColumn);
        // Without a built index the estimate is a tenth of the table. For example, with 1000
        // records and one indexed column at 3 rows per key, that column wins: its cost is 3*2+10 =
        // 16, against 2100 for a full scan.
        double rows = idx ? idx->rowsPerKey() : n / 10.0;
        // Between unknown columns the first one in table order wins (the identifiers come first).
        if (rows < bestRows || (rows == bestRows && mode == kEquality && c.iColumn < column)) {
            best = i, bestRows = rows, mode = kEquality, column = c.iColumn;
        }
    }
    // With no usable equality a full scan is planned. The +100 keeps any equality plan cheaper,
    // since that plan costs at most 2n+10.
    if (best < 0) {
        info->idxNum = kFullScan;
        info->estimatedRows = static_cast<sqlite3_int64>(n);
        info->estimatedCost = n * 2.0 + 100.0;
        return SQLITE_OK;
    }
    // The chosen value arrives in filter as argv[0].
    info->aConstraintUsage[best].argvIndex = 1;
    info->aConstraintUsage[best].omit = 0;  // SQL checks every row again
    std::string residual;
    // Further equalities take argv[1], argv[2] and so on, in constraint order, and idxStr lists
    // their columns in that same order; for example, columns 2 and 5 give "2,5,".
    int next = 2;
    double rows = std::max(1.0, bestRows);
    if (mode == kEquality) {
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& c = info->aConstraint[i];
            // Rowid constraints never become checks, and in rowid mode no further equality is
            // passed at all.
            if (i == best || !usableEquality(i) || c.iColumn < 0) continue;
            info->aConstraintUsage[i].argvIndex = next++;
            info->aConstraintUsage[i].omit = 0;
            residual += std::to_string(c.iColumn) + ",";
            // Each extra check is assumed to keep a tenth of the rows, never dropping the estimate
            // below 1.
            rows = std::max(1.0, rows / 10.0);
        }
    }
    // For example, an equality on column 3 gives 2 | 4 << 4 = 66, and a rowid lookup gives 1 | 0
    // << 4 = 1, which filter decodes back to column -1.
    info->idxNum = mode | ((column + 1) << 4);
    if (!residual.empty()) {
        info->idxStr = sqlite3_mprintf("%s", residual.c_str());
        // SQLite frees idxStr with sqlite3_free once it is done with the plan.
        info->needToFreeIdxStr = 1;
    }
    info->estimatedRows = static_cast<sqlite3_int64>(rows);
    info->estimatedCost = mode == kRowid ? 1.0 : std::max(1.0, bestRows) * 2.0 + 10.0;
    if (mode == kRowid) info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
}

// The read lock taken here is held until closeCursor, so the cursor sees the folder under one read
// across filter, next and column.
int openCursor(sqlite3_vtab* vt, sqlite3_vtab_cursor** out) {
    auto* tab = reinterpret_cast<DbfVTab*>(vt);
    auto cur = std::make_unique<DbfCursor>();
    cur->tab = tab;
    try {
        tab->folder->beginRead();
        cur->holding = true;
        // Another workstation may have rewritten the table's fields since connect, and the columns
        // declared to SQLite would then no longer describe the record bytes.
        if (tab->file->layoutVersion() != tab->layoutVersion) {
            setError(vt, "The columns of table " + tab->file->table() +
                             " were changed by another workstation; open the data folder again");
            // Released here because this cursor is never handed to SQLite, so closeCursor will not
            // run for it.
            tab->folder->endRead();
            return SQLITE_ERROR;
        }
    } catch (const std::exception& e) {
        setError(vt, e.what());
        return SQLITE_ERROR;
    }
    *out = &cur.release()->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor* c) {
    auto* cur = reinterpret_cast<DbfCursor*>(c);
    if (cur->holding) cur->tab->folder->endRead();
    delete cur;
    return SQLITE_OK;
}

// Moves to the first live record at or after the current position.
void settle(DbfCursor* cur) {
    dbf::DbfFile& file = *cur->tab->file;
    const uint32_t len = file.recordLength();
    // List mode copies each record that passes into current. A null from file.record is skipped
    // like a deleted record.
    if (cur->useList) {
        while (cur->listPos < cur->list.size()) {
            uint32_t r = cur->list[cur->listPos];
            const char* rec = file.record(r);
            if (rec && !dbf::DbfFile::isDeleted(rec) && cur->passes(rec)) {
                cur->current.assign(rec, len);
                cur->rec = cur->current.data();
                cur->recno = r;
                cur->eof = false;
                return;
            }
            ++cur->listPos;
        }
        cur->eof = true;
        return;
    }
    // Scan mode reads records in chunks of about 256 KiB. For example, 100-byte records give 2621
    // records per read, while records over 16 KiB are still read 16 at a time.
    while (cur->recno < cur->end) {
        if (cur->recno < cur->chunkFirst || cur->recno >= cur->chunkFirst + cur->chunkCount) {
            cur->chunkFirst = cur->recno;
            const uint32_t step = std::max<uint32_t>(16, (256u << 10) / len);
            // Never reads past end, so records appended after filter started stay unseen.
            cur->chunkCount = file.readRecords(cur->recno, std::min(step, cur->end - cur->recno), cur->chunk);
            // When no records come back, the scan ends as if it had reached end.
            if (cur->chunkCount == 0) break;
        }
        // rec points into chunk without a copy and stays valid until the next chunk load.
        const char* rec = cur->chunk.data() + static_cast<size_t>(cur->recno - cur->chunkFirst) * len;
        if (!dbf::DbfFile::isDeleted(rec) && cur->passes(rec)) {
            cur->rec = rec;
            cur->eof = false;
            return;
        }
        ++cur->recno;
    }
    cur->eof = true;
}

// Resets every cursor field first, because SQLite may call filter again on the same cursor, for
// example once for each outer row of a join.
int filter(sqlite3_vtab_cursor* c, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    auto* cur = reinterpret_cast<DbfCursor*>(c);
    dbf::DbfFile& file = *cur->tab->file;
    try {
        cur->list.clear();
        cur->listPos = 0;
        cur->useList = false;
        cur->chunkCount = 0;
        cur->recno = 0;
        cur->checks.clear();
        cur->end = file.recordCount();  // rows inserted by this statement are not visited
        // Decodes what bestIndex packed. A full scan's idxNum of 0 gives column -1.
        const int mode = idxNum & 0xF;
        const int column = (idxNum >> 4) - 1;
        // Further equalities, in the order bestIndex listed them.
        if (idxStr) {
            int arg = 1;
            // argv[1] onward pair with the columns listed in idxStr; the arg < argc test stops at
            // the arguments actually passed.
            for (const char* p = idxStr; *p && arg < argc; ++arg) {
                int col = std::atoi(p);
                while (*p && *p != ',') ++p;
                if (*p == ',') ++p;
                const dbf::Field& f = file.fields()[static_cast<size_t>(col)];
                if (sqlite3_value_type(argv[arg]) == SQLITE_NULL) {
                    cur->useList = true;  // "= NULL" matches nothing
                    cur->eof = true;
                    return SQLITE_OK;
                }
                // A value that yields no key for this field adds no check, and SQL still tests
                // that equality on each row.
                if (auto key = dbf::keyOfValue(f, toValue(argv[arg]), file.codePage()))
                    cur->checks.emplace_back(&f, *key);
            }
        }
        // Rowid r maps to record r-1. A non-integer or out-of-range rowid leaves the list empty,
        // so no row is returned.
        if (mode == kRowid && argc >= 1) {
            cur->useList = true;
            if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
                sqlite3_int64 rowid = sqlite3_value_int64(argv[0]);
                if (rowid >= 1 && rowid <= cur->end) cur->list.push_back(static_cast<uint32_t>(rowid - 1));
            }
        } else if (mode == kEquality && argc >= 1 && column >= 0) {
            const auto& field = file.fields()[static_cast<size_t>(column)];
            // When no key can be made, useList stays false and the cursor falls back to a full
            // scan, with SQL doing the filtering.
            auto key = dbf::keyOfValue(field, toValue(argv[0]), file.codePage());
            if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
                cur->useList = true;  // "= NULL" matches nothing
            } else if (key) {
                cur->useList = true;
                // The lookup is bounded by end, like the scan, and fills list with the matching
                // record numbers; settle then applies the further checks.
                file.index(column).lookup(*key, cur->end, cur->list);
            }
        }
        // Positions the cursor on the first match, or sets eof.
        settle(cur);
    } catch (const std::exception& e) {
        setError(&cur->tab->base, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

// Advances whichever position the current mode uses, then settle looks for the next live match
// from there.
int next(sqlite3_vtab_cursor* c) {
    auto* cur = reinterpret_cast<DbfCursor*>(c);
    try {
        if (cur->useList) ++cur->listPos;
        else ++cur->recno;
        settle(cur);
    } catch (const std::exception& e) {
        setError(&cur->tab->base, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* c) {
    return reinterpret_cast<DbfCursor*>(c)->eof ? 1 : 0;
}

int column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int i) {
    // An UPDATE that leaves this column alone does not need its value: the record keeps its bytes.
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;
    auto* cur = reinterpret_cast<DbfCursor*>(c);
    dbf::DbfFile& file = *cur->tab->file;
    const dbf::Field& f = file.fields()[static_cast<size_t>(i)];
    const char* bytes = cur->rec + f.offset;
    switch (f.type) {
        // Character fields are trimmed, then converted from the file's code page unless they are
        // already ASCII.
        case 'C': {
            std::string_view t = dbf::trimmedField(bytes, f.length);
            if (dbf::isAscii(t)) cur->scratch.assign(t);
            else cur->scratch = dbf::toUtf8(t, file.codePage());
            // Handed over with its terminator (length -1): SQL then keeps one copy with room for it,
            // instead of growing the copy again when the text is read.
            if (cur->scratch.find('\0') == std::string::npos)
                sqlite3_result_text(ctx, cur->scratch.c_str(), -1, SQLITE_TRANSIENT);
            else  // bytes a foreign program left inside the text
                sqlite3_result_text(ctx, cur->scratch.data(), static_cast<int>(cur->scratch.size()), SQLITE_TRANSIENT);
            return SQLITE_OK;
        }
        case 'N':
        case 'F': {
            auto n = dbf::parseNumber(std::string_view(bytes, f.length));
            // A number that cannot be parsed gives NULL. A field with decimals always gives REAL,
            // so 5 in an N(8,2) field reads as 5.0.
            if (!n) sqlite3_result_null(ctx);
            else if (f.decimals > 0) sqlite3_result_double(ctx, n->isInteger ? static_cast<double>(n->integer) : n->real);
            else if (n->isInteger) sqlite3_result_int64(ctx, n->integer);
            else sqlite3_result_double(ctx, n->real);
            return SQLITE_OK;
        }
        default: {
            // Other field types go through the general decoder, and a value that is neither text
            // nor an integer becomes NULL.
            dbf::Value v = dbf::decodeField(f, bytes, file.codePage());
            if (auto* s = std::get_if<std::string>(&v))
                sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else if (auto* x = std::get_if<int64_t>(&v)) sqlite3_result_int64(ctx, *x);
            else sqlite3_result_null(ctx);
            return SQLITE_OK;
        }
    }
}

// Rowids are one-based record numbers: record 0 is rowid 1.
int rowid(sqlite3_vtab_cursor* c, sqlite3_int64* out) {
    auto* cur = reinterpret_cast<DbfCursor*>(c);
    *out = static_cast<sqlite3_int64>(cur->recno) + 1;
    return SQLITE_OK;
}

// Follows the xUpdate argument layout. A single argument deletes the row argv[0]; a NULL argv[0]
// inserts; otherwise argv[0] is the old rowid and argv[1] the new one. Column values start at
// argv[2].
int update(sqlite3_vtab* vt, int argc, sqlite3_value** argv, sqlite3_int64* outRowid) {
    auto* tab = reinterpret_cast<DbfVTab*>(vt);
    dbf::DbfFile& file = *tab->file;
    try {
        if (argc == 1) {
            sqlite3_int64 id = sqlite3_value_int64(argv[0]);
            const char* old = id >= 1 ? file.record(static_cast<uint32_t>(id - 1)) : nullptr;
            if (!old) throw dbf::DbfError("No record " + std::to_string(id) + " in table " + file.table());
            std::string rec(old, file.recordLength());
            // Deleting only sets the record's first byte to '*', which isDeleted then reports; the
            // record keeps its number.
            rec[0] = '*';
            file.putRecord(static_cast<uint32_t>(id - 1), rec);
        } else if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
                throw dbf::DbfError("The record number of a dBase table cannot be chosen");
            // Columns that the INSERT does not set keep the blank record's bytes. appendRecord
            // returns a zero-based number, so adding 1 makes the rowid.
            std::string rec = file.blankRecord();
            for (int i = 0; i + 2 < argc; ++i) file.encode(rec, i, toValue(argv[i + 2]));
            *outRowid = static_cast<sqlite3_int64>(file.appendRecord(rec)) + 1;
        } else {
            sqlite3_int64 id = sqlite3_value_int64(argv[0]);
            if (sqlite3_value_int64(argv[1]) != id)
                throw dbf::DbfError("The record number of a dBase table cannot be changed");
            const char* old = id >= 1 ? file.record(static_cast<uint32_t>(id - 1)) : nullptr;
            if (!old) throw dbf::DbfError("No record " + std::to_string(id) + " in table " + file.table());
            std::string rec(old, file.recordLength());
            for (int i = 0; i + 2 < argc; ++i) {
                // Unchanged columns keep their original bytes, matching the early return in
                // column.
                if (sqlite3_value_nochange(argv[i + 2])) continue;
                file.encode(rec, i, toValue(argv[i + 2]));
            }
            file.putRecord(static_cast<uint32_t>(id - 1), rec);
        }
        // Reached only after a successful write.
        tab->folder->noteChange();
    } catch (const std::exception& e) {
        // Besides reporting the error on the table, this marks the folder's transaction as failed,
        // with the same message.
        tab->folder->failTransaction(e.what());
        setError(vt, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

// Runs one folder operation and turns any exception into SQLITE_ERROR, with the message set on the
// table.
template <typename F>
int guarded(sqlite3_vtab* vt, F&& f) {
    try {
        f(*reinterpret_cast<DbfVTab*>(vt)->folder);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(vt, e.what());
        return SQLITE_ERROR;
    }
}

int begin(sqlite3_vtab* vt) {
    return guarded(vt, [](dbf::Folder& f) { f.beginTransaction(); });
}
int sync(sqlite3_vtab* vt) {
    return guarded(vt, [](dbf::Folder& f) { f.syncTransaction(); });
}
int commit(sqlite3_vtab* vt) {
    return guarded(vt, [](dbf::Folder& f) { f.commitTransaction(); });
}
int rollback(sqlite3_vtab* vt) {
    return guarded(vt, [](dbf::Folder& f) { f.rollbackTransaction(); });
}

// Version 1 of the module needs only these callbacks. xCreate and xConnect share one function, and
// so do xDestroy and xDisconnect.
sqlite3_module makeModule() {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = connect;
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = openCursor;
    m.xClose = closeCursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xUpdate = update;
    m.xBegin = begin;
    m.xSync = sync;
    m.xCommit = commit;
    m.xRollback = rollback;
    return m;
}

// rol_num(x): a roll number as a whole number; NULL when the text is not a whole number.
void rolNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Integers pass through and NULL stays NULL. Any other value is read as text with the
    // surrounding spaces removed, and only signs and digits are allowed, so " 12 " gives 12 while
    // "12.0" or "1e3" give NULL even when parseNumber accepts them.
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
        case SQLITE_NULL: sqlite3_result_null(ctx); return;
        default: break;
    }
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string_view s(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    auto n = dbf::parseNumber(s);
    bool digitsOnly = !s.empty() && s.find_first_not_of("+-0123456789") == std::string_view::npos;
    if (n && n->isInteger && digitsOnly) sqlite3_result_int64(ctx, n->integer);
    else sqlite3_result_null(ctx);
}

}  // namespace

void registerDbfModule(sqlite3* db, Database* owner) {
    // Static because SQLite keeps the module pointer for the connection's whole life. owner
    // becomes the aux pointer that connect receives.
    static const sqlite3_module module = makeModule();
    sqlite3_create_module_v2(db, "zdbf", &module, owner, nullptr);
    // Marked deterministic, so SQLite may use rol_num in index expressions and fold calls that
    // have constant arguments.
    sqlite3_create_function_v2(db, "rol_num", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rolNum, nullptr,
                               nullptr, nullptr);
}

}  // namespace zavira::sql
