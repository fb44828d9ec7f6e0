/*
 * Coordinates one connection's view of a folder of tables: the open DbfFile objects, the folder
 * lock's shared and exclusive holds, and the journal-backed transaction that spans them. Read and
 * write holds are counted, so nested calls take the lock only once. Each outermost hold refreshes
 * the open tables and reloads those that differ. A writable folder compares the lock's per-file
 * change counters, and a read-only one compares file size and modification time. A transaction
 * takes the write hold in beginTransaction and journals before-images before any record reaches a
 * table. On commit or rollback it bumps the counters of the written files so other connections
 * reload them.
 */
#include "platform/dbf/folder.h"

#include "platform/dbf/io.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace zavira::dbf {

namespace {

// Pending changes beyond this go to the files (through the journal) before the commit.
size_t spillBytes() {
    // Read once per process. A positive ZAVIRA_SPILL_BYTES overrides the limit; an absent, zero,
    // negative or non-numeric value (strtol gives 0) falls back to 64 MiB.
    static const size_t limit = [] {
        const char* v = std::getenv("ZAVIRA_SPILL_BYTES");
        long n = v ? std::strtol(v, nullptr, 10) : 0;
        return n > 0 ? static_cast<size_t>(n) : size_t{64} << 20;
    }();
    return limit;
}

// The counter key of a table file is its upper-case file name without the folder, as compared in
// refresh.
std::string fileKey(const std::filesystem::path& p) {
    return upper(p.filename().string());
}

}  // namespace

Folder::Folder(std::filesystem::path dir, bool writable) : dir_(std::move(dir)), writable_(writable) {
    if (!std::filesystem::is_directory(dir_))
        throw DbfError("The folder " + dir_.string() + " does not exist");
    // Recovery runs under a shared hold so it can upgrade to exclusive. The counters read here
    // become the baseline that later refreshes compare against.
    if (writable_) {
        lock_ = FolderLock::forFolder(dir_);
        journal_ = std::make_unique<Journal>(journalFile());
        lock_->lockShared();
        try {
            recoverHotJournal();
            seenCounters_ = lock_->counters();
        } catch (...) {
            lock_->unlockShared();
            throw;
        }
        lock_->unlockShared();
    }
}

Folder::~Folder() {
    // Errors cannot leave a destructor, so a failing rollback is ignored. The counted holds are
    // then released one level at a time.
    if (inTransaction_) {
        try {
            rollbackTransaction();
        } catch (...) {
        }
    }
    while (writeDepth_ > 0) unlockForWrite();
    while (readDepth_ > 0) endRead();
}

DbfFile& Folder::open(const std::string& table, const std::filesystem::path& file) {
    auto key = upper(table);
    auto it = files_.find(key);
    // An already open table is returned as is, and the file argument is then ignored.
    if (it != files_.end()) return *it->second;
    auto f = std::make_unique<DbfFile>(file, table, writable_);
    // Read-only folders have no counters, so the size and nanosecond modification time seen at
    // open are the baseline for refresh. If stat fails, no stamp is stored; the first later
    // successful stat compares against zeros and reloads.
    if (!writable_) {
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0)
            stamps_[key] = {static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return *files_.emplace(key, std::move(f)).first->second;
}

DbfFile* Folder::find(const std::string& table) {
    auto it = files_.find(upper(table));
    return it == files_.end() ? nullptr : it->second.get();
}

void Folder::close(const std::string& table) {
    files_.erase(upper(table));
}

void Folder::recoverHotJournal() {
    // Only a journal nobody in this process is writing can be hot; another process's live
    // journal cannot be seen, because it holds the lock exclusively while it exists.
    if (lock_->writerActive()) return;
    if (!Journal::isHot(journalFile())) return;
    // Recovery needs the exclusive lock, so a shared hold is upgraded. Afterwards the shared hold
    // is taken again before the exclusive one is released, so the connection never drops to no
    // hold.
    bool wasExclusive = lock_->heldExclusive();
    if (!wasExclusive) {
        lock_->unlockShared();
        lock_->lockExclusive();
    }
    try {
        auto restored = Journal::recover(dir_, journalFile());
        // Restored files get their counters bumped, so every connection reloads them, this one
        // included through refresh.
        lock_->bump(restored);
    } catch (...) {
        // On failure the caller's shared hold is restored before rethrowing.
        if (!wasExclusive) {
            lock_->unlockExclusive();
            lock_->lockShared();
        }
        throw;
    }
    if (!wasExclusive) {
        lock_->lockShared();
        lock_->unlockExclusive();
    }
}

void Folder::refresh() {
    if (writable_) {
        recoverHotJournal();
        auto counters = lock_->counters();
        // A file with no counter counts as 0, so a counter that appears for the first time also
        // triggers a reload.
        if (counters != seenCounters_) {
            for (auto& [key, file] : files_) {
                auto name = fileKey(file->path());
                auto a = counters.find(name);
                auto b = seenCounters_.find(name);
                uint64_t now = a == counters.end() ? 0 : a->second;
                uint64_t before = b == seenCounters_.end() ? 0 : b->second;
                if (now != before) file->reload();
            }
            seenCounters_ = std::move(counters);
        }
        return;
    }
    for (auto& [key, file] : files_) {
        struct stat st {};
        // A file that cannot be stat'ed keeps its cached state.
        if (::stat(file->path().c_str(), &st) != 0) continue;
        FileStamp now{static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
        auto& seen = stamps_[key];
        if (now.size != seen.size || now.mtime != seen.mtime) {
            file->reload();
            seen = now;
        }
    }
}

void Folder::beginRead() {
    ++readDepth_;
    if (!writable_) {
        // Only the outermost read of a read-only folder refreshes; there is no lock to take.
        if (readDepth_ == 1) refresh();
        return;
    }
    // A held shared lock or any write hold already covers the statement, and refresh has already
    // run under it.
    if (holdsShared_ || writeDepth_ > 0) return;
    try {
        lock_->lockShared();
        holdsShared_ = true;
        refresh();
    } catch (...) {
        // The depth increment is undone so that a failed beginRead needs no endRead.
        if (holdsShared_) lock_->unlockShared();
        holdsShared_ = false;
        --readDepth_;
        throw;
    }
}

void Folder::endRead() {
    // Unmatched endRead calls are ignored.
    if (readDepth_ == 0) return;
    if (--readDepth_ == 0 && holdsShared_) {
        holdsShared_ = false;
        lock_->unlockShared();
    }
}

void Folder::lockForWrite() {
    if (!writable_) throw DbfError("The folder " + dir_.string() + " is open for reading only");
    if (writeDepth_++ > 0) return;
    try {
        lock_->lockExclusive();
        // A connection that holds the folder for a running statement has already checked it.
        if (!holdsShared_) refresh();
    } catch (...) {
        --writeDepth_;
        if (lock_->heldExclusive()) lock_->unlockExclusive();
        throw;
    }
}

void Folder::unlockForWrite() {
    // Only the outermost release acts; extra calls at depth 0 are ignored.
    if (writeDepth_ == 0 || --writeDepth_ > 0) return;
    // A statement still reading keeps a shared hold: the exclusive one turns into it.
    if (readDepth_ > 0 && !holdsShared_) {
        lock_->lockShared();
        holdsShared_ = true;
    }
    lock_->unlockExclusive();
}

void Folder::beginTransaction() {
    if (inTransaction_) return;
    lockForWrite();
    try {
        // If the writer cannot be started, the write hold just taken is given back.
        lock_->startWriter();
    } catch (...) {
        unlockForWrite();
        throw;
    }
    inTransaction_ = true;
    synced_ = false;
    failed_ = false;
    failure_.clear();
    spilled_.clear();
}

std::vector<DbfFile*> Folder::changedFiles() {
    std::vector<DbfFile*> out;
    for (auto& [key, file] : files_)
        if (file->changedInTransaction()) out.push_back(file.get());
    return out;
}

void Folder::noteChange() {
    size_t pending = 0;
    for (auto& [key, file] : files_) pending += file->pendingBytes();
    // Example: with the default limit, pending records totalling 65 MiB across all open tables
    // trigger flush(false). That call writes them through the journal without flushing the tables
    // to disk.
    if (pending > spillBytes()) flush(false);
}

void Folder::failTransaction(std::string why) {
    failed_ = true;
    // Only the first reason is kept; later failures do not overwrite it.
    if (failure_.empty()) failure_ = std::move(why);
}

void Folder::flush(bool durable) {
    auto files = changedFiles();
    bool any = std::any_of(files.begin(), files.end(), [](DbfFile* f) { return f->hasPending(); });
    // A durable flush goes on even with nothing pending, because records spilled earlier still
    // need the table flushes at the end.
    if (!any && !durable) return;
    // Before-images for every file go to the journal, and the journal is synced before any table
    // is written. A crash during the writes then leaves a journal that restores them.
    for (DbfFile* f : files)
        if (f->hasPending()) f->journalBeforeImages(*journal_);
    journal_->sync();
    for (DbfFile* f : files) {
        if (!f->hasPending()) continue;
        f->writePending();
        auto name = f->path().filename().string();
        // Each spilled file name is recorded once, for the counter bumps at commit.
        if (std::find(spilled_.begin(), spilled_.end(), name) == spilled_.end()) spilled_.push_back(name);
    }
    if (durable)
        for (DbfFile* f : files) f->syncToDisk();
}

void Folder::syncTransaction() {
    if (!inTransaction_ || synced_) return;
    // A failed transaction may only roll back; syncing it throws.
    if (failed_) throw DbfError("The transaction was abandoned after an error: " + failure_);
    flush(true);
    synced_ = true;
}

void Folder::commitTransaction() {
    if (!inTransaction_) return;
    if (!synced_) syncTransaction();
    // Finishing the journal is the commit point. After it the journal is no longer hot, and
    // recovery will not undo the changes.
    journal_->finish();
    std::vector<std::string> names = spilled_;
    lock_->bump(names);
    auto counters = lock_->counters();
    // Updating the baseline from the bumped counters keeps this connection from reloading tables
    // it has just written itself.
    for (const auto& name : names) seenCounters_[upper(name)] = counters[upper(name)];
    for (DbfFile* f : changedFiles()) f->endTransaction();
    inTransaction_ = false;
    spilled_.clear();
    lock_->stopWriter();
    unlockForWrite();
}

void Folder::rollbackTransaction() {
    if (!inTransaction_) return;
    // Pending records never reached disk and are simply dropped. Only when the journal has
    // started, meaning records were spilled, are the tables restored from it and the affected open
    // tables reloaded.
    for (DbfFile* f : changedFiles()) f->discardPending();
    if (journal_->started()) {
        journal_->sync();
        auto restored = Journal::recover(dir_, journalFile());
        journal_->finish();
        lock_->bump(restored);
        auto counters = lock_->counters();
        for (const auto& name : restored) seenCounters_[upper(name)] = counters[upper(name)];
        for (auto& [key, file] : files_)
            if (std::find(restored.begin(), restored.end(), file->path().filename().string()) != restored.end())
                file->reload();
    }
    inTransaction_ = false;
    spilled_.clear();
    lock_->stopWriter();
    unlockForWrite();
}

void Folder::replaceFile(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path&)>& write) {
    if (inTransaction_) {
        for (DbfFile* f : changedFiles())
            if (f->path() == target) throw DbfError("Cannot change the layout of " + target.string() +
                                                    " while a transaction has pending changes to it");
    }
    lockForWrite();
    try {
        auto temp = target;
        temp += ".zvtmp";
        // A temporary file left by an earlier failed replacement is removed first.
        std::filesystem::remove(temp);
        write(temp);
        {
            // The new file is flushed before the rename and the folder after it. The rename thus
            // never exposes unwritten data, and it survives a crash.
            int fd = io::openFile(temp, true, false);
            io::syncFile(fd, temp);
            io::closeFile(fd);
        }
        io::renameFile(temp, target);
        io::syncFolder(dir_);
        auto name = target.filename().string();
        // Bumping the counter makes other connections reload the new layout, while this connection
        // reloads its own open tables at once.
        lock_->bump({name});
        seenCounters_[upper(name)] = lock_->counters()[upper(name)];
        for (auto& [key, file] : files_)
            if (file->path() == target) file->reload();
    } catch (...) {
        unlockForWrite();
        throw;
    }
    unlockForWrite();
}

}  // namespace zavira::dbf
