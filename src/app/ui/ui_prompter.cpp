/*
 * Routes Prompter calls to windows: window() picks the fixed window or the active one at each
 * call, messages go to TErori, balloons to showProblem or a warning box, and a single TContor made
 * on first use carries progress. showProgress remembers the window it showed over, so hideProgress
 * hides from that same window even if another became active.
 */
#include "app/ui/ui_prompter.h"

#include "app/ui/message_box.h"
#include "app/ui/problem_balloon.h"
#include "app/ui/progress_window.h"

#include <QApplication>

namespace zavira::app {

// QPointer becomes null if the fixed window is deleted; window() then yields null rather than the
// active window.
UiPrompter::UiPrompter(QWidget* window) : fixedWindow_(window != nullptr), window_(window) {}

UiPrompter::~UiPrompter() = default;

QWidget* UiPrompter::window() const {
    return fixedWindow_ ? window_.data() : QApplication::activeWindow();
}

int UiPrompter::message(const QString& title, const QString& text, MessageButtons buttons,
                        MessageKind kind) {
    return TErori::message(title, text, buttons, kind, window());
}

void UiPrompter::balloon(const QString& field, const QString& text) {
    QWidget* window = this->window();
    QWidget* control = nullptr;
    if (window && !field.isEmpty())
        control = window->objectName() == field ? window : window->findChild<QWidget*>(field);
    if (control)
        showProblem(control, text);
    else
        TErori::message(QStringLiteral("Problema !"), text, ButtonOk, MessageKind::Warning, window);
}

TContor& UiPrompter::contor() {
    // Created on first use and kept, so every call shares one progress window.
    if (!contor_) contor_ = std::make_unique<TContor>();
    return *contor_;
}

Progress& UiPrompter::progress() {
    return contor();
}

void UiPrompter::showProgress() {
    progressOwner_ = window();
    contor().show(progressOwner_.data());
}

void UiPrompter::hideProgress() {
    contor().hide(progressOwner_.data());
}

}  // namespace zavira::app
