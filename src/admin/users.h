#pragma once

#include "app/users_file.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zavira::app {
class Progress;
class Prompter;
}  // namespace zavira::app
namespace zavira::data {
class SettingsFile;
}
namespace zavira::sql {
class Database;
}

namespace zavira::admin {

// A row of the users' list (the working table NUME, PAROLA, GRAD, LEGIT, SERIA, NR).
struct UserEntry {
    QString name;      // NUME
    QString password;  // PAROLA: as the users file keeps it (a hash), never shown
    app::Role role = app::Role::Unknown;  // GRAD, as its text
    QString identityCard;                 // LEGIT
    QString series;  // SERIA: the receipt series (Zavira.set, the user's section)
    QString number;  // NR: the next receipt number (CHIT there)

    friend bool operator==(const UserEntry&, const UserEntry&) = default;
};

// The fields of the user dialog (TFAddUser).
struct UserFields {
    QString name;                              // "Nume utilizator", capitals, at most 32
    app::Role role = app::Role::RollOperator;  // "Rang"
    QString identityCard;                      // "Legitimatia", capitals, at most 32
    QString series;                            // "Seria", capitals, at most 10
    int64_t number = 0;                        // "De la nr.", 0 .. 9999999999

    friend bool operator==(const UserFields&, const UserFields&) = default;
};

// Controls that the refusals point at: the dialog's fields and the users' grid.
inline const QString kUserNameField = QStringLiteral("NumeUtilizator");
inline const QString kIdentityCardField = QStringLiteral("Legitimatia");
inline const QString kSeriesField = QStringLiteral("Seria");
inline const QString kUsersGrid = QStringLiteral("GridUtilizatori");

inline const QString kAddUserHeading = QStringLiteral("Adaugare Utilizator");
inline const QString kModifyUserHeading = QStringLiteral("Modificare utilizator");
inline const QString kDeleteUserTitle = QStringLiteral("Stergere utilizator");
QString deleteUserQuestion(const QString& name);  // "Chiar il stergem pe <name>?"

constexpr int kUserNameLength = 32;
constexpr int kIdentityCardLength = 32;
constexpr int kSeriesLength = 10;
constexpr int64_t kLargestReceiptNumber = 9999999999;  // ten digits

// The users page of the administrator window: a working list of every user but the one logged
// in, edited in a TEMP table of the session; the users file and the users' receipt series and
// numbers change only when save() runs ("Salveaza si inchide"). The list goes when the object
// does.
class UsersList {
public:
    // Reads the users file and, for every record whose name is not the current user's, adds a
    // row with the user's SERIA and CHIT of Zavira.set (CHIT "1" when missing). The current
    // user's record is kept aside to be written first: the file's record that let the user in,
    // or, when the user's record changed since the login (a password change in "Contul meu"),
    // the file's first record of that name.
    UsersList(sql::Database& db, QString usersFile, data::SettingsFile& settingsFile,
              app::CurrentUser current);
    ~UsersList();
    UsersList(const UsersList&) = delete;
    UsersList& operator=(const UsersList&) = delete;

    // The working table, for a grid: SELECT * FROM <table> ORDER BY NUME.
    const std::string& table() const { return table_; }
    std::vector<UserEntry> entries() const;  // by name
    std::optional<UserEntry> find(const QString& name) const;

    // The dialog's "Memoreaza" check for a new user: the name, identity card and series
    // normalised and in capitals. Refusals on kUserNameField: "Lipseste numele!";
    // "Acest nume mai exista!" for a name in the list or the current user's own name. A text
    // longer than its field is refused with textTooLongMessage on its field.
    UserFields checkedNew(const UserFields& fields) const;
    // "Adaugare": checks, then adds the user with an empty password. Returns the row to select.
    UserEntry add(const UserFields& fields);

    // "Modificare" on the selected row: app::Refusal(kUsersGrid, "Nu aveti ce modifica!") when
    // nothing is selected; (kUsersGrid, "Acest utilizator nu poate fi modificat!") for the user
    // named "ADMIN". Otherwise the dialog's fields (the number 0 when NR is not a number).
    UserFields forModify(const std::optional<QString>& selected) const;
    // Stores rank, identity card, series and number of the user fields.name (normalised as
    // above; the name itself and the password do not change). Returns the row to select.
    UserEntry modify(const UserFields& fields);

    // "Stergere": app::Refusal(kUsersGrid, "Nu prea mai aveti ce sterge...") when nothing is
    // selected; otherwise the warning question deleteUserQuestion (DA/NU) titled
    // kDeleteUserTitle, and on DA the row goes. True when it went.
    bool remove(const std::optional<QString>& selected, app::Prompter& prompter);

    // "Salveaza si inchide", the users' part: the users file rewritten with the current user's
    // record first and then the list by name (passwords as they were, a new user's empty
    // password hashed); then SERIA and CHIT (the list's NR) of each listed user in the user's
    // section of Zavira.set.
    void save();

private:
    UserFields normalised(const UserFields& fields) const;

    sql::Database& db_;
    QString usersFile_;
    data::SettingsFile& settingsFile_;
    app::CurrentUser current_;
    app::UserRecord currentRecord_;
    std::string table_;
};

}  // namespace zavira::admin
