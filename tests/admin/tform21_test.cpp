/*
 * Drives the backup-and-restore window through Qt Test. The tests use a scripted prompter that
 * records each message and returns preset answers, and a file dialog whose next result is preset
 * with FileDialog::setNextFileName. init runs before every test slot and builds a fresh temporary
 * folder holding four data files. Each test builds a Window, which shows the form and waits until
 * it is exposed, then clicks buttons by object name. It checks the prompter log, the files on
 * disk, the form's visibility and the programEndRequested signal.
 */
#include "admin/ui/tform21.h"
#include "admin/backup_fixture.h"
#include "admin/ui/file_dialog.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace fs = std::filesystem;
using namespace zavira;
using namespace zavira::test;

class TForm21Test : public QObject {
    Q_OBJECT

private:
    struct Window {
        // The form takes the prompter by reference, which works because prompter is declared
        // before form and is therefore constructed first.
        explicit Window(const admin::BackupAccess& access) : form(access, prompter) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
        }
        QPushButton* button(const char* name) { return form.findChild<QPushButton*>(name); }
        // Clicks a button after checking that the user could.
        void click(const char* name) {
            QPushButton* b = button(name);
            QVERIFY(b && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        }
        ScriptedPrompter prompter;
        admin::TForm21 form;
    };

    static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

    std::unique_ptr<TempDir> home_;
    fs::path data_;
    fs::path archive_;

private slots:
    void init() {
        home_ = std::make_unique<TempDir>();
        data_ = *home_ / "Data";
        archive_ = *home_ / "copie.zvr";
        // Four files, so writeArchive later reports 4 archived entries.
        fillDataFolder(data_, 4);
    }

    void captionsAndScreenshot() {
        Window w({data_, false, app::Role::Admin});
        QCOMPARE(w.form.windowTitle(), QString("Salvare - Restaurare"));
        QCOMPARE(w.button("SalveazaBtn")->text(), QString("Salveaza baza de date"));
        QCOMPARE(w.button("RestaureazaBtn")->text(), QString("Restaureaza baza de date"));
        QVERIFY(w.form.grab().save(QString::fromStdString((outputDir() / "TForm21.png").string())));
    }

    // Only the Admin role may restore. Saving stays enabled for every role.
    void restoreOnlyForAdmin_data() {
        QTest::addColumn<app::Role>("role");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ADMIN") << app::Role::Admin << true;
        QTest::newRow("OPERATOR DE ROL") << app::Role::RollOperator << false;
        QTest::newRow("CASIER") << app::Role::Cashier << false;
        QTest::newRow("NECUNOSCUT") << app::Role::Unknown << false;
    }
    void restoreOnlyForAdmin() {
        QFETCH(app::Role, role);
        QFETCH(bool, enabled);
        Window w({data_, false, role});
        QCOMPARE(w.button("RestaureazaBtn")->isEnabled(), enabled);
        QVERIFY(w.button("SalveazaBtn")->isEnabled());
        // The same window after another login.
        w.form.setAccess({data_, false, enabled ? app::Role::Cashier : app::Role::Admin});
        QCOMPARE(w.button("RestaureazaBtn")->isEnabled(), !enabled);
    }

    void saveWritesTheArchiveAndCloses() {
        Window w({data_, false, app::Role::Admin});
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("SalveazaBtn");
        QVERIFY(fs::exists(archive_));
        QCOMPARE(w.prompter.log(),
                 QStringList{"Informatie|Informatie|Salvare incheiata cu succes !"});
        QVERIFY(!w.form.isVisible());
    }

    void saveCancelledKeepsTheWindow() {
        Window w({data_, false, app::Role::Admin});
        // An empty name stands for a cancelled dialog: no message appears and the window stays
        // open.
        admin::FileDialog::setNextFileName(QString());
        w.click("SalveazaBtn");
        QVERIFY(w.prompter.log().isEmpty());
        QVERIFY(w.form.isVisible());
    }

    void replaceAnsweredNoKeepsTheOldArchive() {
        writeFile(archive_, "old archive");
        Window w({data_, false, app::Role::Admin});
        // The archive already exists, so saving asks before replacing it. Answering no keeps the
        // old bytes.
        w.prompter.answer(app::ResultNo);
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("SalveazaBtn");
        QCOMPARE(w.prompter.log(), QStringList{"Atentie|Atentionare|Vreti sa inlocuiti salvarea " +
                                               q(archive_) + "?"});
        QCOMPARE(readFile(archive_), std::string("old archive"));
        QVERIFY(w.form.isVisible());
    }

    void restoreAsAdminEndsTheProgram() {
        QCOMPARE(admin::writeArchive(data_, archive_), 4);
        // Nou.dbf is not in the archive. Its removal shows that a restore replaces the folder's
        // contents rather than merging into them.
        writeFile(data_ / "Nou.dbf", "gone after the restore");
        Window w({data_, false, app::Role::Admin});
        QSignalSpy end(&w.form, &admin::TForm21::programEndRequested);
        w.prompter.answer(app::ResultYes);
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("RestaureazaBtn");
        QVERIFY(!fs::exists(data_ / "Nou.dbf"));
        // The last log entry is checked because the confirmation prompt comes before it.
        QCOMPARE(w.prompter.log().last(),
                 QString("Informatie|Informatie|Restaurare incheiata cu succes !\rVa rog sa "
                         "porniti programul din nou !"));
        QCOMPARE(end.count(), 1);
        QVERIFY(!w.form.isVisible());
    }

    void restoreRefusedInNetworkMode() {
        QCOMPARE(admin::writeArchive(data_, archive_), 4);
        const FolderSnapshot before = snapshot(data_);
        // The true flag marks network mode. The restore is refused before any file dialog opens,
        // and the folder snapshot proves that nothing changed.
        Window w({data_, true, app::Role::Admin});
        QSignalSpy end(&w.form, &admin::TForm21::programEndRequested);
        w.click("RestaureazaBtn");
        QCOMPARE(w.prompter.log(), QStringList{"Eroare|Restaurare baza de date|Utilizati o baza de "
                                               "date din retea!\rNu puteti face restaurarea!"});
        QCOMPARE(end.count(), 0);
        QVERIFY(snapshot(data_) == before);
        QVERIFY(w.form.isVisible());
    }

    void escapeCloses() {
        Window w({data_, false, app::Role::Admin});
        QTest::keyClick(&w.form, Qt::Key_Escape);
        QVERIFY(!w.form.isVisible());
    }
};

QTEST_MAIN(TForm21Test)
#include "tform21_test.moc"
