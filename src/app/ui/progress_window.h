#pragma once

#include "app/prompter.h"

#include <QCursor>
#include <QFrame>
#include <QPointer>

#include <optional>

class QLabel;
class QProgressBar;

namespace zavira::app {

// The program's one progress window: borderless, on top, centred on its owner, with a text line
// ("text") and a bar showing its position as a percentage ("bar"). While it is shown the owner is
// disabled and shows the wait cursor. Every change is drawn at once.
class TContor : public QFrame, public Progress {
    Q_OBJECT
public:
    explicit TContor(QWidget* parent = nullptr);

    // Bar at 0; the owner is disabled and gets the wait cursor; the window appears over it.
    void show(QWidget* owner);
    // The window goes; the owner is enabled again, gets its cursor back and, when it is visible
    // and enabled, the focus (on the control that had it).
    void hide(QWidget* owner);
    using QFrame::hide;
    using QFrame::show;

    void setText(const QString& text) override;
    void setRange(int maximum) override;
    void setPosition(int position) override;
    void step() override;

    QString text() const;
    int position() const;
    int maximum() const;

private:
    void drawNow();

    QLabel* text_;
    QProgressBar* bar_;
    QPointer<QWidget> focusBefore_;
    std::optional<QCursor> ownerCursor_;
};

}  // namespace zavira::app
