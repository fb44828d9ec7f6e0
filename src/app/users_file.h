#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zavira::app {

// Roles of the users. Unknown is also the role of nobody logged in; a user with it cannot log in.
enum class Role : uint8_t { Admin = 0, RollOperator = 1, Cashier = 2, Unknown = 3 };

QString roleName(Role role);          // "ADMIN", "OPERATOR DE ROL", "CASIER", "NECUNOSCUT"
Role roleFromName(QStringView name);  // Unknown for any other text

// One user of the users file.
struct UserRecord {
    QString name;
    // As the file keeps it: a password hash (app/password_hash.h), or the clear text of a record
    // written by an older program. A clear password put here is hashed when the record is written.
    QString password;
    Role role = Role::Unknown;
    QString identityCard;  // printed on receipts
};

// The users file "s.mpg" of the data folder: a sequence of 100-byte records, text in code page
// 1250, each text a length byte followed by 32 bytes of which as many count as it says (the rest
// written as zeros):
//   offset 0 name (33), 33 password (33), 66 role (1 byte, the Role code), 67 identity card (33).
// Reading: a length above 32 counts as 32, a role byte above 3 as Unknown, and an incomplete
// record at the end is ignored. Writing: texts are cut to 32 bytes.
constexpr int kUserRecordSize = 100;
constexpr int kUserTextBytes = 32;

// The users file of a data folder ("s.mpg", or an existing file of that name in other case).
QString usersFilePath(const QString& dataFolder);

// A failure to read or write the users file; the text names the file and the system's reason.
class UsersFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QByteArray encodeUserRecord(const UserRecord& user);   // 100 bytes; hashes a clear password
UserRecord decodeUserRecord(const QByteArray& bytes);  // the first 100 bytes (zeros if short)

std::vector<UserRecord> readUsers(const QString& path);
// Replaces the whole file (written beside it, then put in its place).
void writeUsers(const QString& path, const std::vector<UserRecord>& users);
// Overwrites the record at a position in place; the position must exist.
void overwriteUser(const QString& path, int index, const UserRecord& user);

// The user of this running program.
struct CurrentUser {
    QString name;
    QString password;  // as typed at login; the account change finds the user's record with it
    Role role = Role::Unknown;
    QString identityCard;
    UserRecord record;  // the record that let the user in, as stored
};

struct LoginResult {
    CurrentUser user;
    // The users file was missing and has just been created with the "ADMIN" record: the caller
    // shows firstStartText() titled kFirstStartTitle.
    bool createdUsersFile = false;
    bool loggedIn() const { return user.role != Role::Unknown; }
};

inline const QString kFirstStartTitle = QStringLiteral("PRIMA PORNIRE");
// "Numele este ADMIN si parola este <initial password>.\rPuteti modifica parola de la Utilitare >
// Contul meu"
QString firstStartText(const QString& initialPassword);

// Login ("START"): the name is normalised; a missing users file is created with one record
// ("ADMIN", the initial password, role ADMIN, no identity card) and the user becomes that one;
// then every record whose name equals the user's and whose password matches gives its role and
// identity card, the last one winning. Role Unknown means no login, and there is no message.
LoginResult logIn(const QString& usersFile, QStringView name, QStringView password,
                  const QString& initialPassword);

// Account change ("Memoreaza" of "Contul meu").
enum class AccountChange { Saved, NotFound };
inline const QString kAccountChangeTitle = QStringLiteral("Schimbare cont");
inline const QString kAccountSavedText = QStringLiteral("Modificarile au fost memorate cu succes!");
inline const QString kAccountNotSavedText = QStringLiteral("Modificarile nu pot fi memorate!");
// The control that the refusal of the passwords points at.
inline const QString kNewPasswordField = QStringLiteral("ParolaNoua");

// Refuses (app::Refusal on kNewPasswordField, "Parola nesetata sau nu este identica in cele doua
// casute!") two different or two empty passwords. Otherwise creates a missing users file as the
// login does (without telling), finds the first record whose name equals the current user's and
// whose password matches the one the user logged in with, and overwrites it with the user's name
// and role, the new password and the new identity card: Saved. No such record (for example after
// a first change in the same login): NotFound, nothing written. The current user stays as it is.
AccountChange changeAccount(const QString& usersFile, const CurrentUser& current,
                            QStringView newPassword, QStringView repeatedPassword,
                            QStringView identityCard, const QString& initialPassword);

}  // namespace zavira::app
