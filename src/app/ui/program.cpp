/*
 * Owns everything the program needs after start-up and wires the main window's entries to the
 * other windows. The constructor loads the settings and builds the Session from the start-up
 * result and the config store. It then creates TForm3 over that session and calls connectEntries,
 * which binds Backup, the model documents and Administration. openAdministration runs the
 * administrator window and afterwards reloads what that window may have changed.
 */
#include "app/ui/program.h"

#include "admin/backup.h"
#include "admin/ui/tform21.h"
#include "admin/ui/tform4.h"
#include "app/ui/tform3.h"
#include "data/localities.h"
#include "data/settings_file.h"
#include "platform/desktop/shell_open.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zavira::app {

namespace {

// The document models of the data folder that the "Modele listare - Retusare" entries open for
// editing with the program the desktop associates with them.
struct ModelEntry {
    MainEntry entry;
    const char* file;
};
constexpr ModelEntry kModels[] = {
    {MainEntry::ModelNotice, "Instiintare.rtf"},
    {MainEntry::ModelSummons, "Somatie.rtf"},
    {MainEntry::ModelEnforcementTitle, "Executoriu.rtf"},
    {MainEntry::ModelGarnishmentAddress, "AIP.rtf"},
    {MainEntry::ModelGarnishmentAnnex, "Aferent.rtf"},
    {MainEntry::ModelDebtConfirmation, "ConfirmareD.rtf"},
};

}  // namespace

Program::Program(desktop::ConfigStore& config, data::StartupResult startup)
    : config_(config), startup_(std::move(startup)) {
    // Member initialisers run before the body, so startup_ already holds the moved start-up result
    // that reloadSettings and database() read.
    reloadSettings();
    SessionSettings s;
    s.dataFolder = startup_.dataFolder.toStdString();
    s.networkMode = startup_.networkMode;
    s.backupFolder = config_.value(desktop::ConfigStore::kCaleSalvari);
    s.initialPassword = config_.value(desktop::ConfigStore::kInitialPassword);
    s.emptyRegister = startup_.emptyRegister;
    s.previousProgramFolder = config_.value(desktop::ConfigStore::kPreviousEdition);
    // The session must exist before the main window, which receives a reference to it.
    session_ = std::make_unique<Session>(std::move(s));
    mainWindow_ = std::make_unique<TForm3>(*session_, &prompter_);
    connectEntries();
}

Program::~Program() = default;

void Program::reloadSettings() {
    data::SettingsFile file(startup_.dataFolder.toStdString());
    admin::ConfigStoreValues values;
    values.serverFolder = config_.value(desktop::ConfigStore::kServer);
    values.backupFolder = config_.value(desktop::ConfigStore::kCaleSalvari);
    settings_ = admin::Settings::load(database(), file, values);
}

void Program::connectEntries() {
    const std::filesystem::path folder = startup_.dataFolder.toStdString();
    // Each call reads the session's role afresh, so the backup window sees the role current when
    // the entry is used.
    auto access = [this, folder] {
        return admin::BackupAccess{folder, startup_.networkMode, session_->role()};
    };
    // The backup window is created once and reused; setAccess refreshes its access before every
    // exec.
    backupWindow_ = std::make_unique<admin::TForm21>(access(), prompter_, mainWindow_.get());
    // A request from the backup window to end the program quits the whole application.
    QObject::connect(backupWindow_.get(), &admin::TForm21::programEndRequested, [] { QCoreApplication::quit(); });
    mainWindow_->connectEntry(MainEntry::Backup, [this, access] {
        backupWindow_->setAccess(access());
        backupWindow_->exec();
    });
    mainWindow_->setWriteBackup([this, folder](const std::filesystem::path& archive) {
        admin::saveArchive(folder, archive, prompter_);
    });

    const QString dataFolder = startup_.dataFolder;
    for (const ModelEntry& model : kModels) {
        // The path is built once, at connection time, from the data folder of the start-up.
        const QString path = dataFolder + QLatin1Char('/') + QLatin1String(model.file);
        mainWindow_->connectEntry(model.entry, [path] {
            // A model the folder does not hold (yet) simply does not open.
            if (QFileInfo::exists(path)) desktop::openWithDesktop(path);
        });
    }
    // The session refuses the entry to every role but ADMIN with its balloon.
    mainWindow_->connectEntry(MainEntry::Administration, [this] { openAdministration(); });
}

void Program::openAdministration() {
    // A new administrator window is built on the stack for each use. It receives the database, the
    // data folder, the network mode, the config store, the settings and the current user.
    admin::TForm4 window({database(), startup_.dataFolder, startup_.networkMode, config_},
                         settings_, session_->user(), nullptr, mainWindow_.get());
    window.exec();
    reloadSettings();
    // The backup folder is read again from the config store because the administrator window may
    // have changed it, and the session is kept in step.
    session_->setBackupFolder(config_.value(desktop::ConfigStore::kCaleSalvari));
    startup_.localities = data::knownLocalities(database());
    // A network folder connected or disconnected takes effect at the next start.
    if (window.endProgramRequested()) QCoreApplication::quit();
}

}  // namespace zavira::app
