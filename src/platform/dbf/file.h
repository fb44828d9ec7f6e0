#pragma once

#include "platform/dbf/codepage.h"
#include "platform/dbf/field.h"
#include "platform/dbf/header.h"
#include "platform/dbf/index.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zavira::dbf {

class Journal;

// One open dBase table. Reads go through a small block cache; changes made inside a transaction
// stay in memory (or are spilled through the journal) until the folder commits them. Not
// thread-safe: one connection uses it from one thread.
class DbfFile {
public:
    DbfFile(std::filesystem::path path, std::string table, bool writable);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const std::string& table() const { return table_; }
    const std::filesystem::path& path() const { return path_; }
    const Header& header() const { return header_; }
    const std::vector<Field>& fields() const { return header_.fields; }
    int fieldIndex(std::string_view name) const;  // without regard to case; -1 when absent
    CodePage codePage() const { return header_.codePage(); }
    uint32_t recordCount() const { return count_; }
    uint32_t recordLength() const { return header_.recordLength; }
    bool writable() const { return writable_; }
    // Increases whenever the columns change (another process altered the table).
    uint64_t layoutVersion() const { return layoutVersion_; }

    // The bytes of a record (deletion flag first), valid until the next call on this object;
    // nullptr beyond the last record.
    const char* record(uint32_t recno);
    // Records [first, first + n) into `out` (n * recordLength bytes); returns how many were read.
    uint32_t readRecords(uint32_t first, uint32_t n, std::string& out);
    Value value(const char* record, int field) const;
    static bool isDeleted(const char* record) { return record[0] == '*'; }

    // A new record with every field blank.
    std::string blankRecord() const;
    // Writes a value into a record buffer (see encodeField).
    void encode(std::string& record, int field, const Value& value) const;

    // Changes, kept pending until the transaction commits.
    void putRecord(uint32_t recno, std::string_view bytes);
    uint32_t appendRecord(std::string_view bytes);

    // The equality index on a field, built on first use.
    HashIndex& index(int field);
    const HashIndex* builtIndex(int field) const;

    // Transaction plumbing (used by Folder).
    bool hasPending() const { return !pending_.empty(); }
    bool changedInTransaction() const { return inTransaction_; }
    size_t pendingBytes() const { return pending_.size() * header_.recordLength; }
    void journalBeforeImages(Journal& journal);
    void writePending();
    void syncToDisk();
    void endTransaction();        // committed: forget the before-state
    void discardPending();        // rolled back (the journal restores what reached the disk)
    // Re-opens the file and re-reads its header; caches and indexes are dropped.
    void reload();

private:
    void open();
    void beginChange();
    void forgetBlocks(uint32_t first, uint32_t last);
    void indexRecord(uint32_t recno, std::string_view bytes, const char* old);

    std::filesystem::path path_;
    std::string table_;
    bool writable_;
    int fd_ = -1;
    Header header_;
    uint64_t layoutVersion_ = 0;
    uint32_t diskCount_ = 0;  // records in the file
    uint32_t count_ = 0;      // records including pending appends

    // Block cache for point reads.
    uint32_t blockRecords_ = 1;
    size_t maxBlocks_ = 16;
    std::unordered_map<uint32_t, std::unique_ptr<char[]>> blocks_;

    // Transaction state.
    bool inTransaction_ = false;
    uint32_t originalCount_ = 0;
    uint64_t originalSize_ = 0;
    bool headerJournaled_ = false;
    std::unordered_set<uint32_t> journaled_;
    std::map<uint32_t, std::string> pending_;

    std::vector<std::unique_ptr<HashIndex>> indexes_;
};

}  // namespace zavira::dbf
