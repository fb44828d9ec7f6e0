#pragma once

#include <QString>

#include <string>
#include <vector>

namespace zavira::app {
class Prompter;
}
namespace zavira::desktop {
class ConfigStore;
}

namespace zavira::admin {

// The folder rows of the administrator window: the network data folder (SERVER), the folder of
// the automatic backups (CALESALVARI) and the agricultural register's data folder (CALEAUTORA).
// A folder arrives as the folder chooser gives it; a trailing separator is dropped first.

// Controls that the refusals point at: the rows showing the two folders.
inline const QString kServerFolderField = QStringLiteral("SERVER");
inline const QString kBackupFolderField = QStringLiteral("CALESALVARI");

// What the rows show when no folder is set.
inline const QString kNoServerShown = QStringLiteral(" -   ");
inline const QString kServerDisconnectedShown = QStringLiteral("  -");
inline const QString kNoBackupShown = QStringLiteral("-");

// Titles of the folder chooser.
inline const QString kChooseServerTitle = QStringLiteral("Indicati baza de date din retea");
inline const QString kChooseBackupTitle = QStringLiteral("Indicati calea salvarilor automate");
inline const QString kChooseTakeOverTitle = QStringLiteral("Indicati directorul DATA din RA 2010");

inline const QString kNothingToDeleteText = QStringLiteral("Nu aveti ce sterge.");

// "Modificare cale server.": a folder holding every table that a network data folder must hold
// (the start-up's own list) is stored as SERVER and the information box "Conectat la server" says
// that the program must be started again; true then, and the program ends. Otherwise the error box
// "Conectare server" names the folder, nothing is stored and false comes back.
bool connectServer(const QString& folder, desktop::ConfigStore& config, app::Prompter& prompter);

// "Stergere cale server. Lucru local.", given the folder the row shows: app::Refusal
// (kServerFolderField, kNothingToDeleteText) when it shows none; otherwise asks whether to
// disconnect (DA/NU) and on "DA" stores an empty SERVER and tells that the program must be
// started again: true, and the program ends.
bool disconnectServer(const QString& shown, desktop::ConfigStore& config, app::Prompter& prompter);

// "Modificare cale salvari automate." on a workstation in network mode: the error box
// "Numai Serverul poate salva automat!" and true (no folder is asked for). False in local mode.
bool refuseBackupFolderInNetworkMode(bool networkMode, app::Prompter& prompter);

// The folder chosen for the automatic backups: when a new file can be written there it is stored
// as CALESALVARI, the information box "Salvari automate" names it and true comes back; otherwise
// the error box "Stabilire cale salvari" and false.
bool setBackupFolder(const QString& folder, desktop::ConfigStore& config, app::Prompter& prompter);

// "Stergere cale salvari automate.", given the text the row shows: app::Refusal
// (kBackupFolderField, kNothingToDeleteText) when it shows no folder; otherwise asks whether to
// switch the automatic backup off (DA/NU) and on "DA" stores an empty CALESALVARI and tells so:
// true.
bool clearBackupFolder(const QString& shown, desktop::ConfigStore& config, app::Prompter& prompter);

// The tables of the agricultural register 2010-2014 that its data folder must hold.
const std::vector<std::string>& ra2010Tables();
bool isRa2010DataFolder(const QString& folder);

// The folder chosen as "Cale DATA din RA2010": itself when it holds the agricultural register's
// tables; otherwise the error box "Setare director RA 2010" and an empty text.
QString checkedTakeOverFolder(const QString& folder, app::Prompter& prompter);

}  // namespace zavira::admin
