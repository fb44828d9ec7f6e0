#pragma once

#include "admin/backup_archive.h"
#include "app/prompter.h"
#include "app/users_file.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zavira::admin {

// What saving and restoring need of the running program: the local data folder (program
// folder/Data, also in network mode, where a save saves this computer's own data), whether the
// data folder in use is a network folder, and the current user's role.
struct BackupAccess {
    std::filesystem::path dataFolder;
    bool networkMode = false;
    app::Role role = app::Role::Unknown;
};

// How an operation ended: stopped before anything changed (cancelled, refused, answered "NU"),
// done, or failed after it started (the failure was reported).
enum class BackupOutcome { Stopped, Done, Failed };

// Asks the user for an archive file; nothing when cancelled.
using ArchiveChooser = std::function<std::optional<std::filesystem::path>()>;

// An operation refused before it starts: the title and text of its error box.
class BackupRefusal : public std::runtime_error {
public:
    BackupRefusal(QString title, QString text)
        : std::runtime_error(text.toStdString()),
          title_(std::move(title)),
          text_(std::move(text)) {}
    const QString& title() const { return title_; }
    const QString& text() const { return text_; }

private:
    QString title_;
    QString text_;
};

// Restoring is for the administrator only.
bool mayRestore(app::Role role);

// Throws the refusal of a restore for this role and mode, if any.
void checkRestoreAllowed(const BackupAccess& access);

// "Salveaza baza de date": asks for the archive, asks before replacing an existing one, saves.
BackupOutcome saveDatabase(const std::filesystem::path& dataFolder, app::Prompter& prompter,
                           const ArchiveChooser& chooseArchive);

// Saving an archive with the progress window, then the success or failure message; also the
// automatic backup at closing. Returns the number of files saved, nothing when it failed.
std::optional<int> saveArchive(const std::filesystem::path& dataFolder,
                               const std::filesystem::path& archive, app::Prompter& prompter);

// "Restaureaza baza de date": checks role and mode, asks, asks for the archive, restores. Done
// means the program must be started again.
BackupOutcome restoreDatabase(const BackupAccess& access, app::Prompter& prompter,
                              const ArchiveChooser& chooseArchive);

// The restore without questions (command line): refuses in network mode and for a missing
// archive (BackupRefusal), then replaces the data folder's files (ArchiveError on damage, with
// the current files left untouched).
void restoreArchive(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                    bool networkMode, const ArchiveProgress& progress = {});

}  // namespace zavira::admin
