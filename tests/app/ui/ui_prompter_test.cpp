/*
 * Tests UiPrompter against real shown Qt windows, checking the message box, problem balloon or
 * progress counter it produces. Modal boxes are answered through onNextModal, which is set up
 * before the call that opens the box because that call blocks until the box closes. Balloons are
 * read through ProblemBalloon::current(), one balloon shared by all tests, which cleanup closes
 * after each test.
 */
#include "app/ui/ui_prompter.h"

#include "app/ui/message_box.h"
#include "app/ui/problem_balloon.h"
#include "app/ui/progress_window.h"
#include "support/modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace zavira::app;
using zavira::test::onNextModal;

class TestUiPrompter : public QObject {
    Q_OBJECT

    struct Window {
        QWidget window;
        QLineEdit* name;
        QLineEdit* roll;
        // The two edits are named NUMEP and ROL, the field names the prompter looks up; the window
        // owns them as their parent.
        Window(const QString& title, QPoint where) {
            window.setWindowTitle(title);
            auto* layout = new QVBoxLayout(&window);
            name = new QLineEdit(&window);
            name->setObjectName("NUMEP");
            roll = new QLineEdit(&window);
            roll->setObjectName("ROL");
            layout->addWidget(name);
            layout->addWidget(roll);
            window.setGeometry(QRect(where, QSize(300, 100)));
            window.show();
        }
    };

    // Gives (-1, -1) when no balloon is open, so a missing balloon fails the comparison instead of
    // dereferencing null.
    static QPoint tipOnScreen() {
        ProblemBalloon* balloon = ProblemBalloon::current();
        return balloon ? balloon->mapToGlobal(balloon->tipPoint()) : QPoint(-1, -1);
    }

private slots:
    // Closes any leftover balloon so the next test's ProblemBalloon::current() check starts from
    // none.
    void cleanup() {
        if (ProblemBalloon::current()) ProblemBalloon::current()->close();
    }

    void messageIsShownInTheProgramsBox() {
        Window w("Gospodarii", {50, 50});
        UiPrompter prompter(&w.window);
        // The text after the \r must land in line2; clicking buttonDa must make message return
        // ResultYes.
        onNextModal([&w](QDialog* dialog) {
            auto* box = qobject_cast<TErori*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->parentWidget(), &w.window);
            QCOMPARE(box->windowTitle(), QString("Atentie !"));
            QCOMPARE(box->findChild<QLabel*>("title")->text(), QString("Stergere"));
            QCOMPARE(box->findChild<QLabel*>("line2")->text(), QString("Continuati?"));
            QTest::mouseClick(box->findChild<QPushButton*>("buttonDa"), Qt::LeftButton);
        });
        QCOMPARE(prompter.message("Stergere", "Se sterge ROL-ul.\rContinuati?",
                                  ButtonYes | ButtonNo, MessageKind::Warning),
                 ResultYes);
    }

    void balloonFindsTheFieldInItsWindow() {
        Window w("Gospodarii", {50, 50});
        UiPrompter prompter(&w.window);
        prompter.balloon("ROL", "ROL-ul exista deja!");
        QVERIFY(ProblemBalloon::current());
        QCOMPARE(ProblemBalloon::current()->text(), QString("ROL-ul exista deja!"));
        QCOMPARE(tipOnScreen(), w.roll->mapToGlobal(QPoint(10, 10)));
        // Focus arrives through the event loop, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(w.roll->hasFocus());
    }

    void withoutAWindowTheActiveOneIsUsed() {
        Window first("Prima", {20, 20});
        Window second("A doua", {400, 300});
        second.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second.window));
        // With no window given, the active window is searched; both windows have a NUMEP edit, so
        // only the tip position shows which one was used.
        UiPrompter prompter;
        prompter.balloon("NUMEP", "Numele lipseste!");
        QCOMPARE(tipOnScreen(), second.name->mapToGlobal(QPoint(10, 10)));
    }

    void anUnknownFieldStillShowsTheProblem() {
        Window w("Gospodarii", {50, 50});
        UiPrompter prompter(&w.window);
        // No edit is named DINDATA, so the problem goes to a modal box titled Problema ! with the
        // text in line1, and no balloon is left.
        onNextModal([](QDialog* box) {
            QCOMPARE(box->windowTitle(), QString("Atentie !"));
            QCOMPARE(box->findChild<QLabel*>("title")->text(), QString("Problema !"));
            QCOMPARE(box->findChild<QLabel*>("line1")->text(), QString("Data gresita!"));
            QTest::mouseClick(box->findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
        });
        prompter.balloon("DINDATA", "Data gresita!");
        QVERIFY(!ProblemBalloon::current());
    }

    void progressRunsOverTheWindow() {
        Window w("Calcul", {50, 50});
        UiPrompter prompter(&w.window);
        prompter.showProgress();
        QVERIFY(prompter.contor().isVisible());
        QVERIFY(!w.window.isEnabled());
        prompter.progress().setText("Calcul debite");
        // With a range of 2, a single step leaves the position at 1.
        prompter.progress().setRange(2);
        prompter.progress().step();
        QCOMPARE(prompter.contor().text(), QString("Calcul debite"));
        QCOMPARE(prompter.contor().position(), 1);
        prompter.hideProgress();
        QVERIFY(!prompter.contor().isVisible());
        QVERIFY(w.window.isEnabled());
    }
};

QTEST_MAIN(TestUiPrompter)
#include "ui_prompter_test.moc"
