#pragma once

#include "app/prompter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace zavira::app {

class TContor;

// Prompter for the windows: messages in TErori, refusals as the "Problema !" balloon on the
// control with the field's objectName, long work in a TContor over the window. The window is the
// one given here, or the active window at the time of each call. The program keeps one of these,
// so that there is one progress window.
class UiPrompter : public Prompter {
public:
    explicit UiPrompter(QWidget* window = nullptr);
    ~UiPrompter() override;

    int message(const QString& title, const QString& text, MessageButtons buttons,
                MessageKind kind) override;
    // A field that the window does not have gets a warning box titled "Problema !" instead, so
    // that no refusal goes unseen.
    void balloon(const QString& field, const QString& text) override;
    Progress& progress() override;
    void showProgress() override;
    void hideProgress() override;

    TContor& contor();

private:
    QWidget* window() const;

    const bool fixedWindow_;
    QPointer<QWidget> window_;
    std::unique_ptr<TContor> contor_;
    QPointer<QWidget> progressOwner_;
};

}  // namespace zavira::app
