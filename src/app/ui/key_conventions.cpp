#include "app/ui/key_conventions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace zavira::app {

namespace {

bool isEditField(const QWidget* widget) {
    // The line edit inside a spin box or combo box counts as its owner.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

}  // namespace

KeyConventions::KeyConventions(QWidget* window) : QObject(window) {}

void KeyConventions::install(QWidget* window) {
    window->installEventFilter(new KeyConventions(window));
}

// Edit fields leave Enter and Esc unhandled, so the key press travels up to the window, where
// this filter sees it after the field has had its say (returnPressed, editingFinished).
bool KeyConventions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* window = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;

    if (key->key() == Qt::Key_Escape) {
        window->close();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QWidget* field = QApplication::focusWidget();
        if (!field || field->window() != window || !isEditField(field)) return false;
        // A Tab press on the window moves the focus exactly as the Tab key does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
        return true;
    }
    return false;
}

}  // namespace zavira::app
