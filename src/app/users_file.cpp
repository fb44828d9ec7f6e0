/*
 * Reads and writes the fixed 100-byte user records of the users file, and runs login and account
 * change on them. encodeUserRecord and decodeUserRecord map a UserRecord to bytes through putText
 * and getText, which store each text as a length byte plus up to 32 bytes in code page 1250.
 * readUsers and writeUsers move whole files, and overwriteUser replaces one record in place. logIn
 * and changeAccount both start by creating a missing file holding the ADMIN record, then scan the
 * records, checking the name before the password.
 */
#include "app/users_file.h"

#include "app/password_hash.h"
#include "app/prompter.h"
#include "app/text_rules.h"
#include "platform/dbf/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace zavira::app {

namespace {

// Each text field takes 33 bytes (a length byte and 32 bytes), so the name is 0–32, the password
// 33–65, the role byte 66 and the identity card 67–99, which fills the 100-byte record exactly.
constexpr int kNameOffset = 0;
constexpr int kPasswordOffset = 33;
constexpr int kRoleOffset = 66;
constexpr int kIdentityOffset = 67;
const QString kAdminName = QStringLiteral("ADMIN");

// The cut to 32 bytes happens after the code-page conversion. Bytes past the written length stay
// as the zeros the caller filled the record with. For example, "ION" writes 3 at the offset, then
// three bytes.
void putText(QByteArray& record, int offset, const QString& text) {
    std::string bytes = dbf::fromUtf8(text.toStdString(), dbf::CodePage::Cp1250);
    if (bytes.size() > kUserTextBytes) bytes.resize(kUserTextBytes);
    record[offset] = static_cast<char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset + 1);
}

// The length byte is read unsigned and capped at 32, so a stored 200 reads only the 32 bytes of
// the field. With a full 100-byte record, the last field ends at 67 + 1 + 32 = 100, inside the
// record.
QString getText(const QByteArray& record, int offset) {
    const int length = std::min<int>(static_cast<uint8_t>(record[offset]), kUserTextBytes);
    const std::string_view bytes(record.constData() + offset + 1, length);
    return QString::fromStdString(dbf::toUtf8(bytes, dbf::CodePage::Cp1250));
}

// Always throws. The message is the path in native separators, then ": " and the reason.
[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw UsersFileError(QDir::toNativeSeparators(path).toStdString() + ": " +
                         reason.toStdString());
}

UserRecord initialAdmin(const QString& initialPassword) {
    return UserRecord{kAdminName, initialPassword, Role::Admin, QString()};
}

// A missing users file is created with the "ADMIN" record; true when it was.
bool createIfMissing(const QString& usersFile, const QString& initialPassword) {
    // Anything already at the path, whether a file or not, counts as present, and nothing is
    // written.
    if (QFileInfo::exists(usersFile)) return false;
    writeUsers(usersFile, {initialAdmin(initialPassword)});
    return true;
}

}  // namespace

// Unknown leaves the switch and gets the text after it.
QString roleName(Role role) {
    switch (role) {
        case Role::Admin:
            return QStringLiteral("ADMIN");
        case Role::RollOperator:
            return QStringLiteral("OPERATOR DE ROL");
        case Role::Cashier:
            return QStringLiteral("CASIER");
        case Role::Unknown:
            break;
    }
    return QStringLiteral("NECUNOSCUT");
}

// Unknown is not in the list, so its own name, like any other text, falls to the final return.
Role roleFromName(QStringView name) {
    for (Role role : {Role::Admin, Role::RollOperator, Role::Cashier})
        if (roleName(role) == name) return role;
    return Role::Unknown;
}

QString usersFilePath(const QString& dataFolder) {
    const QDir dir(dataFolder);
    // QDir name filters match without regard to case unless asked otherwise, so an existing
    // "S.MPG" is found and its stored spelling is kept. With no match, the lowercase name is
    // returned for creation.
    const QStringList found = dir.entryList({QStringLiteral("s.mpg")}, QDir::Files);
    return dir.filePath(found.isEmpty() ? QStringLiteral("s.mpg") : found.first());
}

QByteArray encodeUserRecord(const UserRecord& user) {
    // Starting from 100 zero bytes leaves every unused byte zero.
    QByteArray record(kUserRecordSize, '\0');
    putText(record, kNameOffset, user.name);
    putText(record, kPasswordOffset,
            isPasswordHash(user.password) ? user.password : hashPassword(user.password));
    record[kRoleOffset] = static_cast<char>(user.role);
    putText(record, kIdentityOffset, user.identityCard);
    return record;
}

UserRecord decodeUserRecord(const QByteArray& bytes) {
    QByteArray record = bytes.left(kUserRecordSize);
    // Padding to 100 bytes keeps every offset read below inside the record, even for short input.
    record.append(QByteArray(kUserRecordSize - record.size(), '\0'));
    UserRecord user;
    user.name = getText(record, kNameOffset);
    user.password = getText(record, kPasswordOffset);
    const auto role = static_cast<uint8_t>(record[kRoleOffset]);
    // Codes 0–3 are kept, and anything above is read as Unknown; for example, a byte of 7 gives
    // Unknown.
    user.role =
        role <= static_cast<uint8_t>(Role::Unknown) ? static_cast<Role>(role) : Role::Unknown;
    user.identityCard = getText(record, kIdentityOffset);
    return user;
}

std::vector<UserRecord> readUsers(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(path, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) fail(path, file.errorString());
    std::vector<UserRecord> users;
    // Only complete records are read. A 250-byte file gives two records and leaves 50 bytes
    // unread, and an empty file gives none.
    for (qsizetype at = 0; at + kUserRecordSize <= content.size(); at += kUserRecordSize)
        users.push_back(decodeUserRecord(content.mid(at, kUserRecordSize)));
    return users;
}

void writeUsers(const QString& path, const std::vector<UserRecord>& users) {
    QByteArray content;
    for (const UserRecord& user : users)
        content += encodeUserRecord(user);
    // QSaveFile writes beside the target, and commit puts it in place, so a failure at open, a
    // short write or commit leaves the old file and throws.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        fail(path, file.errorString());
}

void overwriteUser(const QString& path, int index, const UserRecord& user) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) fail(path, file.errorString());
    const qint64 at = qint64(index) * kUserRecordSize;
    // Index 2 covers bytes 200–299, so the file must hold at least 300 bytes.
    if (index < 0 || at + kUserRecordSize > file.size())
        fail(path, QStringLiteral("record %1 does not exist").arg(index));
    const QByteArray record = encodeUserRecord(user);
    // flush hands the written bytes to the system before the file closes, so a write error
    // surfaces here as an exception.
    if (!file.seek(at) || file.write(record) != record.size() || !file.flush())
        fail(path, file.errorString());
}

QString firstStartText(const QString& initialPassword) {
    return QStringLiteral("Numele este ADMIN si parola este ") + initialPassword +
           QStringLiteral(".\rPuteti modifica parola de la Utilitare > Contul meu");
}

LoginResult logIn(const QString& usersFile, QStringView name, QStringView password,
                  const QString& initialPassword) {
    LoginResult result;
    CurrentUser& user = result.user;
    // Only the name is normalised; the password is compared as typed.
    user.name = normaliseText(name);
    user.password = password.toString();
    // After a first start, the typed name and password are replaced, so the scan below finds the
    // new ADMIN record whatever was typed.
    if (createIfMissing(usersFile, initialPassword)) {
        result.createdUsersFile = true;
        user.name = kAdminName;
        user.password = initialPassword;
    }
    // The loop never stops early, so a later matching record overwrites an earlier one's role and
    // card. No match leaves role Unknown, and loggedIn() is false.
    for (const UserRecord& record : readUsers(usersFile)) {
        // The name first: only a record of this user costs a password hash.
        if (record.name != user.name || !passwordMatches(record.password, user.password)) continue;
        user.role = record.role;
        user.identityCard = record.identityCard;
        user.record = record;
    }
    return result;
}

AccountChange changeAccount(const QString& usersFile, const CurrentUser& current,
                            QStringView newPassword, QStringView repeatedPassword,
                            QStringView identityCard, const QString& initialPassword) {
    // Checked before any file access, so a refused change neither creates nor reads the file.
    if (newPassword != repeatedPassword || newPassword.isEmpty())
        throw Refusal(kNewPasswordField,
                      QStringLiteral("Parola nesetata sau nu este identica in cele doua casute!"));
    // The new password is clear text here; encodeUserRecord hashes it when overwriteUser writes
    // the record.
    const UserRecord changed{current.name, newPassword.toString(), current.role,
                             identityCard.toString()};
    createIfMissing(usersFile, initialPassword);
    const std::vector<UserRecord> users = readUsers(usersFile);
    // The match uses the password typed at login. After one change, the stored hash matches only
    // the new password, so a second change in the same login finds nothing.
    for (size_t i = 0; i < users.size(); ++i) {
        if (users[i].name == current.name && passwordMatches(users[i].password, current.password)) {
            // readUsers keeps file order from offset 0, so i is also the record's position in the
            // file.
            overwriteUser(usersFile, static_cast<int>(i), changed);
            return AccountChange::Saved;
        }
    }
    return AccountChange::NotFound;
}

}  // namespace zavira::app
