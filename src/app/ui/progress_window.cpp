/*
 * Shows work in progress for the Progress interface and blocks the owner while the work runs.
 * show(owner) saves the owner's focus and cursor, disables it and centres the window over it. The
 * setters update the bar and flush pending paints at once. hide(owner) restores the owner from
 * that saved state, so show and hide must be called in pairs with the same owner.
 */
#include "app/ui/progress_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zavira::app {

TContor::TContor(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TContor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral(
        "#TContor { background: white; border: 1px solid #9aa5b1; border-top: 4px solid #1f6fb2; }"
        "QProgressBar { border: 1px solid #c5ccd4; border-radius: 3px; background: #eef1f4;"
        " color: #1a1a1a; text-align: center; height: 18px; }"
        "QProgressBar::chunk { background: #8dbbe6; border-radius: 2px; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(10);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar"));
    // The bar counts in hundredths until setRange gives it the work's own maximum.
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%p%"));
    layout->addWidget(text_);
    layout->addWidget(bar_);
    setFixedSize(380, 86);
}

void TContor::show(QWidget* owner) {
    bar_->setValue(0);
    if (owner) {
        focusBefore_ = owner->window()->focusWidget();
        ownerCursor_.reset();
        // A cursor is saved only when the owner set one itself; otherwise hide() unsets the wait
        // cursor, so the owner inherits its parent's cursor again.
        if (owner->testAttribute(Qt::WA_SetCursor)) ownerCursor_ = owner->cursor();
        owner->setCursor(Qt::WaitCursor);
        owner->setEnabled(false);
        // With an owner, the window is centred on it in global coordinates. Without one, it is
        // centred on the primary screen, if there is one.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - rect().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QFrame::show();
    raise();
    // Painting right away makes the window appear before the caller's work blocks the event loop.
    drawNow();
}

void TContor::hide(QWidget* owner) {
    QFrame::hide();
    if (owner) {
        owner->setEnabled(true);
        if (ownerCursor_)
            owner->setCursor(*ownerCursor_);
        else
            owner->unsetCursor();
        ownerCursor_.reset();
        // The focus goes back only to a visible, enabled owner. If the saved control has been
        // deleted in the meantime, the QPointer is null and the owner itself takes the focus.
        if (owner->isVisible() && owner->isEnabled()) {
            owner->activateWindow();
            QWidget* target = focusBefore_ ? focusBefore_.data() : owner;
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    focusBefore_.clear();
    drawNow();
}

void TContor::setText(const QString& text) {
    text_->setText(text);
    // A new text starts a new phase, so the bar restarts from zero.
    bar_->setValue(0);
    drawNow();
}

void TContor::setRange(int maximum) {
    bar_->setRange(0, maximum);
    drawNow();
}

void TContor::setPosition(int position) {
    bar_->setValue(position);
    drawNow();
}

void TContor::step() {
    // QProgressBar ignores values outside its range, so extra steps leave the bar at its maximum.
    setPosition(bar_->value() + 1);
}

QString TContor::text() const {
    return text_->text();
}
int TContor::position() const {
    return bar_->value();
}
int TContor::maximum() const {
    return bar_->maximum();
}

void TContor::drawNow() {
    // Paint what changed without letting the user's clicks and keys in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace zavira::app
