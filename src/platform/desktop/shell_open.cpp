/*
 * Starts the open command detached, passing the path as one argument, and reports whether it
 * started.
 */
#include "platform/desktop/shell_open.h"

#include <QProcess>

namespace zavira::desktop {

bool openWithDesktop(const QString& path) {
    QString command = qEnvironmentVariable("ZAVIRA_OPEN_COMMAND");
    if (command.isEmpty()) command = QStringLiteral("xdg-open");
    return QProcess::startDetached(command, {path});
}

}  // namespace zavira::desktop
