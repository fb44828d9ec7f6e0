// The program after the start-up: settings loaded, the main window built, the entries connected.
#include "app/ui/program.h"
#include "app/ui/tform3.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QtTest>

using namespace zavira;

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnAFreshFolder() {
        test::TempDir home;
        const QString folder = QString::fromStdString(home.path().string());
        desktop::ConfigStore config(folder);
        data::StartupOptions options;
        options.programFolder = folder;
        options.temporaryFolder = QString::fromStdString((home / "tmp").string());
        options.allowNetwork = false;
        data::StartupSequence sequence(config, options);
        test::ScriptedPrompter prompter;
        data::StartupResult result = sequence.run(prompter, prompter.progress());
        QVERIFY(!result.stopped());

        app::Program program(config, result);
        QCOMPARE(program.settings().defaultRank(), QStringLiteral("IV"));
        QCOMPARE(program.mainWindow().windowTitle(), QStringLiteral("Zavira ver.1.33"));

        QVERIFY(program.mainWindow().isConnected(app::MainEntry::Backup));
        // The models open through the shell; the fiscal certificate's waits for its model.
        QVERIFY(program.mainWindow().isConnected(app::MainEntry::ModelSummons));
        QVERIFY(!program.mainWindow().isConnected(app::MainEntry::ModelFiscalCertificate));
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
