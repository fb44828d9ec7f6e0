/*
 * Drives the keyboard rules that KeyConventions::install puts on a window, through real key clicks
 * on a shown, active window. Form builds a dialog with one control of each kind in tab order. Each
 * test waits for activation and sets focus, then sends keys to QApplication::focusWidget() so the
 * keys follow focus as it moves. Enter must step to the next control in edit fields but stay in a
 * multi-line text, and Escape must close both a QDialog and a plain QWidget.
 */
#include "app/ui/key_conventions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace zavira::app;

class TestKeyConventions : public QObject {
    Q_OBJECT

    // Fields in tab order: name, amount, date, locality (editable), note (multi-line), button.
    struct Form {
        // window is declared first because the members below are initialised in declaration order
        // and each takes &window as its parent. The window then owns and deletes them.
        QDialog window;
        QLineEdit* name = new QLineEdit(&window);
        QSpinBox* amount = new QSpinBox(&window);
        QDateEdit* date = new QDateEdit(&window);
        QComboBox* locality = new QComboBox(&window);
        QPlainTextEdit* note = new QPlainTextEdit(&window);
        QPushButton* save = new QPushButton("Memoreaza", &window);
        Form() {
            // An editable combo box has its own line edit, so Return there must still move on.
            locality->setEditable(true);
            auto* layout = new QVBoxLayout(&window);
            for (QWidget* w :
                 std::initializer_list<QWidget*>{name, amount, date, locality, note, save})
                layout->addWidget(w);
            // Installed after all controls exist and before showing, so the rule covers every
            // field.
            KeyConventions::install(&window);
            // Key clicks and focus checks need the window shown and active; each test waits for
            // that with qWaitForWindowActive.
            window.show();
            window.activateWindow();
        }
    };

private slots:
    void enterInAnEditFieldMovesToTheNextControl() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.name->setFocus();
        QTRY_VERIFY(f.name->hasFocus());
        // Counted to prove that moving focus does not swallow the field's own returnPressed
        // signal.
        QSignalSpy returnPressed(f.name, &QLineEdit::returnPressed);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f.amount->hasFocus());
        QCOMPARE(returnPressed.size(), 1);  // the field still reports its Enter
        // The keypad Enter key carries KeypadModifier and must behave like Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(f.date->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f.locality->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f.note->hasFocus());
        QVERIFY(f.window.isVisible());  // Enter never closes the window
    }

    void enterInAMultiLineTextStaysThere() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.note->setFocus();
        QTRY_VERIFY(f.note->hasFocus());
        // Typed straight into note rather than into the focus widget; the hasFocus check
        // afterwards shows Return did not move focus away.
        QTest::keyClicks(f.note, "rand");
        QTest::keyClick(f.note, Qt::Key_Return);
        QTest::keyClicks(f.note, "nou");
        QVERIFY(f.note->hasFocus());
        QCOMPARE(f.note->toPlainText(), QString("rand\nnou"));
    }

    void escapeClosesTheWindow() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.amount->setFocus();
        QTRY_VERIFY(f.amount->hasFocus());
        // Escape must close the dialog by rejecting it, so rejected fires exactly once.
        QSignalSpy rejected(&f.window, &QDialog::rejected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f.window.isVisible());
        QCOMPARE(rejected.size(), 1);
    }

    void escapeClosesAPlainWindowToo() {
        QWidget window;
        auto* field = new QLineEdit(&window);
        // Constructing the layout with &window installs it on the window, which is why
        // window.layout() is not null on the next line.
        new QVBoxLayout(&window);
        window.layout()->addWidget(field);
        KeyConventions::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestKeyConventions)
#include "key_conventions_test.moc"
