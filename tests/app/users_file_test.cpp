/*
 * Tests the users file: fixed 100-byte records, each a counted name, a counted password, a role
 * byte and a counted identity card, read by readUsers and written by writeUsers, along with logIn,
 * changeAccount and the password hash helpers. Older records are built byte by byte with
 * clear-text passwords and filler after each text; current records are checked at their offsets.
 * Login compares exactly after normalising the name and takes the last matching record, creating
 * the file with an ADMIN record when it is missing. changeAccount rewrites the first record
 * matching the logged-in user and hashes the new password.
 */
#include "app/users_file.h"

#include "app/password_hash.h"
#include "app/prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>

using namespace zavira::app;
namespace fs = std::filesystem;

namespace {

// Initial administrator password passed to every logIn and changeAccount call unless a test checks
// another one.
const QString kInitial = QStringLiteral("859");

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// A failed open is reported as a test failure and yields an empty array.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A record as the older program wrote it: clear-text password, and whatever happened to be in
// memory after each text's counted bytes.
QByteArray olderRecord(const QByteArray& name, const QByteArray& password, uint8_t role,
                       const QByteArray& identityCard) {
    // Filled with '#' so the bytes after each counted text are not zeros; offsets 0, 33 and 67
    // hold name, password and identity card, and 66 holds the role.
    QByteArray r(kUserRecordSize, '#');
    const auto put = [&r](int at, const QByteArray& text) {
        r[at] = static_cast<char>(text.size());
        r.replace(at + 1, text.size(), text);
    };
    put(0, name);
    put(33, password);
    r[66] = static_cast<char>(role);
    put(67, identityCard);
    return r;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A text field at an offset: its length byte, its bytes, then zeros up to the 32 bytes.
void expectCountedText(const QByteArray& record, int at, const QByteArray& text) {
    EXPECT_EQ(record[at], static_cast<char>(text.size())) << "at " << at;
    EXPECT_EQ(record.mid(at + 1, text.size()), text) << "at " << at;
    EXPECT_EQ(record.mid(at + 1 + text.size(), kUserTextBytes - text.size()),
              QByteArray(kUserTextBytes - text.size(), '\0'))
        << "at " << at;
}

class UsersFileTest : public ::testing::Test {
protected:
    zavira::test::TempDir dir_;
    QString path_ = q(dir_ / "s.mpg");
};

// Three records give 300 bytes, so a record is 100 bytes: fields of 33, 33, 1 and 33 bytes.
TEST_F(UsersFileTest, WritesHundredByteRecordsAsLaidOut) {
    writeUsers(path_,
               {
                   {"ADMIN", "859", Role::Admin, ""},
                   {"ION POPESCU", "PAROLA", Role::Cashier, "AX 123456"},
                   {QString::fromUtf8("\xC5\x9ETEFAN"), "", Role::RollOperator, QString(40, u'L')},
               });
    const QByteArray b = fileBytes(path_);
    ASSERT_EQ(b.size(), 300);

    // Record 0: name, password hash, role, empty identity card.
    expectCountedText(b, 0, "ADMIN");
    // The password field holds 32 characters starting zp17, the default cost written.
    EXPECT_EQ(b[33], 32);
    EXPECT_EQ(b.mid(34, 4), "zp17");
    EXPECT_EQ(b[66], 0);
    expectCountedText(b, 67, "");

    // Record 1.
    expectCountedText(b, 100, "ION POPESCU");
    EXPECT_EQ(b[133], 32);
    // Role bytes written here: Admin 0, RollOperator 1, Cashier 2.
    EXPECT_EQ(b[166], 2);
    expectCountedText(b, 167, "AX 123456");

    // Record 2: the name in code page 1250, an empty password hashed too, a long text cut to 32.
    expectCountedText(b, 200, "\xAATEFAN");
    EXPECT_EQ(b[233], 32);
    EXPECT_EQ(b[266], 1);
    // The 40-character identity card is cut to its first 32 bytes.
    expectCountedText(b, 267, QByteArray(32, 'L'));

    const auto users = readUsers(path_);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[2].name, QString::fromUtf8("\xC5\x9ETEFAN"));
    EXPECT_EQ(users[1].identityCard, "AX 123456");
    EXPECT_EQ(users[1].role, Role::Cashier);
    EXPECT_TRUE(isPasswordHash(users[2].password));
    // Even an empty password is stored as a hash, and that hash matches the empty string.
    EXPECT_TRUE(passwordMatches(users[2].password, u""));
}

TEST_F(UsersFileTest, PasswordFieldIsPbkdf2AsAnIndependentReaderComputesIt) {
    writeUsers(path_, {{"ADMIN", "859", Role::Admin, ""}});
    // The script reads the length at byte 33, requires zp and 32 characters, decodes 12 characters
    // of unpadded base64url salt into 9 bytes and 16 of digest into 12, and recomputes
    // PBKDF2-HMAC-SHA256 with 2 to the power of the two-digit cost as iterations; the right
    // password must match and a neighbouring one must not.
    const std::string script =
        "import base64,hashlib,sys\n"
        "r=open(sys.argv[1],'rb').read()\n"
        "f=r[34:34+r[33]].decode('ascii')\n"
        "b=lambda s: base64.urlsafe_b64decode(s+'='*(-len(s)%4))\n"
        "assert f[:2]=='zp' and len(f)==32, f\n"
        "salt,dig=b(f[4:16]),b(f[16:32])\n"
        "assert len(salt)==9 and len(dig)==12\n"
        "ok=hashlib.pbkdf2_hmac('sha256',b'859',salt,2**int(f[2:4]),12)==dig\n"
        "bad=hashlib.pbkdf2_hmac('sha256',b'858',salt,2**int(f[2:4]),12)==dig\n"
        "print(ok,bad)\n";
    const fs::path py = dir_ / "check.py";
    std::ofstream(py) << script;
    EXPECT_EQ(zavira::test::runCommand(zavira::test::python() + " " + py.string() + " " + path_.toStdString()),
              "True False\n");
}

TEST_F(UsersFileTest, OlderClearTextRecordLogsInAndIsHashedAtTheNextWrite) {
    writeBytes(path_, olderRecord("ADMIN", "VECHE PAROLA", 0, "") +
                          olderRecord("CASIER1", "PAROLA CASIER", 2, "XZ 778899"));
    // A clear-text password in an older record is compared as text, and the returned user keeps it
    // as stored.
    LoginResult r = logIn(path_, u"CASIER1", u"PAROLA CASIER", kInitial);
    EXPECT_TRUE(r.loggedIn());
    EXPECT_EQ(r.user.role, Role::Cashier);
    EXPECT_EQ(r.user.identityCard, "XZ 778899");
    EXPECT_EQ(r.user.record.password, "PAROLA CASIER");
    // A shorter password and one with a trailing space both fail, so the comparison is exact.
    EXPECT_FALSE(logIn(path_, u"CASIER1", u"PAROLA CASIE", kInitial).loggedIn());
    EXPECT_FALSE(logIn(path_, u"CASIER1", u"PAROLA CASIER ", kInitial).loggedIn());

    // readUsers gives the clear texts back and writeUsers hashes each one, so neither old password
    // remains in the bytes.
    writeUsers(path_, readUsers(path_));  // as the administrator window rewrites the file
    const QByteArray b = fileBytes(path_);
    EXPECT_FALSE(b.contains("VECHE PAROLA"));
    EXPECT_FALSE(b.contains("PAROLA CASIER"));
    // Offset 134 is the first character of record 1's password, 100 plus 34.
    EXPECT_EQ(b.mid(134, 2), "zp");
    EXPECT_TRUE(logIn(path_, u"CASIER1", u"PAROLA CASIER", kInitial).loggedIn());
    // The ADMIN record was hashed too and still logs in with its old password.
    EXPECT_EQ(logIn(path_, u"ADMIN", u"VECHE PAROLA", kInitial).user.role, Role::Admin);
}

TEST_F(UsersFileTest, ReadingCountsOnlyTheBytesTheLengthSaysAndToleratesOddEnds) {
    // This record has role byte 9, and its name length is then raised to 200.
    QByteArray tooLong = olderRecord("X", "Y", 9, "");
    tooLong[0] = char(200);  // a length above 32 counts as 32
    writeBytes(path_, olderRecord("ION", "P", 1, "AB 1") + tooLong + QByteArray(60, 'Z'));
    const auto users = readUsers(path_);
    ASSERT_EQ(users.size(), 2u);  // the incomplete record at the end is left out
    EXPECT_EQ(users[0].name, "ION");
    EXPECT_EQ(users[0].password, "P");
    EXPECT_EQ(users[0].identityCard, "AB 1");
    // The length 200 is read as 32, so the name takes the '#' filler after X: X plus 31 '#'.
    EXPECT_EQ(users[1].name, "X" + QString(31, u'#'));
    EXPECT_EQ(users[1].role, Role::Unknown);  // role byte 9
}

TEST_F(UsersFileTest, LastMatchingRecordWins) {
    writeBytes(path_, olderRecord("ION", "P1", 1, "L1") + olderRecord("ION", "P1", 2, "L2") +
                          olderRecord("ION", "P2", 0, "L3") + olderRecord("IO", "P1", 0, "L4"));
    // Records one and two match name and password, three has another password and four another
    // name; the last match, record two, gives role 2, Cashier, with L2, and an existing file is
    // not recreated.
    const LoginResult r = logIn(path_, u"ION", u"P1", kInitial);
    EXPECT_EQ(r.user.role, Role::Cashier);
    EXPECT_EQ(r.user.identityCard, "L2");
    EXPECT_FALSE(r.createdUsersFile);
}

struct RefusedLogin {
    const char* name;
    const char* password;
};

class LoginRefused : public UsersFileTest, public ::testing::WithParamInterface<RefusedLogin> {};

TEST_P(LoginRefused, GivesNoRoleAndNoMessage) {
    // Role bytes 3 and 7 appear here; both ANA records match, and the later one has role 3.
    writeBytes(path_, olderRecord("ION POP", "P", 1, "") + olderRecord("ANA", "Q", 2, "") +
                          olderRecord("ANA", "Q", 3, "") + olderRecord("RADU", "R", 3, "") +
                          olderRecord("DAN", "S", 7, ""));
    const QByteArray before = fileBytes(path_);
    const LoginResult r =
        logIn(path_, QString(GetParam().name), QString(GetParam().password), kInitial);
    EXPECT_FALSE(r.loggedIn());
    EXPECT_EQ(r.user.role, Role::Unknown);
    EXPECT_FALSE(r.createdUsersFile);
    // A refused login leaves the file byte for byte as it was.
    EXPECT_EQ(fileBytes(path_), before);
}

// ADMIN with the initial password is refused here because the file exists and holds no ADMIN
// record; ADMIN is created only when the file is missing.
INSTANTIATE_TEST_SUITE_P(Logins, LoginRefused,
                         ::testing::Values(RefusedLogin{"ION POP", "X"},    // wrong password
                                           RefusedLogin{"ION POP", "p"},    // case counts
                                           RefusedLogin{"ion pop", "P"},    // in the name too
                                           RefusedLogin{"NIMENI", "P"},     // no such user
                                           RefusedLogin{"ANA", "Q"},        // last match role 3
                                           RefusedLogin{"RADU", "R"},       // role 3
                                           RefusedLogin{"DAN", "S"},        // unknown role byte
                                           RefusedLogin{"ADMIN", "859"}));  // file exists

TEST_F(UsersFileTest, TheTypedNameIsNormalised) {
    writeBytes(path_, olderRecord("ION POP", "P", 1, ""));
    // Outer spaces are dropped and inner runs become one space before comparing, and the returned
    // name is the normalised one.
    const LoginResult r = logIn(path_, u"  ION   POP ", u"P", kInitial);
    EXPECT_TRUE(r.loggedIn());
    EXPECT_EQ(r.user.name, "ION POP");
}

TEST_F(UsersFileTest, FirstLoginCreatesTheFileAndLogsInAsAdmin) {
    // With no file, any name and password log in as ADMIN with the initial password; the stored
    // record has the password hashed, while the returned user carries it in clear.
    const LoginResult r = logIn(path_, u"ORICINE", u"ORICE", kInitial);
    EXPECT_TRUE(r.createdUsersFile);
    EXPECT_TRUE(r.loggedIn());
    EXPECT_EQ(r.user.name, "ADMIN");
    EXPECT_EQ(r.user.password, "859");
    EXPECT_EQ(r.user.role, Role::Admin);
    EXPECT_EQ(r.user.identityCard, "");
    EXPECT_EQ(kFirstStartTitle, "PRIMA PORNIRE");
    EXPECT_EQ(firstStartText(kInitial),
              "Numele este ADMIN si parola este 859.\rPuteti modifica parola de la Utilitare > "
              "Contul meu");

    const auto users = readUsers(path_);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "ADMIN");
    EXPECT_EQ(users[0].role, Role::Admin);
    EXPECT_EQ(users[0].identityCard, "");
    EXPECT_TRUE(isPasswordHash(users[0].password));

    // The file now exists, so this is an ordinary login that creates nothing.
    const LoginResult again = logIn(path_, u"ADMIN", u"859", kInitial);
    EXPECT_FALSE(again.createdUsersFile);
    EXPECT_TRUE(again.loggedIn());
}

TEST_F(UsersFileTest, TheInitialPasswordIsTheOneGiven) {
    // The empty name and password do not matter here; only the fourth argument sets ADMIN's
    // password, and once the file exists a different initial password has no effect.
    EXPECT_TRUE(logIn(path_, u"", u"", QStringLiteral("4711")).createdUsersFile);
    EXPECT_TRUE(logIn(path_, u"ADMIN", u"4711", kInitial).loggedIn());
    EXPECT_FALSE(logIn(path_, u"ADMIN", u"859", kInitial).loggedIn());
}

TEST_F(UsersFileTest, AccountChangeOverwritesTheUsersRecordOncePerLogin) {
    writeBytes(path_, olderRecord("ADMIN", "859", 0, "") + olderRecord("ION", "P1", 2, "L1"));
    const CurrentUser ion = logIn(path_, u"ION", u"P1", kInitial).user;

    // The record is found by the name and the password held since login; its password is replaced
    // by a hash of the new one and its identity card by AB 12, while name and role stay.
    EXPECT_EQ(changeAccount(path_, ion, u"NOUA", u"NOUA", u"AB 12", kInitial),
              AccountChange::Saved);
    EXPECT_EQ(ion.password, "P1");  // the user in memory keeps the old password
    auto users = readUsers(path_);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].password, "859");  // other records are left as they were
    EXPECT_EQ(users[1].name, "ION");
    EXPECT_EQ(users[1].role, Role::Cashier);
    EXPECT_EQ(users[1].identityCard, "AB 12");
    EXPECT_TRUE(isPasswordHash(users[1].password));
    EXPECT_FALSE(fileBytes(path_).contains("NOUA"));

    // A second change in the same login no longer finds the record.
    EXPECT_EQ(changeAccount(path_, ion, u"ALTA", u"ALTA", u"AB 12", kInitial),
              AccountChange::NotFound);
    // ion still carries P1, which no longer matches the stored hash, so the change was refused and
    // ALTA was never saved.
    EXPECT_FALSE(logIn(path_, u"ION", u"ALTA", kInitial).loggedIn());

    // After logging in again with the new password it succeeds.
    const LoginResult again = logIn(path_, u"ION", u"NOUA", kInitial);
    ASSERT_TRUE(again.loggedIn());
    EXPECT_EQ(again.user.identityCard, "AB 12");
    // again.user carries NOUA, which matches the stored hash, so this change finds its record.
    EXPECT_EQ(changeAccount(path_, again.user, u"ALTA", u"ALTA", u"", kInitial),
              AccountChange::Saved);
    EXPECT_TRUE(logIn(path_, u"ION", u"ALTA", kInitial).loggedIn());
    EXPECT_EQ(kAccountChangeTitle, "Schimbare cont");
    EXPECT_EQ(kAccountSavedText, "Modificarile au fost memorate cu succes!");
    EXPECT_EQ(kAccountNotSavedText, "Modificarile nu pot fi memorate!");
}

// Login takes the last match but changeAccount the first: the first record is rewritten, while the
// second, the one logged in from, keeps L2 and its clear-text P1.
TEST_F(UsersFileTest, AccountChangeTakesTheFirstMatchingRecord) {
    writeBytes(path_, olderRecord("ION", "P1", 1, "L1") + olderRecord("ION", "P1", 1, "L2"));
    const CurrentUser ion = logIn(path_, u"ION", u"P1", kInitial).user;
    ASSERT_EQ(ion.identityCard, "L2");
    EXPECT_EQ(changeAccount(path_, ion, u"NOUA", u"NOUA", u"L9", kInitial), AccountChange::Saved);
    const auto users = readUsers(path_);
    EXPECT_EQ(users[0].identityCard, "L9");
    EXPECT_EQ(users[1].identityCard, "L2");
    EXPECT_EQ(users[1].password, "P1");
}

TEST_F(UsersFileTest, AccountChangeRecreatesAMissingFileSilently) {
    CurrentUser admin;
    admin.name = "ADMIN";
    admin.password = "859";
    admin.role = Role::Admin;
    // With the file missing, changeAccount writes a new file holding only this user's record with
    // the new password and returns Saved.
    EXPECT_EQ(changeAccount(path_, admin, u"NOUA", u"NOUA", u"", kInitial), AccountChange::Saved);
    EXPECT_TRUE(logIn(path_, u"ADMIN", u"NOUA", kInitial).loggedIn());
    EXPECT_EQ(readUsers(path_).size(), 1u);
}

struct PasswordPair {
    const char* first;
    const char* second;
};

class AccountChangeRefused : public UsersFileTest,
                             public ::testing::WithParamInterface<PasswordPair> {};

TEST_P(AccountChangeRefused, PointsAtTheNewPasswordAndWritesNothing) {
    writeBytes(path_, olderRecord("ION", "P1", 2, "L1"));
    const CurrentUser ion = logIn(path_, u"ION", u"P1", kInitial).user;
    const QByteArray before = fileBytes(path_);
    // Refusal is thrown when the new passwords are empty or differ at all, even by a trailing
    // space; it names kNewPasswordField so the screen can point at that field, and nothing is
    // written.
    try {
        changeAccount(path_, ion, QString(GetParam().first), QString(GetParam().second), u"L2",
                      kInitial);
        FAIL() << "accepted";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.field(), kNewPasswordField);
        EXPECT_EQ(refusal.text(), "Parola nesetata sau nu este identica in cele doua casute!");
    }
    EXPECT_EQ(fileBytes(path_), before);
}

INSTANTIATE_TEST_SUITE_P(Pairs, AccountChangeRefused,
                         ::testing::Values(PasswordPair{"A", "B"}, PasswordPair{"", ""},
                                           PasswordPair{"A", ""}, PasswordPair{"", "A"},
                                           PasswordPair{"NOUA", "NOUA "}));

TEST(PasswordHash, IsSaltedAndNeverHoldsThePassword) {
    const QString password = QStringLiteral("PAROLA MEA 2012");
    // Both hashes use cost 12, yet they differ because each gets its own salt.
    const QString first = hashPassword(password, 12);
    const QString second = hashPassword(password, 12);
    EXPECT_NE(first, second);
    for (const QString& h : {first, second}) {
        EXPECT_EQ(h.size(), kPasswordHashLength);
        EXPECT_TRUE(isPasswordHash(h));
        EXPECT_FALSE(h.contains(password));
        EXPECT_FALSE(h.contains(u' '));
        EXPECT_TRUE(passwordMatches(h, password));
        EXPECT_FALSE(passwordMatches(h, u"PAROLA MEA 2011"));
        EXPECT_FALSE(passwordMatches(h, u""));
    }
    // Characters 4 to 15 hold the salt.
    EXPECT_NE(first.mid(4, 12), second.mid(4, 12));  // different salts
}

TEST(PasswordHash, VerifiesAHashComputedElsewhere) {
    // PBKDF2-HMAC-SHA256("859", "Zavira-12", 2^17, 12 bytes), computed with Python's hashlib.
    const QString known = QStringLiteral("zp17WmF2aXJhLTEyuenYAQTTafd_NsZJ");
    EXPECT_TRUE(isPasswordHash(known));
    EXPECT_TRUE(passwordMatches(known, u"859"));
    EXPECT_FALSE(passwordMatches(known, u"589"));
}

TEST(PasswordHash, OnlyTheExactFormIsAHash) {
    const QString h = hashPassword(u"X", 10);
    EXPECT_TRUE(h.startsWith("zp10"));
    EXPECT_TRUE(passwordMatches(h, u"X"));
    QString damaged = h;
    // Changing the last digest character keeps the form valid but breaks the match.
    damaged[31] = damaged[31] == u'A' ? u'B' : u'A';
    EXPECT_TRUE(isPasswordHash(damaged));
    EXPECT_FALSE(passwordMatches(damaged, u"X"));

    // A hash needs exactly 32 characters, lowercase zp, a cost in the accepted range and only
    // base64url characters; breaking any of these makes the string clear text.
    EXPECT_FALSE(isPasswordHash(h.left(31)));
    EXPECT_FALSE(isPasswordHash(QString(h).replace(0, 2, "ZP")));
    // Costs 10, 12 and 17 are accepted elsewhere in this file, while 09 here and 25 below are
    // refused.
    EXPECT_FALSE(isPasswordHash(QString(h).replace(2, 2, "09")));  // cost out of range
    EXPECT_FALSE(isPasswordHash(QString(h).replace(2, 2, "25")));
    // '*' is outside the base64url alphabet.
    EXPECT_FALSE(isPasswordHash(QString(h).replace(10, 1, "*")));
    EXPECT_FALSE(isPasswordHash(u"859"));
    // Anything else is compared as clear text, exactly.
    EXPECT_TRUE(passwordMatches(u"859", u"859"));
    EXPECT_FALSE(passwordMatches(u"859", u"8590"));
    EXPECT_TRUE(passwordMatches(u"", u""));
}

TEST(Roles, HaveTheirNames) {
    EXPECT_EQ(roleName(Role::Admin), "ADMIN");
    EXPECT_EQ(roleName(Role::RollOperator), "OPERATOR DE ROL");
    EXPECT_EQ(roleName(Role::Cashier), "CASIER");
    EXPECT_EQ(roleName(Role::Unknown), "NECUNOSCUT");
    // roleFromName matches exactly, case included, and anything else gives Unknown.
    EXPECT_EQ(roleFromName(u"OPERATOR DE ROL"), Role::RollOperator);
    EXPECT_EQ(roleFromName(u"CASIER"), Role::Cashier);
    EXPECT_EQ(roleFromName(u"ADMIN"), Role::Admin);
    EXPECT_EQ(roleFromName(u"casier"), Role::Unknown);
}

TEST_F(UsersFileTest, FileErrorsNameTheFile) {
    try {
        readUsers(path_);
        FAIL() << "read a missing file";
    } catch (const UsersFileError& e) {
        // The error message must contain the file name.
        EXPECT_NE(std::string(e.what()).find("s.mpg"), std::string::npos) << e.what();
    }
    writeBytes(path_, olderRecord("ION", "P", 1, ""));
    // Index 1 is past the single record and -1 comes before it; both throw, and the file keeps its
    // 100 bytes.
    EXPECT_THROW(overwriteUser(path_, 1, {"ANA", "Q", Role::Cashier, ""}), UsersFileError);
    EXPECT_THROW(overwriteUser(path_, -1, {"ANA", "Q", Role::Cashier, ""}), UsersFileError);
    EXPECT_EQ(fileBytes(path_).size(), kUserRecordSize);
}

TEST_F(UsersFileTest, TheFileIsFoundWhateverTheCaseOfItsName) {
    // With no file yet, the path ends in lowercase s.mpg; once S.MPG exists in the directory, that
    // spelling is returned.
    EXPECT_EQ(usersFilePath(q(dir_.path())), path_);
    writeBytes(q(dir_ / "S.MPG"), olderRecord("ION", "P", 1, ""));
    EXPECT_EQ(usersFilePath(q(dir_.path())), q(dir_ / "S.MPG"));
}

}  // namespace
