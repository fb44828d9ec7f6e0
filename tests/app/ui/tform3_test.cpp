/*
 * Tests the main window TForm3 against a Session built over a temporary data folder, with the
 * clock fixed to one day. Program creates the folders, writes the users file, builds the Session
 * and the window, with the ScriptedPrompter or with the window's own message box and balloon, and
 * offers helpers to log in, connect recorders to entries, press keys and query whether an entry is
 * enabled. The tests follow the window through the login panel, the enabling of buttons and menu
 * actions by role, the function keys, the account dialog, the closing question with its dated
 * backups and the last-year import offered at the first login. Prompter answers are queued before
 * the action that asks, and the prompter log, with lines of the form caption|title|text or
 * balloon|control|text, is read afterwards.
 */
#include "app/ui/tform3.h"

#include "app/office_users.h"
#include "app/password_hash.h"
#include "app/ui/problem_balloon.h"
#include "app/ui/tform5.h"
#include "platform/desktop/clock.h"
#include "support/modal.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace zavira::app;
using zavira::desktop::Clock;
using zavira::test::officeUsers;
using zavira::test::onNextModal;
using zavira::test::outputDir;
using zavira::test::qPath;
using zavira::test::ScriptedPrompter;
using zavira::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Returns an empty array when the file cannot be opened, so the before-and-after comparisons also
// hold for a file that never exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window over a data folder of its own, on 14.05.2012.
struct Program {
    TempDir dir;
    // These initializers use dir, so they depend on dir being declared first.
    fs::path data = dir / "Data";
    fs::path backups = dir / "Salvari";
    ScriptedPrompter prompter;
    std::unique_ptr<Session> session;
    // Built over *session by reference and declared after it, so it is destroyed first.
    std::unique_ptr<TForm3> window;
    std::vector<MainEntry> opened;  // entries run through connected actions, in order

    struct Options {
        bool usersFile = true;
        bool scripted = true;  // false: the window's own message box and balloon
        // Runs on the settings before the Session is built, so a test can change any of them.
        std::function<void(SessionSettings&)> adjust;
    };

    Program() : Program(Options{}) {}
    explicit Program(const Options& options) {
        // A fixed clock makes the date label and the backup file names predictable; the destructor
        // resets it for the tests that follow.
        Clock::set(QDateTime(QDate(2012, 5, 14), QTime(9, 30)));
        fs::create_directories(data);
        fs::create_directories(backups);
        // Without the users file the window takes its first-start path at login.
        if (options.usersFile) writeUsers(usersFile(), officeUsers());
        SessionSettings settings;
        settings.dataFolder = data;
        settings.initialPassword = "859";
        settings.backupFolder = qPath(backups);
        if (options.adjust) options.adjust(settings);
        session = std::make_unique<Session>(settings);
        // A null prompter makes the window use its own message box and balloon.
        window = std::make_unique<TForm3>(*session, options.scripted ? &prompter : nullptr);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    ~Program() { Clock::reset(); }

    QString usersFile() const { return usersFilePath(qPath(data)); }
    template <typename T = QWidget>
    T* child(const QString& name) const {
        T* found = window->findChild<T*>(name);
        // A missing child is named in the test output before the caller uses the null result.
        if (!found) qWarning() << "no child" << name;
        return found;
    }
    QLineEdit* nameField() const { return child<QLineEdit>("Numele"); }
    QLineEdit* passwordField() const { return child<QLineEdit>("Parola"); }
    QWidget* loginPanel() const { return child("PanouLogin"); }
    QWidget* buttonPanel() const { return child("PanouButoane"); }

    void logIn(const QString& name, const QString& password) {
        nameField()->setText(name);
        passwordField()->setText(password);
        QTest::mouseClick(child<QPushButton>("START"), Qt::LeftButton);
    }
    // Every entry the window does not open itself runs a recorder.
    void connectEveryEntry() {
        // MyAccount is left out because the window opens that dialog itself.
        for (MainEntry entry : allMainEntries())
            if (entry != MainEntry::MyAccount)
                window->connectEntry(entry, [this, entry] { opened.push_back(entry); });
    }
    bool entryEnabled(MainEntry entry) const {
        // An entry may be a button or a menu action; an entry with neither counts as disabled.
        if (auto* button = window->findChild<QPushButton*>(entryName(entry)))
            return button->isEnabled();
        auto* action = window->findChild<QAction*>(entryName(entry));
        return action && action->isEnabled();
    }
    // Chooses a menu entry the way a click does: only when it is enabled.
    void choose(MainEntry entry) {
        QAction* action = child<QAction>(entryName(entry));
        // A failed QVERIFY returns from this function, so a disabled action is never triggered.
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    void pressKey(int key) {
        QWidget* target = QApplication::focusWidget();
        // Keys go to the focused widget when it belongs to this window, otherwise to the window
        // itself, so shortcuts are tested the way a user types them.
        QTest::keyClick(target && target->window() == window.get() ? target : window.get(),
                        Qt::Key(key));
    }
};

// "Caption > Sub-menu entry" for every entry of a menu, in order.
QStringList menuLines(const QMenu* menu) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        // An action without a sub-menu gives its own text; a sub-menu gives one line per sub-entry
        // and no line for its own heading.
        if (!action->menu()) {
            lines << action->text();
            continue;
        }
        for (const QAction* sub : action->menu()->actions())
            lines << action->text() + " > " + sub->text();
    }
    return lines;
}

bool showsStars(const QLineEdit* field) {
    // Both the echo mode and the character the style draws are checked, so the field must show
    // asterisks and not merely hide its text.
    return field->echoMode() == QLineEdit::Password &&
           field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field) == '*';
}

const QString kVersion = QStringLiteral("Zavira ver.1.33");

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // Closes a balloon left by the previous test so the next one starts without it.
        if (ProblemBalloon::current()) ProblemBalloon::current()->close();
    }

    void firstStartCreatesTheUsersFileAndLogsInAsAdmin_data() {
        QTest::addColumn<QString>("initialPassword");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPassword");
        // At first start any typed name and password log in as ADMIN; the second row types ADMIN
        // with an empty password while the initial password comes from the setting.
        QTest::newRow("anything typed") << "859"
                                        << "ORICINE"
                                        << "X";
        QTest::newRow("password from the setting") << "4321"
                                                   << "ADMIN"
                                                   << "";
    }
    void firstStartCreatesTheUsersFileAndLogsInAsAdmin() {
        QFETCH(QString, initialPassword);
        QFETCH(QString, typedName);
        QFETCH(QString, typedPassword);
        // No users file, and the initial password comes from the current data row.
        Program p({.usersFile = false,
                   .adjust = [&](SessionSettings& s) { s.initialPassword = initialPassword; }});
        QVERIFY(!QFile::exists(p.usersFile()));

        p.logIn(typedName, typedPassword);

        // The first-start notice reports ADMIN and the initial password.
        QCOMPARE(p.prompter.log(),
                 QStringList{"Informatie|PRIMA PORNIRE|Numele este ADMIN si parola este " +
                             initialPassword +
                             ".\rPuteti modifica parola de la Utilitare > Contul meu"});
        QCOMPARE(p.window->windowTitle(), kVersion + "  >> ADMIN");
        QVERIFY(p.buttonPanel()->isVisible());
        QVERIFY(!p.loginPanel()->isVisible());
        QCOMPARE(p.session->role(), Role::Admin);
        // The new file holds exactly one ADMIN record with the Admin role; its password is checked
        // through passwordMatches, not compared as text.
        const std::vector<UserRecord> users = readUsers(p.usersFile());
        QCOMPARE(users.size(), size_t(1));
        QCOMPARE(users[0].name, QString("ADMIN"));
        QCOMPARE(users[0].role, Role::Admin);
        QVERIFY(passwordMatches(users[0].password, initialPassword));
    }

    void eachRoleSeesItsEntries_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admin");
        QTest::newRow("ADMIN") << "ADMIN"
                               << "859" << true;
        QTest::newRow("OPERATOR DE ROL") << "OPERATOR"
                                         << "111" << false;
        QTest::newRow("CASIER") << "CASIER"
                                << "222" << false;
    }
    void eachRoleSeesItsEntries() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, admin);
        Program p;
        p.connectEveryEntry();
        for (MainEntry entry : allMainEntries())
            QVERIFY2(!p.entryEnabled(entry), qPrintable(entryName(entry)));  // nobody logged in

        p.logIn(user, password);

        QVERIFY(p.prompter.log().isEmpty());
        QCOMPARE(p.window->windowTitle(), kVersion + "  >> " + user);
        QVERIFY(p.buttonPanel()->isVisible());
        // Only these three entries depend on the Admin role; every other entry is enabled for each
        // role that logs in.
        const QList<MainEntry> adminOnly = {MainEntry::TakeOverRa2010, MainEntry::TakeOverRa2009,
                                            MainEntry::VerifyDatabase};
        for (MainEntry entry : allMainEntries())
            QVERIFY2(p.entryEnabled(entry) == (admin || !adminOnly.contains(entry)),
                     qPrintable(entryName(entry)));

        // A menu action and a button both reach their recorders, in the order they were chosen.
        p.choose(MainEntry::CancelledReceipts);
        QTest::mouseClick(p.child<QPushButton>("RegistruDeCasa"), Qt::LeftButton);
        QVERIFY(p.opened ==
                (std::vector<MainEntry>{MainEntry::CancelledReceipts, MainEntry::CashBook}));
    }

    void entriesWithoutTheirWindowAreDisabled() {
        Program p;
        // Only Backup gets a handler, so every other entry that needs an outside window stays
        // disabled.
        p.window->connectEntry(MainEntry::Backup, [&p] { p.opened.push_back(MainEntry::Backup); });
        p.logIn("ADMIN", "859");
        for (MainEntry entry : allMainEntries()) {
            // MyAccount is enabled without a handler because the window opens its dialog itself.
            const bool expected = entry == MainEntry::MyAccount || entry == MainEntry::Backup;
            QVERIFY2(p.entryEnabled(entry) == expected, qPrintable(entryName(entry)));
        }
        // These three buttons open menus or log out and need no connected entry.
        for (const char* own : {"ListeSiFormulare", "Utilitare", "Iesire"})
            QVERIFY(p.child<QPushButton>(own)->isEnabled());

        // A window that lands later is enabled by connecting it, also while somebody is in.
        QVERIFY(!p.entryEnabled(MainEntry::VehicleList));
        p.window->connectEntry(MainEntry::VehicleList,
                               [&p] { p.opened.push_back(MainEntry::VehicleList); });
        QVERIFY(p.entryEnabled(MainEntry::VehicleList));
        p.choose(MainEntry::VehicleList);
        QVERIFY(p.opened == std::vector<MainEntry>{MainEntry::VehicleList});
    }

    void loginRefusedWithoutAWord_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("role NECUNOSCUT") << "BLOCAT"
                                         << "333";
        QTest::newRow("wrong password") << "ADMIN"
                                        << "GRESIT";
        QTest::newRow("password of another user") << "ADMIN"
                                                  << "222";
        QTest::newRow("unknown user") << "NIMENI"
                                      << "859";
    }
    void loginRefusedWithoutAWord() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        Program p;
        p.connectEveryEntry();
        // Kept to prove that a refused login writes nothing to the users file.
        const QByteArray usersBefore = fileBytes(p.usersFile());

        p.logIn(user, password);

        QCOMPARE(p.prompter.log(), QStringList());
        QVERIFY(p.loginPanel()->isVisible());
        QVERIFY(!p.buttonPanel()->isVisible());
        QCOMPARE(p.window->windowTitle(), kVersion);
        // Both fields keep what was typed so the user can correct it.
        QCOMPARE(p.nameField()->text(), user);
        QCOMPARE(p.passwordField()->text(), password);
        QCOMPARE(p.session->role(), Role::Unknown);
        // F1 would click the Incasari button; with nobody logged in it reaches nothing.
        p.pressKey(Qt::Key_F1);  // the buttons are not reached without a login
        QVERIFY(p.opened.empty());
        QCOMPARE(fileBytes(p.usersFile()), usersBefore);
    }

    void administrareIsForAdminOnly_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ADMIN") << "ADMIN"
                               << "859" << true;
        QTest::newRow("OPERATOR DE ROL") << "OPERATOR"
                                         << "111" << false;
        QTest::newRow("CASIER") << "CASIER"
                                << "222" << false;
    }
    void administrareIsForAdminOnly() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        Program p;
        p.connectEveryEntry();
        p.logIn(user, password);
        QTest::mouseClick(p.child<QPushButton>("Administrare"), Qt::LeftButton);
        // ADMIN reaches the Administration recorder; the other roles get a balloon on the button
        // and nothing opens.
        if (opens) {
            QVERIFY(p.opened == std::vector<MainEntry>{MainEntry::Administration});
            QCOMPARE(p.prompter.log(), QStringList());
        } else {
            QVERIFY(p.opened.empty());
            QCOMPARE(p.prompter.log(), QStringList{"balloon|Administrare|Nu aveti treaba aici."});
        }
    }

    void administrareBalloonPointsAtTheButton() {
        // The window's own balloon is used, so its text and position can be read.
        Program p({.scripted = false, .adjust = {}});
        p.connectEveryEntry();
        p.logIn("CASIER", "222");
        auto* button = p.child<QPushButton>("Administrare");
        QTest::mouseClick(button, Qt::LeftButton);
        ProblemBalloon* balloon = ProblemBalloon::current();
        QVERIFY(balloon);
        QCOMPARE(balloon->text(), QString("Nu aveti treaba aici."));
        // The balloon's tip points at (10, 10) inside the button, compared in global coordinates.
        QCOMPARE(balloon->mapToGlobal(balloon->tipPoint()), button->mapToGlobal(QPoint(10, 10)));
        QVERIFY(p.opened.empty());
    }

    void iesireLogsOut() {
        Program p;
        p.connectEveryEntry();
        p.logIn("OPERATOR", "111");
        QVERIFY(p.buttonPanel()->isVisible());

        QTest::mouseClick(p.child<QPushButton>("Iesire"), Qt::LeftButton);

        // Logging out clears the password and the title but keeps the name and the window.
        QCOMPARE(p.window->windowTitle(), kVersion);
        QVERIFY(!p.buttonPanel()->isVisible());
        QVERIFY(p.loginPanel()->isVisible());
        QCOMPARE(p.passwordField()->text(), QString());
        QCOMPARE(p.nameField()->text(), QString("OPERATOR"));
        QCOMPARE(p.session->role(), Role::Unknown);
        QVERIFY(!p.entryEnabled(MainEntry::CancelledReceipts));
        p.pressKey(Qt::Key_F1);
        QVERIFY(p.opened.empty());
        QVERIFY(p.window->isVisible());  // logging out does not end the program
    }

    void loginPanelFields() {
        Program p;
        // The name field starts filled with ADMIN.
        QCOMPARE(p.nameField()->text(), QString("ADMIN"));
        QCOMPARE(p.passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(showsStars(p.passwordField()));

        p.nameField()->clear();
        p.nameField()->setFocus();
        // Typed letters turn into capitals while the surrounding spaces stay, until the login
        // takes the name.
        QTest::keyClicks(p.nameField(), "  casier ");
        QCOMPARE(p.nameField()->text(), QString("  CASIER "));
        // Return in the name field moves focus on to the password field; the move arrives through
        // events, hence QTRY.
        p.pressKey(Qt::Key_Return);
        QTRY_VERIFY(p.passwordField()->hasFocus());
        // Of 40 typed characters 32 are kept, also in capitals.
        QTest::keyClicks(p.passwordField(), QString(40, 'x'));
        QCOMPARE(p.passwordField()->text(), QString(32, 'X'));
        p.passwordField()->clear();
        QTest::keyClicks(p.passwordField(), "222");
        // Enter in the password field acts as a click on START.
        p.pressKey(Qt::Key_Enter);  // clicks START

        QVERIFY(p.buttonPanel()->isVisible());
        // After the login the name is shown trimmed.
        QCOMPARE(p.nameField()->text(), QString("CASIER"));  // the name as it was taken
        QCOMPARE(p.window->windowTitle(), kVersion + "  >> CASIER");
    }

    void buttonsWithTheirHintsInOrder() {
        Program p;
        p.logIn("ADMIN", "859");
        QList<QPushButton*> buttons = p.buttonPanel()->findChildren<QPushButton*>();
        // findChildren gives no layout order, so the buttons are sorted by x to read them left to
        // right.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList shown;
        for (QPushButton* button : buttons)
            shown << button->text() + " | " + button->toolTip();
        // The Incasari button has an empty tooltip.
        QCOMPARE(shown,
                 (QStringList{"Incasari | ", "Registru de Casa | Registrul de casa pe conturi.",
                              "Gospodarii -Roluri- | Adaugare numere de ROL.",
                              "Liste si Formulare | Diverse rapoarte.",
                              "Administrare | Administrare program.",
                              "Utilitare | Utilitare program.", "Iesire | Inchide programul."}));
    }

    void menusHoldEveryEntryInOrder() {
        Program p;
        QCOMPARE(menuLines(p.window->utilitiesMenu()),
                 (QStringList{"Salvare - Restaurare Baza de date",
                              "Preluare date din Reg.Agricol > Registru Agricol 2010-2014",
                              "Preluare date din Reg.Agricol > Registru Agricol 2009",
                              "Modele listare - Retusare > Model Instiintare de plata",
                              "Modele listare - Retusare > Model Somatii de plata",
                              "Modele listare - Retusare > Model Titlu executoriu",
                              "Modele listare - Retusare > Model Certificat Fiscal",
                              "Modele listare - Retusare > Model Adresa de infiintare poprire",
                              "Modele listare - Retusare > Model Aferent Adresa de infiintare "
                              "poprire",
                              "Modele listare - Retusare > Model Confirmarea de primire a "
                              "debitelor",
                              "Contul meu", "Verificare baze"}));
        QCOMPARE(menuLines(p.window->listsMenu()),
                 (QStringList{"Instiintari de plata",
                              "Somatii de plata",
                              "Titluri executorii",
                              "Infiintare Poprire > Adresa de infiintare poprire",
                              "Infiintare Poprire > Aferent adresei de infiintare poprire",
                              "Confirmare de primire debite",
                              "Registrul de ROL > Listare directa",
                              "Registrul de ROL > Export in Excel",
                              "Registrul Matricol > Terenuri",
                              "Registrul Matricol > Locuinte - Anexe",
                              "Registrul Matricol > Mijloace de transport",
                              "Registrul Matricol > Cumulat",
                              "Registrul Matricol > PSI / Paza",
                              "Lista cu Ramasite / Plusuri > Lista cu Ramasite",
                              "Lista cu Ramasite / Plusuri > Lista cu Plusuri",
                              "Lista de incasat > Detaliata",
                              "Lista de incasat > Rezumat",
                              "Lista de incasat > Gradul de colectare impozite",
                              "Borderouri Debite > Borderou detaliat",
                              "Borderouri Debite > Centralizator Borderouri",
                              "Centralizator compensari",
                              "Lista Auto",
                              "Alte Centralizatoare > Tabel Cladiri impozabile",
                              "Alte Centralizatoare > Terenuri Intrari-Iesiri",
                              "Alte Centralizatoare > Lista Auto peste 12t - C.J.",
                              "Chitante anulate"}));
        // Every entry of the window is in a menu or on a button, once.
        for (MainEntry entry : allMainEntries()) {
            // Counts actions and buttons with the entry's name; exactly one means no entry is
            // missing or doubled.
            const int controls = p.window->findChildren<QAction*>(entryName(entry)).size() +
                                 p.window->findChildren<QPushButton*>(entryName(entry)).size();
            QVERIFY2(controls == 1, qPrintable(entryName(entry)));
        }
    }

    void functionKeysClickTheirButtons() {
        Program p;
        p.connectEveryEntry();
        p.logIn("CASIER", "222");
        // F1 clicks the Incasari button.
        p.pressKey(Qt::Key_F1);
        QVERIFY(p.opened == std::vector<MainEntry>{MainEntry::Incasari});

        p.pressKey(Qt::Key_F2);
        QMenu* menu = p.window->listsMenu();
        QTRY_VERIFY(menu->isVisible());
        auto* lists = p.child<QPushButton>("ListeSiFormulare");
        // F2 opens the lists menu just below its button, with the left edges aligned.
        QCOMPARE(menu->pos(), lists->mapToGlobal(QPoint(0, lists->height())));
        menu->close();

        QTest::mouseClick(p.child<QPushButton>("Utilitare"), Qt::LeftButton);
        QTRY_VERIFY(p.window->utilitiesMenu()->isVisible());
        p.window->utilitiesMenu()->close();
        // Opening and closing a menu leaves the main window up.
        QVERIFY(p.window->isVisible());
    }

    void escapeAndF12CloseThroughTheClosingQuestion_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("Esc at the login") << int(Qt::Key_Escape) << false;
        QTest::newRow("F12 at the login") << int(Qt::Key_F12) << false;
        QTest::newRow("Esc logged in") << int(Qt::Key_Escape) << true;
        QTest::newRow("F12 logged in") << int(Qt::Key_F12) << true;
    }
    void escapeAndF12CloseThroughTheClosingQuestion() {
        QFETCH(int, key);
        QFETCH(bool, loggedIn);
        Program p;
        std::vector<fs::path> written;
        // The recorder takes the place of the archive writer, so any backup attempt would show in
        // written.
        p.window->setWriteBackup([&written](const fs::path& a) { written.push_back(a); });
        if (loggedIn) p.logIn("ADMIN", "859");
        // The answer is queued before the key, since the question comes while the key is handled.
        p.prompter.answer(ResultNo);

        p.pressKey(key);

        // Esc and F12 both close through the backup question, logged in or not; answering No
        // closes without a backup.
        QVERIFY(!p.window->isVisible());
        QCOMPARE(
            p.prompter.log(),
            QStringList{"Confirmare|Salvare Automata|Doriti sa facem o copie la datele de azi?"});
        QVERIFY(written.empty());
    }

    void twoClosingBackupsTheSameDay() {
        Program p;
        p.window->setWriteBackup(
            [](const fs::path& archive) { std::ofstream(archive, std::ios::binary) << "arhiva"; });
        p.prompter.answers({ResultYes, ResultYes});
        // Closing, showing and closing again on the same day gives two archives with suffixes _0
        // and _1, so the second does not overwrite the first.
        p.window->close();
        p.window->show();
        p.window->close();

        QCOMPARE(int(p.prompter.messages().size()), 2);
        // Both questions were answered from the queue.
        QCOMPARE(p.prompter.unscriptedQuestions(), 0);
        QStringList files;
        for (const auto& entry : fs::directory_iterator(p.backups))
            files << qPath(entry.path().filename());
        files.sort();
        QCOMPARE(files, (QStringList{"14.05.2012_0.zvr", "14.05.2012_1.zvr"}));
    }

    void noClosingQuestion_data() {
        QTest::addColumn<bool>("networkMode");
        QTest::addColumn<QString>("backupFolder");
        QTest::newRow("network mode") << true << "";
        // The "-" row replaces the backup folder with "-"; the network row keeps the default
        // backup folder.
        QTest::newRow("switched off") << false << "-";
    }
    void noClosingQuestion() {
        QFETCH(bool, networkMode);
        QFETCH(QString, backupFolder);
        Program p({.adjust = [&](SessionSettings& s) {
            s.networkMode = networkMode;
            if (backupFolder == "-") s.backupFolder = backupFolder;
        }});
        bool wrote = false;
        p.window->setWriteBackup([&wrote](const fs::path&) { wrote = true; });
        p.window->close();
        QVERIFY(!p.window->isVisible());
        // With network mode on or the backup folder set to "-", closing asks nothing and writes no
        // archive.
        QCOMPARE(p.prompter.log(), QStringList());
        QVERIFY(!wrote);
        QVERIFY(fs::is_empty(p.backups));
    }

    void accountChangeRules() {
        Program p;
        p.logIn("CASIER", "222");
        // Fills and saves the account dialog, then returns the last prompter line, or an empty
        // string if nothing was shown.
        const auto change = [&p](const QString& password, const QString& card) {
            onNextModal([&](QDialog* dialog) {
                dialog->findChild<QLineEdit*>("ParolaNoua")->setText(password);
                dialog->findChild<QLineEdit*>("VerificaParola")->setText(password);
                dialog->findChild<QLineEdit*>("Legitimatia")->setText(card);
                QTest::mouseClick(dialog->findChild<QPushButton*>("Memoreaza"), Qt::LeftButton);
            });
            p.choose(MainEntry::MyAccount);
            return p.prompter.log().isEmpty() ? QString() : p.prompter.log().last();
        };

        // The dialog opens with the current password in both fields and the stored identity card;
        // the card field holds at most 32 characters and capitalises typed letters.
        onNextModal([](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Utilizator"));
            auto* newPassword = dialog->findChild<QLineEdit*>("ParolaNoua");
            auto* repeated = dialog->findChild<QLineEdit*>("VerificaParola");
            QCOMPARE(newPassword->text(), QString("222"));
            QCOMPARE(repeated->text(), QString("222"));
            QVERIFY(showsStars(newPassword));
            QVERIFY(showsStars(repeated));
            QCOMPARE(dialog->findChild<QLineEdit*>("Legitimatia")->text(), QString("AB 123"));
            QCOMPARE(dialog->findChild<QLineEdit*>("Legitimatia")->maxLength(), 32);
            QTest::keyClicks(dialog->findChild<QLineEdit*>("Legitimatia"), "x");
            QCOMPARE(dialog->findChild<QLineEdit*>("Legitimatia")->text(), QString("AB 123X"));
            QVERIFY(dialog->grab().save(qPath(outputDir() / "TForm5.png")));
            // Renunt closes the dialog and shows no message.
            QTest::mouseClick(dialog->findChild<QPushButton*>("Renunt"), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        p.choose(MainEntry::MyAccount);
        QCOMPARE(p.prompter.log(), QStringList());

        QCOMPARE(change("NOUA", "CD 456"),
                 QString("Informatie|Schimbare cont|Modificarile au fost memorate cu succes!"));
        // The login still holds the old password: its record is no longer found.
        QCOMPARE(change("ALTA", "CD 456"),
                 QString("Eroare|Schimbare cont|Modificarile nu pot fi memorate!"));

        QTest::mouseClick(p.child<QPushButton>("Iesire"), Qt::LeftButton);
        // The old password is now refused and the new one accepted, with the new identity card on
        // the user.
        p.logIn("CASIER", "222");
        QVERIFY(!p.buttonPanel()->isVisible());
        p.logIn("CASIER", "NOUA");
        QVERIFY(p.buttonPanel()->isVisible());
        QCOMPARE(p.session->user().identityCard, QString("CD 456"));
        // After logging in with the new password, a further change succeeds again.
        QCOMPARE(change("ALTA", "CD 456"),
                 QString("Informatie|Schimbare cont|Modificarile au fost memorate cu succes!"));
    }

    void accountRefusals_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeated");
        QTest::newRow("different") << "ABC"
                                   << "ABD";
        // Empty passwords count as unset, so both empty rows are refused too.
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("one empty") << "ABC"
                                   << "";
    }
    void accountRefusals() {
        QFETCH(QString, newPassword);
        QFETCH(QString, repeated);
        Program p;
        p.logIn("ADMIN", "859");
        const QByteArray usersBefore = fileBytes(p.usersFile());
        bool stayedOpen = false;
        onNextModal([&](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("ParolaNoua")->setText(newPassword);
            dialog->findChild<QLineEdit*>("VerificaParola")->setText(repeated);
            QTest::mouseClick(dialog->findChild<QPushButton*>("Memoreaza"), Qt::LeftButton);
            // A refused save leaves the dialog open.
            stayedOpen = dialog->isVisible();
            // Escape then closes the dialog without saving.
            QTest::keyClick(dialog->findChild<QLineEdit*>("VerificaParola"), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        });
        p.choose(MainEntry::MyAccount);
        QVERIFY(stayedOpen);
        QCOMPARE(p.prompter.log(),
                 QStringList{"balloon|ParolaNoua|Parola nesetata sau nu este identica in cele "
                             "doua casute!"});
        QCOMPARE(fileBytes(p.usersFile()), usersBefore);
    }

    void lastYearImportAtTheFirstLogin_data() {
        QTest::addColumn<bool>("withImport");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("ends");
        const QString question =
            "Confirmare|Import date 2011|Doriti importarea datelor din anul 2011?";
        // Without an import handler nothing is asked, although a Yes is queued; in the cancelled
        // row the handler returns false and the program goes on; a successful import shows a
        // notice and ends the program.
        QTest::newRow("not yet possible")
            << false << int(ResultYes) << true << QStringList{} << false;
        QTest::newRow("NU") << true << int(ResultNo) << true << QStringList{question} << false;
        QTest::newRow("choice cancelled")
            << true << int(ResultYes) << false << QStringList{question} << false;
        QTest::newRow("imported")
            << true << int(ResultYes) << true
            << QStringList{question,
                           "Informatie|Import date 2011|Importul s-a incheiat cu succes!\r"
                           "Porniti programul din nou!"}
            << true;
    }
    void lastYearImportAtTheFirstLogin() {
        QFETCH(bool, withImport);
        QFETCH(int, answer);
        QFETCH(bool, imported);
        QFETCH(QStringList, log);
        QFETCH(bool, ends);
        TempDir previous;
        fs::create_directories(previous / "Data");
        Program p({.adjust = [&](SessionSettings& s) {
            // An empty register together with a previous program folder makes the window offer the
            // import at the first login.
            s.emptyRegister = true;
            s.previousProgramFolder = qPath(previous.path());
        }});
        std::vector<fs::path> importedFrom;
        if (withImport)
            p.window->setLastYearImport([&](const fs::path& folder) {
                importedFrom.push_back(folder);
                return imported;
            });
        bool backupWritten = false;
        p.window->setWriteBackup([&backupWritten](const fs::path&) { backupWritten = true; });
        p.prompter.answer(answer);

        p.logIn("ADMIN", "859");

        QCOMPARE(p.prompter.log(), log);
        // The handler runs only when one is set and the answer is Yes.
        QCOMPARE(importedFrom.size(), size_t(withImport && answer == ResultYes ? 1 : 0));
        // The handler is given the previous program folder's Data subfolder.
        if (!importedFrom.empty()) QVERIFY(importedFrom.front() == previous / "Data");
        // Only a successful import hides the window.
        QCOMPARE(p.window->isVisible(), !ends);
        QCOMPARE(p.buttonPanel()->isVisible(), !ends);
        QVERIFY(!backupWritten);  // the program ends without the closing question
    }

    void stripAlongTheTopOfTheScreen() {
        Program p;
        p.connectEveryEntry();
        p.logIn("ADMIN", "859");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window runs along the top of the available screen area at its full width.
        QCOMPARE(p.window->frameGeometry().topLeft(), screen.topLeft());
        QCOMPARE(p.window->frameGeometry().width(), screen.width());
        auto* date = p.child<QLabel>("Data");
        QCOMPARE(date->text(), QString("14.05.2012"));
        // The date label uses a font at least twice the window's.
        QVERIFY(date->font().pointSizeF() >= 2 * p.window->font().pointSizeF());
        // The label's right edge sits against the layout's right margin.
        QCOMPARE(date->mapTo(p.window.get(), date->rect().topRight()).x(),
                 p.window->width() - 1 - p.window->layout()->contentsMargins().right());
        QCOMPARE(p.child<QLabel>("StatusText")->text(), QString("ESC - Iesire din program"));
        QVERIFY(p.window->grab().save(qPath(outputDir() / "TForm3.png")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tform3_test.moc"
