/*
 * Keeps one FolderLock per folder in the process and turns its counted holds into a single
 * open-file-description lock on one byte of the lock file. Each lock or unlock call changes a
 * count under mutex_, then apply works out the mode the counts need and moves the OS lock there;
 * when it must acquire, it retries with growing pauses until the timeout. The same file holds the
 * change counters as text lines, each a value and a name.
 */
#include "platform/dbf/lock.h"

#include "platform/dbf/field.h"
#include "platform/dbf/io.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zavira::dbf {

namespace {

// The locked byte lies far beyond the counters, so locking never touches what is read.
constexpr off_t kLockOffset = 1 << 30;

// Zero, negative, unset or unparsable values give 60000 ms, and the variable is read again for
// each wait.
long timeoutMs() {
    const char* v = std::getenv("ZAVIRA_LOCK_TIMEOUT_MS");
    long ms = v ? std::strtol(v, nullptr, 10) : 0;
    return ms > 0 ? ms : 60000;
}

}  // namespace

std::shared_ptr<FolderLock> FolderLock::forFolder(const std::filesystem::path& folder) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<FolderLock>> registry;
    std::error_code ec;
    // Two spellings of one folder share a lock; if canonicalising fails, the path as given is the
    // key.
    auto canonical = std::filesystem::weakly_canonical(folder, ec);
    std::string key = (ec ? folder : canonical).string();
    std::lock_guard guard(registryMutex);
    // A new key gets an empty weak_ptr, and one whose lock was destroyed also yields null, so a
    // new lock replaces it.
    if (auto existing = registry[key].lock()) return existing;
    std::shared_ptr<FolderLock> lock(new FolderLock(ec ? folder : canonical));
    registry[key] = lock;
    return lock;
}

FolderLock::FolderLock(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {
    fd_ = io::openFile(file_, true, true);
}

FolderLock::~FolderLock() {
    io::closeFile(fd_);  // also releases any lock still held
}

bool FolderLock::tryMode(Mode mode) {
    struct flock fl {};
    fl.l_type = mode == Mode::Exclusive ? F_WRLCK : mode == Mode::Shared ? F_RDLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    fl.l_pid = 0;
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    // Contention or an interruption counts as not acquired, so apply retries; other errors throw.
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return false;
    throw DbfError("Cannot lock " + file_.string() + ": " + std::strerror(errno));
}

void FolderLock::apply() {
    Mode want = exclusive_ > 0 ? Mode::Exclusive : shared_ > 0 ? Mode::Shared : Mode::None;
    if (want == mode_) return;
    if (want == Mode::None || (want == Mode::Shared && mode_ == Mode::Exclusive)) {
        tryMode(want);  // releasing or downgrading never waits
        mode_ = want;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs());
    auto pause = std::chrono::microseconds(200);
    while (!tryMode(want)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw DbfError("The data folder " + folder_.string() +
                           " is busy: another workstation holds it too long. Try again.");
        std::this_thread::sleep_for(pause);
        // Pauses double from 200 µs: 200, 400, and so on up to 12800, then 20000 each time.
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    mode_ = want;
}

void FolderLock::lockShared() {
    std::lock_guard guard(mutex_);
    ++shared_;
    try {
        apply();
    } catch (...) {
        // A failed wait restores the count, so the holds are as they were before.
        --shared_;
        throw;
    }
}

void FolderLock::unlockShared() {
    std::lock_guard guard(mutex_);
    if (shared_ > 0) --shared_;
    apply();
}

void FolderLock::lockExclusive() {
    std::lock_guard guard(mutex_);
    ++exclusive_;
    try {
        apply();
    } catch (...) {
        --exclusive_;
        throw;
    }
}

void FolderLock::unlockExclusive() {
    std::lock_guard guard(mutex_);
    if (exclusive_ > 0) --exclusive_;
    apply();
}

void FolderLock::startWriter() {
    std::lock_guard guard(mutex_);
    // Counted within the process only: a second writer here is refused at once rather than waiting
    // on the OS lock.
    if (writers_ > 0)
        throw DbfError("Another connection of this program is already writing to " + folder_.string());
    ++writers_;
}

void FolderLock::stopWriter() {
    std::lock_guard guard(mutex_);
    if (writers_ > 0) --writers_;
}

std::map<std::string, uint64_t> FolderLock::counters() {
    std::map<std::string, uint64_t> out;
    uint64_t size = io::fileSize(fd_, file_);
    if (size == 0 || size > (1 << 20)) return out;
    std::string text(static_cast<size_t>(size), '\0');
    io::readAt(fd_, text.data(), text.size(), 0, file_);
    std::istringstream in(text);
    std::string name;
    uint64_t value;
    while (in >> value >> name) out[name] = value;
    return out;
}

void FolderLock::bump(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) return;
    auto current = counters();
    // A name not yet listed starts at 1, because operator[] first inserts it with 0.
    for (const auto& name : fileNames) ++current[dbf::upper(name)];
    std::string text;
    for (const auto& [name, value] : current) text += std::to_string(value) + " " + name + "\n";
    io::writeAt(fd_, text.data(), text.size(), 0, file_);
    io::truncateFile(fd_, text.size(), file_);
}

}  // namespace zavira::dbf
