#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zavira::admin {

// The backup archive (".zvr"). All integers are 32-bit little-endian, signed:
//
//   N                                   number of entries
//   N times:
//     L                                 length of the entry's name
//     name                              L bytes in code page 1250, no terminator: "Data\" + file
//     name S                                 size of the file before compression zlib stream the
//     file's content, one RFC 1950 stream at level 9; it ends
//                                       where the stream ends (there is no compressed length)
//
// The agricultural register's save files (".ra", ".rg1") have the same layout.

// An archive that cannot be written or read, or that is damaged: the message (Romanian, UTF-8)
// names the file and what is wrong.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Progress of writing or reading: called with (0, N) when the number of entries is known, then
// with the entry's position before each entry (from 0 when writing, from 1 when reading).
using ArchiveProgress = std::function<void(int position, int count)>;

// The files of a data folder that a backup saves, in archive order: every regular file directly
// in the folder that is not hidden (name beginning with '.'), can be opened, is not empty and has
// a name that code page 1250 can hold. Sub-folders are not saved. Ordered by name, ignoring case.
std::vector<std::filesystem::path> archiveEntries(const std::filesystem::path& dataFolder);

// Writes the backup archive of dataFolder to archive and returns the number of entries. The files
// are compressed on `threads` threads (0: one per core); the bytes are the same for any number.
// The archive appears only when it is complete (a failed write leaves an existing file as it was);
// with no file to save nothing is written. Throws ArchiveError.
int writeArchive(const std::filesystem::path& dataFolder, const std::filesystem::path& archive,
                 const ArchiveProgress& progress = {}, unsigned threads = 0);

// Reads the archive and writes each entry, inflated, to target / entry name; a sub-folder named in
// an entry must exist in target (found without regard to case). Returns the entries' relative
// paths in archive order. Names that would leave target are refused. A damaged or truncated
// archive throws ArchiveError; the entries written before the damage stay (the caller deletes
// its working folder), the one being written is removed.
std::vector<std::filesystem::path> unpackArchive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& target,
                                                 const ArchiveProgress& progress = {});

// Replaces the files of dataFolder (sub-folders stay) with those of a backup archive. The whole
// archive is first unpacked into a private folder inside dataFolder; the current files are
// replaced only when it was read completely and correctly, so a damaged archive leaves them
// untouched. Every entry must be "Data\<file>". Creates dataFolder when missing. Throws
// ArchiveError.
void restoreDataFolder(const std::filesystem::path& archive,
                       const std::filesystem::path& dataFolder,
                       const ArchiveProgress& progress = {});

// Copies every file (not the sub-folders) of `from` into `to`, replacing files of the same name.
// False when either folder does not exist, or when a target file cannot be replaced or a file
// cannot be copied (copying stops at that file); true otherwise, also for an empty folder.
bool copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zavira::admin
