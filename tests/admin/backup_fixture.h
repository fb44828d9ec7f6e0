#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zavira::test {

// A folder's content: file name -> bytes; each sub-folder as "name/" -> "". The tables' lock file
// (the engine's state, which saving and restoring take) is left out.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot snapshot(const std::filesystem::path& folder);

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// Deterministic bytes of a given size: table-like text with random stretches.
std::string sampleContent(unsigned seed, size_t size);

// Fills a data folder with `count` non-empty files (a few larger than the archive's buffers, one
// name in code page 1250 beyond ASCII), an empty "Sate.lst", a hidden file and a sub-folder
// holding a file. Returns the names of the files a backup must hold.
std::vector<std::string> fillDataFolder(const std::filesystem::path& folder, int count);

// An archive in the documented layout built here, independently of the writer under test:
// entries are (name in code page 1250, content), each compressed at level 9.
struct BuiltArchive {
    std::string bytes;
    std::vector<size_t> sizeOffsets;    // where each entry's size field starts
    std::vector<size_t> streamOffsets;  // where each entry's zlib stream starts
    std::vector<size_t> streamEnds;     // just after each entry's zlib stream
};
BuiltArchive buildArchive(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace zavira::test
