#pragma once

#include <QString>

#include <filesystem>
#include <utility>
#include <vector>

namespace zavira::data {

// Zavira.set, the settings file of the data folder: "[section]" lines followed by "key=value"
// lines, sections and keys compared without regard to case, values as text (code page 1250 on
// disk). Each call opens the file, does its one operation and closes it again, so every
// workstation sees the others' changes at once. Writes replace the file in one rename, so a
// reader never sees half a file.
//
// Counters: taking a number reads the value and stores the next one while the data folder is
// locked exclusively, so two workstations never get the same number.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path dataFolder);

    static constexpr const char* kFileName = "Zavira.set";

    QString read(const QString& section, const QString& key) const;  // "" when missing
    void write(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one change of the file.
    void writeAll(const QString& section, const std::vector<std::pair<QString, QString>>& values);

    // The stored number (missing or empty: 1), leaving the next one stored. A value that is not
    // a whole number fails with "'<value>' is not a valid integer value" and stores nothing.
    QString takeNext(const QString& section, const QString& key);
    // The stored number (missing or empty: 1), storing nothing.
    QString peek(const QString& section, const QString& key) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace zavira::data
