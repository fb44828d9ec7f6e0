/*
 * Helpers for the backup tests: they fill a data folder with deterministic content, read and write
 * whole files in binary mode, and capture a folder's top level as a map that tests compare for
 * equality. buildArchive assembles an archive byte by byte with zlib and records where each size
 * field and compressed stream lies. fillDataFolder and snapshot both go through writeFile and
 * readFile, so any I/O failure surfaces as a runtime_error naming the path.
 */
#include "admin/backup_fixture.h"

#include "platform/dbf/lock.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zavira::test {

FolderSnapshot snapshot(const fs::path& folder) {
    FolderSnapshot result;
    // directory_iterator does not recurse, so a sub-folder is recorded only by its name with an
    // empty value, and files inside it never reach the snapshot. The iterator throws if the folder
    // does not exist.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == dbf::FolderLock::kFileName) continue;
        if (entry.is_directory())
            result[name + "/"] = "";
        else if (entry.is_regular_file())
            result[name] = readFile(entry.path());
    }
    return result;
}

std::string readFile(const fs::path& file) {
    // Binary mode keeps the "\r\n" rows and random bytes unchanged on platforms that translate
    // line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked only after the write, so a file that could not be opened and a
    // failed write both throw the same message.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string sampleContent(unsigned seed, size_t size) {
    // A fixed-seed mt19937 produces the same sequence everywhere, so equal seeds give equal
    // content.
    std::mt19937 rng(seed);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        // About one pass in four appends up to 64 random bytes; otherwise it appends a text row
        // with two random numbers. Both branches stop exactly at size: the byte loop checks
        // s.size(), and the row is cut by substr(0, size - s.size()). For example, size 1 yields a
        // single character.
        if (rng() % 4 == 0) {
            for (int i = 0; i < 64 && s.size() < size; ++i)
                s.push_back(static_cast<char>(rng() & 0xFF));
        } else {
            std::string row = " POPESCU ION         SAT " + std::to_string(rng() % 1000) + "  " +
                              std::to_string(rng() % 100000) + "\r\n";
            s += row.substr(0, size - s.size());
        }
    }
    return s;
}

std::vector<std::string> fillDataFolder(const fs::path& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Names: i=0 takes the CP1250 name; otherwise "Tabel", lower-cased when i%5==4, then the
        // index, then ".mdx" for multiples of 3 and ".dbf" otherwise. With count 5 this gives
        // Tabel1.dbf, Tabel2.dbf, Tabel3.mdx and tabel4.dbf.
        std::string name = i == 0 ? "\xC5\x9E"
                                    "coala.dbf"  // "Scoala" with S-cedilla, in CP1250
                                  : (i % 5 == 4 ? "tabel" : "Tabel") + std::to_string(i) +
                                        (i % 3 ? ".dbf" : ".mdx");
        // Most files small, a few beyond the archive's 256 KiB buffers.
        const size_t size = i % 8 == 7 ? 300000 + 1000 * i : 1 + 997 * i;
        // Sizes for two cases: i=2 gives 1 + 1994 = 1995 bytes, and i=7 gives 300000 + 7000 =
        // 307000. With count 5 every file stays below 4000 bytes. Seed i+1 makes each file's
        // content different but repeatable.
        writeFile(folder / name, sampleContent(static_cast<unsigned>(i + 1), size));
        names.push_back(name);
    }
    // These extra entries stay out of the returned names: an empty file, a dot-named file and a
    // file inside a sub-folder.
    writeFile(folder / "Sate.lst", "");
    writeFile(folder / ".ascuns", "hidden");
    fs::create_directories(folder / "Modele");
    writeFile(folder / "Modele" / "Instiintare.rtf", "{\\rtf1}");
    return names;
}

BuiltArchive buildArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    BuiltArchive a;
    // Appends a 32-bit value least significant byte first; 5 becomes the bytes 05 00 00 00.
    auto put = [&](int32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            a.bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
    };
    put(static_cast<int32_t>(entries.size()));
    for (const auto& [name, content] : entries) {
        put(static_cast<int32_t>(name.size()));
        a.bytes += name;
        // Recorded before put, so it points at the first of the four size bytes.
        a.sizeOffsets.push_back(a.bytes.size());
        put(static_cast<int32_t>(content.size()));
        uLongf length = compressBound(content.size());
        std::string stream(length, '\0');
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                      reinterpret_cast<const Bytef*>(content.data()), content.size(), 9) != Z_OK)
            throw std::runtime_error("compress2 failed");
        // streamOffsets and streamEnds bracket exactly the compressed bytes; no stream length is
        // written into the archive itself.
        a.streamOffsets.push_back(a.bytes.size());
        a.bytes += stream.substr(0, length);
        a.streamEnds.push_back(a.bytes.size());
    }
    return a;
}

}  // namespace zavira::test
