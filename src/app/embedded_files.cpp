/*
 * Copies files compiled into the program's Qt resources out to disk. findEmbedded registers the
 * templates resource once, then looks a name up without regard to case under ":/embedded".
 * saveEmbeddedFile reads the entry and writes it through QSaveFile. saveEmbeddedFileIfMissing adds
 * an existence check on top of that, and copyMissingTemplates applies it to two fixed template
 * names in the data folder.
 */
#include "app/embedded_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <mutex>
#include <stdexcept>

// The templates' compiled resource lives in the same archive as this file; referring to it here
// makes the linker keep it in every program that saves an embedded file.
static void registerTemplates() {
    Q_INIT_RESOURCE(zavira_templates);
}

namespace zavira::app {

namespace {

const QString kEmbeddedFolder = QStringLiteral(":/embedded");

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// The resource path of an embedded file, or an empty text when there is none of that name.
QString findEmbedded(const QString& name) {
    static std::once_flag registered;
    // call_once runs the registration exactly once, even when several threads look up files at the
    // same time.
    std::call_once(registered, registerTemplates);
    if (name.isEmpty()) return {};
    const QStringList entries = QDir(kEmbeddedFolder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        // The entry's own spelling is returned, so a request for "listplat" opens an entry stored
        // as "ListPlat".
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return kEmbeddedFolder + '/' + entry;
    }
    return {};
}

}  // namespace

void saveEmbeddedFile(const QString& resourceName, const std::filesystem::path& target) {
    const QString source = findEmbedded(resourceName);
    if (source.isEmpty()) {
        throw std::runtime_error(QStringLiteral("Programul nu contine fisierul \"%1\".")
                                     .arg(resourceName)
                                     .toStdString());
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Fisierul \"%1\" din program nu poate fi citit.")
                                     .arg(resourceName)
                                     .toStdString());
    }
    const QByteArray bytes = in.readAll();
    QSaveFile out(toQString(target));
    // QSaveFile writes to a temporary file and puts it in place only on commit(). A short write or
    // a failed commit throws and leaves any existing target unchanged.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw std::runtime_error(QStringLiteral("Fisierul \"%1\" nu poate fi scris.")
                                     .arg(QDir::toNativeSeparators(toQString(target)))
                                     .toStdString());
    }
}

bool saveEmbeddedFileIfMissing(const QString& resourceName, const std::filesystem::path& target) {
    std::error_code error;
    // With the error_code overload, a failed check reports false. The write is then attempted, and
    // its failure throws.
    if (std::filesystem::exists(target, error)) return false;
    saveEmbeddedFile(resourceName, target);
    return true;
}

std::filesystem::path dataFolderTemplate(const std::filesystem::path& dataFolder,
                                         const QString& resourceName) {
    // "ListPlat" becomes <dataFolder>/ListPlat.xlsx. The UTF-16 round trip keeps non-ASCII folder
    // names intact.
    return dataFolder / (resourceName + QStringLiteral(".xlsx")).toStdU16String();
}

std::vector<std::filesystem::path> copyMissingTemplates(const std::filesystem::path& dataFolder) {
    std::vector<std::filesystem::path> written;
    // Only these two templates are copied; any other embedded file is written only by an explicit
    // saveEmbeddedFile.
    for (const QString& name : {QStringLiteral("ListPlat"), QStringLiteral("RegCasa")}) {
        const std::filesystem::path target = dataFolderTemplate(dataFolder, name);
        if (saveEmbeddedFileIfMissing(name, target)) written.push_back(target);
    }
    return written;
}

}  // namespace zavira::app
