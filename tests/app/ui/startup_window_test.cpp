/*
 * Drives the start-up window TForm1 over a fresh temporary program folder: Start builds a
 * ConfigStore and StartupOptions over that folder, make() then creates the StartupSequence and the
 * window on top of them, and each test shows the window and waits for its finished signal. Message
 * boxes opened during the sequence are answered from a polling timer, since they run their own
 * event loop inside the window's timer. The remaining tests check the single-instance lock, both
 * directly through SingleInstance and through a second process of the built program, and
 * bringToFront on a minimised widget.
 */
#include "app/ui/startup_window.h"
#include "app/ui/message_box.h"
#include "app/ui/ui_prompter.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/single_instance.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <filesystem>
#include <fstream>

using namespace zavira;
namespace fs = std::filesystem;

namespace {

// Going through UTF-16 keeps non-ASCII path characters intact in the QString.
QString qpath(const fs::path& p) {
    return QString::fromStdU16String(p.u16string());
}

// A program folder with the start-up sequence and window over it.
struct Start {
    test::TempDir home;
    // The initializer reads home.path(), so config must stay declared after home to be built after
    // it.
    desktop::ConfigStore config{qpath(home.path())};
    data::StartupOptions options;
    // Held by pointer so make() can build the sequence and window after a test has changed the
    // configuration or the files.
    std::unique_ptr<data::StartupSequence> sequence;
    app::UiPrompter prompter;
    // Declared after sequence and prompter, which it is given by reference, so it is destroyed
    // before them.
    std::unique_ptr<app::TForm1> window;

    Start() {
        options.programFolder = qpath(home.path());
        // The temporary folder is a "tmp" subfolder of the program folder.
        options.temporaryFolder = qpath(home.path() / "tmp");
    }
    app::TForm1& make() {
        sequence = std::make_unique<data::StartupSequence>(config, options);
        window = std::make_unique<app::TForm1>(*sequence, prompter);
        return *window;
    }
    QString label(const char* name) const { return window->findChild<QLabel*>(name)->text(); }

    // What the one message box of a start showed.
    struct Box {
        QString caption;
        QString title;
        QStringList lines;
        bool beforeFinished = false;  // shown before the window reported the end
    };
    // Shows the window, answers the message box the start-up shows with OK and waits for the
    // end of the start-up; `finished` records it.
    Box showAndAnswerTheBox(QSignalSpy& finished);
    // The window's progress bar, found by its object name.
    QProgressBar* bar() const { return window->findChild<QProgressBar*>("bar"); }
};

// Acts on the next modal dialog, from a timer that looks for it while the start-up sequence runs
// (the sequence opens its boxes from inside the window's own timer, so the wait must not sit on
// the stack beneath the box's event loop). A dialog left open is closed with -1.
// Returns the timer, which goes once it has acted.
QPointer<QTimer> whenModalAppears(std::function<void(QDialog*)> act) {
    // Parented to qApp, so the timer lives on after this function returns and is cleaned up with
    // the application if nobody deletes it.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        // activeModalWidget is null until the box opens; each tick without a dialog simply returns
        // and polls again.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before act runs so a later tick cannot act on the same dialog twice; deleteLater
        // is used because the timer is still inside its own timeout slot.
        poll->stop();
        poll->deleteLater();
        act(dialog);
        // Any dialog the action leaves open is ended with -1 so the start-up sequence is not left
        // blocked.
        if (dialog->isVisible()) dialog->done(-1);
    });
    poll->start();
    // A QPointer becomes null once deleteLater takes effect, which lets the caller tell whether
    // the timer has acted.
    return poll;
}

Start::Box Start::showAndAnswerTheBox(QSignalSpy& finished) {
    Box box;
    // The lambda writes into box by reference; it only runs while this function waits below, so
    // box is still alive.
    QPointer<QTimer> poll = whenModalAppears([&](QDialog* dialog) {
        box.caption = dialog->windowTitle();
        box.title = dialog->findChild<QLabel*>("title")->text();
        // Collects line1, line2, ... in order and stops at the first number with no label.
        for (int i = 1; auto* line = dialog->findChild<QLabel*>(QString("line%1").arg(i)); ++i)
            box.lines << line->text();
        // finished still empty means the box came before the window reported the end.
        box.beforeFinished = finished.isEmpty();
        // Clicking OK lets the sequence carry on after the box.
        QTest::mouseClick(dialog->findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    });
    window->show();
    (void)QTest::qWaitFor([&] { return !finished.isEmpty(); });
    // Null once the timer has acted and been deleted, so only a timer still polling is removed
    // here.
    delete poll;  // no box came
    return box;
}

}  // namespace

class TestStartupWindow : public QObject {
    Q_OBJECT

private slots:
    void looksAsAtStartThenRunsTheSequenceOnce() {
        Start start;
        app::TForm1& window = start.make();
        // Everything here is checked before show, when the sequence has not run yet.
        QCOMPARE(window.windowTitle(), QString("Zavira - Initializare"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(start.label("title"), QString("Zavira ver.1.33"));
        QCOMPARE(start.label("shadowTitle"), QString("Zavira ver.1.33"));
        QCOMPARE(start.label("subtitle"), QString("Evidenta taxelor si impozitelor locale."));
        QCOMPARE(start.label("status"), QString("Incarcare date"));
        QCOMPARE(start.bar()->minimum(), 0);
        QCOMPARE(start.bar()->maximum(), 100);
        QCOMPARE(start.bar()->value(), 0);

        QSignalSpy finished(&window, &app::TForm1::finished);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        // Centred on the available screen area, with a tolerance of 2 for rounding.
        QVERIFY((window.geometry().center() - screen.center()).manhattanLength() <= 2);
        // The sequence starts from a timer after show, so nothing has finished straight after
        // showing.
        QCOMPARE(finished.count(), 0);  // the timer has not fired yet
        window.grab().save(qpath(test::outputDir() / "startup_window.png"));

        QTRY_COMPARE(finished.count(), 1);
        // The signal's argument is true on success, and the window hides itself afterwards.
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!window.isVisible());
        QCOMPARE(start.label("status"), QString("Incarcare ..."));
        QCOMPARE(start.bar()->value(), 65);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        // The sequence creates the Data folder and its database file in the program folder.
        QVERIFY(fs::exists(start.home.path() / "Data" / "Gospodar.dbf"));
        QVERIFY(window.result().database);

        // Shown again, it does not run the sequence a second time.
        window.show();
        // Two timer intervals are enough for a second run to have fired if showing again restarted
        // it.
        QTest::qWait(2 * app::TForm1::kTimerIntervalMs);
        QCOMPARE(finished.count(), 1);
    }

    void anUnusableNetworkFolderIsReportedBeforeTheMainWindow() {
        Start start;
        // An empty folder given as SERVER in the configuration; the test expects it to be reported
        // and the start-up to go on in local mode.
        const fs::path server = start.home.path() / "server";
        fs::create_directory(server);
        start.config.setValue("SERVER", qpath(server));
        app::TForm1& window = start.make();
        QSignalSpy finished(&window, &app::TForm1::finished);
        const Start::Box box = start.showAndAnswerTheBox(finished);
        QCOMPARE(finished.count(), 1);
        // The box must come before the end is reported, that is, before the main window.
        QVERIFY(box.beforeFinished);
        QCOMPARE(box.caption, QString("Eroare"));
        QCOMPARE(box.title, QString("Conectare server"));
        QCOMPARE(box.lines, QStringList({"Baza de date " + qpath(server),
                                         "NU este accesibila sau este incompleta!",
                                         "Verificati conexiunea si baza si reporniti programul!"}));
        QCOMPARE(finished.at(0).at(0).toBool(), true);  // then local mode
        QVERIFY(!window.result().networkMode);
    }

    void aFailureIsShownAndTheProgramEnds() {
        Start start;
        // A file named Data sits where the data folder should be, so creating the folder fails.
        std::ofstream(start.home.path() / "Data") << "not a folder";
        app::TForm1& window = start.make();
        QSignalSpy finished(&window, &app::TForm1::finished);
        const Start::Box box = start.showAndAnswerTheBox(finished);
        QCOMPARE(finished.count(), 1);
        // false in finished means the start-up failed and the program is to end.
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(box.beforeFinished);
        QCOMPARE(box.title, QString("Zavira"));
        QCOMPARE(box.lines.size(), 1);
        QVERIFY2(
            box.lines[0].startsWith("Nu pot crea directorul " + qpath(start.home.path() / "Data")),
            qPrintable(box.lines[0]));
        // The one line of the box is the same text the window keeps as result().failure.
        QCOMPARE(box.lines[0], window.result().failure);
    }

    void aFailureOfTheLastStepIsShownThenTheMainWindowComes() {
        Start start;
        {
            // A first run with a quiet scripted prompter creates Data and its files; the scope
            // destroys it before the window's own sequence is built.
            data::StartupSequence first(start.config, start.options);
            test::ScriptedPrompter quiet;
            QVERIFY(!first.run(quiet, quiet.progress()).stopped());
        }
        const fs::path settings = start.home.path() / "Data" / "Zavira.set";
        // Replacing the settings file with a folder makes only the final write fail.
        fs::remove(settings);
        fs::create_directory(settings);  // the counters cannot be stored
        app::TForm1& window = start.make();
        QSignalSpy finished(&window, &app::TForm1::finished);
        const Start::Box box = start.showAndAnswerTheBox(finished);
        QCOMPARE(finished.count(), 1);
        QVERIFY(box.beforeFinished);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(box.title, QString("Zavira"));
        // lateFailure holds the lines joined with '\r', which the box shows as separate lines.
        QCOMPARE(box.lines.join('\r'), window.result().lateFailure);
        QVERIFY(box.lines.join(' ').contains("Zavira.set"));
    }

    void aSecondCopyAsksTheFirstToComeForward() {
        test::TempDir home;
        // The key is derived from the program folder, so two copies over one folder share it.
        const QString key = desktop::SingleInstance::keyFor(qpath(home.path()));
        desktop::SingleInstance first(key);
        QVERIFY(first.claim());
        QSignalSpy requests(&first, &desktop::SingleInstance::activationRequested);
        desktop::SingleInstance second(key);
        QVERIFY(!second.claim());
        // The failed claim sends an activation request to the first instance; it arrives through
        // events, hence QTRY.
        QTRY_COMPARE(requests.count(), 1);
        // Another program folder is another program.
        desktop::SingleInstance other(desktop::SingleInstance::keyFor(qpath(home.path() / "x")));
        QVERIFY(other.claim());
        QTest::qWait(100);
        QCOMPARE(requests.count(), 1);
    }

    void theProgramStartedTwiceExitsAndCreatesNothing() {
        test::TempDir home;
        desktop::SingleInstance running(desktop::SingleInstance::keyFor(qpath(home.path())));
        QVERIFY(running.claim());
        QSignalSpy requests(&running, &desktop::SingleInstance::activationRequested);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ZAVIRA_HOME points the child at the test folder; the offscreen platform lets it run
        // without a display.
        env.insert("ZAVIRA_HOME", qpath(home.path()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.start(qEnvironmentVariable("ZAVIRA_BINARY_DIR") + "/src/zavira", {});
        QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
        // This process's event loop must run for the running copy to receive the request, which
        // QTRY provides while it waits.
        QTRY_COMPARE(requests.count(), 1);  // the running copy serves the request meanwhile
        // The child may already have exited; otherwise it is given up to 30 seconds.
        if (second.state() != QProcess::NotRunning) QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // An empty folder shows the second copy quit before creating its data folder or
        // configuration.
        QVERIFY(fs::is_empty(home.path()));  // no data folder, no configuration
    }

    void bringToFrontRestoresAMinimisedWindow() {
        QWidget window;
        window.resize(200, 100);
        window.showMinimized();
        QVERIFY(window.isMinimized());
        // Expected to restore the minimised widget and leave it visible.
        app::bringToFront(&window);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestStartupWindow)
#include "startup_window_test.moc"
