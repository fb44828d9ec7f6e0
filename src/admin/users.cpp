/*
 * Keeps a working copy of the users file in a per-session TEMP table, lets the administrator page
 * add, change and delete rows there, and writes everything back only in save(). The constructor
 * loads every record not named like the logged-in user, with that user's series and number from
 * the settings file, and sets the logged-in user's record aside in currentRecord_. Edits pass
 * through normalised() and throw app::Refusal naming the control to point at; add and modify
 * return the row read back through find(). save() writes currentRecord_ first, then the table's
 * rows, then each row's series and number; the destructor drops the table.
 */
#include "admin/users.h"

#include "admin/settings.h"
#include "app/prompter.h"
#include "app/text_rules.h"
#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <atomic>
#include <stdexcept>

namespace zavira::admin {

namespace {

const QString kAdminName = QStringLiteral("ADMIN");
const QString kSeriesKey = QStringLiteral("SERIA");
const QString kNumberKey = QStringLiteral("CHIT");

// Each list gets a table of its own, so two lists of one session never share rows.
std::string newTableName() {
    // The counter is static and atomic, so every call in the process gives a new name: the first
    // is "temp.U0", the next "temp.U1".
    static std::atomic<int> next{0};
    return "temp.U" + std::to_string(next++);
}

UserEntry fromRow(const sql::Row& row) {
    return UserEntry{row.qtext("NUME"),  row.qtext("PAROLA"), app::roleFromName(row.qtext("GRAD")),
                     row.qtext("LEGIT"), row.qtext("SERIA"),  row.qtext("NR")};
}

QString fieldText(const QString& text, int maxLength, const QString& field) {
    const QString out = app::normaliseText(text).toUpper();
    if (out.size() > maxLength) throw app::Refusal(field, textTooLongMessage(maxLength));
    return out;
}

}  // namespace

QString deleteUserQuestion(const QString& name) {
    return QStringLiteral("Chiar il stergem pe %1?").arg(name);
}

UsersList::UsersList(sql::Database& db, QString usersFile, data::SettingsFile& settingsFile,
                     app::CurrentUser current)
    : db_(db),
      usersFile_(std::move(usersFile)),
      settingsFile_(settingsFile),
      current_(std::move(current)),
      currentRecord_(current_.record),
      table_(newTableName()) {
    // substr(5) removes the five characters "temp.", because CREATE TEMP TABLE takes a bare name;
    // every later statement uses the qualified "temp.U3" form.
    db_.exec("CREATE TEMP TABLE " + table_.substr(5) +
             " (NUME CHAR(32), PAROLA CHAR(32), GRAD CHAR(16), LEGIT CHAR(32), SERIA CHAR(10),"
             " NR CHAR(9))");
    bool loginRecordFound = false;
    std::optional<app::UserRecord> firstOfName;
    // Records named like the current user never reach the table, so the logged-in user cannot be
    // edited or deleted from the list.
    for (const app::UserRecord& record : app::readUsers(usersFile_)) {
        if (record.name == current_.name) {
            if (!firstOfName) firstOfName = record;
            // A record counts as the login record only when password, identity card and role all
            // match what the user logged in with.
            if (record.password == current_.record.password &&
                record.identityCard == current_.record.identityCard &&
                record.role == current_.record.role)
                loginRecordFound = true;
            continue;
        }
        db_.exec("INSERT INTO " + table_ +
                     " (NUME, PAROLA, GRAD, LEGIT, SERIA, NR) VALUES (?, ?, ?, ?, ?, ?)",
                 {sql::text(record.name), sql::text(record.password),
                  sql::text(app::roleName(record.role)), sql::text(record.identityCard),
                  sql::text(settingsFile_.read(record.name, kSeriesKey)),
                  sql::text(settingsFile_.peek(record.name, kNumberKey))});
    }
    // When no record matches the login, for example after a password change, the first record of
    // that name is kept; when the name is absent from the file, currentRecord_ keeps
    // current_.record from the initialiser.
    if (!loginRecordFound && firstOfName) currentRecord_ = *firstOfName;
}

UsersList::~UsersList() {
    // Errors are swallowed because a destructor must not throw.
    try {
        db_.exec("DROP TABLE IF EXISTS " + table_);
    } catch (...) {
        // The session's end removes it anyway.
    }
}

std::vector<UserEntry> UsersList::entries() const {
    std::vector<UserEntry> out;
    for (const sql::Row& row : db_.query("SELECT * FROM " + table_ + " ORDER BY NUME"))
        out.push_back(fromRow(row));
    return out;
}

std::optional<UserEntry> UsersList::find(const QString& name) const {
    if (auto row = db_.queryOne("SELECT * FROM " + table_ + " WHERE NUME = ?", {sql::text(name)}))
        return fromRow(*row);
    return std::nullopt;
}

UserFields UsersList::normalised(const UserFields& fields) const {
    // The number is range-checked before any text, and it raises std::invalid_argument, not a
    // Refusal.
    if (fields.number < 0 || fields.number > kLargestReceiptNumber)
        throw std::invalid_argument("receipt number out of range");
    UserFields out = fields;
    // The length limit applies to the normalised, upper-cased text.
    out.name = fieldText(fields.name, kUserNameLength, kUserNameField);
    out.identityCard = fieldText(fields.identityCard, kIdentityCardLength, kIdentityCardField);
    out.series = fieldText(fields.series, kSeriesLength, kSeriesField);
    return out;
}

UserFields UsersList::checkedNew(const UserFields& fields) const {
    const UserFields out = normalised(fields);
    // The empty test runs on the normalised name, so it checks the form that would be stored.
    if (out.name.isEmpty()) throw app::Refusal(kUserNameField, QStringLiteral("Lipseste numele!"));
    // The current user is not in the list but is in the file: the name is taken as well.
    if (out.name == current_.name || find(out.name))
        throw app::Refusal(kUserNameField, QStringLiteral("Acest nume mai exista!"));
    return out;
}

UserEntry UsersList::add(const UserFields& fields) {
    const UserFields f = checkedNew(fields);
    // A new row always starts with an empty PAROLA.
    db_.exec("INSERT INTO " + table_ +
                 " (NUME, PAROLA, GRAD, LEGIT, SERIA, NR) VALUES (?, '', ?, ?, ?, ?)",
             {sql::text(f.name), sql::text(app::roleName(f.role)), sql::text(f.identityCard),
              sql::text(f.series), sql::text(QString::number(f.number))});
    // The row was just inserted under f.name, so find cannot come back empty here.
    return *find(f.name);
}

UserFields UsersList::forModify(const std::optional<QString>& selected) const {
    // No selection and a selected name no longer in the table give the same refusal.
    const std::optional<UserEntry> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kUsersGrid, QStringLiteral("Nu aveti ce modifica!"));
    if (row->name == kAdminName)
        throw app::Refusal(kUsersGrid, QStringLiteral("Acest utilizator nu poate fi modificat!"));
    bool ok = false;
    // NR is text. " 42 " gives 42, while "abc", "-5" or an eleven-digit value all fall back to 0.
    const qlonglong number = row->number.trimmed().toLongLong(&ok);
    return UserFields{row->name, row->role, row->identityCard, row->series,
                      ok && number >= 0 && number <= kLargestReceiptNumber ? number : 0};
}

UserEntry UsersList::modify(const UserFields& fields) {
    // No empty or duplicate-name check here: the row is looked up by the normalised name, so the
    // name itself can never change.
    const UserFields f = normalised(fields);
    const std::optional<UserEntry> row = find(f.name);
    if (!row) throw app::Refusal(kUsersGrid, QStringLiteral("Nu aveti ce modifica!"));
    if (row->name == kAdminName)
        throw app::Refusal(kUsersGrid, QStringLiteral("Acest utilizator nu poate fi modificat!"));
    // NUME and PAROLA are left as they were.
    db_.exec("UPDATE " + table_ + " SET GRAD = ?, LEGIT = ?, SERIA = ?, NR = ? WHERE NUME = ?",
             {sql::text(app::roleName(f.role)), sql::text(f.identityCard), sql::text(f.series),
              sql::text(QString::number(f.number)), sql::text(f.name)});
    return *find(f.name);
}

bool UsersList::remove(const std::optional<QString>& selected, app::Prompter& prompter) {
    const std::optional<UserEntry> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kUsersGrid, QStringLiteral("Nu prea mai aveti ce sterge..."));
    const int answer = prompter.message(kDeleteUserTitle, deleteUserQuestion(row->name),
                                        app::ButtonYes | app::ButtonNo, app::MessageKind::Warning);
    // Any answer other than ResultYes leaves the table untouched and returns false.
    if (answer != app::ResultYes) return false;
    db_.exec("DELETE FROM " + table_ + " WHERE NUME = ?", {sql::text(row->name)});
    return true;
}

void UsersList::save() {
    const std::vector<UserEntry> listed = entries();
    // currentRecord_ always goes first, followed by the rows ordered by NUME as entries() returns
    // them.
    std::vector<app::UserRecord> records{currentRecord_};
    for (const UserEntry& e : listed)
        records.push_back(app::UserRecord{e.name, e.password, e.role, e.identityCard});
    // The users file is written before the settings, so if writeUsers throws, no series or number
    // is written.
    app::writeUsers(usersFile_, records);
    // Only listed users' sections are written; a deleted user's SERIA and CHIT stay in the
    // settings file.
    for (const UserEntry& e : listed) {
        settingsFile_.write(e.name, kSeriesKey, e.series);
        settingsFile_.write(e.name, kNumberKey, e.number);
    }
}

}  // namespace zavira::admin
