#pragma once

#include <QString>

namespace zavira::desktop {

// The program folder: $ZAVIRA_HOME when set, else the user's application data folder; without a
// trailing separator. The configuration store and the local data folder live in it.
QString programFolder();

// The local data folder of a program folder: its "Data" sub-folder.
QString localDataFolder(const QString& programFolder);

// The program's private temporary folder: "ZaviraTmp-<user id>" under the system's temporary
// directory. Only the path; createPrivateFolder makes it.
QString temporaryFolder();

// Creates the folder (with missing parents) readable and writable by this user only. A folder
// that exists already must belong to this user and must not be a link; it is then made private.
// Throws std::runtime_error with a message for the user otherwise.
void createPrivateFolder(const QString& path);

// Removes trailing separators ("/srv/date/" -> "/srv/date"), keeping a root as it is.
QString withoutTrailingSeparator(const QString& path);

}  // namespace zavira::desktop
