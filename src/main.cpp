/*
 * Starts the desktop program with one instance per program folder. A start-up window runs the
 * start-up sequence, and on success the main window is built from the sequence's result. Both
 * share the configuration store and the prompter, and a request from a second launch raises
 * whichever window is current.
 */
#include "app/ui/program.h"
#include "app/ui/startup_window.h"
#include "app/ui/tform3.h"
#include "app/ui/ui_prompter.h"
#include "app/version.h"
#include "data/startup.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/single_instance.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QToolTip>

#include <memory>

namespace {

using namespace zavira;

// The handover from the start-up window to the main window: the one place that builds and shows
// the program's main window from what the start-up sequence found.
std::unique_ptr<app::Program> showMainWindow(desktop::ConfigStore& config, const data::StartupResult& startup) {
    auto program = std::make_unique<app::Program>(config, startup);
    program->mainWindow().show();
    return program;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavira"));

    const QString home = desktop::programFolder();
    // The instance key is derived from the program folder, so the claim is made against that
    // folder.
    desktop::SingleInstance instance(desktop::SingleInstance::keyFor(home));
    if (!instance.claim()) return 0;  // the running copy comes forward

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(hints);

    desktop::ConfigStore config(home);
    data::StartupOptions options;
    options.programFolder = home;
    options.temporaryFolder = desktop::temporaryFolder();
    data::StartupSequence sequence(config, options);
    app::UiPrompter prompter;
    app::TForm1 startupWindow(sequence, prompter);

    // Declared before the connections so the lambdas capture it by reference. While it is null,
    // the start-up window is the one raised.
    std::unique_ptr<app::Program> program;
    QObject::connect(&instance, &desktop::SingleInstance::activationRequested, [&] {
        app::bringToFront(program ? static_cast<QWidget*>(&program->mainWindow()) : &startupWindow);
    });
    QObject::connect(&startupWindow, &app::TForm1::finished, [&](bool showMain) {
        // A stopped start-up ends the event loop with exit code 1 and no main window.
        if (!showMain) {
            QApplication::exit(1);
            return;
        }
        try {
            program = showMainWindow(config, startupWindow.result());
        } catch (const std::exception& e) {
            prompter.error(QStringLiteral("Zavira"), QString::fromStdString(e.what()));
            QApplication::exit(1);
        }
    });

    startupWindow.show();
    return QApplication::exec();
}
