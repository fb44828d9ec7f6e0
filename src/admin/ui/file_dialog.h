#pragma once

#include <QString>

class QWidget;

namespace zavira::admin {

// The program's open and save dialogs. Tests give the next answer instead of showing a dialog.
class FileDialog {
public:
    struct Options {
        QString title;
        QString filter;         // Qt form: "Arhiva Zavira 2012 (*.zvr)"
        QString defaultSuffix;  // without the dot: "zvr"
    };

    // The chosen file's path; empty when cancelled. The save dialog does not ask about replacing
    // an existing file: the caller's rules do.
    static QString getSaveFileName(QWidget* parent, const Options& options);
    static QString getOpenFileName(QWidget* parent, const Options& options);

    // Tests: the next dialog is not shown and answers `name` (empty: cancelled).
    static void setNextFileName(const QString& name);
};

}  // namespace zavira::admin
