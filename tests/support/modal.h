#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zavira::test {

// Acts on the next modal dialog once its exec() is running (for widget tests). When the act leaves
// the dialog open - a failed check, or no button pressed - it is closed with -1, so that the test
// goes on and reports instead of hanging.
inline void onNextModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        (void)QTest::qWaitForWindowActive(dialog);
        act(dialog);
        if (dialog && dialog->isVisible()) dialog->done(-1);
    });
}

}  // namespace zavira::test
