// The backup window driven offscreen. The prompter is the local scripted fake of these tests.

#include "admin/ui/tform21.h"
#include "admin/backup_fixture.h"
#include "admin/scripted_prompter.h"
#include "admin/ui/file_dialog.h"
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
        fillDataFolder(data_, 4);
    }

    void captionsAndScreenshot() {
        Window w({data_, false, admin::kRoleAdmin});
        QCOMPARE(w.form.windowTitle(), QString("Salvare - Restaurare"));
        QCOMPARE(w.button("SalveazaBtn")->text(), QString("Salveaza baza de date"));
        QCOMPARE(w.button("RestaureazaBtn")->text(), QString("Restaureaza baza de date"));
        QVERIFY(w.form.grab().save(QString::fromStdString((outputDir() / "TForm21.png").string())));
    }

    void restoreOnlyForAdmin_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ADMIN") << 0 << true;
        QTest::newRow("OPERATOR DE ROL") << 1 << false;
        QTest::newRow("CASIER") << 2 << false;
        QTest::newRow("NECUNOSCUT") << 3 << false;
    }
    void restoreOnlyForAdmin() {
        QFETCH(int, role);
        QFETCH(bool, enabled);
        Window w({data_, false, role});
        QCOMPARE(w.button("RestaureazaBtn")->isEnabled(), enabled);
        QVERIFY(w.button("SalveazaBtn")->isEnabled());
        // The same window after another login.
        w.form.setAccess({data_, false, enabled ? 2 : 0});
        QCOMPARE(w.button("RestaureazaBtn")->isEnabled(), !enabled);
    }

    void saveWritesTheArchiveAndCloses() {
        Window w({data_, false, admin::kRoleAdmin});
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("SalveazaBtn");
        QVERIFY(fs::exists(archive_));
        QCOMPARE(w.prompter.shown.size(), size_t{1});
        QCOMPARE(w.prompter.shown[0].text, QString("Salvare incheiata cu succes !"));
        QVERIFY(!w.form.isVisible());
    }

    void saveCancelledKeepsTheWindow() {
        Window w({data_, false, admin::kRoleAdmin});
        admin::FileDialog::setNextFileName(QString());
        w.click("SalveazaBtn");
        QVERIFY(w.prompter.shown.empty());
        QVERIFY(w.form.isVisible());
    }

    void replaceAnsweredNoKeepsTheOldArchive() {
        writeFile(archive_, "old archive");
        Window w({data_, false, admin::kRoleAdmin});
        w.prompter.answers = {app::ResultNo};
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("SalveazaBtn");
        QCOMPARE(w.prompter.shown.size(), size_t{1});
        QCOMPARE(w.prompter.shown[0].title, QString("Atentionare"));
        QCOMPARE(w.prompter.shown[0].text, "Vreti sa inlocuiti salvarea " + q(archive_) + "?");
        QCOMPARE(readFile(archive_), std::string("old archive"));
        QVERIFY(w.form.isVisible());
    }

    void restoreAsAdminEndsTheProgram() {
        QCOMPARE(admin::writeArchive(data_, archive_), 4);
        writeFile(data_ / "Nou.dbf", "gone after the restore");
        Window w({data_, false, admin::kRoleAdmin});
        QSignalSpy end(&w.form, &admin::TForm21::programEndRequested);
        w.prompter.answers = {app::ResultYes};
        admin::FileDialog::setNextFileName(q(archive_));
        w.click("RestaureazaBtn");
        QVERIFY(!fs::exists(data_ / "Nou.dbf"));
        QCOMPARE(
            w.prompter.shown.back().text,
            QString("Restaurare incheiata cu succes !\rVa rog sa porniti programul din nou !"));
        QCOMPARE(end.count(), 1);
        QVERIFY(!w.form.isVisible());
    }

    void restoreRefusedInNetworkMode() {
        QCOMPARE(admin::writeArchive(data_, archive_), 4);
        const FolderSnapshot before = snapshot(data_);
        Window w({data_, true, admin::kRoleAdmin});
        QSignalSpy end(&w.form, &admin::TForm21::programEndRequested);
        w.click("RestaureazaBtn");
        QCOMPARE(w.prompter.shown.size(), size_t{1});
        QCOMPARE(w.prompter.shown[0].title, QString("Restaurare baza de date"));
        QCOMPARE(w.prompter.shown[0].text,
                 QString("Utilizati o baza de date din retea!\rNu puteti face restaurarea!"));
        QCOMPARE(end.count(), 0);
        QVERIFY(snapshot(data_) == before);
        QVERIFY(w.form.isVisible());
    }

    void escapeCloses() {
        Window w({data_, false, admin::kRoleAdmin});
        QTest::keyClick(&w.form, Qt::Key_Escape);
        QVERIFY(!w.form.isVisible());
    }
};

QTEST_MAIN(TForm21Test)
#include "tform21_test.moc"
