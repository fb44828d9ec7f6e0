#pragma once

namespace zavira::app {
class Prompter;
}
namespace zavira::data {
class SettingsFile;
}
namespace zavira::sql {
class Database;
}

namespace zavira::admin {

class Settings;
class UsersList;

// "Salveaza si inchide" of the administrator window, without the window: the progress window
// with "Salvare Constante" over 0..10; the users file and the users' receipt series and numbers;
// position 6; the settings; position 10. The progress window is hidden again also when a store
// fails, and the failure goes on to the caller (what was written before it stays written).
void saveAdministratorChanges(UsersList& users, const Settings& settings, sql::Database& db,
                              data::SettingsFile& file, app::Prompter& prompter);

}  // namespace zavira::admin
