/*
 * Runs the save and restore actions and the command-line restore: it asks the user through a
 * Prompter, checks role and network mode, shows the progress window and calls the archive
 * routines. The check helpers throw BackupRefusal before anything changes; restoreDatabase catches
 * these and reports Stopped. Archive exceptions raised after work began become an error box and
 * Failed. restoreArchive runs the mode and archive checks without questions and lets exceptions
 * reach its caller.
 */
#include "admin/backup.h"

#include "app/session.h"

#include <QFile>

#include <system_error>

namespace fs = std::filesystem;

namespace zavira::admin {

namespace {

const QString kSaveTitle = QStringLiteral("Salvare baza de date");
const QString kRestoreTitle = QStringLiteral("Restaurare baza de date");

// Paths go through Qt's file-name decoding so that non-ASCII names show correctly in message
// boxes.
QString shown(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

// Progress of the archive routines on the program's progress window.
ArchiveProgress progressOn(app::Prompter& prompter) {
    // range starts at -1, which no count equals, so the first call always sets the range. Later
    // calls reset it only when count changes: (0,5), (1,5), (2,5) set the range once.
    return [&prompter, range = -1](int position, int count) mutable {
        if (count != range) {
            prompter.progress().setRange(count);
            range = count;
        }
        prompter.progress().setPosition(position);
    };
}

void checkNotNetwork(bool networkMode) {
    if (networkMode)
        throw BackupRefusal(kRestoreTitle, QStringLiteral("Utilizati o baza de date din retea!\r"
                                                          "Nu puteti face restaurarea!"));
}

void checkArchiveExists(const fs::path& archive) {
    std::error_code ec;
    // The error code is swallowed, so an archive whose existence cannot be checked is refused as
    // missing.
    if (!fs::exists(archive, ec))
        throw BackupRefusal(QStringLiteral("Eroare"),
                            QStringLiteral("Salvarea %1 nu exista !").arg(shown(archive)));
}

}  // namespace

bool mayRestore(app::Role role) {
    return role == app::Role::Admin;
}

void checkRestoreAllowed(const BackupAccess& access) {
    // The role is checked before the mode, so a non-administrator in network mode gets the role
    // refusal.
    if (!mayRestore(access.role)) throw BackupRefusal(kRestoreTitle, app::kNotYourBusinessText);
    checkNotNetwork(access.networkMode);
}

BackupOutcome saveDatabase(const fs::path& dataFolder, app::Prompter& prompter,
                           const ArchiveChooser& chooseArchive) {
    const auto archive = chooseArchive();
    if (!archive) return BackupOutcome::Stopped;
    std::error_code ec;
    // A failed existence check counts as no existing archive, so nothing is asked and nothing is
    // removed.
    const bool replacing = fs::exists(*archive, ec);
    if (replacing &&
        prompter.message(QStringLiteral("Atentionare"),
                         QStringLiteral("Vreti sa inlocuiti salvarea %1?").arg(shown(*archive)),
                         app::ButtonYes | app::ButtonNo,
                         app::MessageKind::Warning) != app::ResultYes)
        return BackupOutcome::Stopped;
    const auto saved = saveArchive(dataFolder, *archive, prompter);
    if (!saved) return BackupOutcome::Failed;
    // The old archive goes once the new one is complete; with nothing to save there is no new
    // one, and the old one goes as the user agreed.
    if (replacing && *saved == 0) fs::remove(*archive, ec);
    return BackupOutcome::Done;
}

std::optional<int> saveArchive(const fs::path& dataFolder, const fs::path& archive,
                               app::Prompter& prompter) {
    prompter.showProgress();
    prompter.progress().setText(QStringLiteral("Salvez datele actuale..."));
    int saved = 0;
    try {
        // Any std::exception from writing ends here. The progress window is hidden before the
        // error box so that the two do not overlap.
        saved = writeArchive(dataFolder, archive, progressOn(prompter));
    } catch (const std::exception& e) {
        prompter.hideProgress();
        prompter.error(kSaveTitle, QString::fromStdString(e.what()));
        return std::nullopt;
    }
    prompter.hideProgress();
    prompter.inform(QStringLiteral("Informatie"), QStringLiteral("Salvare incheiata cu succes !"));
    return saved;
}

BackupOutcome restoreDatabase(const BackupAccess& access, app::Prompter& prompter,
                              const ArchiveChooser& chooseArchive) {
    // The outer try catches only BackupRefusal, raised by the checks before any file is touched.
    // Archive failures during the restore are caught by the inner try.
    try {
        checkRestoreAllowed(access);
        if (prompter.message(
                QStringLiteral("Restaurare date"),
                QStringLiteral("ATENTIE!\rPrin restaurare se pierd datele existente! Continuam?"),
                app::ButtonYes | app::ButtonNo, app::MessageKind::Warning) != app::ResultYes)
            return BackupOutcome::Stopped;
        // The archive is chosen only after the warning is accepted, so answering "NU" never opens
        // the chooser.
        const auto archive = chooseArchive();
        if (!archive) return BackupOutcome::Stopped;
        checkArchiveExists(*archive);

        prompter.showProgress();
        prompter.progress().setText(QStringLiteral("Restaurez baza de date..."));
        try {
            restoreDataFolder(*archive, access.dataFolder, progressOn(prompter));
        } catch (const std::exception& e) {
            prompter.hideProgress();
            prompter.error(kRestoreTitle, QString::fromStdString(e.what()));
            return BackupOutcome::Failed;
        }
        prompter.hideProgress();
    } catch (const BackupRefusal& refusal) {
        prompter.error(refusal.title(), refusal.text());
        return BackupOutcome::Stopped;
    }
    // This is reached only when no exception left the try, so success is announced only after the
    // files were replaced.
    prompter.inform(
        QStringLiteral("Informatie"),
        QStringLiteral("Restaurare incheiata cu succes !\rVa rog sa porniti programul din nou !"));
    return BackupOutcome::Done;
}

void restoreArchive(const fs::path& archive, const fs::path& dataFolder, bool networkMode,
                    const ArchiveProgress& progress) {
    // This is the same order as restoreDatabase without the role check: the mode and archive are
    // refused before restoreDataFolder touches the data folder.
    checkNotNetwork(networkMode);
    checkArchiveExists(archive);
    restoreDataFolder(archive, dataFolder, progress);
}

}  // namespace zavira::admin
