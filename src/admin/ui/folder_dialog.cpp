/*
 * Shows the folder chooser unless setNextFolder queued an answer. A queued folder is returned
 * once, empty meaning cancelled, and then cleared, so the following call shows the chooser again.
 */
#include "admin/ui/folder_dialog.h"

#include <QFileDialog>

#include <optional>

namespace zavira::admin {

namespace {

std::optional<QString>& nextFolder() {
    static std::optional<QString> folder;
    return folder;
}

}  // namespace

QString FolderDialog::getExistingDirectory(QWidget* parent, const QString& title) {
    if (auto& next = nextFolder()) {
        const QString folder = *next;
        next.reset();
        return folder;
    }
    return QFileDialog::getExistingDirectory(parent, title);
}

void FolderDialog::setNextFolder(const QString& folder) {
    nextFolder() = folder;
}

}  // namespace zavira::admin
