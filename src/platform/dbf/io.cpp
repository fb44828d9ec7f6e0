/*
 * Wraps the POSIX file calls so that each failure becomes a DbfError carrying the path and the
 * system's message. Reads and writes loop until every byte is moved, retrying on EINTR, and a read
 * that meets end of file first throws. writeAt, truncateFile and renameFile each pass the crash
 * hook once, so each counts as one write for the crash tests; reads and syncs do not.
 */
#include "platform/dbf/io.h"

#include "platform/dbf/field.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zavira::dbf::io {

namespace {

// Formats errno, so it must be called right after the failing call, before anything else can
// change errno.
[[noreturn]] void fail(const char* what, const std::filesystem::path& path) {
    throw DbfError(std::string("Cannot ") + what + " " + path.string() + ": " + std::strerror(errno));
}

// The crash hook of the tests: counts writes and ends the process at the chosen one.
void maybeCrash(int fd, const void* buf, size_t size, uint64_t offset) {
    // Read once, on the first call; an unset, unparsable or non-positive value gives 0, which
    // turns the hook off.
    static const long limit = [] {
        const char* v = std::getenv("ZAVIRA_CRASH_AFTER_WRITES");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long count = 0;
    // With a limit of 3, the first two writes pass and the third ends the process.
    if (limit <= 0 || ++count < limit) return;
    // Only a buffer of two or more bytes is half written, for example 4 bytes of 9; truncations
    // and renames end the process with no change.
    if (buf && size > 1) {
        [[maybe_unused]] auto n = ::pwrite(fd, buf, size / 2, static_cast<off_t>(offset));
    }
    ::_exit(77);
}

}  // namespace

int openFile(const std::filesystem::path& path, bool write, bool create) {
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) fail("open", path);
    return fd;
}

void closeFile(int fd) {
    if (fd >= 0) ::close(fd);
}

uint64_t fileSize(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail("read the size of", path);
    return static_cast<uint64_t>(st.st_size);
}

void readAt(int fd, void* buf, size_t size, uint64_t offset, const std::filesystem::path& path) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        // pread may return fewer bytes than asked, so pointer, count and offset advance by what it
        // got.
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("read", path);
        }
        // Zero bytes while some are still wanted means the file is shorter than offset plus size.
        if (n == 0) throw DbfError("Cannot read " + path.string() + ": the file ends too early");
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
}

void writeAt(int fd, const void* buf, size_t size, uint64_t offset, const std::filesystem::path& path) {
    maybeCrash(fd, buf, size, offset);
    auto* p = static_cast<const char*>(buf);
    while (size > 0) {
        ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write", path);
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
}

void truncateFile(int fd, uint64_t size, const std::filesystem::path& path) {
    maybeCrash(fd, nullptr, 0, 0);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) fail("truncate", path);
}

void syncFile(int fd, const std::filesystem::path& path) {
    if (::fsync(fd) != 0) fail("flush", path);
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // some file systems do not open folders; nothing more can be done
    ::fsync(fd);
    ::close(fd);
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    maybeCrash(-1, nullptr, 0, 0);
    if (::rename(from.c_str(), to.c_str()) != 0) fail("rename", from);
}

std::string readSmallFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gives an empty string, as an empty file does.
        if (errno == ENOENT) return {};
        fail("open", path);
    }
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fail("read", path);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace zavira::dbf::io
