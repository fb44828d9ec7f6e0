/*
 * Reads and changes a dBase table file, holding record changes in memory until they are written.
 * record and readRecords prefer a pending change over the disk and cache disk records in blocks of
 * whole records. putRecord and appendRecord start a transaction, store the new bytes in pending_
 * and keep any built hash indexes current. journalBeforeImages reads the old bytes from the file,
 * so it has to run before writePending overwrites them. After that, syncToDisk and endTransaction
 * complete the change, while discardPending drops it instead.
 */
#include "platform/dbf/file.h"

#include "platform/dbf/codec.h"
#include "platform/dbf/io.h"
#include "platform/dbf/journal.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace zavira::dbf {

namespace {
// A cache block holds whole records filling about 32 KiB, and the cache as a whole aims at 16 MiB.
constexpr size_t kBlockBytes = 32 * 1024;
constexpr size_t kCacheBytes = 16 * 1024 * 1024;
}  // namespace

DbfFile::DbfFile(std::filesystem::path path, std::string table, bool writable)
    : path_(std::move(path)), table_(std::move(table)), writable_(writable) {
    open();
}

DbfFile::~DbfFile() {
    io::closeFile(fd_);
}

// The new descriptor is swapped in only once its header parses, so a failed reopen leaves the
// previous descriptor and header in place.
void DbfFile::open() {
    int fd = io::openFile(path_, writable_, false);
    try {
        uint64_t size = io::fileSize(fd, path_);
        // The fixed prefix, or the whole file if shorter, is read first to learn how many header
        // bytes are needed. The header is then reread in full if it is longer and the file holds
        // it.
        std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, kPrefixLength)), '\0');
        io::readAt(fd, bytes.data(), bytes.size(), 0, path_);
        size_t needed = headerBytesNeeded(bytes);
        if (needed > bytes.size() && needed <= size) {
            bytes.resize(needed);
            io::readAt(fd, bytes.data(), bytes.size(), 0, path_);
        }
        Header h = parseHeader(bytes, size, path_.string());
        // Comparing with the previous header (empty on first open) bumps layoutVersion_ whenever
        // the column layout differs, including on first open of a table with fields.
        bool layoutChanged = header_.fields.size() != h.fields.size();
        for (size_t i = 0; !layoutChanged && i < h.fields.size(); ++i) {
            const Field &a = header_.fields[i], &b = h.fields[i];
            layoutChanged = a.name != b.name || a.type != b.type || a.length != b.length ||
                            a.decimals != b.decimals;
        }
        if (layoutChanged) ++layoutVersion_;
        io::closeFile(fd_);
        fd_ = fd;
        header_ = std::move(h);
    } catch (...) {
        io::closeFile(fd);
        throw;
    }
    diskCount_ = count_ = header_.recordCount;
    // For a 100-byte record this gives 32768/100 = 327 records per block and 16777216/32700 = 513
    // blocks. Records over 32 KiB get one per block, and at least 8 blocks are kept.
    blockRecords_ = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / header_.recordLength));
    maxBlocks_ = std::max<size_t>(8, kCacheBytes / (static_cast<size_t>(blockRecords_) * header_.recordLength));
    blocks_.clear();
    indexes_.clear();
    // Every index is dropped and one empty slot per field is kept, since the records or the layout
    // may have changed.
    indexes_.resize(header_.fields.size());
}

// Every uncommitted change and all transaction state are dropped before the file is reread.
void DbfFile::reload() {
    pending_.clear();
    inTransaction_ = false;
    journaled_.clear();
    headerJournaled_ = false;
    open();
}

int DbfFile::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < header_.fields.size(); ++i)
        if (equalsNoCase(header_.fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Pending bytes win over the disk. The returned pointer points into pending_ or a cache block and
// lasts only until that entry is replaced, evicted or forgotten.
const char* DbfFile::record(uint32_t recno) {
    if (recno >= count_) return nullptr;
    if (!pending_.empty()) {
        auto it = pending_.find(recno);
        if (it != pending_.end()) return it->second.data();
    }
    if (recno >= diskCount_) return nullptr;
    const uint32_t block = recno / blockRecords_;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        // When the cache is full, one block is erased before the read, and pointers handed out
        // into it become invalid.
        if (blocks_.size() >= maxBlocks_) blocks_.erase(blocks_.begin());
        const uint32_t first = block * blockRecords_;
        // The last block may be short: with 327 per block and 1000 records on disk, block 3 holds
        // 1000 - 981 = 19 records.
        const uint32_t n = std::min(blockRecords_, diskCount_ - first);
        auto buf = std::make_unique<char[]>(static_cast<size_t>(n) * header_.recordLength);
        io::readAt(fd_, buf.get(), static_cast<size_t>(n) * header_.recordLength,
                   header_.headerLength + static_cast<uint64_t>(first) * header_.recordLength, path_);
        it = blocks_.emplace(block, std::move(buf)).first;
    }
    return it->second.get() + static_cast<size_t>(recno % blockRecords_) * header_.recordLength;
}

// Disk records come in one read and pending records in the range are copied over them; appended
// records past diskCount_ come from pending_ only. The count is clipped at count_, and 0 is
// returned past the end.
uint32_t DbfFile::readRecords(uint32_t first, uint32_t n, std::string& out) {
    if (first >= count_) return 0;
    n = std::min(n, count_ - first);
    const size_t len = header_.recordLength;
    out.resize(static_cast<size_t>(n) * len);
    uint32_t fromDisk = first < diskCount_ ? std::min(n, diskCount_ - first) : 0;
    if (fromDisk > 0)
        io::readAt(fd_, out.data(), fromDisk * len,
                   header_.headerLength + static_cast<uint64_t>(first) * len, path_);
    if (!pending_.empty()) {
        for (auto it = pending_.lower_bound(first); it != pending_.end() && it->first < first + n; ++it)
            std::memcpy(out.data() + static_cast<size_t>(it->first - first) * len, it->second.data(), len);
    }
    return n;
}

Value DbfFile::value(const char* rec, int field) const {
    const Field& f = header_.fields[static_cast<size_t>(field)];
    return decodeField(f, rec + f.offset, codePage());
}

std::string DbfFile::blankRecord() const {
    return std::string(header_.recordLength, ' ');
}

void DbfFile::encode(std::string& rec, int field, const Value& v) const {
    const Field& f = header_.fields[static_cast<size_t>(field)];
    encodeField(f, v, rec.data() + f.offset, codePage(), table_);
}

// The on-disk count and size are kept at the first change, so before-images and the tail describe
// the file as the transaction found it; later calls in the same transaction return early.
void DbfFile::beginChange() {
    if (!writable_) throw DbfError("Table " + path_.string() + " is open for reading only");
    if (inTransaction_) return;
    inTransaction_ = true;
    originalCount_ = diskCount_;
    originalSize_ = io::fileSize(fd_, path_);
    headerJournaled_ = false;
    journaled_.clear();
}

void DbfFile::putRecord(uint32_t recno, std::string_view bytes) {
    if (recno >= count_) throw DbfError("Record " + std::to_string(recno + 1) + " of " + path_.string() + " does not exist");
    beginChange();
    // The old bytes are fetched only when some index is built, since record(recno) may need a disk
    // read.
    const bool indexed = std::any_of(indexes_.begin(), indexes_.end(), [](const auto& i) { return i != nullptr; });
    if (indexed) indexRecord(recno, bytes, record(recno));
    // The index is updated before pending_ changes, so record(recno) still yields the old bytes to
    // compare against.
    pending_[recno].assign(bytes.data(), bytes.size());
}

// Lists the record in the built indexes under the keys of its new bytes that differ from the old
// ones. Old keys stay listed: the caller's check on the record filters them out.
void DbfFile::indexRecord(uint32_t recno, std::string_view bytes, const char* old) {
    for (size_t i = 0; i < indexes_.size(); ++i) {
        if (!indexes_[i]) continue;
        const Field& f = header_.fields[i];
        auto key = keyOfField(f, bytes.data() + f.offset);
        if (key && (!old || key != keyOfField(f, old + f.offset))) indexes_[i]->add(*key, recno);
    }
}

// Appended records are numbered from count_, past diskCount_, and exist only in pending_ until
// writePending.
uint32_t DbfFile::appendRecord(std::string_view bytes) {
    if (count_ == UINT32_MAX) throw DbfError("Table " + path_.string() + " is full");
    beginChange();
    uint32_t recno = count_++;
    pending_[recno].assign(bytes.data(), bytes.size());
    indexRecord(recno, bytes, nullptr);
    return recno;
}

// The index is built on first use by scanning all records in chunks of about 1 MiB, skipping
// deleted records and values with no key; later changes reach it through indexRecord.
HashIndex& DbfFile::index(int field) {
    auto& slot = indexes_[static_cast<size_t>(field)];
    if (slot) return *slot;
    const Field& f = header_.fields[static_cast<size_t>(field)];
    std::vector<HashIndex::Entry> entries;
    entries.reserve(count_);
    std::string chunk;
    const uint32_t step = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 20) / header_.recordLength));
    for (uint32_t first = 0; first < count_; first += step) {
        uint32_t n = readRecords(first, step, chunk);
        for (uint32_t i = 0; i < n; ++i) {
            const char* rec = chunk.data() + static_cast<size_t>(i) * header_.recordLength;
            if (isDeleted(rec)) continue;
            if (auto key = keyOfField(f, rec + f.offset)) entries.push_back({*key, first + i});
        }
    }
    slot = std::make_unique<HashIndex>();
    slot->build(std::move(entries));
    return *slot;
}

const HashIndex* DbfFile::builtIndex(int field) const {
    return indexes_[static_cast<size_t>(field)].get();
}

// The header prefix and up to 1 MiB after the last original record are saved once per transaction.
// Each record is saved at most once (journaled_), and records numbered past originalCount_ are
// skipped since they had no earlier bytes.
void DbfFile::journalBeforeImages(Journal& journal) {
    if (!inTransaction_) return;
    const std::string name = path_.filename().string();
    if (!headerJournaled_) {
        std::string prefix(kPrefixLength, '\0');
        io::readAt(fd_, prefix.data(), prefix.size(), 0, path_);
        journal.add(name, originalSize_, 0, prefix);
        // What follows the last record (the end mark) is overwritten by appended records.
        const uint64_t dataEnd = header_.headerLength + static_cast<uint64_t>(originalCount_) * header_.recordLength;
        if (originalSize_ > dataEnd) {
            std::string tail(static_cast<size_t>(std::min<uint64_t>(originalSize_ - dataEnd, 1u << 20)), '\0');
            io::readAt(fd_, tail.data(), tail.size(), dataEnd, path_);
            journal.add(name, originalSize_, dataEnd, tail);
        }
        headerJournaled_ = true;
    }
    const size_t len = header_.recordLength;
    std::string run;
    uint32_t runStart = 0, runNext = 0;
    auto flushRun = [&] {
        if (run.empty()) return;
        journal.add(name, originalSize_, header_.headerLength + static_cast<uint64_t>(runStart) * len, run);
        run.clear();
    };
    for (const auto& [recno, bytes] : pending_) {
        if (recno >= originalCount_ || journaled_.count(recno)) continue;
        // Consecutive record numbers share one run of up to about 1 MiB, so changes to records 5,
        // 6, 7 and 10 make two journal entries.
        if (run.empty() || recno != runNext || run.size() >= (1u << 20)) {
            flushRun();
            runStart = recno;
        }
        // Before-images come from the file as it was when the transaction began.
        size_t at = run.size();
        run.resize(at + len);
        io::readAt(fd_, run.data() + at, len, header_.headerLength + static_cast<uint64_t>(recno) * len, path_);
        runNext = recno + 1;
        journaled_.insert(recno);
    }
    flushRun();
}

// Pending records are written in runs of consecutive numbers up to about 4 MiB, dropping the
// cached blocks each run covers. The end mark follows the last record when the count changed, and
// then the seven prefix bytes from offset 1 are rewritten with the new count and the local date.
void DbfFile::writePending() {
    if (pending_.empty()) return;
    const size_t len = header_.recordLength;
    std::string run;
    uint32_t runStart = 0, runNext = 0;
    auto flushRun = [&] {
        if (run.empty()) return;
        io::writeAt(fd_, run.data(), run.size(), header_.headerLength + static_cast<uint64_t>(runStart) * len, path_);
        forgetBlocks(runStart, runNext - 1);
        run.clear();
    };
    for (const auto& [recno, bytes] : pending_) {
        if (run.empty() || recno != runNext || run.size() >= (4u << 20)) {
            flushRun();
            runStart = recno;
        }
        run.append(bytes);
        runNext = recno + 1;
    }
    flushRun();
    pending_.clear();
    if (count_ != diskCount_) {
        const char eof = static_cast<char>(kEndOfFile);
        io::writeAt(fd_, &eof, 1, header_.headerLength + static_cast<uint64_t>(count_) * len, path_);
    }
    char prefix[kPrefixLength];
    io::readAt(fd_, prefix, kPrefixLength, 0, path_);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    setPrefixCountAndDate(prefix, count_, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    io::writeAt(fd_, prefix + 1, 7, 1, path_);
    diskCount_ = count_;
    header_.recordCount = count_;
}

void DbfFile::syncToDisk() {
    io::syncFile(fd_, path_);
}

void DbfFile::endTransaction() {
    inTransaction_ = false;
    journaled_.clear();
    headerJournaled_ = false;
}

void DbfFile::discardPending() {
    pending_.clear();
    // Appended records vanish with pending_, so the logical count falls back to the on-disk count.
    count_ = diskCount_;
    endTransaction();
}

void DbfFile::forgetBlocks(uint32_t first, uint32_t last) {
    // Every block overlapping the record range is erased; erasing a block that is not cached does
    // nothing.
    for (uint32_t b = first / blockRecords_; b <= last / blockRecords_; ++b) blocks_.erase(b);
}

}  // namespace zavira::dbf
