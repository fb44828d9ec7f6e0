/*
 * Checks how startup chooses between a network data folder named by the kServer setting and the
 * local data folder. A complete, reachable server folder becomes the data folder and is left as it
 * was, with no tables created locally. An incomplete or unreachable folder shows a single error
 * box, and the start goes on locally. A blank server, a server that names the local data folder,
 * or a start with allowNetwork false all run in local mode without any message.
 */
#include "startup_support.h"

#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <gtest/gtest.h>

using namespace zavira;
using test::ProgramHome;
namespace fs = std::filesystem;

namespace {

// The data folder of another computer: a complete database made by a first start there, with a
// taxpayer, an orphan receipt, a deleted debt line and a locality list of its own.
struct ServerFolder {
    // The start on this home builds the complete database that the tests then treat as the other
    // computer's folder.
    ProgramHome server;
    fs::path folder;

    // Each change here is something a local start would act on: a Chitante row that no Gospodar
    // row matches, a Datorii record left deleted and not compacted, and a Sate.lst whose contents
    // differ from the locality in Gospodar.
    ServerFolder() {
        auto db = server.start().database;
        db->exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (1, 'VALEA', '1')");
        db->exec("INSERT INTO Chitante (IDCHIT, SATUL, ROL) VALUES (1, 'PADURE', '7')");
        db->exec("INSERT INTO Datorii (IDDAT) VALUES (40)");
        db->exec("INSERT INTO Datorii (IDDAT) VALUES (41)");
        db->exec("DELETE FROM Datorii WHERE IDDAT = 41");
        folder = server.data();
        test::writeBytes(folder / "Sate.lst", "VECHI\r\n");
    }
};

TEST(NetworkMode, ACompleteNetworkFolderBecomesTheDataFolderAndIsLeftAlone) {
    ServerFolder server;
    // File names in other case count as well.
    fs::rename(server.folder / "Gospodar.dbf", server.folder / "gospodar.DBF");
    const std::string settingsBefore = test::fileBytes(server.folder / "Zavira.set");
    ProgramHome home;
    // The trailing slash on the configured path must not stop the folder from matching
    // result.dataFolder and result.networkFolder.
    home.config.setValue(desktop::ConfigStore::kServer, test::qpath(server.folder) + "/");

    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    EXPECT_TRUE(home.prompter.messages().isEmpty()) << home.prompter.log().join('\n').toStdString();
    EXPECT_TRUE(result.networkMode);
    EXPECT_EQ(result.dataFolder, test::qpath(server.folder));
    EXPECT_EQ(result.networkFolder, test::qpath(server.folder));
    // The localities come from the server's Gospodar rows, not from its Sate.lst, which still
    // holds VECHI.
    EXPECT_EQ(result.localities, QStringList({"VALEA"}));
    EXPECT_TRUE(result.createdFiles.isEmpty());
    EXPECT_TRUE(result.seededCounters.empty());

    // Nothing created, compacted, cleaned, seeded or rewritten there.
    const QJsonObject tables = test::readDbfFolder(server.folder);
    EXPECT_EQ(tables["Chitante.dbf"].toObject()["records"].toArray().size(), 1);
    EXPECT_EQ(tables["Datorii.dbf"].toObject()["deleted"].toInt(), 1);
    EXPECT_EQ(test::fileBytes(server.folder / "Sate.lst"), "VECHI\r\n");
    EXPECT_EQ(test::fileBytes(server.folder / "Zavira.set"), settingsBefore);
    // The local data folder exists, empty of tables.
    EXPECT_TRUE(fs::is_directory(home.data()));
    EXPECT_TRUE(test::readDbfFolder(home.data()).isEmpty());
}

struct UnusableCase {
    const char* name;
    const char* missingFile;  // removed from a complete folder; nullptr: the folder itself
};

class UnusableNetworkFolder : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableNetworkFolder, ShowsTheErrorBoxThenWorksLocally) {
    const UnusableCase c = GetParam();
    ServerFolder server;
    fs::path configured = server.folder;
    // Either one required table is removed from an otherwise complete folder, or the setting names
    // a folder that does not exist.
    if (c.missingFile)
        fs::remove(server.folder / c.missingFile);
    else
        configured = server.server.dir.path() / "nu-exista";
    ProgramHome home;
    home.config.setValue(desktop::ConfigStore::kServer, test::qpath(configured));

    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped()) << result.failure.toStdString();
    ASSERT_EQ(home.prompter.messages().size(), 1) << home.prompter.log().join('\n').toStdString();
    const auto& box = home.prompter.messages().front();
    EXPECT_EQ(box.title, "Conectare server");
    // The box text joins its three lines with carriage returns.
    EXPECT_EQ(box.text, "Baza de date " + test::qpath(configured) +
                            "\rNU este accesibila sau este incompleta!"
                            "\rVerificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(box.kind, app::MessageKind::Error);
    EXPECT_EQ(box.buttons, app::ButtonOk);

    EXPECT_FALSE(result.networkMode);
    EXPECT_EQ(result.dataFolder, test::qpath(home.data()));
    EXPECT_TRUE(fs::exists(home.data() / "Gospodar.dbf"));
    // After the box, the tables are created locally and counters seeded.
    EXPECT_FALSE(result.seededCounters.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableNetworkFolder,
                         ::testing::Values(UnusableCase{"LacksPag4", "Pag4.dbf"},
                                           UnusableCase{"LacksSoldCalc", "SoldCalc.dbf"},
                                           UnusableCase{"Unreachable", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkMode, NoServerMeansLocalModeWithoutAMessage) {
    // An empty value and a value of spaces alone are both treated as no server.
    for (const QString& server : {QString(), QString("   ")}) {
        ProgramHome home;
        home.config.setValue(desktop::ConfigStore::kServer, server);
        const data::StartupResult result = home.start();
        ASSERT_FALSE(result.stopped());
        EXPECT_TRUE(home.prompter.messages().isEmpty());
        EXPECT_FALSE(result.networkMode);
        EXPECT_TRUE(fs::exists(home.data() / "Datorii.dbf"));
    }
}

TEST(NetworkMode, TheLocalDataFolderNamedAsServerIsLocalMode) {
    ProgramHome home;
    ASSERT_FALSE(home.start().stopped());
    // After a first local start, naming the local data folder itself as the server still gives
    // local mode, and counters are still seeded.
    home.config.setValue(desktop::ConfigStore::kServer, test::qpath(home.data()));
    const data::StartupResult result = home.start();
    ASSERT_FALSE(result.stopped());
    EXPECT_FALSE(result.networkMode);
    EXPECT_FALSE(result.seededCounters.empty());
}

TEST(NetworkMode, ZaviraCliInitIgnoresTheServer) {
    ServerFolder server;
    ProgramHome home;
    home.config.setValue(desktop::ConfigStore::kServer, test::qpath(server.folder));
    // With allowNetwork false, the configured server is neither used nor reported.
    const data::StartupResult result = home.start(/*allowNetwork=*/false);
    ASSERT_FALSE(result.stopped());
    EXPECT_FALSE(result.networkMode);
    EXPECT_TRUE(home.prompter.messages().isEmpty());
    EXPECT_EQ(result.dataFolder, test::qpath(home.data()));
}

}  // namespace
