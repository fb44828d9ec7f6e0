// The program after the start-up: settings loaded, the main window built, the entries connected.
#include "app/ui/program.h"

#include "admin/ui/tform4.h"
#include "app/office_users.h"
#include "app/ui/problem_balloon.h"
#include "app/ui/tform3.h"
#include "support/modal.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace zavira;

namespace {

// The program after a first start-up in a temporary home, with the office's users.
struct Started {
    // Members are initialised in declaration order: the temporary home first, then its path as a
    // folder, then the settings store in that folder. Each one needs the one before, so the order
    // cannot change.
    test::TempDir home;
    QString folder = QString::fromStdString(home.path().string());
    desktop::ConfigStore config{folder};
    std::unique_ptr<app::Program> program;

    // Runs the real start-up sequence against the empty home with network access off, answering
    // any prompts from a scripted prompter. Its result names the data folder, where the office
    // users are written before Program is built.
    Started() {
        data::StartupOptions options;
        options.programFolder = folder;
        options.temporaryFolder = QString::fromStdString((home / "tmp").string());
        options.allowNetwork = false;
        data::StartupSequence sequence(config, options);
        test::ScriptedPrompter prompter;
        data::StartupResult result = sequence.run(prompter, prompter.progress());
        app::writeUsers(app::usersFilePath(result.dataFolder), test::officeUsers());
        program = std::make_unique<app::Program>(config, result);
        // Shows the window and waits until it is exposed so clicks and visibility checks work. A
        // timeout is ignored, and the later checks fail instead.
        program->mainWindow().show();
        (void)QTest::qWaitForWindowExposed(&program->mainWindow());
    }

    // Finds a named child of the main window, null when no child of that name and type exists.
    template <typename T = QWidget>
    T* child(const QString& name) {
        return program->mainWindow().findChild<T*>(name);
    }
    // Logs in through the main window's own fields and START button, as a user would.
    void logIn(const QString& name, const QString& password) {
        child<QLineEdit>("Numele")->setText(name);
        child<QLineEdit>("Parola")->setText(password);
        child<QPushButton>("START")->click();
    }
};

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh folder gives the default rank IV and the window title, and it connects the backup
    // entry.
    void startsOnAFreshFolder() {
        Started started;
        app::Program& program = *started.program;
        QCOMPARE(program.settings().defaultRank(), QStringLiteral("IV"));
        QCOMPARE(program.mainWindow().windowTitle(), QStringLiteral("Zavira ver.1.33"));

        QVERIFY(program.mainWindow().isConnected(app::MainEntry::Backup));
        // The models open through the shell; the fiscal certificate's waits for its model.
        QVERIFY(program.mainWindow().isConnected(app::MainEntry::ModelSummons));
        QVERIFY(!program.mainWindow().isConnected(app::MainEntry::ModelFiscalCertificate));
    }

    // A role other than admin gets a balloon on the Administrare button instead of a window. The
    // balloon's tip sits at kAnchorOffset inside the button.
    void administrationIsRefusedToEveryRoleButAdmin() {
        Started started;
        started.logIn("CASIER", "222");
        auto* administrare = started.child<QPushButton>("Administrare");
        QVERIFY(administrare->isVisible());
        administrare->click();  // a modal window would block here
        QVERIFY(app::ProblemBalloon::current());
        QCOMPARE(app::ProblemBalloon::current()->text(), QStringLiteral("Nu aveti treaba aici."));
        QCOMPARE(
            app::ProblemBalloon::current()->mapToGlobal(app::ProblemBalloon::current()->tipPoint()),
            administrare->mapToGlobal(app::ProblemBalloon::kAnchorOffset));
        app::ProblemBalloon::current()->close();
    }

    // The administrator's window opens modally; when it closes the program reads the settings
    // again, so a saved rate is in use at once.
    void theAdministratorWindowSavesAndTheSettingsAreReloaded() {
        // The callback acts only if the modal dialog is a TForm4, and opened records that so the
        // test fails otherwise. It replaces ERED with 9, then saves and closes.
        Started started;
        started.logIn("ADMIN", "859");
        bool opened = false;
        test::onNextModal([&](QDialog* dialog) {
            auto* form = qobject_cast<admin::TForm4*>(dialog);
            opened = form != nullptr;
            if (!form) return;
            auto* field = form->findChild<QLineEdit*>("ERED");
            field->clear();
            QTest::keyClicks(field, "9");
            form->findChild<QPushButton*>("SalveazaSiInchide")->click();
        });
        started.child<QPushButton>("Administrare")->click();
        QVERIFY(opened);
        // Read back from the program's settings after the window closes: the stored text is "9.00"
        // and the rate equals 9 lei.
        QCOMPARE(started.program->settings().iniText(u"ERED"), QStringLiteral("9.00"));
        QVERIFY(started.program->settings().rate(u"ERED") == app::Money::fromLei(9));
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
