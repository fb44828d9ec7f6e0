/*
 * Tests ProblemBalloon, the pop-up that showProblem attaches to a control to report a problem:
 * where its tip lands, how it wraps text, and what closes it. Window gives a small shown window
 * with two line edits, and ProblemBalloon::current() reaches the balloon that showProblem made.
 * QPointer is used where the balloon should be deleted, so a null pointer proves it is gone.
 * cleanup runs after each slot and closes any leftover balloon so the next test starts with none.
 */
#include "app/ui/problem_balloon.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace zavira::app;

class TestProblemBalloon : public QObject {
    Q_OBJECT

    struct Window {
        QWidget window;
        QLineEdit* other;
        QLineEdit* field;
        // The default position keeps the window away from the screen edges, so the balloon has
        // room below the field.
        explicit Window(QPoint where = {150, 100}) {
            auto* layout = new QVBoxLayout(&window);
            other = new QLineEdit(&window);
            field = new QLineEdit(&window);
            field->setObjectName("NUMEP");
            layout->addWidget(other);
            layout->addWidget(field);
            window.setGeometry(QRect(where, QSize(360, 90)));
            window.show();
            window.activateWindow();
        }
    };

    // tipPoint is in the balloon's own coordinates; mapping it to global lets it be compared with
    // the control's anchor point.
    static QPoint tipOnScreen(ProblemBalloon* balloon) {
        return balloon->mapToGlobal(balloon->tipPoint());
    }

private slots:
    void cleanup() {
        if (ProblemBalloon::current()) ProblemBalloon::current()->close();
    }

    void balloonPointsAtTheControlAndFocusesIt() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.other->setFocus();
        showProblem(w.field, "Numele nu poate fi gol!");

        ProblemBalloon* balloon = ProblemBalloon::current();
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->findChild<QLabel*>("title")->text(), QString("Problema !"));
        QCOMPARE(balloon->findChild<QLabel*>("text")->text(), QString("Numele nu poate fi gol!"));
        // The tip lands 10 pixels right of and below the field's top-left corner.
        QCOMPARE(tipOnScreen(balloon), w.field->mapToGlobal(QPoint(10, 10)));
        QVERIFY(balloon->y() >= w.field->mapToGlobal(QPoint(10, 10)).y());  // hangs below
        // Focus moves to the field even though other had it. QTRY retries because focus changes
        // arrive through the event loop.
        QTRY_VERIFY(w.field->hasFocus());

        auto* timer = balloon->findChild<QTimer*>("hideTimer");
        QVERIFY(timer && timer->isActive());
        // A single-shot 5000 ms timer: the balloon hides itself once, after five seconds.
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isSingleShot());

        QVERIFY(balloon->grab().save(
            QString::fromStdString((zavira::test::outputDir() / "problem-balloon.png").string())));
    }

    void longTextWrapsAtThePreferredWidth() {
        Window w;
        showProblem(w.field,
                    "Parola nesetata sau nu este identica in cele doua casute! "
                    "Scrieti aceeasi parola in ambele casute.");
        ProblemBalloon* balloon = ProblemBalloon::current();
        // Long text is held to 300 pixels wide and wraps to at least two lines of the label's
        // font; short text makes the balloon narrower than that.
        QCOMPARE(balloon->width(), 300);
        auto* text = balloon->findChild<QLabel*>("text");
        QVERIFY(text->height() >= 2 * text->fontMetrics().height());

        showProblem(w.field, "Scurt.");
        QVERIFY(ProblemBalloon::current()->width() < 300);
    }

    void aNewBalloonReplacesTheOldOne() {
        Window w;
        showProblem(w.field, "Prima");
        QPointer<ProblemBalloon> first = ProblemBalloon::current();
        showProblem(w.other, "A doua");
        // The first balloon is deleted, not just hidden, so its QPointer becomes null.
        QTRY_VERIFY(!first);
        QCOMPARE(ProblemBalloon::current()->text(), QString("A doua"));
        QCOMPARE(tipOnScreen(ProblemBalloon::current()), w.other->mapToGlobal(QPoint(10, 10)));
    }

    void nearTheScreenBottomItHangsAboveStillPointingAtTheControl() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Places the window near the bottom-right corner of the available area, so there is no
        // room below the field.
        Window w(QPoint(screen.right() - 200, screen.bottom() - 100));
        showProblem(w.field, "Valoare gresita!");
        ProblemBalloon* balloon = ProblemBalloon::current();
        const QPoint anchor = w.field->mapToGlobal(QPoint(10, 10));
        QCOMPARE(tipOnScreen(balloon), anchor);
        // With no room below, the balloon sits entirely above the anchor yet stays fully on the
        // screen, and the tip still meets the anchor.
        QVERIFY(balloon->geometry().bottom() <= anchor.y());
        QVERIFY(screen.contains(balloon->geometry()));
    }

    void itGoesWithItsWindow() {
        Window w;
        showProblem(w.field, "Valoare gresita!");
        QPointer<ProblemBalloon> balloon = ProblemBalloon::current();
        // Closing the window is enough to delete its balloon.
        w.window.close();
        QTRY_VERIFY(!balloon);
    }

    void aClickClosesIt() {
        Window w;
        showProblem(w.field, "Valoare gresita!");
        QPointer<ProblemBalloon> balloon = ProblemBalloon::current();
        QTest::mouseClick(balloon, Qt::LeftButton);
        QTRY_VERIFY(!balloon);
    }
};

QTEST_MAIN(TestProblemBalloon)
#include "problem_balloon_test.moc"
