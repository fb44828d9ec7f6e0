#pragma once

#include <QString>

namespace zavira::app {

// Number of names a working file may take: prefix + 0 ... prefix + 100.
constexpr int kWorkingFileNames = 101;

// The first of folder/prefix<n>extension, n = 0 ... 100, that does not exist or that can be
// deleted (it is deleted); the empty text when none of them can be used. The prefix and extension
// come from code ("U", ".dbf").
QString workingFileName(const QString& folder, const QString& prefix, const QString& extension);

// Deletes the folder with everything in it (links are removed, never followed); true when the
// folder is gone. An empty path or a file-system root is refused (false) and nothing is deleted.
bool deleteFolder(const QString& path);

}  // namespace zavira::app
