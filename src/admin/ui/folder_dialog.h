#pragma once

#include <QString>

class QWidget;

namespace zavira::admin {

// The program's folder chooser. Tests give the next answer instead of showing a dialog.
class FolderDialog {
public:
    // The folder chosen; empty when cancelled.
    static QString getExistingDirectory(QWidget* parent, const QString& title);

    // Tests: the next chooser is not shown and answers `folder` (empty: cancelled).
    static void setNextFolder(const QString& folder);
};

}  // namespace zavira::admin
