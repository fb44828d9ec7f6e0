/*
 * Checks the progress window TContor from the outside: each test builds it, calls show with an
 * owner window or null, drives its text, range and position, and reads back the owner's state, the
 * window flags and the child progress bar named "bar". Every test pairs show with hide on the same
 * owner, because the tests expect show to disable the owner and give it a wait cursor that only
 * hide gives back. Owner supplies a real, active top-level window with two line edits, so that the
 * return of focus and cursor can be observed.
 */
#include "app/ui/progress_window.h"
#include "support/temp_dir.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace zavira::app;

class TestProgressWindow : public QObject {
    Q_OBJECT

    // An owner window with two controls, the second one focused.
    struct Owner {
        QWidget window;
        QLineEdit* first;
        QLineEdit* second;
        Owner() {
            auto* layout = new QVBoxLayout(&window);
            first = new QLineEdit(&window);
            second = new QLineEdit(&window);
            layout->addWidget(first);
            layout->addWidget(second);
            // A fixed geometry gives the centring check a known rectangle to compare against.
            window.setGeometry(100, 120, 500, 200);
            // Shown and activated so that qWaitForWindowActive can succeed and focus can be given
            // to a line edit.
            window.show();
            window.activateWindow();
        }
    };

private slots:
    void showDisablesTheOwnerWithTheWaitCursor() {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowActive(&owner.window));
        TContor contor;
        // The position is set before show so the test can see show reset it to 0.
        contor.setPosition(40);
        contor.show(&owner.window);

        QVERIFY(contor.isVisible());
        QCOMPARE(contor.position(), 0);
        QVERIFY(!owner.window.isEnabled());
        QCOMPARE(owner.window.cursor().shape(), Qt::WaitCursor);
        QVERIFY(contor.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(contor.windowFlags() & Qt::WindowStaysOnTopHint);
        // Both centres are taken in global coordinates; the tolerance of 1 covers the rounding
        // QRect::center applies to even widths and heights.
        const QPoint ownerCentre = owner.window.mapToGlobal(owner.window.rect().center());
        QVERIFY((contor.geometry().center() - ownerCentre).manhattanLength() <= 1);
        contor.hide(&owner.window);
    }

    void hideGivesTheOwnerBackItsCursorAndFocus() {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowActive(&owner.window));
        owner.second->setFocus();
        // QTRY because focus arrives through window-system events, not at once.
        QTRY_COMPARE(QApplication::focusWidget(), owner.second);

        TContor contor;
        contor.show(&owner.window);
        // The owner is disabled while the progress window is up, so its focused control loses
        // focus; hide must hand it back.
        QVERIFY(!owner.second->hasFocus());  // a disabled window holds no focus
        contor.hide(&owner.window);

        QVERIFY(!contor.isVisible());
        QVERIFY(owner.window.isEnabled());
        // No cursor was set on the owner before show, so the restored shape is the default arrow.
        QCOMPARE(owner.window.cursor().shape(), Qt::ArrowCursor);
        // Reactivation after hide also arrives through events, hence the retrying checks.
        QTRY_VERIFY(owner.window.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), owner.second);
    }

    void hideRestoresACursorTheOwnerHadSet() {
        Owner owner;
        // A cursor set before show must come back unchanged, so hide restores the previous cursor
        // and does not simply reset it to the arrow.
        owner.window.setCursor(Qt::PointingHandCursor);
        TContor contor;
        contor.show(&owner.window);
        contor.hide(&owner.window);
        QCOMPARE(owner.window.cursor().shape(), Qt::PointingHandCursor);
    }

    void barShowsThePositionAsAPercentage() {
        TContor contor;
        auto* bar = contor.findChild<QProgressBar*>("bar");
        QVERIFY(bar);
        // A null owner: the window shows without disabling or re-cursoring anything.
        contor.show(nullptr);
        contor.setText("Calcul debite");
        // Range 8 with position 2 gives 2 / 8 = 25%.
        contor.setRange(8);
        contor.setPosition(2);
        QCOMPARE(bar->text(), QString("25%"));
        // Two steps from 2 reach 4, and 4 / 8 = 50%.
        contor.step();
        contor.step();
        QCOMPARE(contor.position(), 4);
        QCOMPARE(bar->text(), QString("50%"));
        QVERIFY(contor.grab().save(
            QString::fromStdString((zavira::test::outputDir() / "progress-window.png").string())));

        // setText restarts the position at 0 but keeps the maximum of 8.
        contor.setText("Scriere");  // a new text starts the bar again
        QCOMPARE(contor.text(), QString("Scriere"));
        QCOMPARE(contor.position(), 0);
        QCOMPARE(contor.maximum(), 8);
        contor.hide(nullptr);
        QVERIFY(!contor.isVisible());
    }
};

QTEST_MAIN(TestProgressWindow)
#include "progress_window_test.moc"
