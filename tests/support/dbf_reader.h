#pragma once

#include "support/temp_dir.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zavira::test {

// The independent reader of dBase folders (python3-dbfread): tests/support/dbf_folder.py.
inline std::string dbfFolderTool() {
    return python() + " " + shellQuote(std::string(std::getenv("ZAVIRA_SOURCE_DIR")) + "/tests/support/dbf_folder.py");
}

// Every .dbf of a folder as python3-dbfread sees it, by file name:
// {file: {fields: [[name, type, length, decimals]...], records: [[values...]...], deleted, flag28}}.
inline QJsonObject readDbfFolder(const std::filesystem::path& folder) {
    const std::string out = runCommand(dbfFolderTool() + " read " + shellQuote(folder.string()));
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

}  // namespace zavira::test
