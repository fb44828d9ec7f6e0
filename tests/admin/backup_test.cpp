#include "admin/backup.h"
#include "admin/backup_fixture.h"
#include "admin/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zavira;
using namespace zavira::test;

namespace {

class Backup : public ::testing::Test {
protected:
    void SetUp() override { fillDataFolder(data, 5); }

    // A chooser that answers `file` and counts its calls.
    admin::ArchiveChooser choose(std::optional<fs::path> file) {
        return [this, file] {
            ++chooserCalls;
            return file;
        };
    }
    QString shown(const fs::path& p) const { return QString::fromStdString(p.string()); }

    TempDir home;
    fs::path data = home / "Data";
    fs::path archive = home / "copie.zvr";
    ScriptedPrompter prompter;
    int chooserCalls = 0;
};

TEST_F(Backup, SaveWritesTheArchiveUnderTheProgressWindow) {
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), admin::BackupOutcome::Done);
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(prompter.progressTexts, QStringList{"Salvez datele actuale..."});
    EXPECT_EQ(prompter.ranges, std::vector<int>{5});
    EXPECT_EQ(prompter.positions, (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(prompter.progressShown, 1);
    EXPECT_EQ(prompter.progressHidden, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Informatie");
    EXPECT_EQ(prompter.shown[0].text, "Salvare incheiata cu succes !");
    EXPECT_EQ(prompter.shown[0].kind, app::MessageKind::Information);
}

TEST_F(Backup, SaveCancelledInTheDialogDoesNothing) {
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(std::nullopt)),
              admin::BackupOutcome::Stopped);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(prompter.progressShown, 0);
}

// The replace question, answered "NU" (or closed) and "DA".
struct ReplaceCase {
    const char* name;
    int answer;
    admin::BackupOutcome outcome;
    bool replaced;
};

class SaveOverExisting : public Backup, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(SaveOverExisting, AsksBeforeReplacing) {
    writeFile(archive, "old archive");
    prompter.answers = {GetParam().answer};
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), GetParam().outcome);

    ASSERT_FALSE(prompter.shown.empty());
    const auto& question = prompter.shown[0];
    EXPECT_EQ(question.title, "Atentionare");
    EXPECT_EQ(question.text, "Vreti sa inlocuiti salvarea " + shown(archive) + "?");
    EXPECT_EQ(question.buttons, app::ButtonYes | app::ButtonNo);
    EXPECT_EQ(question.kind, app::MessageKind::Warning);
    if (GetParam().replaced) {
        EXPECT_NE(readFile(archive), "old archive");
        EXPECT_EQ(prompter.shown.back().text, "Salvare incheiata cu succes !");
    } else {
        EXPECT_EQ(readFile(archive), "old archive");
        EXPECT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.progressShown, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backup, SaveOverExisting,
    ::testing::Values(ReplaceCase{"NU", app::ResultNo, admin::BackupOutcome::Stopped, false},
                      ReplaceCase{"closed", app::ResultCancel, admin::BackupOutcome::Stopped,
                                  false},
                      ReplaceCase{"DA", app::ResultYes, admin::BackupOutcome::Done, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backup, SaveOfAnEmptyFolderOverAnOldArchiveRemovesIt) {
    fs::remove_all(data);
    fs::create_directories(data);
    writeFile(archive, "old archive");
    prompter.answers = {app::ResultYes};
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), admin::BackupOutcome::Done);
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Backup, FailedSaveIsReportedAndKeepsTheOldArchive) {
    const fs::path target = home / "copie.zvr";
    writeFile(target, "old archive");
    fs::remove_all(data);  // nothing to read
    prompter.answers = {app::ResultYes};
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(target)), admin::BackupOutcome::Failed);
    EXPECT_EQ(readFile(target), "old archive");
    EXPECT_EQ(prompter.progressHidden, 1);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].title, "Salvare baza de date");
    EXPECT_EQ(prompter.shown[1].text, "Directorul " + shown(data) + " nu exista.");
    EXPECT_EQ(prompter.shown[1].kind, app::MessageKind::Error);
}

// Restores refused before anything is asked: a role other than ADMIN, or network mode.
struct RefusedRestore {
    const char* name;
    int role;
    bool networkMode;
    QString text;
};

class RestoreRefused : public Backup, public ::testing::WithParamInterface<RefusedRestore> {};

TEST_P(RestoreRefused, ShowsTheRefusalAndChangesNothing) {
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    const admin::BackupAccess access{data, GetParam().networkMode, GetParam().role};
    EXPECT_EQ(admin::restoreDatabase(access, prompter, choose(archive)),
              admin::BackupOutcome::Stopped);

    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Restaurare baza de date");
    EXPECT_EQ(prompter.shown[0].text, GetParam().text);
    EXPECT_EQ(prompter.shown[0].kind, app::MessageKind::Error);
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(snapshot(data), before);
}

const QString kNetwork = "Utilizati o baza de date din retea!\rNu puteti face restaurarea!";

INSTANTIATE_TEST_SUITE_P(
    Backup, RestoreRefused,
    ::testing::Values(RefusedRestore{"operator", 1, false, "Nu aveti treaba aici."},
                      RefusedRestore{"cashier", 2, false, "Nu aveti treaba aici."},
                      RefusedRestore{"unknown", 3, false, "Nu aveti treaba aici."},
                      RefusedRestore{"admin_on_network", 0, true, kNetwork}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backup, RestoreAsksFirstAndReplacesTheFiles) {
    const FolderSnapshot saved = snapshot(data);
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    writeFile(data / "Nou.dbf", "gone after the restore");
    fs::remove(data / "Tabel1.dbf");

    prompter.answers = {app::ResultYes};
    EXPECT_EQ(admin::restoreDatabase({data, false, admin::kRoleAdmin}, prompter, choose(archive)),
              admin::BackupOutcome::Done);

    FolderSnapshot expected = saved;
    expected.erase("Sate.lst");  // empty: not saved
    expected.erase(".ascuns");   // hidden: not saved
    EXPECT_EQ(snapshot(data), expected);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].title, "Restaurare date");
    EXPECT_EQ(prompter.shown[0].text,
              "ATENTIE!\rPrin restaurare se pierd datele existente! Continuam?");
    EXPECT_EQ(prompter.shown[0].buttons, app::ButtonYes | app::ButtonNo);
    EXPECT_EQ(prompter.shown[0].kind, app::MessageKind::Warning);
    EXPECT_EQ(prompter.shown[1].title, "Informatie");
    EXPECT_EQ(prompter.shown[1].text,
              "Restaurare incheiata cu succes !\rVa rog sa porniti programul din nou !");
    EXPECT_EQ(prompter.progressTexts, QStringList{"Restaurez baza de date..."});
    EXPECT_EQ(prompter.ranges, std::vector<int>{5});
    EXPECT_EQ(prompter.positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(prompter.progressHidden, 1);
}

TEST_F(Backup, RestoreAnsweredNoAsksForNoFile) {
    prompter.answers = {app::ResultNo};
    EXPECT_EQ(admin::restoreDatabase({data, false, admin::kRoleAdmin}, prompter, choose(archive)),
              admin::BackupOutcome::Stopped);
    EXPECT_EQ(chooserCalls, 0);
}

TEST_F(Backup, RestoreOfAMissingArchive) {
    const FolderSnapshot before = snapshot(data);
    prompter.answers = {app::ResultYes};
    EXPECT_EQ(admin::restoreDatabase({data, false, admin::kRoleAdmin}, prompter, choose(archive)),
              admin::BackupOutcome::Stopped);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].title, "Eroare");
    EXPECT_EQ(prompter.shown[1].text, "Salvarea " + shown(archive) + " nu exista !");
    EXPECT_EQ(prompter.progressShown, 0);
    EXPECT_EQ(snapshot(data), before);
}

TEST_F(Backup, RestoreOfADamagedArchiveKeepsTheData) {
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    const std::string bytes = readFile(archive);
    writeFile(archive, bytes.substr(0, bytes.size() / 2));
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    prompter.answers = {app::ResultYes};
    EXPECT_EQ(admin::restoreDatabase({data, false, admin::kRoleAdmin}, prompter, choose(archive)),
              admin::BackupOutcome::Failed);
    EXPECT_EQ(snapshot(data), before);
    EXPECT_EQ(prompter.progressHidden, 1);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].title, "Restaurare baza de date");
    EXPECT_EQ(prompter.shown[1].text, "Arhiva " + shown(archive) + " este incompleta.");
}

// The restore without questions refuses in network mode and for a missing file, before reading.
TEST_F(Backup, RestoreArchiveRefusals) {
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    try {
        admin::restoreArchive(archive, data, true);
        FAIL() << "no refusal";
    } catch (const admin::BackupRefusal& r) {
        EXPECT_EQ(r.title(), "Restaurare baza de date");
        EXPECT_EQ(r.text(), kNetwork);
    }
    try {
        admin::restoreArchive(home / "nu.zvr", data, false);
        FAIL() << "no refusal";
    } catch (const admin::BackupRefusal& r) {
        EXPECT_EQ(r.title(), "Eroare");
        EXPECT_EQ(r.text(), "Salvarea " + shown(home / "nu.zvr") + " nu exista !");
    }
}

}  // namespace
