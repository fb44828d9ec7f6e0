#pragma once

#include <QString>

namespace zavira::desktop {

// Hands a file to the desktop's default application for its type (a produced workbook or
// document, a model to edit). The command is $ZAVIRA_OPEN_COMMAND when set (tests record the
// path instead of opening a program), else xdg-open; it gets the path as its one argument,
// never through a shell. Returns false when the command could not be started.
bool openWithDesktop(const QString& path);

}  // namespace zavira::desktop
