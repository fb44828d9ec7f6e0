#pragma once

#include "platform/dbf/file.h"
#include "platform/dbf/journal.h"
#include "platform/dbf/lock.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zavira::dbf {

// The tables of one folder as one connection sees them, with the folder's lock, its rollback
// journal and the transaction that spans its tables.
//
// Commit: the before-images of every record about to be overwritten (and each file's header
// and size) go to the journal, which is flushed to disk; then the records are written and the
// table files flushed; then the journal is cleared. An interrupted commit leaves a hot journal,
// which the next connection to lock the folder rolls back, so every table is exactly as before
// the transaction or exactly as after it.
class Folder {
public:
    // A writable folder gets a lock file and a journal; a read-only one (another program's
    // folder) is never written, and is re-checked by file size and time instead.
    Folder(std::filesystem::path dir, bool writable);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    bool writable() const { return writable_; }

    // Opens (or returns the open) table of a file in this folder, under a table name.
    DbfFile& open(const std::string& table, const std::filesystem::path& file);
    DbfFile* find(const std::string& table);
    void close(const std::string& table);

    // Statement-long read hold. The first hold of a connection checks the files against the
    // change counters and rolls back a hot journal left by a stopped writer.
    void beginRead();
    void endRead();

    // Exclusive hold for a write transaction (nested holds are counted).
    void lockForWrite();
    void unlockForWrite();

    // The transaction of the folder's tables.
    void beginTransaction();
    bool inTransaction() const { return inTransaction_; }
    void noteChange();             // after each record change: spills when memory runs high
    void failTransaction(std::string why);  // a failed change: the transaction can only roll back
    void syncTransaction();        // first commit phase: journal, data, flush
    void commitTransaction();      // second phase: the journal stops being hot
    void rollbackTransaction();

    // Runs a file replacement (schema change) under the exclusive lock: `write` produces the new
    // file at the given temporary path; it then takes the place of `target` in one rename.
    void replaceFile(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path&)>& write);

    std::filesystem::path journalFile() const { return dir_ / Journal::kFileName; }

private:
    void refresh();
    void recoverHotJournal();
    void flush(bool durable);
    std::vector<DbfFile*> changedFiles();

    std::filesystem::path dir_;
    bool writable_;
    std::shared_ptr<FolderLock> lock_;
    std::unique_ptr<Journal> journal_;
    std::map<std::string, std::unique_ptr<DbfFile>> files_;  // by upper-case table name
    std::map<std::string, uint64_t> seenCounters_;
    struct FileStamp {
        uint64_t size = 0;
        int64_t mtime = 0;
    };
    std::map<std::string, FileStamp> stamps_;
    int readDepth_ = 0;
    bool holdsShared_ = false;
    int writeDepth_ = 0;
    bool inTransaction_ = false;
    bool synced_ = false;
    bool failed_ = false;
    std::string failure_;
    std::vector<std::string> spilled_;  // files written to disk before the commit
};

}  // namespace zavira::dbf
