#include "app/working_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zavira::app {

QString workingFileName(const QString& folder, const QString& prefix, const QString& extension) {
    const QDir dir(folder);
    for (int n = 0; n < kWorkingFileNames; ++n) {
        const QString path = dir.filePath(prefix + QString::number(n) + extension);
        const QFileInfo info(path);
        // A dangling link counts as taken: a file created through it would land elsewhere.
        if (!info.exists() && !info.isSymLink()) return path;
        if (!info.isDir() && QFile::remove(path)) return path;
    }
    return QString();
}

bool deleteFolder(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QFileInfo info(path);
    if (info.isSymLink()) return QFile::remove(path);  // the link, never what it points to
    if (!info.exists()) return true;
    if (!info.isDir()) return false;
    QDir dir(path);
    if (dir.isRoot()) return false;
    return dir.removeRecursively();
}

}  // namespace zavira::app
