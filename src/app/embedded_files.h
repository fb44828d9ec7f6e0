#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace zavira::app {

// Files the program carries inside itself: the spreadsheet templates ("ListPlat", "RegCasa",
// "CenRes", "Grad", ...), found by name without regard to case.

// Writes the embedded file `resourceName` to `target`, replacing a file already there. The file
// appears whole or not at all. Throws std::runtime_error, with a message for the user, when the
// program carries no file of that name or the target cannot be written.
void saveEmbeddedFile(const QString& resourceName, const std::filesystem::path& target);

// Writes the embedded file to `target` only when no file is there yet, so that a copy the office
// has edited is kept. Returns true when it wrote the file.
bool saveEmbeddedFileIfMissing(const QString& resourceName, const std::filesystem::path& target);

// The office's own copy of a template in the data folder: "<name>.xlsx" (the templates are
// Office Open XML workbooks, which spreadsheet programs refuse under an ".xls" name).
std::filesystem::path dataFolderTemplate(const std::filesystem::path& dataFolder,
                                         const QString& resourceName);

// At start-up on the computer that holds the data: writes the templates the office may edit,
// "ListPlat.xlsx" and "RegCasa.xlsx", into the data folder when they are missing. Returns the
// files written.
std::vector<std::filesystem::path> copyMissingTemplates(const std::filesystem::path& dataFolder);

}  // namespace zavira::app
