/*
 * Runs the program's open and save dialogs through one QFileDialog helper. The helper first looks
 * for an answer queued by setNextFileName; that answer is used once and then cleared, so only the
 * next dialog is skipped.
 */
#include "admin/ui/file_dialog.h"

#include <QFileDialog>

#include <optional>

namespace zavira::admin {

namespace {

std::optional<QString>& nextFileName() {
    static std::optional<QString> name;
    return name;
}

QString run(QWidget* parent, const FileDialog::Options& options, QFileDialog::AcceptMode mode) {
    // An empty queued name is returned as it is, which callers read as a cancelled dialog.
    if (auto& next = nextFileName()) {
        const QString name = *next;
        next.reset();
        return name;
    }
    QFileDialog dialog(parent, options.title);
    dialog.setAcceptMode(mode);
    // The open dialog accepts only an existing file; the save dialog accepts any name, new or not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(options.filter);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString FileDialog::getSaveFileName(QWidget* parent, const Options& options) {
    return run(parent, options, QFileDialog::AcceptSave);
}

QString FileDialog::getOpenFileName(QWidget* parent, const Options& options) {
    return run(parent, options, QFileDialog::AcceptOpen);
}

void FileDialog::setNextFileName(const QString& name) {
    nextFileName() = name;
}

}  // namespace zavira::admin
