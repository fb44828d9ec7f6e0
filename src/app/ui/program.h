#pragma once

#include "admin/settings.h"
#include "app/session.h"
#include "app/ui/ui_prompter.h"
#include "data/startup.h"
#include "platform/desktop/config_store.h"

#include <QObject>

#include <memory>

namespace zavira::admin {
class TForm21;
}

namespace zavira::app {

class TForm3;

// What the program holds from the end of the start-up to its end: the session's connection to
// the data folder, the settings, the current user and the main window. This is the one place
// where the windows of the program are connected to the main window's entries.
class Program {
public:
    Program(desktop::ConfigStore& config, data::StartupResult startup);
    ~Program();

    TForm3& mainWindow() { return *mainWindow_; }
    const data::StartupResult& startup() const { return startup_; }
    sql::Database& database() { return *startup_.database; }
    admin::Settings& settings() { return settings_; }
    Prompter& prompter() { return prompter_; }

    // Loads the settings from the data folder's tables and settings file (at start and whenever
    // the administrator window closes).
    void reloadSettings();

private:
    void connectEntries();
    // "Administrare": the administrator window, modally; when it closes the settings are loaded
    // again (its unsaved changes are gone) and the known localities refilled.
    void openAdministration();

    desktop::ConfigStore& config_;
    data::StartupResult startup_;
    admin::Settings settings_;
    UiPrompter prompter_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<TForm3> mainWindow_;
    std::unique_ptr<admin::TForm21> backupWindow_;
};

}  // namespace zavira::app
