#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zavira::dbf {

// The rollback journal of a folder: before-images of the bytes a transaction is about to
// overwrite, and the size each file had, so that an interrupted transaction can be undone.
//
// File layout (little endian):
//   header, 32 bytes: "ZVJRNL01", nonce (u64), 16 zero bytes
//   entries, one after the other:
//     u32 0x45544E45 ("ENTE"), u16 name length, name bytes (file name in the folder),
//     u64 file size at the start of the transaction, u64 offset, u32 length, the bytes,
//     u64 checksum of the nonce and of everything in the entry before the checksum
// A journal is "hot" while its header carries the magic; committing overwrites the magic.
// Entries are read up to the first that is incomplete or fails its checksum: the data files
// are written only after the entries covering them were flushed to disk, so anything beyond
// that point never reached a data file.
class Journal {
public:
    // The journal of a folder, beside its tables.
    static constexpr const char* kFileName = "zavira.jnl";

    explicit Journal(std::filesystem::path file);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::filesystem::path& file() const { return file_; }
    bool started() const { return started_; }

    void add(const std::string& name, uint64_t originalSize, uint64_t offset, std::string_view bytes);
    // Makes the entries written so far durable; the data files may be written after it.
    void sync();
    // The commit point: the journal stops being hot.
    void finish();

    // Undoes a hot journal in `folder`, if there is one: restores every before-image, cuts each
    // file back to its original size, flushes them and clears the journal. Returns the names of
    // the files it restored.
    static std::vector<std::string> recover(const std::filesystem::path& folder,
                                            const std::filesystem::path& journalFile);
    static bool isHot(const std::filesystem::path& journalFile);

private:
    void start();

    std::filesystem::path file_;
    int fd_ = -1;
    bool started_ = false;
    bool created_ = false;
    uint64_t nonce_ = 0;
    uint64_t end_ = 0;
    std::string buffer_;
};

}  // namespace zavira::dbf
