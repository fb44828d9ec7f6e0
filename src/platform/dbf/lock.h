#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zavira::dbf {

// The lock of a data folder, shared by everything in this process that works on the folder:
// a lock file in the folder with the operating system's byte-range locks (open-file-description
// locks, which also hold between connections of one process and work on network shares).
// Readers hold it shared for the duration of a statement, writers exclusively for a whole
// transaction. Holds are counted, so nested holds are cheap. Waiting gives up after the
// timeout (ZAVIRA_LOCK_TIMEOUT_MS, 60 s by default) with an error, so two workstations that
// both wait for each other never hang for good.
//
// The lock file also carries, for every table file, a change counter that a writer increases
// when it commits; a connection compares it with what it last saw to know whether another
// process changed a file it has cached.
class FolderLock {
public:
    static std::shared_ptr<FolderLock> forFolder(const std::filesystem::path& folder);
    ~FolderLock();

    void lockShared();
    void unlockShared();
    void lockExclusive();
    void unlockExclusive();
    bool heldExclusive() const { return exclusive_ > 0; }
    bool held() const { return exclusive_ > 0 || shared_ > 0; }

    // A write transaction of this process is running on the folder (its journal is live).
    // Only one connection of a process may write to a folder at a time.
    void startWriter();
    void stopWriter();
    bool writerActive() const { return writers_ > 0; }

    // Change counters by lower-case file name; call only while holding the lock.
    std::map<std::string, uint64_t> counters();
    // Increases the counters of the named files; call only while holding it exclusively.
    void bump(const std::vector<std::string>& fileNames);

    static constexpr const char* kFileName = "zavira.lck";

private:
    explicit FolderLock(std::filesystem::path folder);
    enum class Mode { None, Shared, Exclusive };
    void apply();
    bool tryMode(Mode mode);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    int fd_ = -1;
    int shared_ = 0;
    int exclusive_ = 0;
    int writers_ = 0;
    Mode mode_ = Mode::None;
    std::recursive_mutex mutex_;
};

}  // namespace zavira::dbf
