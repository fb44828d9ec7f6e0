#pragma once

#include <QObject>

class QWidget;

namespace zavira::app {

// The keyboard habits of every window: Enter in an edit field (line edit, spin or date box,
// combo box) moves the focus to the next control in tab order, and Esc closes the window (a
// dialog is rejected). Keys that a control uses itself (Enter on a button, in a multi-line text)
// stay with the control. A window calls KeyConventions::install(this) once.
class KeyConventions : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyConventions(QWidget* window);
};

}  // namespace zavira::app
