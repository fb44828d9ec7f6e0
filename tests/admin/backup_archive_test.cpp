/*
 * Tests the backup archive code, namely writeArchive, unpackArchive and restoreDataFolder, against
 * data folders filled by fillDataFolder, and also tests copyFolder. Each test gets its own
 * temporary home, and the Data folder inside it is created by the test. snapshot maps names to
 * contents, so whole folders compare in one expectation. An independent Python reader checks the
 * byte layout, a forked child holds the folder lock to test waiting, and a parameterised suite
 * damages a built archive at the offsets buildArchive reports, checking both the message and that
 * the folder is left untouched.
 */
#include "admin/backup_archive.h"
#include "admin/backup_fixture.h"
#include "platform/dbf/journal.h"
#include "platform/dbf/lock.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace zavira;
using namespace zavira::test;
using ::testing::ElementsAre;

namespace {

// Reads an archive with Python's zlib module, parsing the documented layout on its own: writes
// each entry's content under outDir, checks that each stream is exactly what level 9 gives and
// that nothing follows the last entry, and prints the names in archive order.
const char kPythonReader[] = R"(
import os, struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos = 4
(n,) = struct.unpack_from("<i", data, 0)
for _ in range(n):
    (l,) = struct.unpack_from("<i", data, pos); pos += 4
    name = data[pos:pos + l].decode("cp1250"); pos += l
    (s,) = struct.unpack_from("<i", data, pos); pos += 4
    d = zlib.decompressobj()
    content = d.decompress(data[pos:])
    assert d.eof, name
    used = len(data) - pos - len(d.unused_data)
    assert data[pos:pos + used] == zlib.compress(content, 9), name
    pos += used
    assert len(content) == s, name
    folder, sep, file = name.partition("\\")
    assert folder == "Data" and sep, name
    open(os.path.join(sys.argv[2], file), "wb").write(content)
    print(name)
assert pos == len(data)
)";

// Passes the whole script through python's -c option, with each argument shell-quoted so that
// spaces and quotes in paths survive, and returns what the script printed: one archive name per
// line.
std::string readWithPython(const fs::path& archive, const fs::path& outDir) {
    fs::create_directories(outDir);
    return runCommand(python() + " -c " + shellQuote(kPythonReader) + " " +
                      shellQuote(archive.string()) + " " + shellQuote(outDir.string()));
}

// Each test gets a fresh TempDir. data is only a path here; fillDataFolder or the test itself
// creates the folder.
class BackupArchive : public ::testing::Test {
protected:
    TempDir home;
    fs::path data = home / "Data";
};

TEST_F(BackupArchive, TwentyFiveFilesRoundTripByteForByte) {
    const auto names = fillDataFolder(data, 25);
    ASSERT_EQ(mkfifo((data / "pipe").c_str(), 0600), 0);  // never opened: it would block
    const FolderSnapshot before = snapshot(data);
    const fs::path archive = home / "copie.zvr";

    std::vector<std::pair<int, int>> progress;
    // writeArchive returns the number of files it stored, and calls the callback with (position,
    // total).
    EXPECT_EQ(
        admin::writeArchive(data, archive, [&](int p, int n) { progress.emplace_back(p, n); }), 25);
    // The first four bytes are the file count, 25 as a little-endian 32-bit integer, just as the
    // Python reader reads it at offset 0.
    EXPECT_EQ(readFile(archive).substr(0, 4), std::string("\x19\0\0\0", 4));
    // There is one call more than there are files.
    ASSERT_EQ(progress.size(), 26u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 25));
    EXPECT_EQ(progress.back(), std::make_pair(24, 25));

    // Change the folder, then restore: the 25 files come back, the rest of the files go.
    writeFile(data / "Tabel1.dbf", "changed");
    fs::remove(data / "Tabel2.dbf");
    writeFile(data / "Nou.dbf", "added after the backup");
    fs::remove(data / "pipe");
    admin::restoreDataFolder(archive, data);

    // The expected folder is built from the names that were stored, with their contents from
    // before the changes: Tabel1 loses its change, Tabel2 comes back, and Nou.dbf goes.
    FolderSnapshot expected;
    for (const auto& name : names)
        expected[name] = before.at(name);
    expected["Modele/"] = "";  // sub-folders stay
    EXPECT_EQ(snapshot(data), expected);
    // Files inside the kept sub-folder also survive the restore.
    EXPECT_EQ(readFile(data / "Modele" / "Instiintare.rtf"), "{\\rtf1}");
}

TEST_F(BackupArchive, IndependentReaderFindsTheDocumentedLayout) {
    const auto names = fillDataFolder(data, 25);
    const fs::path archive = home / "copie.zvr";
    ASSERT_EQ(admin::writeArchive(data, archive), 25);

    // The script asserts on each stream and on the end of the data; what it printed is compared
    // below.
    const std::string listed = readWithPython(archive, home / "py");
    // Ordered by name without regard to case ("Tabel13", "tabel14", "Tabel15"), the S-cedilla
    // after the ASCII letters; no empty, hidden or sub-folder file.
    std::vector<std::string> rest(names.begin() + 1, names.end());
    auto lower = [](std::string s) {
        for (auto& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::sort(rest.begin(), rest.end(),
              [&](const auto& a, const auto& b) { return lower(a) < lower(b); });
    std::string expected;
    for (const auto& n : rest)
        expected += "Data\\" + n + "\n";
    expected += "Data\\" + names[0] + "\n";
    EXPECT_EQ(listed, expected);

    // The writer leaves out the empty Sate.lst, the hidden .ascuns and the Modele sub-folder;
    // every other file must match byte for byte.
    FolderSnapshot original = snapshot(data);
    original.erase("Sate.lst");
    original.erase(".ascuns");
    original.erase("Modele/");
    EXPECT_EQ(snapshot(home / "py"), original);
}

// Thread counts of 1, 2 and 4 must give identical bytes, so neither file order nor compression may
// depend on how the work is split.
TEST_F(BackupArchive, ParallelWriterGivesTheSequentialBytes) {
    fillDataFolder(data, 25);
    ASSERT_EQ(admin::writeArchive(data, home / "one.zvr", {}, 1), 25);
    ASSERT_EQ(admin::writeArchive(data, home / "two.zvr", {}, 2), 25);
    ASSERT_EQ(admin::writeArchive(data, home / "four.zvr", {}, 4), 25);
    const std::string sequential = readFile(home / "one.zvr");
    EXPECT_EQ(readFile(home / "two.zvr"), sequential);
    EXPECT_EQ(readFile(home / "four.zvr"), sequential);
}

// A folder holding nothing but empty files stores nothing: the count is 0 and no archive file
// appears.
TEST_F(BackupArchive, OnlyEmptyFilesWriteNoArchive) {
    fs::create_directories(data);
    writeFile(data / "Sate.lst", "");
    EXPECT_EQ(admin::writeArchive(data, home / "copie.zvr"), 0);
    EXPECT_FALSE(fs::exists(home / "copie.zvr"));
}

// data was never created in this test.
TEST_F(BackupArchive, MissingDataFolderIsAnError) {
    EXPECT_THROW(admin::writeArchive(data, home / "copie.zvr"), admin::ArchiveError);
}

// The archive's parent folder is missing, and the writer must neither create it nor succeed.
TEST_F(BackupArchive, UnwritableArchiveKeepsTheOldOne) {
    fillDataFolder(data, 3);
    EXPECT_THROW(admin::writeArchive(data, home / "nu-exista" / "copie.zvr"), admin::ArchiveError);
    EXPECT_FALSE(fs::exists(home / "nu-exista"));
}

// The tables' lock file stays the folder's own: it is not saved nor replaced, and the restore
// raises the change counter of every file it replaced, so that open connections re-read them.
TEST_F(BackupArchive, LockFileIsKeptAndCountersRiseOnRestore) {
    fillDataFolder(data, 3);
    const auto lock = dbf::FolderLock::forFolder(data);
    lock->lockExclusive();
    // Bumping Tabel1 before the backup makes its counter at least 1, so a value above 1 after the
    // restore shows that the restore bumped it again.
    lock->bump({"Tabel1.dbf"});
    lock->unlockExclusive();
    // The journal of the tables is the engine's state, not data: never archived, and the one in
    // the folder goes away with the old tables.
    std::ofstream(data / dbf::Journal::kFileName) << "ZVJRNL01 left by a stopped writer";
    const fs::path archive = home / "copie.zvr";
    // Three files are stored, so neither the lock file nor the journal is counted.
    ASSERT_EQ(admin::writeArchive(data, archive), 3);
    fs::create_directories(home / "RA" / "Data");
    // Unpacking into a separate target lists only the three tables, with the Data prefix and
    // forward slashes.
    EXPECT_THAT(admin::unpackArchive(archive, home / "RA"),
                ElementsAre(fs::path("Data/Tabel1.dbf"), fs::path("Data/Tabel2.dbf"),
                            fs::path("Data/\xC5\x9E"
                                     "coala.dbf")));

    admin::restoreDataFolder(archive, data);
    lock->lockShared();
    auto counters = lock->counters();
    lock->unlockShared();
    // Counters are keyed by the upper-case file name.
    EXPECT_GT(counters["TABEL1.DBF"], 1u);
    EXPECT_GT(counters["TABEL2.DBF"], 0u);
    EXPECT_GT(counters["SATE.LST"], 0u);  // removed by the restore
    EXPECT_FALSE(fs::exists(data / dbf::Journal::kFileName));
}

// A writer of another process (a workstation) holds the folder: saving and restoring wait for
// it, and give up with a message when it holds too long, changing nothing.
TEST_F(BackupArchive, WaitsForAWriterOfAnotherProcess) {
    fillDataFolder(data, 3);
    const fs::path archive = home / "copie.zvr";
    ASSERT_EQ(admin::writeArchive(data, archive), 3);
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    // ready tells the test that the child holds the lock. Nothing is ever written to release: the
    // child's read returns once the test closes its write end.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the lock through its own FolderLock and holds it until released, then leaves
    // through _exit so that none of the parent's cleanup runs in it.
    if (child == 0) {
        close(ready[0]);
        close(release[1]);
        const auto lock = dbf::FolderLock::forFolder(data);
        lock->lockExclusive();
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);  // until the test closes its end
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char c = 0;
    // Waits until the lock is held before trying the operations.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // A short lock timeout keeps each refused operation to about 100 ms.
    setenv("ZAVIRA_LOCK_TIMEOUT_MS", "100", 1);
    const std::string busy = "Baza de date din " + data.string() +
                             " este folosita de alt calculator. Incercati din nou.";
    // Operation 0 saves and operation 1 restores; both must fail with the same busy message.
    for (int op = 0; op < 2; ++op) {
        try {
            if (op == 0)
                admin::writeArchive(data, home / "alta.zvr");
            else
                admin::restoreDataFolder(archive, data);
            ADD_FAILURE() << "no error from operation " << op;
        } catch (const admin::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), busy);
        }
    }
    // Closing the write end lets the child exit, which frees the lock.
    close(release[1]);
    waitpid(child, nullptr, 0);
    unsetenv("ZAVIRA_LOCK_TIMEOUT_MS");
    // The refused save left no archive behind, and the refused restore changed no file.
    EXPECT_FALSE(fs::exists(home / "alta.zvr"));
    EXPECT_EQ(snapshot(data), before);

    // With the lock free, the same restore succeeds and removes the file that was added after the
    // backup.
    admin::restoreDataFolder(archive, data);  // free again
    EXPECT_FALSE(fs::exists(data / "Nou.dbf"));
}

// Archives whose entries do not name the data-folder file they should: a save of the
// agricultural register ("<table>.dbf") or a name with another case unpacks; a sub-folder that
// the target lacks does not.
TEST_F(BackupArchive, UnpackWritesEntriesUnderTheTarget) {
    // The target's Data folder exists, so DATA\Cap1.dbf lands in it despite the different case,
    // while the returned name keeps the archive's spelling, with a forward slash.
    const fs::path target = home / "RA";
    fs::create_directories(target / "Data");
    // Entries without a folder go straight under the target, and the empty Gol.dbf is still
    // written.
    writeFile(
        home / "save.rg1",
        buildArchive({{"Identificare.dbf", "id"}, {"DATA\\Cap1.dbf", "cap1"}, {"Gol.dbf", ""}})
            .bytes);
    std::vector<std::pair<int, int>> progress;
    const auto names = admin::unpackArchive(home / "save.rg1", target,
                                            [&](int p, int n) { progress.emplace_back(p, n); });
    EXPECT_THAT(names, ElementsAre(fs::path("Identificare.dbf"), fs::path("DATA/Cap1.dbf"),
                                   fs::path("Gol.dbf")));
    // Three entries give four reports, counting from 0 to 3.
    EXPECT_THAT(progress, ElementsAre(std::make_pair(0, 3), std::make_pair(1, 3),
                                      std::make_pair(2, 3), std::make_pair(3, 3)));
    EXPECT_EQ(snapshot(target),
              (FolderSnapshot{{"Identificare.dbf", "id"}, {"Gol.dbf", ""}, {"Data/", ""}}));
    EXPECT_EQ(snapshot(target / "Data"), (FolderSnapshot{{"Cap1.dbf", "cap1"}}));

    // A folder that the target lacks makes unpacking fail, with a message that names both the
    // folder and the file.
    writeFile(home / "sub.rg1", buildArchive({{"Alt\\Cap1.dbf", "x"}}).bytes);
    try {
        admin::unpackArchive(home / "sub.rg1", target);
        FAIL() << "no error";
    } catch (const admin::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Arhiva " + (home / "sub.rg1").string() +
                      ": directorul Alt al fisierului Alt/Cap1.dbf nu exista in " +
                      target.string() + ".");
    }
}

// A damaged archive: the restore reports it and leaves the data folder exactly as it was.
struct Damage {
    // name becomes the test-name suffix through the instantiation's name generator.
    const char* name;
    // Turns a good archive (with its offsets) into the damaged one.
    std::function<std::string(const BuiltArchive&)> damage;
    // The message after "Arhiva <path> ".
    std::string message;
};

// The first file's size of 40000 bytes appears in the size messages below.
const std::string kFirst = sampleContent(11, 40000);
const std::string kSecond = sampleContent(12, 3000);

// The damage functions cut or patch this archive at the sizeOffsets, streamOffsets and streamEnds
// that buildArchive reports for each entry.
BuiltArchive goodArchive() {
    return buildArchive({{"Data\\Gospodar.dbf", kFirst}, {"Data\\Datorii.dbf", kSecond}});
}

// Overwrites the four bytes starting at at with v in little-endian order; for example, -1 gives
// four 0xFF bytes.
std::string withInt32(std::string bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

class DamagedArchive : public BackupArchive, public ::testing::WithParamInterface<Damage> {};

// Each damaged archive is restored over a four-file folder. The message must match exactly, and
// the snapshot must be unchanged.
TEST_P(DamagedArchive, LeavesTheDataFolderUntouched) {
    fillDataFolder(data, 4);
    const FolderSnapshot before = snapshot(data);
    const fs::path archive = home / "stricata.zvr";
    writeFile(archive, GetParam().damage(goodArchive()));

    try {
        admin::restoreDataFolder(archive, data);
        FAIL() << "no error";
    } catch (const admin::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), "Arhiva " + archive.string() + " " + GetParam().message);
    }
    EXPECT_EQ(snapshot(data), before);
}

const std::string kStream =
    "este deteriorata: datele fisierului Data/Gospodar.dbf nu pot fi decomprimate.";

// Truncation anywhere gives the incomplete message, and so does a count too large for the data,
// while a negative count, a bad name length or a negative size is rejected as invalid.
// count_one_short leaves the second entry as trailing data. A wrong size names both numbers, or
// says the stream holds more. Names that climb out of the folder, are absolute or carry a drive
// are refused, and entries outside Data or inside a sub-folder mark the file as no data-folder
// backup.
INSTANTIATE_TEST_SUITE_P(
    Restore, DamagedArchive,
    ::testing::Values(
        Damage{"empty_file", [](const BuiltArchive&) { return std::string(); }, "este incompleta."},
        Damage{"cut_in_count", [](const BuiltArchive& a) { return a.bytes.substr(0, 2); },
               "este incompleta."},
        Damage{"cut_after_count", [](const BuiltArchive& a) { return a.bytes.substr(0, 10); },
               "este incompleta."},
        Damage{"cut_in_name",
               [](const BuiltArchive& a) { return a.bytes.substr(0, a.sizeOffsets[1] - 3); },
               "este incompleta."},
        Damage{"cut_in_stream",
               [](const BuiltArchive& a) { return a.bytes.substr(0, a.streamOffsets[1] + 100); },
               "este incompleta."},
        Damage{"last_byte_missing",
               [](const BuiltArchive& a) { return a.bytes.substr(0, a.bytes.size() - 1); },
               "este incompleta."},
        Damage{"flipped_byte_in_stream",
               [](const BuiltArchive& a) {
                   std::string b = a.bytes;
                   // A flipped bit inside the compressed data must make decompression fail.
                   b[a.streamOffsets[0] + 500] ^= 0x10;
                   return b;
               },
               kStream},
        Damage{"flipped_checksum",
               [](const BuiltArchive& a) {
                   std::string b = a.bytes;
                   b[a.streamEnds[0] - 1] ^= 0x01;  // last byte of the first stream's Adler-32
                   return b;
               },
               kStream},
        Damage{"lying_count",
               [](const BuiltArchive& a) { return withInt32(a.bytes, 0, 0x7FFFFFFF); },
               "este incompleta."},
        Damage{"negative_count", [](const BuiltArchive& a) { return withInt32(a.bytes, 0, -1); },
               "este deteriorata: numarul de fisiere (-1) nu este valid."},
        Damage{"count_one_short", [](const BuiltArchive& a) { return withInt32(a.bytes, 0, 1); },
               "este deteriorata: contine date dupa ultimul fisier."},
        Damage{"count_one_over", [](const BuiltArchive& a) { return withInt32(a.bytes, 0, 3); },
               "este incompleta."},
        Damage{"lying_name_length",
               [](const BuiltArchive& a) { return withInt32(a.bytes, 4, 0x7FFFFFFF); },
               "este deteriorata: lungimea numelui fisierului 1 (2147483647) nu este valida."},
        Damage{"name_length_zero", [](const BuiltArchive& a) { return withInt32(a.bytes, 4, 0); },
               "este deteriorata: lungimea numelui fisierului 1 (0) nu este valida."},
        Damage{
            "size_too_large",
            [](const BuiltArchive& a) { return withInt32(a.bytes, a.sizeOffsets[0], 0x7FFFFFFF); },
            "este deteriorata: fisierul Data/Gospodar.dbf are 40000 octeti in loc de 2147483647."},
        Damage{"size_too_small",
               [](const BuiltArchive& a) { return withInt32(a.bytes, a.sizeOffsets[0], 39999); },
               "este deteriorata: fisierul Data/Gospodar.dbf are mai mult de 39999 octeti."},
        Damage{"negative_size",
               [](const BuiltArchive& a) { return withInt32(a.bytes, a.sizeOffsets[0], -5); },
               "este deteriorata: dimensiunea fisierului Data/Gospodar.dbf (-5) nu este valida."},
        Damage{"trailing_bytes", [](const BuiltArchive& a) { return a.bytes + "x"; },
               "este deteriorata: contine date dupa ultimul fisier."},
        Damage{"name_leaves_the_folder",
               [](const BuiltArchive&) {
                   return buildArchive({{"Data\\..\\..\\Gospodar.dbf", "x"}}).bytes;
               },
               "contine un nume de fisier nepermis: Data\\..\\..\\Gospodar.dbf."},
        Damage{"absolute_name",
               [](const BuiltArchive&) {
                   return buildArchive({{"\\etc\\passwd", "x"}}).bytes;
               },
               "contine un nume de fisier nepermis: \\etc\\passwd."},
        Damage{"drive_name",
               [](const BuiltArchive&) {
                   return buildArchive({{"C:\\Gospodar.dbf", "x"}}).bytes;
               },
               "contine un nume de fisier nepermis: C:\\Gospodar.dbf."},
        Damage{"not_a_data_folder_backup",
               [](const BuiltArchive&) {
                   return buildArchive({{"Data\\A.dbf", "a"}, {"Identificare.dbf", "x"}}).bytes;
               },
               "nu este o salvare a bazei de date: contine Identificare.dbf."},
        Damage{"entry_in_a_sub_folder",
               [](const BuiltArchive&) {
                   return buildArchive({{"Data\\Modele\\A.rtf", "a"}}).bytes;
               },
               "nu este o salvare a bazei de date: contine Data/Modele/A.rtf."}),
    [](const auto& info) { return std::string(info.param.name); });

// Top-level files are copied over, empty ones included; target files that have no source stay, and
// the sub-folder is not copied.
TEST_F(BackupArchive, CopyFolderCopiesFilesNotSubFolders) {
    const fs::path from = home / "from";
    const fs::path to = home / "to";
    fs::create_directories(from / "Sub");
    fs::create_directories(to);
    writeFile(from / "A.dbf", "new a");
    writeFile(from / "B.dbf", "");
    writeFile(from / "Sub" / "C.dbf", "c");
    writeFile(to / "A.dbf", "old a");
    writeFile(to / "D.dbf", "d");

    EXPECT_TRUE(admin::copyFolder(from, to));
    EXPECT_EQ(snapshot(to), (FolderSnapshot{{"A.dbf", "new a"}, {"B.dbf", ""}, {"D.dbf", "d"}}));
}

TEST_F(BackupArchive, CopyFolderRefusals) {
    const fs::path from = home / "from";
    const fs::path to = home / "to";
    fs::create_directories(from);
    fs::create_directories(to);
    EXPECT_TRUE(admin::copyFolder(from, to)) << "an empty folder copies";
    // A missing source or target folder makes copyFolder return false.
    EXPECT_FALSE(admin::copyFolder(home / "none", to));
    EXPECT_FALSE(admin::copyFolder(from, home / "none"));

    // A target entry that cannot be replaced by a file stops the copy at that file.
    writeFile(from / "A.dbf", "a");
    writeFile(from / "B.dbf", "b");
    // A directory named A.dbf in the target cannot be replaced by a file, and the missing B.dbf
    // afterwards shows that the copy stops at the first failure.
    fs::create_directories(to / "A.dbf" / "inside");
    EXPECT_FALSE(admin::copyFolder(from, to));
    EXPECT_FALSE(fs::exists(to / "B.dbf"));
}

}  // namespace
