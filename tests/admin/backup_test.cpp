/*
 * Tests of saving the data folder to an archive and restoring it. They run through a scripted
 * prompter, which answers questions in order, records every message as a "|"-joined string and
 * tracks the progress window. A chooser returns a fixed path or nothing and counts its calls.
 * Every test starts from fillDataFolder(data, 5), so a full save holds five entries. The tests
 * check the returned outcome, the prompter's log, the files on disk through snapshots, and that
 * refusals come before the chooser is called.
 */
#include "admin/backup.h"
#include "admin/backup_fixture.h"
#include "app/session.h"
#include "platform/desktop/clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zavira;
using namespace zavira::test;

namespace {

// Log line of a successful save, shared by the save and closing-backup tests.
const QString kSaved = "Informatie|Informatie|Salvare incheiata cu succes !";
const QString kNetwork = "Utilizati o baza de date din retea!\rNu puteti face restaurarea!";

class Backup : public ::testing::Test {
protected:
    void SetUp() override { fillDataFolder(data, 5); }

    // A chooser that answers `file` and counts its calls.
    admin::ArchiveChooser choose(std::optional<fs::path> file) {
        // Captures the fixture so chooserCalls counts calls; returning nullopt plays the role of
        // cancelling the file dialog.
        return [this, file] {
            ++chooserCalls;
            return file;
        };
    }
    static QString shown(const fs::path& p) { return QString::fromStdString(p.string()); }
    // Admin role outside network mode: among the accesses tried here, the only one the restore
    // accepts.
    admin::BackupAccess admin() const { return {data, false, app::Role::Admin}; }

    TempDir home;
    fs::path data = home / "Data";
    // The archive sits beside the data folder, not inside it.
    fs::path archive = home / "copie.zvr";
    ScriptedPrompter prompter;
    int chooserCalls = 0;
};

TEST_F(Backup, SaveWritesTheArchiveUnderTheProgressWindow) {
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), admin::BackupOutcome::Done);
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(prompter.progressTexts(), QStringList{"Salvez datele actuale..."});
    // Five: the files fillDataFolder names; the empty file, the hidden file and the sub-folder's
    // file add nothing.
    EXPECT_EQ(prompter.progressMaximum(), 5);
    EXPECT_EQ(prompter.progressPosition(), 4);  // set before each of the entries 0..4
    // The progress window is shown exactly once and is closed again by the end.
    EXPECT_EQ(prompter.progressShowCount(), 1);
    EXPECT_FALSE(prompter.progressShown());
    EXPECT_EQ(prompter.log(), QStringList{kSaved});
}

TEST_F(Backup, SaveCancelledInTheDialogDoesNothing) {
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(std::nullopt)),
              admin::BackupOutcome::Stopped);
    EXPECT_TRUE(prompter.log().isEmpty());
    // A cancelled dialog gives Stopped, with no message and no progress window.
    EXPECT_EQ(prompter.progressShowCount(), 0);
}

// The replace question, answered "NU", closed, or answered "DA".
struct ReplaceCase {
    const char* name;
    int answer;
    admin::BackupOutcome outcome;
    bool replaced;
};

class SaveOverExisting : public Backup, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(SaveOverExisting, AsksBeforeReplacing) {
    writeFile(archive, "old archive");
    prompter.answer(GetParam().answer);
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), GetParam().outcome);

    // The replace question is the first log entry. When the answer refuses, it is also the only
    // entry, and no progress window appears.
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.log().first(),
              "Atentie|Atentionare|Vreti sa inlocuiti salvarea " + shown(archive) + "?");
    EXPECT_EQ(prompter.messages().first().buttons, app::ButtonYes | app::ButtonNo);
    if (GetParam().replaced) {
        EXPECT_NE(readFile(archive), "old archive");
        EXPECT_EQ(prompter.log().last(), kSaved);
    } else {
        EXPECT_EQ(readFile(archive), "old archive");
        EXPECT_EQ(prompter.log().size(), 1);
        EXPECT_EQ(prompter.progressShowCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backup, SaveOverExisting,
    ::testing::Values(ReplaceCase{"NU", app::ResultNo, admin::BackupOutcome::Stopped, false},
                      ReplaceCase{"closed", app::ResultCancel, admin::BackupOutcome::Stopped,
                                  false},
                      ReplaceCase{"DA", app::ResultYes, admin::BackupOutcome::Done, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing to save, a confirmed replace leaves no archive at all, yet the outcome is still
// Done.
TEST_F(Backup, SaveOfAnEmptyFolderOverAnOldArchiveRemovesIt) {
    fs::remove_all(data);
    fs::create_directories(data);
    writeFile(archive, "old archive");
    prompter.answer(app::ResultYes);
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), admin::BackupOutcome::Done);
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Backup, FailedSaveIsReportedAndKeepsTheOldArchive) {
    writeFile(archive, "old archive");
    // The data folder disappears after the old archive exists. The failed save must leave the old
    // archive unchanged and log the replace question followed by the missing-folder error.
    fs::remove_all(data);  // nothing to read
    prompter.answer(app::ResultYes);
    EXPECT_EQ(admin::saveDatabase(data, prompter, choose(archive)), admin::BackupOutcome::Failed);
    EXPECT_EQ(readFile(archive), "old archive");
    EXPECT_FALSE(prompter.progressShown());
    ASSERT_EQ(prompter.log().size(), 2);
    EXPECT_EQ(prompter.log()[1],
              "Eroare|Salvare baza de date|Directorul " + shown(data) + " nu exista.");
}

// The automatic backup at closing, as the session offers it with this saving: two closings on
// one day give "<date>_0.zvr" and "<date>_1.zvr".
TEST_F(Backup, TwoClosingBackupsOfOneDay) {
    desktop::Clock::set(QDateTime(QDate(2012, 5, 7), QTime(16, 30)));
    const fs::path folder = home / "Salvari";
    fs::create_directories(folder);
    app::SessionSettings settings;
    settings.dataFolder = data;
    settings.backupFolder = shown(folder);
    const app::Session session(settings);
    // Wraps saveArchive, the save without questions, so the session supplies the question and the
    // path.
    const app::WriteBackup write = [&](const fs::path& a) {
        admin::saveArchive(data, a, prompter);
    };

    // Consumed in order: Yes to each closing question, then Ok to each success message.
    prompter.answers({app::ResultYes, app::ResultOk, app::ResultYes, app::ResultOk});
    EXPECT_EQ(session.offerClosingBackup(prompter, write), folder / "07.05.2012_0.zvr");
    EXPECT_EQ(session.offerClosingBackup(prompter, write), folder / "07.05.2012_1.zvr");
    desktop::Clock::reset();

    // Both archives come from the same unchanged folder, so the writer must produce identical
    // bytes for them.
    EXPECT_EQ(readFile(folder / "07.05.2012_1.zvr"), readFile(folder / "07.05.2012_0.zvr"));
    EXPECT_EQ(prompter.log(),
              (QStringList{"Confirmare|Salvare Automata|" + app::kClosingBackupQuestion, kSaved,
                           "Confirmare|Salvare Automata|" + app::kClosingBackupQuestion, kSaved}));
}

// Restores refused before anything is asked: a role other than ADMIN, or network mode.
struct RefusedRestore {
    const char* name;
    app::Role role;
    bool networkMode;
    QString text;
};

class RestoreRefused : public Backup, public ::testing::WithParamInterface<RefusedRestore> {};

TEST_P(RestoreRefused, ShowsTheRefusalAndChangesNothing) {
    // writeArchive saves without prompts and returns the entry count. Nou.dbf is added afterwards,
    // so any restore would have to remove it.
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    const admin::BackupAccess access{data, GetParam().networkMode, GetParam().role};
    EXPECT_EQ(admin::restoreDatabase(access, prompter, choose(archive)),
              admin::BackupOutcome::Stopped);
    EXPECT_EQ(prompter.log(), QStringList{"Eroare|Restaurare baza de date|" + GetParam().text});
    // Zero calls shows the refusal came before the file dialog.
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(snapshot(data), before);
}

INSTANTIATE_TEST_SUITE_P(
    Backup, RestoreRefused,
    ::testing::Values(
        RefusedRestore{"operator", app::Role::RollOperator, false, app::kNotYourBusinessText},
        RefusedRestore{"cashier", app::Role::Cashier, false, app::kNotYourBusinessText},
        RefusedRestore{"unknown", app::Role::Unknown, false, app::kNotYourBusinessText},
        RefusedRestore{"admin_on_network", app::Role::Admin, true, kNetwork}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backup, RestoreAsksFirstAndReplacesTheFiles) {
    const FolderSnapshot saved = snapshot(data);
    // The snapshot precedes the save. The folder is then changed, with one file added and
    // Tabel1.dbf removed, and the restore must undo both.
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    writeFile(data / "Nou.dbf", "gone after the restore");
    fs::remove(data / "Tabel1.dbf");

    prompter.answer(app::ResultYes);
    EXPECT_EQ(admin::restoreDatabase(admin(), prompter, choose(archive)),
              admin::BackupOutcome::Done);

    FolderSnapshot expected = saved;
    expected.erase("Sate.lst");  // empty: not saved
    expected.erase(".ascuns");   // hidden: not saved
    EXPECT_EQ(snapshot(data), expected);
    EXPECT_EQ(prompter.log(),
              (QStringList{"Atentie|Restaurare date|ATENTIE!\rPrin restaurare se pierd datele "
                           "existente! Continuam?",
                           "Informatie|Informatie|Restaurare incheiata cu succes !\rVa rog sa "
                           "porniti programul din nou !"}));
    EXPECT_EQ(prompter.messages().first().buttons, app::ButtonYes | app::ButtonNo);
    EXPECT_EQ(prompter.progressTexts(), QStringList{"Restaurez baza de date..."});
    EXPECT_EQ(prompter.progressMaximum(), 5);
    EXPECT_EQ(prompter.progressPosition(), 5);  // entries counted from 1
    EXPECT_FALSE(prompter.progressShown());
}

// A No to the warning stops before the file dialog opens.
TEST_F(Backup, RestoreAnsweredNoAsksForNoFile) {
    prompter.answer(app::ResultNo);
    EXPECT_EQ(admin::restoreDatabase(admin(), prompter, choose(archive)),
              admin::BackupOutcome::Stopped);
    EXPECT_EQ(chooserCalls, 0);
}

TEST_F(Backup, RestoreOfAMissingArchive) {
    const FolderSnapshot before = snapshot(data);
    prompter.answer(app::ResultYes);
    // A missing archive yields Stopped rather than Failed, with no progress window and the folder
    // untouched.
    EXPECT_EQ(admin::restoreDatabase(admin(), prompter, choose(archive)),
              admin::BackupOutcome::Stopped);
    ASSERT_EQ(prompter.log().size(), 2);
    EXPECT_EQ(prompter.log()[1], "Eroare|Eroare|Salvarea " + shown(archive) + " nu exista !");
    EXPECT_EQ(prompter.progressShowCount(), 0);
    EXPECT_EQ(snapshot(data), before);
}

TEST_F(Backup, RestoreOfADamagedArchiveKeepsTheData) {
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    const std::string bytes = readFile(archive);
    // Cut to half its length. The restore must report the archive as incomplete and leave the
    // folder, including Nou.dbf, exactly as before.
    writeFile(archive, bytes.substr(0, bytes.size() / 2));
    writeFile(data / "Nou.dbf", "kept");
    const FolderSnapshot before = snapshot(data);

    prompter.answer(app::ResultYes);
    EXPECT_EQ(admin::restoreDatabase(admin(), prompter, choose(archive)),
              admin::BackupOutcome::Failed);
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(prompter.progressShown());
    ASSERT_EQ(prompter.log().size(), 2);
    EXPECT_EQ(prompter.log()[1],
              "Eroare|Restaurare baza de date|Arhiva " + shown(archive) + " este incompleta.");
}

// The restore without questions refuses in network mode and for a missing file, before reading.
TEST_F(Backup, RestoreArchiveRefusals) {
    ASSERT_EQ(admin::writeArchive(data, archive), 5);
    try {
        // The third argument is network mode. It is refused even though the archive exists, and
        // the refusal carries the same title and text restoreDatabase shows.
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
