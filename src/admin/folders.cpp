/*
 * Validates the folders chosen in the administrator window and stores them in the desktop
 * ConfigStore, reporting each outcome through the Prompter. A chosen folder first loses any
 * trailing separator. It is then tested before anything is stored, either with holdsTables, which
 * needs every listed table file, or with a write test. A failed test shows an error box and
 * returns false. A row showing no folder throws app::Refusal before any question is asked.
 */
#include "admin/folders.h"

#include "app/prompter.h"
#include "app/session.h"
#include "data/tables.h"
#include "platform/dbf/schema.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"

#include <QFileInfo>

#include <filesystem>

namespace zavira::admin {

namespace {

const QString kConnectTitle = QStringLiteral("Conectare server");
const QString kConnectedTitle = QStringLiteral("Conectat la server");
const QString kDisconnectTitle = QStringLiteral("Stergere cale server");
const QString kDisconnectedTitle = QStringLiteral("Deconectat de la server");
const QString kStartAgain = QStringLiteral("Porniti programul din nou !");
const QString kAutomaticBackupTitle = QStringLiteral("Salvare Automata");
const QString kBackupFolderTitle = QStringLiteral("Stabilire cale salvari");
const QString kBackupFolderSetTitle = QStringLiteral("Salvari automate");
const QString kClearBackupTitle = QStringLiteral("Stergere cale salvari");
const QString kTakeOverFolderTitle = QStringLiteral("Setare director RA 2010");

// Converts through toStdString, which yields UTF-8.
std::filesystem::path fsPath(const QString& folder) {
    return std::filesystem::path(folder.toStdString());
}

// Every table of the list has its file in the folder (names compared without regard to case).
bool holdsTables(const QString& folder, const std::vector<std::string>& files) {
    // An empty text or a path that is not an existing folder fails before any lookup; an empty
    // list passes for any existing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // Each name loses its extension first, so "Cap2A.dbf" is sought as "Cap2A"; the first missing
    // table ends the search.
    for (const std::string& file : files)
        if (dbf::findTableFile(fsPath(folder), std::filesystem::path(file).stem().string()).empty())
            return false;
    return true;
}

}  // namespace

bool connectServer(const QString& chosen, desktop::ConfigStore& config, app::Prompter& prompter) {
    const QString folder = desktop::withoutTrailingSeparator(chosen);
    // The start-up uses a network folder only when it holds all of these; a folder it would
    // refuse is not accepted here either.
    if (!holdsTables(folder, data::requiredNetworkTables())) {
        // \r breaks the box into lines; the folder appears as cleaned, and nothing has been
        // stored.
        prompter.error(kConnectTitle,
                       QStringLiteral("Baza de date %1\rNU este accesibila!\r"
                                      "Verificati conexiunea si reporniti programul!")
                           .arg(folder));
        return false;
    }
    config.setValue(desktop::ConfigStore::kServer, folder);
    prompter.inform(kConnectedTitle,
                    QStringLiteral("Conectarea la server a reusit!\r") + kStartAgain);
    return true;
}

bool disconnectServer(const QString& shown, desktop::ConfigStore& config, app::Prompter& prompter) {
    const QString folder = shown.trimmed();
    // Trimming turns both placeholders, " -   " and "  -", into "-", so either counts as no
    // folder; the refusal comes before the question.
    if (folder.isEmpty() || folder == u"-")
        throw app::Refusal(kServerFolderField, kNothingToDeleteText);
    if (!prompter.confirm(kDisconnectTitle,
                          QStringLiteral("Doriti sa va deconectati de la server?")))
        return false;
    config.setValue(desktop::ConfigStore::kServer, QString());
    prompter.inform(kDisconnectedTitle,
                    QStringLiteral("Sunteti deconectat de la server!\r") + kStartAgain);
    return true;
}

// True means the request was refused here and no folder should be asked for.
bool refuseBackupFolderInNetworkMode(bool networkMode, app::Prompter& prompter) {
    if (!networkMode) return false;
    prompter.error(kAutomaticBackupTitle, QStringLiteral("Numai Serverul poate salva automat!"));
    return true;
}

bool setBackupFolder(const QString& chosen, desktop::ConfigStore& config, app::Prompter& prompter) {
    const QString folder = desktop::withoutTrailingSeparator(chosen);
    // An empty choice is refused without a write test; otherwise app::folderTakesNewFiles decides.
    if (folder.isEmpty() || !app::folderTakesNewFiles(fsPath(folder))) {
        prompter.error(kBackupFolderTitle,
                       QStringLiteral("Nu pot scrie in %1 !\rAlegeti alta cale, unde sa pot scrie!")
                           .arg(folder));
        return false;
    }
    config.setValue(desktop::ConfigStore::kCaleSalvari, folder);
    prompter.inform(kBackupFolderSetTitle,
                    QStringLiteral("Calea pentru Salvari Automate este acum\r%1.").arg(folder));
    return true;
}

bool clearBackupFolder(const QString& shown, desktop::ConfigStore& config,
                       app::Prompter& prompter) {
    // Anything shorter than two characters after trimming counts as no folder, which covers
    // kNoBackupShown "-" and an empty row.
    if (shown.trimmed().size() < 2) throw app::Refusal(kBackupFolderField, kNothingToDeleteText);
    if (!prompter.confirm(kClearBackupTitle,
                          QStringLiteral("Doriti sa dezactivati salvarea automata?")))
        return false;
    config.setValue(desktop::ConfigStore::kCaleSalvari, QString());
    prompter.inform(kAutomaticBackupTitle, QStringLiteral("Salvarea automata a fost dezactivata!"));
    return true;
}

const std::vector<std::string>& ra2010Tables() {
    // The eight files the register's data folder must hold, looked up by stem in holdsTables.
    static const std::vector<std::string> files{"Volume.dbf", "Identificare.dbf", "Cap1.dbf",
                                                "Cap2A.dbf",  "Cap2B.dbf",        "Cap11.dbf",
                                                "Cap7.dbf",   "Cap6.dbf"};
    return files;
}

bool isRa2010DataFolder(const QString& folder) {
    return holdsTables(folder, ra2010Tables());
}

QString checkedTakeOverFolder(const QString& chosen, app::Prompter& prompter) {
    const QString folder = desktop::withoutTrailingSeparator(chosen);
    // An empty return means refused, and the error box has already been shown.
    if (isRa2010DataFolder(folder)) return folder;
    prompter.error(kTakeOverFolderTitle,
                   QStringLiteral("Baza de date %1\rNU este de la RA 2010-2014!").arg(folder));
    return QString();
}

}  // namespace zavira::admin
