#include "platform/desktop/config_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <mutex>
#include <stdexcept>

// The default configuration is compiled into the same archive as this file; referring to it here
// makes the linker keep it.
static void registerDesktopResources() {
    Q_INIT_RESOURCE(desktop);
}

namespace zavira::desktop {

namespace {

const QString kDefaults = QStringLiteral(":/desktop/default_config.ini");

// QSettings reads an unquoted value with commas as a list; the configuration holds only texts.
QString asText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

const QSettings& defaults() {
    static std::once_flag registered;
    std::call_once(registered, registerDesktopResources);
    static const QSettings settings(kDefaults, QSettings::IniFormat);
    return settings;
}

}  // namespace

ConfigStore::ConfigStore(const QString& programFolder)
    : path_(QDir(programFolder).filePath(QString::fromLatin1(kFileName))) {}

QString ConfigStore::defaultValue(const QString& key) {
    return asText(defaults().value(key));
}

QStringList ConfigStore::defaultKeys() {
    // QSettings sorts the keys; the file's own order is the one people read.
    QStringList keys;
    QFile file(kDefaults);
    defaults();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char(';'))) keys << line.left(eq).trimmed();
    }
    return keys;
}

QString ConfigStore::value(const QString& key) const {
    if (QFileInfo::exists(path_)) {
        const QSettings settings(path_, QSettings::IniFormat);
        if (settings.contains(key)) return asText(settings.value(key));
    }
    return defaultValue(key);
}

void ConfigStore::setValue(const QString& key, const QString& value) {
    const bool fresh = !QFileInfo::exists(path_);
    if (fresh && !QDir().mkpath(QFileInfo(path_).absolutePath())) {
        throw std::runtime_error(
            QStringLiteral("Nu pot crea %1").arg(QDir::toNativeSeparators(path_)).toStdString());
    }
    QSettings settings(path_, QSettings::IniFormat);
    if (fresh) {
        for (const QString& k : defaultKeys())
            settings.setValue(k, defaultValue(k));
    }
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error(QStringLiteral("Nu pot scrie in %1")
                                     .arg(QDir::toNativeSeparators(path_))
                                     .toStdString());
    }
}

}  // namespace zavira::desktop
