/*
 * Runs the backup and restore commands of runCli with --home pointing at a fresh folder whose Data
 * subfolder is the database, and checks exit code, standard output, standard error and the
 * resulting files. Successful runs print one Romanian success line. Refusals print their message
 * on standard error only, with exit 1 for data problems and exit 2 plus a usage line for a wrong
 * argument count.
 */
#include "cli/backup_command.h"
#include "platform/desktop/config_store.h"
#include "support/data_folder.h"
#include "admin/backup_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;
using namespace zavira;
using namespace zavira::test;

namespace {

class BackupCommands : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    // Prepends --home so every call runs against this fixture's folder, and captures both streams
    // separately so a test can check that nothing leaks to the wrong one.
    Result cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        const int code = cli::runCli(args, out, err);
        return {code, out.str(), err.str()};
    }

    TempDir home;
    fs::path data = home / "Data";
    std::string archive = (home / "copie.zvr").string();
};

TEST_F(BackupCommands, BackupThenRestore) {
    fillDataFolder(data, 6);
    FolderSnapshot saved = snapshot(data);
    // Sate.lst and .ascuns do not come back after a restore. Removing them here gives the snapshot
    // the data folder must match once restored.
    saved.erase("Sate.lst");
    saved.erase(".ascuns");

    const Result backup = cli({"backup", archive});
    EXPECT_EQ(backup.code, 0);
    EXPECT_EQ(backup.out, "Salvare incheiata cu succes !\n");
    EXPECT_EQ(backup.err, "");

    writeFile(data / "Tabel1.dbf", "changed");
    writeFile(data / "Nou.dbf", "new");
    // The restore must undo the changed Tabel1.dbf and also drop the added Nou.dbf, so the folder
    // ends up equal to the archive's contents rather than merged with them.
    const Result restore = cli({"restore", archive});
    EXPECT_EQ(restore.code, 0);
    EXPECT_EQ(restore.out, "Restaurare incheiata cu succes !\n");
    EXPECT_EQ(restore.err, "");
    EXPECT_EQ(snapshot(data), saved);
}

TEST_F(BackupCommands, RestoreOntoAHomeWithoutData) {
    fillDataFolder(home / "other" / "Data", 3);
    std::ostringstream out, err;
    // Backs up a different home's Data folder, then restores into this home, which has no Data
    // folder yet. The restore creates it with the 3 archived files.
    ASSERT_EQ(cli::runCli({"--home", (home / "other").string(), "backup", archive}, out, err), 0);
    EXPECT_EQ(cli({"restore", archive}).code, 0);
    EXPECT_EQ(snapshot(data).size(), 3u);
}

TEST_F(BackupCommands, Failures) {
    fs::create_directories(data);
    // Sate.lst alone does not count as something to back up, so the backup case below fails with
    // its "nothing to save" message.
    writeFile(data / "Sate.lst", "");
    const std::string damaged = (home / "stricata.zvr").string();
    // Builds a 19-byte archive that restore must reject as incomplete.
    writeFile(damaged, std::string("\x01\0\0\0\x0F\0\0\0Data\\Gospo", 19));
    const std::string missing = (home / "nu.zvr").string();

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"backup", archive}, 1, "Nu exista fisiere de salvat in " + data.string() + ".\n"},
        {{"restore", missing}, 1, "Salvarea " + missing + " nu exista !\n"},
        {{"restore", damaged}, 1, "zavira-cli restore: Arhiva " + damaged + " este incompleta.\n"},
        {{"backup"},
         2,
         "zavira-cli backup: expected one archive file\nusage: zavira-cli --home DIR backup "
         "FILE\n"},
        {{"restore", "a", "b"},
         2,
         "zavira-cli restore: expected one archive file\nusage: zavira-cli --home DIR restore "
         "FILE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // None of the failed commands may leave an archive behind or touch the data folder.
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_EQ(snapshot(data), (FolderSnapshot{{"Sate.lst", ""}}));
}

TEST_F(BackupCommands, RestoreRefusedInNetworkMode) {
    fillDataFolder(data, 3);
    ASSERT_EQ(cli({"backup", archive}).code, 0);
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    // The program folder's configuration names a complete database on another computer.
    test::TempDir server;
    test::createEmptyDataFolder(server.path());
    // Storing kServer in the program folder's configuration puts the home in network mode. The
    // server folder holds an empty but valid data folder for it to name.
    desktop::ConfigStore(QString::fromStdString(home.path().string()))
        .setValue(desktop::ConfigStore::kServer, QString::fromStdString(server.path().string()));
    const Result r = cli({"restore", archive});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Utilizati o baza de date din retea!\nNu puteti face restaurarea!\n");
    // The refused restore leaves the local data, including the added Nou.dbf, exactly as it was.
    EXPECT_EQ(snapshot(data), before);
}

}  // namespace
