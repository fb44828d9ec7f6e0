#pragma once

#include "admin/backup.h"

#include <QDialog>

class QPushButton;

namespace zavira::admin {

// "Salvare - Restaurare": saves the local data folder into a ".zvr" archive and restores it.
// Shown modally; Esc closes it.
class TForm21 : public QDialog {
    Q_OBJECT

public:
    TForm21(const BackupAccess& access, app::Prompter& prompter, QWidget* parent = nullptr);

    // The window lives as long as the program: the caller gives the current user's role and the
    // mode before showing it again.
    void setAccess(const BackupAccess& access);

signals:
    // A restore replaced the data: the program must end and be started again.
    void programEndRequested();

private:
    void saveClicked();
    void restoreClicked();
    ArchiveChooser chooser(bool save);

    BackupAccess access_;
    app::Prompter& prompter_;
    QPushButton* saveButton_;
    QPushButton* restoreButton_;
};

}  // namespace zavira::admin
