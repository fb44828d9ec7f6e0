/*
 * Shows the modal backup window, with one button that saves the data folder into a .zvr archive
 * and one that restores from such an archive. Each button hands the work to saveDatabase or
 * restoreDatabase, together with a chooser that asks for the archive path through a file dialog.
 * The window closes unless the outcome is Stopped, and a restore that ends Done also asks for the
 * program to end.
 */
#include "admin/ui/tform21.h"

#include "admin/ui/file_dialog.h"

#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>

namespace zavira::admin {

TForm21::TForm21(const BackupAccess& access, app::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("Salvare - Restaurare"));
    setModal(true);

    saveButton_ = new QPushButton(QStringLiteral("Salveaza baza de date"), this);
    saveButton_->setObjectName(QStringLiteral("SalveazaBtn"));
    restoreButton_ = new QPushButton(QStringLiteral("Restaureaza baza de date"), this);
    restoreButton_->setObjectName(QStringLiteral("RestaureazaBtn"));
    for (auto* button : {saveButton_, restoreButton_}) {
        button->setMinimumSize(260, 44);
        button->setAutoDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(saveButton_);
    layout->addWidget(restoreButton_);
    // The size is fixed only after both buttons are in the layout, so the size hint covers them
    // and the margins.
    setFixedSize(sizeHint());

    connect(saveButton_, &QPushButton::clicked, this, &TForm21::saveClicked);
    connect(restoreButton_, &QPushButton::clicked, this, &TForm21::restoreClicked);
    // Going through setAccess means the restore button's enabled state follows the given role from
    // the start.
    setAccess(access);
}

void TForm21::setAccess(const BackupAccess& access) {
    access_ = access;
    restoreButton_->setEnabled(mayRestore(access_.role));
}

ArchiveChooser TForm21::chooser(bool save) {
    return [this, save]() -> std::optional<std::filesystem::path> {
        const QString filter = QStringLiteral("Arhiva Zavira 2012 (*.zvr)");
        const QString name =
            save ? FileDialog::getSaveFileName(
                       this, {QStringLiteral("Unde salvam arhiva ?"), filter, "zvr"})
                 : FileDialog::getOpenFileName(
                       this,
                       {QStringLiteral("Indicati salvarea precedenta Zavira 2012"), filter, "zvr"});
        // An empty name means the file dialog was cancelled, so the backup routine receives
        // nullopt.
        if (name.isEmpty()) return std::nullopt;
        return std::filesystem::path(QFile::encodeName(name).toStdString());
    };
}

void TForm21::saveClicked() {
    if (saveDatabase(access_.dataFolder, prompter_, chooser(true)) != BackupOutcome::Stopped)
        accept();
}

void TForm21::restoreClicked() {
    const BackupOutcome outcome = restoreDatabase(access_, prompter_, chooser(false));
    if (outcome == BackupOutcome::Stopped) return;
    accept();
    // The window is accepted before the signal, so whatever handles the end finds it already
    // closed.
    if (outcome == BackupOutcome::Done) emit programEndRequested();
}

}  // namespace zavira::admin
