#include "app/ui/startup_window.h"
#include "app/ui/ui_prompter.h"
#include "app/version.h"
#include "data/startup.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/single_instance.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QToolTip>

#include <memory>

namespace {

using namespace zavira;

// The handover from the start-up window to the main window: the one place that builds and shows
// the program's main window from what the start-up sequence found.
std::unique_ptr<QMainWindow> showMainWindow(const data::StartupResult& startup) {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("TMainForm"));
    window->setWindowTitle(app::versionTitle());
    window->resize(800, 120);
    window->show();
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavira"));

    const QString home = desktop::programFolder();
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

    std::unique_ptr<QMainWindow> mainWindow;
    QObject::connect(&instance, &desktop::SingleInstance::activationRequested, [&] {
        app::bringToFront(mainWindow ? static_cast<QWidget*>(mainWindow.get()) : &startupWindow);
    });
    QObject::connect(&startupWindow, &app::TForm1::finished, [&](bool showMain) {
        if (!showMain) {
            QApplication::exit(1);
            return;
        }
        mainWindow = showMainWindow(startupWindow.result());
    });

    startupWindow.show();
    return QApplication::exec();
}
