/*
 * Tests Session, which logs a user in against the users file of a data folder and, from the role,
 * decides which main entries are enabled and which checkEntry refuses. UsersFolder writes the
 * office users into a temporary Data folder and hands out settings that point at it. Other tests
 * cover account changes that take effect at the next login and the naming of the day's closing
 * archive. They also cover probing a folder for writing, when a closing backup is offered and
 * written, and when last year's data folder is offered for import.
 */
#include "app/session.h"

#include "app/office_users.h"
#include "app/password_hash.h"
#include "platform/desktop/clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>

using namespace zavira::app;
using zavira::desktop::Clock;
using zavira::test::officeUsers;
using zavira::test::qPath;
using zavira::test::ScriptedPrompter;
using zavira::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Reads the whole file byte for byte into a string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& file, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line.
    std::ofstream(file, std::ios::binary) << text;
}

// A data folder whose users file holds one user of each role.
struct UsersFolder {
    TempDir dir;
    fs::path data = dir / "Data";
    UsersFolder() {
        // The Data folder must exist before the users file is written into it.
        fs::create_directories(data);
        writeUsers(usersFilePath(qPath(data)), officeUsers());
    }
    SessionSettings settings() const {
        SessionSettings s;
        s.dataFolder = data;
        // The initial password is given as "859", the same text as ADMIN's password in
        // officeUsers.
        s.initialPassword = "859";
        return s;
    }
};

struct RoleCase {
    const char* user;
    const char* password;
    Role role;
};

class EntryRules : public ::testing::TestWithParam<RoleCase> {};

// For Cashier and RollOperator, only the three admin-only entries are disabled; an admin has every
// entry enabled.
TEST_P(EntryRules, EveryRoleUsesTheCommonEntriesAndOnlyAdminTheRest) {
    UsersFolder folder;
    Session session(folder.settings());
    ASSERT_EQ(session.logIn(QString(GetParam().user), QString(GetParam().password)).user.role,
              GetParam().role);
    const bool admin = GetParam().role == Role::Admin;
    for (MainEntry entry : allMainEntries()) {
        const bool adminOnly = entry == MainEntry::TakeOverRa2010 ||
                               entry == MainEntry::TakeOverRa2009 ||
                               entry == MainEntry::VerifyDatabase;
        EXPECT_EQ(session.entryEnabled(entry), admin || !adminOnly)
            << entryName(entry).toStdString();
    }
    // "Administrare" is enabled for everybody but refused to all but ADMIN.
    EXPECT_TRUE(session.entryEnabled(MainEntry::Administration));
    // An admin passes checkEntry even for the admin-only entries.
    if (admin) {
        EXPECT_NO_THROW(session.checkEntry(MainEntry::Administration));
        EXPECT_NO_THROW(session.checkEntry(MainEntry::VerifyDatabase));
        return;
    }
    // A non-admin sees Administration enabled but is refused on entering it, with a Refusal naming
    // the entry and giving the text.
    try {
        session.checkEntry(MainEntry::Administration);
        FAIL() << "no refusal";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.field(), "Administrare");
        EXPECT_EQ(refusal.text(), "Nu aveti treaba aici.");
    }
    EXPECT_THROW(session.checkEntry(MainEntry::TakeOverRa2010), Refusal);
    EXPECT_NO_THROW(session.checkEntry(MainEntry::Incasari));
}

// BLOCAT is left out here because its Unknown role does not count as logged in;
// NobodyLoggedInUsesNothing covers it.
INSTANTIATE_TEST_SUITE_P(Roles, EntryRules,
                         ::testing::Values(RoleCase{"ADMIN", "859", Role::Admin},
                                           RoleCase{"OPERATOR", "111", Role::RollOperator},
                                           RoleCase{"CASIER", "222", Role::Cashier}));

// A login that ends with role Unknown leaves nobody logged in: the caption has no user name, and
// every entry is disabled and refused.
TEST(Session, NobodyLoggedInUsesNothing) {
    UsersFolder folder;
    Session session(folder.settings());
    EXPECT_EQ(session.logIn(u"BLOCAT", u"333").user.role, Role::Unknown);
    EXPECT_FALSE(session.loggedIn());
    EXPECT_EQ(session.caption(), "Zavira ver.1.33");
    for (MainEntry entry : allMainEntries()) {
        EXPECT_FALSE(session.entryEnabled(entry));
        EXPECT_THROW(session.checkEntry(entry), Refusal);
    }
}

TEST(Session, LogOutForgetsTheRoleAndThePassword) {
    UsersFolder folder;
    Session session(folder.settings());
    // The name is trimmed at login. The caption then shows the user after " >> ", and logOut
    // clears the role, the password and the name from the caption.
    session.logIn(u"  CASIER ", u"222");
    EXPECT_EQ(session.user().name, "CASIER");
    EXPECT_EQ(session.user().identityCard, "AB 123");
    EXPECT_EQ(session.caption(), "Zavira ver.1.33  >> CASIER");
    session.logOut();
    EXPECT_EQ(session.role(), Role::Unknown);
    EXPECT_TRUE(session.user().password.isEmpty());
    EXPECT_EQ(session.caption(), "Zavira ver.1.33");
    EXPECT_FALSE(session.entryEnabled(MainEntry::Incasari));
}

TEST(Session, AccountChangeKeepsTheLoginUntilTheNextOne) {
    UsersFolder folder;
    Session session(folder.settings());
    session.logIn(u"CASIER", u"222");
    // The new password and card go to the file, while the session keeps the login-time password
    // "222" and card. A second change made with those stale values returns NotFound.
    EXPECT_EQ(session.changeAccount(u"NOUA", u"NOUA", u"  XY   987 "), AccountChange::Saved);
    EXPECT_EQ(session.user().password, "222");
    EXPECT_EQ(session.user().identityCard, "AB 123");
    EXPECT_EQ(session.changeAccount(u"ALTA", u"ALTA", u""), AccountChange::NotFound);

    session.logOut();
    // Only after a new login does the new password apply; the old one no longer works.
    EXPECT_FALSE(session.logIn(u"CASIER", u"222").loggedIn());
    ASSERT_TRUE(session.logIn(u"CASIER", u"NOUA").loggedIn());
    EXPECT_EQ(session.user().identityCard, "XY 987");  // stored as typed text is
    EXPECT_EQ(session.user().role, Role::Cashier);
    EXPECT_EQ(session.changeAccount(u"ALTA", u"ALTA", u""), AccountChange::Saved);
}

TEST(ClosingArchive, TakesTheFirstFreeNumberOfTheDay) {
    TempDir dir;
    const QDate day(2012, 3, 5);
    // Archives are named after the day with an _N suffix and a .zvr extension, using the lowest N
    // not yet taken that day. With 0 and 2 present it picks 1, and once 1 exists it picks 3. Files
    // of other days do not count.
    EXPECT_EQ(closingArchivePath(dir.path(), day), dir / "05.03.2012_0.zvr");
    writeText(dir / "05.03.2012_0.zvr", "x");
    writeText(dir / "05.03.2012_2.zvr", "x");
    writeText(dir / "06.03.2012_1.zvr", "x");
    EXPECT_EQ(closingArchivePath(dir.path(), day), dir / "05.03.2012_1.zvr");
    writeText(dir / "05.03.2012_1.zvr", "x");
    EXPECT_EQ(closingArchivePath(dir.path(), day), dir / "05.03.2012_3.zvr");
}

TEST(ClosingArchive, WritableFolderIsProbedWithoutLeavingAFile) {
    TempDir dir;
    // Probing a writable folder leaves it empty, and a missing folder reports false.
    EXPECT_TRUE(folderTakesNewFiles(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(folderTakesNewFiles(dir / "lipsa"));
}

TEST(ClosingArchive, SomebodysTestFileIsLeftAsItIs) {
    TempDir dir;
    // A Test.txt that was already there keeps its content, and no other file is left behind.
    writeText(dir / "Test.txt", "notite");
    EXPECT_TRUE(folderTakesNewFiles(dir.path()));
    EXPECT_EQ(readAll(dir / "Test.txt"), "notite");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The answer is the scripted reply; asked and written say whether the question should appear and
// whether the writer should be called.
struct ClosingCase {
    const char* name;
    bool networkMode;
    const char* backupFolder;  // "<dir>" is the test's writable folder
    bool writer;
    int answer;
    bool asked;
    bool written;
};

class ClosingBackup : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingBackup, IsOfferedOnlyOnTheDataComputerWithAWritableFolder) {
    const ClosingCase& c = GetParam();
    UsersFolder folder;
    TempDir backups;
    SessionSettings settings = folder.settings();
    settings.networkMode = c.networkMode;
    // "<dir>" is replaced by the temporary backup folder, so "<dir>/lipsa" names a folder that
    // does not exist.
    settings.backupFolder = QString(c.backupFolder).replace("<dir>", qPath(backups.path()));
    Session session(settings);
    ScriptedPrompter prompter;
    prompter.answer(c.answer);
    // Fixing the clock makes the archive name predictable. The reset right after the call keeps
    // the fixed time from leaking into other tests.
    Clock::set(QDateTime(QDate(2012, 11, 30), QTime(17, 45)));
    std::vector<fs::path> written;
    WriteBackup writer;
    // Without c.writer the WriteBackup stays empty, and the noWriter row expects no question at
    // all.
    if (c.writer) writer = [&written](const fs::path& archive) { written.push_back(archive); };

    const std::optional<fs::path> archive = session.offerClosingBackup(prompter, writer);
    Clock::reset();

    // On failure, the whole prompter log is printed to show what was asked.
    ASSERT_EQ(prompter.messages().size(), c.asked ? 1 : 0)
        << prompter.log().join('\n').toStdString();
    if (c.asked) {
        const auto& question = prompter.messages().first();
        EXPECT_EQ(question.title, "Salvare Automata");
        EXPECT_EQ(question.text, "Doriti sa facem o copie la datele de azi?");
        EXPECT_EQ(question.buttons, ButtonYes | ButtonNo);
        EXPECT_EQ(question.kind, MessageKind::Confirmation);
    }
    EXPECT_EQ(archive.has_value(), c.written);
    if (c.written) {
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.front(), backups / "30.11.2012_0.zvr");
        EXPECT_EQ(*archive, written.front());
    } else {
        EXPECT_TRUE(written.empty());
    }
    // The writability probe leaves no Test.txt in the backup folder.
    EXPECT_FALSE(fs::exists(backups / "Test.txt"));
}

// Only local mode with an existing backup folder and a writer asks the question, and only a Yes
// writes. A backup folder of "-" or a blank one switches the backup off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingBackup,
    ::testing::Values(ClosingCase{"yes", false, "<dir>", true, ResultYes, true, true},
                      ClosingCase{"no", false, "<dir>", true, ResultNo, true, false},
                      ClosingCase{"esc", false, "<dir>", true, ResultCancel, true, false},
                      ClosingCase{"network", true, "<dir>", true, ResultYes, false, false},
                      ClosingCase{"switchedOff", false, "-", true, ResultYes, false, false},
                      ClosingCase{"blank", false, "", true, ResultYes, false, false},
                      ClosingCase{"missingFolder", false, "<dir>/lipsa", true, ResultYes, false,
                                  false},
                      ClosingCase{"noWriter", false, "<dir>", false, ResultYes, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ImportCase {
    const char* name;
    const char* user;
    const char* password;
    bool emptyRegister;
    const char* previous;  // "<dir>" is a folder with a Data sub-folder, "<bare>" one without
    bool offered;
};

class LastYearImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(LastYearImport, IsOfferedToAdminOnAnEmptyRegisterWithThePreviousData) {
    const ImportCase& c = GetParam();
    UsersFolder folder;
    TempDir previous;
    // "cu" holds a Data sub-folder and "fara" does not, so the rows can point at either.
    fs::create_directories(previous / "cu" / "Data");
    fs::create_directories(previous / "fara");
    SessionSettings settings = folder.settings();
    settings.emptyRegister = c.emptyRegister;
    settings.previousProgramFolder = QString(c.previous)
                                         .replace("<dir>", qPath(previous / "cu"))
                                         .replace("<bare>", qPath(previous / "fara"));
    Session session(settings);
    session.logIn(QString(c.user), QString(c.password));
    // The data folder is offered only to an admin on an empty register, and it is the previous
    // folder's Data sub-folder.
    const std::optional<fs::path> data = session.lastYearDataFolder();
    ASSERT_EQ(data.has_value(), c.offered);
    if (c.offered) {
        EXPECT_EQ(*data, previous / "cu" / "Data");
    }
}

// A blank previous path, a folder without Data and a missing folder each offer nothing, even to an
// admin on an empty register.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastYearImport,
    ::testing::Values(ImportCase{"admin", "ADMIN", "859", true, "<dir>", true},
                      ImportCase{"cashier", "CASIER", "222", true, "<dir>", false},
                      ImportCase{"registerNotEmpty", "ADMIN", "859", false, "<dir>", false},
                      ImportCase{"noPreviousEdition", "ADMIN", "859", true, "  ", false},
                      ImportCase{"noDataFolder", "ADMIN", "859", true, "<bare>", false},
                      ImportCase{"missingFolder", "ADMIN", "859", true, "<bare>/x", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
