#include "admin/backup_archive.h"

#include "platform/dbf/codepage.h"
#include "platform/dbf/journal.h"
#include "platform/dbf/lock.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace zavira::admin {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr int32_t kMaxNameLength = 1024;
constexpr char kDataPrefix[] = "Data\\";

std::string text(const fs::path& p) {
    return p.string();
}

QString qPath(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

bool isHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

bool named(const fs::path& p, const char* name) {
    return qPath(p.filename()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The tables' lock file: it stays in place through a restore (other connections hold it).
bool isLockFile(const fs::path& p) {
    return named(p, dbf::FolderLock::kFileName);
}

// The tables' lock file and journal are the engine's state of the folder (its lock, change
// counters, the undo of a transaction in progress), not data: an archive never carries them. A
// restore moves the old journal aside with the old tables, so it is never applied to new ones.
bool isEngineFile(const fs::path& p) {
    return isLockFile(p) || named(p, dbf::Journal::kFileName);
}

// Holds the data folder's lock, the one the tables' engine takes, while the files are read or
// replaced, so that no transaction of another connection or workstation is seen half done. A
// folder where the lock file cannot be made (read-only) has no writer to wait for.
class FolderHold {
public:
    FolderHold(const fs::path& folder, bool exclusive) : exclusive_(exclusive) {
        try {
            lock_ = dbf::FolderLock::forFolder(folder);
        } catch (const std::exception&) {
            return;
        }
        try {
            exclusive ? lock_->lockExclusive() : lock_->lockShared();
        } catch (const std::exception&) {
            lock_.reset();
            throw ArchiveError("Baza de date din " + text(folder) +
                               " este folosita de alt calculator. Incercati din nou.");
        }
    }
    ~FolderHold() {
        if (lock_) exclusive_ ? lock_->unlockExclusive() : lock_->unlockShared();
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // Tells the other connections that these files changed (they re-read them). The files are in
    // place by then: a failure here does not undo the restore (the program starts again after it).
    void changed(const std::vector<std::string>& fileNames) {
        if (!lock_ || !exclusive_) return;
        try {
            lock_->bump(fileNames);
        } catch (const std::exception&) {
        }
    }

private:
    std::shared_ptr<dbf::FolderLock> lock_;
    bool exclusive_;
};

// The entry name of a data-folder file in code page 1250, or nothing when the name cannot be
// written there unchanged (or holds a backslash, which reads back as a folder separator).
std::optional<std::string> entryName(const fs::path& file) {
    const std::string utf8 = file.filename().string();
    if (utf8.find('\\') != std::string::npos) return std::nullopt;
    std::string cp = dbf::fromUtf8(utf8, dbf::CodePage::Cp1250);
    if (dbf::toUtf8(cp, dbf::CodePage::Cp1250) != utf8) return std::nullopt;
    return kDataPrefix + cp;
}

void putInt32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// One file compressed as a zlib stream at the highest level.
struct Compressed {
    int32_t size = 0;
    std::string stream;
};

Compressed compressFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ArchiveError("Fisierul " + text(file) + " nu poate fi citit.");
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
        throw ArchiveError("Nu pot comprima fisierul " + text(file) + ".");
    struct End {
        z_stream& zs;
        ~End() { deflateEnd(&zs); }
    } end{zs};

    Compressed result;
    std::vector<char> input(kChunk);
    int64_t total = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        in.read(input.data(), static_cast<std::streamsize>(input.size()));
        if (in.bad()) throw ArchiveError("Fisierul " + text(file) + " nu poate fi citit.");
        const auto got = static_cast<size_t>(in.gcount());
        total += static_cast<int64_t>(got);
        if (total > std::numeric_limits<int32_t>::max())
            throw ArchiveError("Fisierul " + text(file) + " este prea mare pentru arhiva.");
        flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(input.data());
        zs.avail_in = static_cast<uInt>(got);
        do {
            const size_t old = result.stream.size();
            result.stream.resize(old + kChunk);
            zs.next_out = reinterpret_cast<Bytef*>(result.stream.data() + old);
            zs.avail_out = static_cast<uInt>(kChunk);
            deflate(&zs, flush);  // cannot fail with a valid stream and room for output
            result.stream.resize(old + kChunk - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    result.size = static_cast<int32_t>(total);
    return result;
}

// Compresses the files of an archive on a few threads while the writer takes the results in
// order. Workers stay at most a few entries ahead of the writer, so memory holds only those.
class Compressor {
public:
    Compressor(const std::vector<fs::path>& files, unsigned threads)
        : files_(files), results_(files.size()), errors_(files.size()), ahead_(2 * threads) {
        if (threads < 2) return;
        for (unsigned t = 0; t < threads; ++t)
            workers_.emplace_back([this] { work(); });
    }

    ~Compressor() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (auto& w : workers_)
            w.join();
    }

    Compressed take(size_t i) {
        if (workers_.empty()) return compressFile(files_[i]);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return results_[i] || errors_[i]; });
        taken_ = i + 1;
        changed_.notify_all();
        if (errors_[i]) std::rethrow_exception(errors_[i]);
        Compressed c = std::move(*results_[i]);
        results_[i].reset();
        return c;
    }

private:
    void work() {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || next_ >= files_.size() || next_ < taken_ + ahead_;
                });
                if (stop_ || next_ >= files_.size()) return;
                i = next_++;
            }
            std::optional<Compressed> result;
            std::exception_ptr error;
            try {
                result = compressFile(files_[i]);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                results_[i] = std::move(result);
                errors_[i] = error;
            }
            changed_.notify_all();
        }
    }

    const std::vector<fs::path>& files_;
    std::vector<std::optional<Compressed>> results_;
    std::vector<std::exception_ptr> errors_;
    size_t ahead_;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

void writeAll(QSaveFile& out, const fs::path& archive, std::string_view bytes) {
    if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        throw ArchiveError("Arhiva " + text(archive) + " nu poate fi scrisa.");
}

// Reads an archive through a buffer, so that an entry's zlib stream can be inflated straight from
// it and the next entry read from where the stream ended.
class ArchiveReader {
public:
    explicit ArchiveReader(const fs::path& archive) : archive_(archive), buffer_(kChunk) {
        std::error_code ec;
        if (fs::is_regular_file(archive, ec)) in_.open(archive, std::ios::binary);
        if (!in_.is_open()) throw ArchiveError("Arhiva " + text(archive) + " nu poate fi citita.");
    }

    bool atEnd() { return pos_ == end_ && !fill(); }

    int32_t readInt32() {
        unsigned char bytes[4];
        read(reinterpret_cast<char*>(bytes), 4);
        const uint32_t v =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
        return static_cast<int32_t>(v);
    }

    std::string readBytes(size_t n) {
        std::string s(n, '\0');
        read(s.data(), n);
        return s;
    }

    // Inflates the zlib stream that starts here into out; it must give exactly `size` bytes.
    void inflateInto(std::ostream& out, int64_t size, const std::string& name,
                     const fs::path& dest) {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK)
            throw ArchiveError("Nu pot decomprima arhiva " + text(archive_) + ".");
        struct End {
            z_stream& zs;
            ~End() { inflateEnd(&zs); }
        } end{zs};
        std::vector<char> output(kChunk);
        int64_t produced = 0;
        for (;;) {
            if (pos_ == end_) fill();
            zs.next_in = reinterpret_cast<Bytef*>(buffer_.data() + pos_);
            zs.avail_in = static_cast<uInt>(end_ - pos_);
            zs.next_out = reinterpret_cast<Bytef*>(output.data());
            zs.avail_out = static_cast<uInt>(output.size());
            const int rc = inflate(&zs, Z_NO_FLUSH);
            pos_ = end_ - zs.avail_in;
            const size_t got = output.size() - zs.avail_out;
            produced += static_cast<int64_t>(got);
            if (produced > size)
                damaged("fisierul " + name + " are mai mult de " + std::to_string(size) +
                        " octeti");
            out.write(output.data(), static_cast<std::streamsize>(got));
            if (!out) throw ArchiveError("Fisierul " + text(dest) + " nu poate fi scris.");
            if (rc == Z_STREAM_END) break;
            if (rc == Z_OK) continue;
            // No progress without more input, and the file has none left.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0) incomplete();
            if (rc == Z_MEM_ERROR)
                throw ArchiveError("Memorie insuficienta pentru decomprimarea arhivei " +
                                   text(archive_) + ".");
            damaged("datele fisierului " + name + " nu pot fi decomprimate");
        }
        if (produced != size)
            damaged("fisierul " + name + " are " + std::to_string(produced) + " octeti in loc de " +
                    std::to_string(size));
    }

    [[noreturn]] void damaged(const std::string& detail) const {
        throw ArchiveError("Arhiva " + text(archive_) + " este deteriorata: " + detail + ".");
    }

    [[noreturn]] void incomplete() const {
        throw ArchiveError("Arhiva " + text(archive_) + " este incompleta.");
    }

    const fs::path& path() const { return archive_; }

private:
    bool fill() {
        if (!in_) return false;
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (in_.bad()) throw ArchiveError("Arhiva " + text(archive_) + " nu poate fi citita.");
        pos_ = 0;
        end_ = static_cast<size_t>(in_.gcount());
        return end_ > 0;
    }

    void read(char* dst, size_t n) {
        while (n > 0) {
            if (pos_ == end_ && !fill()) incomplete();
            const size_t step = std::min(n, end_ - pos_);
            std::memcpy(dst, buffer_.data() + pos_, step);
            pos_ += step;
            dst += step;
            n -= step;
        }
    }

    fs::path archive_;
    std::ifstream in_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// The relative path of an entry name ("Data\Gospodar.dbf"), refusing anything that would leave
// the target folder or that no file system would take.
fs::path entryPath(const ArchiveReader& reader, const std::string& raw) {
    const std::string utf8 = dbf::toUtf8(raw, dbf::CodePage::Cp1250);
    auto refuse = [&]() -> fs::path {
        throw ArchiveError("Arhiva " + text(reader.path()) +
                           " contine un nume de fisier nepermis: " + utf8 + ".");
    };
    fs::path rel;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t stop = utf8.find_first_of("\\/", start);
        if (stop == std::string::npos) stop = utf8.size();
        const std::string part = utf8.substr(start, stop - start);
        if (part.empty() || part == "." || part == "..") return refuse();
        for (unsigned char c : part)
            if (c < 0x20 || c == ':') return refuse();
        rel /= part;
        start = stop + 1;
    }
    return rel;
}

// target / rel, with each folder of rel matched to an existing folder of target (exactly, or else
// without regard to case, as the archive's names come from a file system that ignores case).
fs::path destination(const ArchiveReader& reader, const fs::path& target, const fs::path& rel) {
    fs::path dest = target;
    const fs::path folders = rel.parent_path();
    for (const auto& part : folders) {
        std::error_code ec;
        fs::path exact = dest / part;
        if (fs::is_directory(exact, ec)) {
            dest = exact;
            continue;
        }
        std::optional<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dest, ec)) {
            if (entry.is_directory(ec) &&
                qPath(entry.path().filename()).compare(qPath(part), Qt::CaseInsensitive) == 0) {
                found = entry.path();
                break;
            }
        }
        if (!found)
            throw ArchiveError("Arhiva " + text(reader.path()) + ": directorul " + part.string() +
                               " al fisierului " + rel.string() + " nu exista in " + text(dest) +
                               ".");
        dest = *found;
    }
    return dest / rel.filename();
}

// Moves the files of `folder` (not its sub-folders, nor the lock file) out of the way into
// `aside`, and those of `fresh` into `folder`; on any failure puts everything back as it was and
// throws. Returns the names of the files that changed.
std::vector<std::string> replaceFiles(const fs::path& folder, const fs::path& fresh,
                                      const fs::path& aside) {
    auto filesOf = [](const fs::path& dir) {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if ((!entry.is_directory() || entry.is_symlink()) && !isLockFile(entry.path()))
                names.push_back(entry.path().filename());
        return names;
    };
    std::vector<fs::path> movedOut;
    std::vector<fs::path> movedIn;
    try {
        fs::create_directory(aside);
        for (const auto& name : filesOf(folder)) {
            fs::rename(folder / name, aside / name);
            movedOut.push_back(name);
        }
        for (const auto& name : filesOf(fresh)) {
            fs::rename(fresh / name, folder / name);
            movedIn.push_back(name);
        }
    } catch (const fs::filesystem_error&) {
        std::error_code ec;
        for (const auto& name : movedIn)
            fs::remove(folder / name, ec);
        for (const auto& name : movedOut)
            fs::rename(aside / name, folder / name, ec);
        throw ArchiveError("Fisierele din " + text(folder) + " nu pot fi inlocuite.");
    }
    std::vector<std::string> changed;
    for (const auto& name : movedOut)
        changed.push_back(name.string());
    for (const auto& name : movedIn)
        changed.push_back(name.string());
    return changed;
}

}  // namespace

std::vector<fs::path> archiveEntries(const fs::path& dataFolder) {
    std::error_code ec;
    if (!fs::is_directory(dataFolder, ec))
        throw ArchiveError("Directorul " + text(dataFolder) + " nu exista.");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dataFolder, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || isHidden(entry.path()) || isEngineFile(entry.path()) ||
            !entryName(entry.path()))
            continue;
        const auto size = entry.file_size(fileEc);
        if (fileEc || size == 0) continue;
        if (!std::ifstream(entry.path(), std::ios::binary)) continue;
        files.push_back(entry.path());
    }
    if (ec) throw ArchiveError("Directorul " + text(dataFolder) + " nu poate fi citit.");
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const int c = qPath(a.filename()).compare(qPath(b.filename()), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.filename().native() < b.filename().native();
    });
    return files;
}

int writeArchive(const fs::path& dataFolder, const fs::path& archive,
                 const ArchiveProgress& progress, unsigned threads) {
    std::error_code ec;
    if (!fs::is_directory(dataFolder, ec))
        throw ArchiveError("Directorul " + text(dataFolder) + " nu exista.");
    const FolderHold hold(dataFolder, false);
    const std::vector<fs::path> files = archiveEntries(dataFolder);
    const int count = static_cast<int>(files.size());
    if (progress) progress(0, count);
    if (count == 0) return 0;

    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, files.size());

    QSaveFile out(qPath(archive));
    if (!out.open(QIODevice::WriteOnly))
        throw ArchiveError("Arhiva " + text(archive) + " nu poate fi scrisa.");
    std::string header;
    putInt32(header, count);
    writeAll(out, archive, header);

    Compressor compressor(files, threads);
    for (int i = 0; i < count; ++i) {
        if (progress) progress(i, count);
        const Compressed c = compressor.take(static_cast<size_t>(i));
        const std::string name = *entryName(files[static_cast<size_t>(i)]);
        header.clear();
        putInt32(header, static_cast<int32_t>(name.size()));
        header += name;
        putInt32(header, c.size);
        writeAll(out, archive, header);
        writeAll(out, archive, c.stream);
    }
    if (!out.commit()) throw ArchiveError("Arhiva " + text(archive) + " nu poate fi scrisa.");
    return count;
}

namespace {

// Unpacks as unpackArchive() does; `check` sees each entry's relative path before it is written
// and throws to refuse it.
std::vector<fs::path> unpack(const fs::path& archive, const fs::path& target,
                             const ArchiveProgress& progress,
                             const std::function<void(const fs::path&)>& check) {
    ArchiveReader reader(archive);
    std::error_code ec;
    if (!fs::is_directory(target, ec))
        throw ArchiveError("Directorul " + text(target) + " nu exista.");

    const int32_t count = reader.readInt32();
    if (count < 0)
        reader.damaged("numarul de fisiere (" + std::to_string(count) + ") nu este valid");
    if (progress) progress(0, count);

    std::vector<fs::path> names;
    for (int32_t i = 1; i <= count; ++i) {
        if (progress) progress(i, count);
        const int32_t length = reader.readInt32();
        if (length <= 0 || length > kMaxNameLength)
            reader.damaged("lungimea numelui fisierului " + std::to_string(i) + " (" +
                           std::to_string(length) + ") nu este valida");
        const fs::path rel = entryPath(reader, reader.readBytes(static_cast<size_t>(length)));
        if (check) check(rel);
        const int32_t size = reader.readInt32();
        if (size < 0)
            reader.damaged("dimensiunea fisierului " + rel.string() + " (" + std::to_string(size) +
                           ") nu este valida");

        const fs::path dest = destination(reader, target, rel);
        if (fs::is_directory(fs::symlink_status(dest, ec)))
            throw ArchiveError("Fisierul " + text(dest) + " nu poate fi scris.");
        fs::remove(dest, ec);
        std::ofstream out(dest, std::ios::binary | std::ios::trunc);
        if (!out) throw ArchiveError("Fisierul " + text(dest) + " nu poate fi scris.");
        try {
            reader.inflateInto(out, size, rel.string(), dest);
            out.close();
            if (!out) throw ArchiveError("Fisierul " + text(dest) + " nu poate fi scris.");
        } catch (...) {
            out.close();
            fs::remove(dest, ec);
            throw;
        }
        names.push_back(rel);
    }
    if (!reader.atEnd()) reader.damaged("contine date dupa ultimul fisier");
    return names;
}

}  // namespace

std::vector<fs::path> unpackArchive(const fs::path& archive, const fs::path& target,
                                    const ArchiveProgress& progress) {
    return unpack(archive, target, progress, {});
}

void restoreDataFolder(const fs::path& archive, const fs::path& dataFolder,
                       const ArchiveProgress& progress) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // Inside the data folder, so that the files move into place by renaming on one file system;
    // a sub-folder, so that it is neither saved nor replaced.
    QTemporaryDir work(qPath(dataFolder / ".restaurare-XXXXXX"));
    if (!work.isValid())
        throw ArchiveError("Directorul " + text(dataFolder) + " nu poate fi scris.");
    const fs::path root = QFile::encodeName(work.path()).toStdString();
    const fs::path unpacked = root / "Data";
    if (!fs::create_directory(unpacked, ec))
        throw ArchiveError("Directorul " + text(dataFolder) + " nu poate fi scris.");

    unpack(archive, root, progress, [&](const fs::path& rel) {
        const fs::path folder = rel.parent_path();
        if (folder.empty() || folder.has_parent_path() ||
            qPath(folder).compare("Data", Qt::CaseInsensitive) != 0)
            throw ArchiveError("Arhiva " + text(archive) +
                               " nu este o salvare a bazei de date: contine " + rel.string() + ".");
    });
    FolderHold hold(dataFolder, true);
    hold.changed(replaceFiles(dataFolder, unpacked, root / "inlocuite"));
}

bool copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec) || !fs::is_directory(to, ec)) return false;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    if (ec) return false;
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const fs::path dest = to / file.filename();
        const auto existing = fs::symlink_status(dest, ec);
        if (fs::is_directory(existing)) return false;
        if (fs::exists(existing) && !fs::remove(dest, ec)) return false;
        if (!fs::copy_file(file, dest, ec)) return false;
    }
    return true;
}

}  // namespace zavira::admin
