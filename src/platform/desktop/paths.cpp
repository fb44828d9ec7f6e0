/*
 * Builds the program, data and temporary folder paths from the environment and the standard
 * locations. The per-user temporary folder is created only after checks that it is a real
 * directory owned by the caller.
 */
#include "platform/desktop/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include <unistd.h>

namespace zavira::desktop {

namespace {

[[noreturn]] void refuse(const QString& path) {
    throw std::runtime_error(QStringLiteral("Nu pot crea directorul temporar %1")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
}

}  // namespace

QString withoutTrailingSeparator(const QString& path) {
    QString p = path;
    // Stops at one character, so "/" stays; "/srv/date//" loses both slashes.
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}

QString programFolder() {
    const QString home = qEnvironmentVariable("ZAVIRA_HOME");
    if (!home.isEmpty()) return withoutTrailingSeparator(QDir::cleanPath(home));
    return withoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString localDataFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("Data"));
}

QString temporaryFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("ZaviraTmp-%1").arg(::getuid()));
}

void createPrivateFolder(const QString& path) {
    const QFileInfo info(path);
    // A link is refused before anything is created, because the checks below would follow it.
    if (info.isSymLink()) refuse(path);
    if (!info.exists() && !QDir().mkpath(path)) refuse(path);
    const QFileInfo made(path);
    // A fresh QFileInfo sees the folder as it is now, whether found or just made; a folder owned
    // by another user fails here.
    if (!made.isDir() || made.ownerId() != ::getuid()) refuse(path);
    // Owner-only permissions are set on a folder that already existed as well as on a new one.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        refuse(path);
}

}  // namespace zavira::desktop
