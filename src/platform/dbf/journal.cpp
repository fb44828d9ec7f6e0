/*
 * Builds the rollback journal in memory, appends it to the journal file, and replays a hot journal
 * after a crash. add appends a checksummed entry to buffer_, starting a new header with a fresh
 * nonce on first use; sync writes the buffer at end_ and flushes it; finish clears the magic.
 * recover parses entries up to the first bad one, groups the before-images by file, writes them
 * back, cuts and flushes each file, then clears the journal's magic.
 */
#include "platform/dbf/journal.h"

#include "platform/dbf/field.h"
#include "platform/dbf/io.h"

#include <cstring>
#include <map>
#include <random>

namespace zavira::dbf {

namespace {

constexpr char kMagic[8] = {'Z', 'V', 'J', 'R', 'N', 'L', '0', '1'};
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kEntryTag = 0x45544E45;
constexpr uint64_t kMaxEntryBytes = 64ull << 20;

void put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t get(const std::string& in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

// Seeding with the nonce makes an entry left from an earlier journal in the same file fail against
// the current header.
uint64_t checksum(uint64_t nonce, std::string_view bytes) {
    uint64_t h = 0xCBF29CE484222325ULL ^ nonce;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
    return h ^ (h >> 29);
}

}  // namespace

Journal::Journal(std::filesystem::path file) : file_(std::move(file)) {}

Journal::~Journal() {
    io::closeFile(fd_);
}

void Journal::start() {
    if (fd_ < 0) {
        // A new file also needs its folder flushed once, so that its name survives a crash.
        created_ = !std::filesystem::exists(file_);
        fd_ = io::openFile(file_, true, true);
    }
    std::random_device rd;
    // The file is not cut, so stale entries beyond the new ones are rejected only because their
    // checksums use the old nonce.
    nonce_ = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::time(nullptr));
    buffer_.assign(kMagic, sizeof kMagic);
    put(buffer_, nonce_, 8);
    buffer_.append(kHeaderSize - buffer_.size(), '\0');
    // The first sync writes at offset 0, putting down the new header together with the first
    // entries.
    end_ = 0;
    started_ = true;
}

void Journal::add(const std::string& name, uint64_t originalSize, uint64_t offset, std::string_view bytes) {
    if (!started_) start();
    size_t at = buffer_.size();
    put(buffer_, kEntryTag, 4);
    put(buffer_, name.size(), 2);
    buffer_ += name;
    put(buffer_, originalSize, 8);
    put(buffer_, offset, 8);
    put(buffer_, bytes.size(), 4);
    buffer_.append(bytes);
    // at is where this entry starts, so the checksum covers everything from the tag through the
    // bytes.
    put(buffer_, checksum(nonce_, std::string_view(buffer_).substr(at)), 8);
}

void Journal::sync() {
    if (!started_ || buffer_.empty()) return;
    io::writeAt(fd_, buffer_.data(), buffer_.size(), end_, file_);
    end_ += buffer_.size();
    buffer_.clear();
    io::syncFile(fd_, file_);
    if (created_) {
        io::syncFolder(file_.parent_path());
        created_ = false;
    }
}

void Journal::finish() {
    if (!started_) return;
    // end_ stays 0 until a sync has written the header, so only then is the magic on disk.
    if (end_ > 0) {
        char zero[sizeof kMagic] = {};
        io::writeAt(fd_, zero, sizeof zero, 0, file_);
    }
    buffer_.clear();
    started_ = false;
}

bool Journal::isHot(const std::filesystem::path& journalFile) {
    std::error_code ec;
    if (!std::filesystem::exists(journalFile, ec)) return false;
    int fd = io::openFile(journalFile, false, false);
    char magic[sizeof kMagic] = {};
    bool hot = false;
    try {
        if (io::fileSize(fd, journalFile) >= kHeaderSize) {
            io::readAt(fd, magic, sizeof magic, 0, journalFile);
            hot = std::memcmp(magic, kMagic, sizeof kMagic) == 0;
        }
    } catch (...) {
        io::closeFile(fd);
        throw;
    }
    io::closeFile(fd);
    return hot;
}

std::vector<std::string> Journal::recover(const std::filesystem::path& folder,
                                          const std::filesystem::path& journalFile) {
    std::vector<std::string> restored;
    if (!isHot(journalFile)) return restored;
    std::string data = io::readSmallFile(journalFile);
    // isHot checked at least 32 bytes, so the nonce at offset 8 lies within data.
    const uint64_t nonce = get(data, 8, 8);

    struct Target {
        uint64_t originalSize;
        std::vector<std::pair<uint64_t, std::string>> images;
    };
    std::map<std::string, Target> targets;
    size_t pos = kHeaderSize;
    while (pos + 4 + 2 <= data.size()) {
        const size_t start = pos;
        if (get(data, pos, 4) != kEntryTag) break;
        size_t nameLen = get(data, pos + 4, 2);
        // For a 7-byte name the fixed part is 33 bytes; with 100 bytes of image and the 8-byte
        // checksum, the entry takes 141.
        size_t fixed = 4 + 2 + nameLen + 8 + 8 + 4;
        if (start + fixed > data.size()) break;
        std::string name = data.substr(pos + 6, nameLen);
        uint64_t originalSize = get(data, pos + 6 + nameLen, 8);
        uint64_t offset = get(data, pos + 14 + nameLen, 8);
        uint64_t length = get(data, pos + 22 + nameLen, 4);
        if (length > kMaxEntryBytes || start + fixed + length + 8 > data.size()) break;
        std::string_view covered(data.data() + start, fixed + length);
        if (get(data, start + fixed + length, 8) != checksum(nonce, covered)) break;
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == ".." || name.empty())
            break;  // a journal names files of its own folder only
        // try_emplace keeps the original size from a file's first entry; later entries only add
        // images.
        auto& t = targets.try_emplace(name, Target{originalSize, {}}).first->second;
        t.images.emplace_back(offset, data.substr(start + fixed, length));
        pos = start + fixed + length + 8;
    }

    for (auto& [name, target] : targets) {
        std::filesystem::path path = folder / name;
        if (!std::filesystem::exists(path)) continue;
        int fd = io::openFile(path, true, false);
        try {
            for (auto& [offset, bytes] : target.images) io::writeAt(fd, bytes.data(), bytes.size(), offset, path);
            // Truncating after the images cuts off whatever the transaction appended.
            io::truncateFile(fd, target.originalSize, path);
            io::syncFile(fd, path);
        } catch (...) {
            io::closeFile(fd);
            throw;
        }
        io::closeFile(fd);
        restored.push_back(name);
    }
    // Until this magic is cleared and flushed, a crash repeats the whole replay.
    int fd = io::openFile(journalFile, true, false);
    char zero[sizeof kMagic] = {};
    io::writeAt(fd, zero, sizeof zero, 0, journalFile);
    io::syncFile(fd, journalFile);
    io::closeFile(fd);
    return restored;
}

}  // namespace zavira::dbf
