/*
 * Tests the administrator's user list against a temporary data folder. UsersList is built from the
 * database, the users file, the settings file and a logged-in user, and the tests drive add,
 * modify, forModify, remove, entries and save. SetUp writes three users and receipt keys for one
 * of them, so every test starts from the same files. Edits stay in a session table until save()
 * rewrites the users file and the per-user receipt settings. saveAdministratorChanges then stores
 * the settings as well, under a progress window.
 */
#include "admin/users.h"

#include "admin/administrator.h"
#include "admin/data_folder.h"
#include "admin/settings.h"
#include "app/password_hash.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace zavira;
using namespace zavira::admin;
using app::Role;

namespace {

// A cheap hash keeps the tests quick; the file keeps any cost.
app::UserRecord user(const char* name, const char* password, Role role, const char* card) {
    // Hashes the plain password so the file holds the form that app::logIn checks, while the name,
    // role and card go into the record as given.
    return app::UserRecord{name, app::hashPassword(QString(password), 10), role, card};
}

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The users file path is derived from the same folder that supplies the database and the
        // settings file, so all three belong together.
        usersFile = app::usersFilePath(folder.qpath());
        // The file order here is not by name: DeletingAsksFirst checks that unsaved edits leave
        // this order as it is, and the saving tests check that it becomes current user first, then
        // the rest by name.
        app::writeUsers(usersFile, {user("MARIA", "", Role::RollOperator, ""),
                                    user("ADMIN", "859", Role::Admin, ""),
                                    user("ION", "ION1", Role::Cashier, "AB 123")});
        // Only the cashier gets SERIA and CHIT keys, so the other listed user shows the defaults:
        // an empty series and number "1".
        folder.file().write("ION", "SERIA", "AB");
        folder.file().write("ION", "CHIT", "120");
    }

    app::CurrentUser logIn(const char* name, const char* password) {
        // Keeps only the user part of the login result; a wrong password shows up later as role
        // Unknown.
        return app::logIn(usersFile, QString(name), QString(password), "859").user;
    }
    // Logs in as ADMIN by default; the list leaves out whoever is logged in, so with this default
    // it holds two rows.
    std::unique_ptr<UsersList> open(const char* name = "ADMIN", const char* password = "859") {
        return std::make_unique<UsersList>(folder.db(), usersFile, folder.file(),
                                           logIn(name, password));
    }
    // Reads the names back in file order, which tells a saved change from one still held only in
    // the working list.
    std::vector<QString> fileNames() {
        std::vector<QString> out;
        for (const app::UserRecord& r : app::readUsers(usersFile))
            out.push_back(r.name);
        return out;
    }

    // Temporary data folder that provides the database, the settings file and its own path.
    test::DataFolder folder;
    QString usersFile;
    // Records the questions asked by remove and the progress window shown while saving, and
    // answers them from its script.
    test::ScriptedPrompter prompter;
};

// With ADMIN logged in, the two other users come back sorted by name, each with its receipt keys
// and a hashed password. The table lives only as long as the list.
TEST_F(UsersTest, TheListHoldsEveryOtherUserWithReceiptSeriesAndNumber) {
    auto users = open();
    const std::vector<UserEntry> rows = users->entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "ION");
    EXPECT_EQ(rows[0].role, Role::Cashier);
    EXPECT_EQ(rows[0].identityCard, "AB 123");
    EXPECT_EQ(rows[0].series, "AB");
    EXPECT_EQ(rows[0].number, "120");
    EXPECT_EQ(rows[1].name, "MARIA");
    EXPECT_EQ(rows[1].series, "");
    EXPECT_EQ(rows[1].number, "1");  // no CHIT yet
    for (const UserEntry& e : rows)
        EXPECT_TRUE(app::isPasswordHash(e.password)) << e.name.toStdString();
    // A working table of the session: nothing in the data folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "U0.dbf"));
    // The session table's name lets the test query it directly. After reset() destroys the list,
    // the same query must throw because the table is gone.
    const std::string table = users->table();
    EXPECT_EQ(folder.db().query("SELECT * FROM " + table + " ORDER BY NUME").size(), 2u);
    users.reset();
    EXPECT_THROW(folder.db().query("SELECT * FROM " + table), std::exception);
}

TEST_F(UsersTest, TheDialogRefusesAMissingOrTakenNameAndOverlongTexts) {
    const auto users = open();
    // expectRefusal requires add to throw a refusal that names this field and carries this text.
    const auto refusedNew = [&](UserFields f, const QString& field, const QString& text) {
        test::expectRefusal([&] { users->add(f); }, field, text);
    };
    // A name made only of spaces counts as missing, so names are trimmed before they are checked.
    refusedNew({"   ", Role::Cashier, "", "", 0}, kUserNameField, "Lipseste numele!");
    // " ion " collides with "ION", so the name is compared after trimming and upper-casing.
    refusedNew({" ion ", Role::Cashier, "", "", 0}, kUserNameField, "Acest nume mai exista!");
    // The user logged in is not listed, but the name is taken all the same.
    refusedNew({"admin", Role::Cashier, "", "", 0}, kUserNameField, "Acest nume mai exista!");
    // 33 characters is one over the 32-character limit shared by the name and the card. The series
    // allows 10, so 11 letters are refused.
    refusedNew({QString(33, u'N'), Role::Cashier, "", "", 0}, kUserNameField,
               "Textul poate avea cel mult 32 de caractere!");
    refusedNew({"VASILE", Role::Cashier, QString(33, u'C'), "", 0}, kIdentityCardField,
               "Textul poate avea cel mult 32 de caractere!");
    refusedNew({"VASILE", Role::Cashier, "", "ABCDEFGHIJK", 0}, kSeriesField,
               "Textul poate avea cel mult 10 caractere!");
    // None of the refused adds reached the list.
    EXPECT_EQ(users->entries().size(), 2u);
}

TEST_F(UsersTest, SavingWritesTheCurrentUserFirstThenTheListByNameWithAnEmptyPasswordForNewUsers) {
    const app::CurrentUser admin = logIn("ADMIN", "859");
    {
        UsersList users(folder.db(), usersFile, folder.file(), admin);
        // add normalises the text: it trims, collapses inner runs of spaces to one and upper-cases
        // the name, the card and the series, and kLargestReceiptNumber prints as ten nines.
        const UserEntry added =
            users.add({"  vasile   pop ", Role::Cashier, "ab  77", "zz", kLargestReceiptNumber});
        EXPECT_EQ(added.name, "VASILE POP");
        // A new user has no password. After saving, a login with "" works, while the file still
        // holds a hash (records[3]).
        EXPECT_EQ(added.password, "");
        EXPECT_EQ(added.identityCard, "AB 77");
        EXPECT_EQ(added.series, "ZZ");
        EXPECT_EQ(added.number, "9999999999");  // all ten digits
        // Saving inside the block lets the list be destroyed before the file is read back.
        users.save();
    }
    const std::vector<app::UserRecord> records = app::readUsers(usersFile);
    // ADMIN is first because it is the current user; the others follow by name.
    EXPECT_EQ(fileNames(), (std::vector<QString>{"ADMIN", "ION", "MARIA", "VASILE POP"}));
    EXPECT_EQ(records[0].password, admin.record.password);  // as it was at login
    EXPECT_EQ(records[0].role, Role::Admin);

    // A refused login shows as role Unknown rather than as an error.
    EXPECT_EQ(logIn("VASILE POP", "").role, Role::Cashier);
    EXPECT_EQ(logIn("VASILE POP", "X").role, Role::Unknown);
    EXPECT_EQ(logIn("ION", "ION1").role, Role::Cashier);
    EXPECT_EQ(logIn("ADMIN", "859").role, Role::Admin);
    EXPECT_TRUE(app::isPasswordHash(records[3].password));

    // Saving writes SERIA and CHIT for every listed user, so the user who had no keys now has CHIT
    // "1".
    data::SettingsFile& file = folder.file();
    EXPECT_EQ(file.read("VASILE POP", "SERIA"), "ZZ");
    EXPECT_EQ(file.read("VASILE POP", "CHIT"), "9999999999");
    EXPECT_EQ(file.read("ION", "CHIT"), "120");
    EXPECT_EQ(file.read("MARIA", "CHIT"), "1");
}

TEST_F(UsersTest, ModifyingChangesRankCardSeriesAndNumberButNotThePassword) {
    {
        const auto users = open();
        // forModify returns the stored fields, with the receipt number parsed to the integer 120.
        UserFields f = users->forModify(QString("ION"));
        EXPECT_EQ(f, (UserFields{"ION", Role::Cashier, "AB 123", "AB", 120}));
        f.role = Role::RollOperator;
        f.identityCard = "cd 9";
        f.series = "cd";
        f.number = 200;
        // modify normalises the card the same way add does.
        const UserEntry changed = users->modify(f);
        EXPECT_EQ(changed.identityCard, "CD 9");
        users->save();
    }
    // Logging in with the old password still works, so modify kept the stored hash.
    EXPECT_EQ(logIn("ION", "ION1").role, Role::RollOperator);
    EXPECT_EQ(logIn("ION", "ION1").identityCard, "CD 9");
    EXPECT_EQ(folder.file().read("ION", "SERIA"), "CD");
    EXPECT_EQ(folder.file().read("ION", "CHIT"), "200");
}

TEST_F(UsersTest, AUserNamedAdminCannotBeModifiedButCanBeDeleted) {
    // Another administrator is logged in, so "ADMIN" is in the list.
    app::UserRecord chief = user("SEF", "S1", Role::Admin, "");
    // Adds a second administrator to log in as, so that ADMIN is not the current user and
    // therefore appears in the list.
    std::vector<app::UserRecord> records = app::readUsers(usersFile);
    records.push_back(chief);
    app::writeUsers(usersFile, records);

    const auto users = open("SEF", "S1");
    // Modifying is refused for the name ADMIN, and the refusal points at the grid. Removing the
    // same user is allowed after a Yes.
    test::expectRefusal([&] { users->forModify(QString("ADMIN")); }, kUsersGrid,
                        "Acest utilizator nu poate fi modificat!");
    prompter.answer(app::ResultYes);
    EXPECT_TRUE(users->remove(QString("ADMIN"), prompter));
    users->save();
    // After saving, the logged-in SEF is written first, then the remaining users by name.
    EXPECT_EQ(fileNames(), (std::vector<QString>{"SEF", "ION", "MARIA"}));
}

TEST_F(UsersTest, DeletingAsksFirst) {
    const auto users = open();
    // The first remove gets No and keeps the user; the second gets Yes and removes it. Both
    // questions are logged.
    prompter.answers({app::ResultNo, app::ResultYes});
    EXPECT_FALSE(users->remove(QString("ION"), prompter));
    EXPECT_TRUE(users->find("ION"));
    EXPECT_TRUE(users->remove(QString("ION"), prompter));
    EXPECT_FALSE(users->find("ION"));
    ASSERT_EQ(prompter.messages().size(), 2);
    const auto& question = prompter.messages()[0];
    EXPECT_EQ(question.title, "Stergere utilizator");
    EXPECT_EQ(question.text, "Chiar il stergem pe ION?");
    EXPECT_EQ(question.kind, app::MessageKind::Warning);
    EXPECT_EQ(question.buttons, app::ButtonYes | app::ButtonNo);
    // Only the working list changed so far.
    EXPECT_EQ(fileNames(), (std::vector<QString>{"MARIA", "ADMIN", "ION"}));
}

TEST_F(UsersTest, AnEmptyListHasNothingToModifyOrDelete) {
    // The file holds only the logged-in ADMIN, so the list is empty.
    app::writeUsers(usersFile, {user("ADMIN", "859", Role::Admin, "")});
    const auto users = open();
    // std::nullopt means no row is selected. Each action has its own refusal, raised before any
    // question, so the prompter logs nothing.
    test::expectRefusal([&] { users->forModify(std::nullopt); }, kUsersGrid,
                        "Nu aveti ce modifica!");
    test::expectRefusal([&] { users->remove(std::nullopt, prompter); }, kUsersGrid,
                        "Nu prea mai aveti ce sterge...");
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(UsersTest, APasswordChangedSinceTheLoginIsNotUndoneBySaving) {
    const app::CurrentUser admin = logIn("ADMIN", "859");
    // Changes the password in the file after the login, while admin still holds the record read at
    // login.
    ASSERT_EQ(app::changeAccount(usersFile, admin, u"NOUA", u"NOUA", u"", "859"),
              app::AccountChange::Saved);
    // Saving with that stale login record must keep the new hash; the two logins below check it.
    UsersList(folder.db(), usersFile, folder.file(), admin).save();
    EXPECT_EQ(logIn("ADMIN", "NOUA").role, Role::Admin);
    EXPECT_EQ(logIn("ADMIN", "859").role, Role::Unknown);
}

TEST_F(UsersTest, SaveAndCloseStoresUsersThenSettingsUnderTheProgressWindow) {
    // Gives Settings::load a stored Ini to start from.
    folder.createIniWithDefaults();
    Settings settings = Settings::load(folder.db(), folder.file());
    // Changing ERED away from its default makes the final comparison show that the settings were
    // really stored.
    settings.setIniText(u"ERED", "9");
    UsersList users(folder.db(), usersFile, folder.file(), logIn("ADMIN", "859"));
    users.add({"NOU", Role::Cashier, "", "", 0});

    // Expected: one window, shown once, with the single text "Salvare Constante", its range of 10
    // run to the end, and hidden again afterwards.
    saveAdministratorChanges(users, settings, folder.db(), folder.file(), prompter);
    EXPECT_EQ(prompter.progressTexts(), QStringList{"Salvare Constante"});
    EXPECT_EQ(prompter.progressMaximum(), 10);
    EXPECT_EQ(prompter.progressPosition(), 10);
    EXPECT_EQ(prompter.progressShowCount(), 1);
    EXPECT_FALSE(prompter.progressShown());
    EXPECT_EQ(fileNames(), (std::vector<QString>{"ADMIN", "ION", "MARIA", "NOU"}));
    EXPECT_EQ(Settings::load(folder.db(), folder.file()), settings);
}

TEST_F(UsersTest, AFailedSaveHidesTheProgressWindowAndReportsTheFailure) {
    Settings settings;
    UsersList users(folder.db(), usersFile, folder.file(), logIn("ADMIN", "859"));
    std::filesystem::remove(folder.path() / "s.mpg");
    // Replacing s.mpg with a directory makes writing it fail, so the save throws UsersFileError.
    std::filesystem::create_directory(folder.path() / "s.mpg");  // cannot be written
    EXPECT_THROW(saveAdministratorChanges(users, settings, folder.db(), folder.file(), prompter),
                 app::UsersFileError);
    // The window is hidden even when the save throws. No Ini table exists, because the users are
    // written before the settings.
    EXPECT_FALSE(prompter.progressShown());
    EXPECT_FALSE(folder.db().hasTable("Ini"));  // nothing after the failure was written
}

}  // namespace
