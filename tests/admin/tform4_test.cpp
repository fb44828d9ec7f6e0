// The administrator window driven page by page: rates, office data and options, users, zones,
// folders, models.
#include "admin_window.h"

#include "admin/folders.h"
#include "admin/localities.h"
#include "admin/ui/folder_dialog.h"
#include "admin/ui/settings_page.h"
#include "admin/ui/taddzonaf.h"
#include "admin/ui/tfadduser.h"
#include "support/data_folder.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <fstream>

using namespace zavira;
using admin::AdminPage;
using admin::TForm4;
using test::balloonOn;
using test::Office;
using test::onNextModal;
using test::press;
using test::qPath;
using test::retype;

namespace {

// Looks up the line edit by object name among all descendants of the window, not only one page, so
// a key must be unique across the window for the result to be the expected field; returns nullptr
// when no child has that name.
QLineEdit* field(QWidget* window, const QString& key) {
    return window->findChild<QLineEdit*>(key);
}

// Collects the text of column c for every row, top to bottom, so a whole column (and its sort
// order) can be compared as one list; every cell of the column must hold an item, as a missing one
// would be dereferenced.
QStringList column(const QTableWidget* grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

// Returns an empty string when the grid has no current row (currentRow() is -1), otherwise the
// text in column c of the current row; tests use it to check which row a dialog or a delete left
// selected.
QString currentText(const QTableWidget* grid, int c) {
    return grid->currentRow() < 0 ? QString() : grid->item(grid->currentRow(), c)->text();
}

// Rows of a dbf file read by dbfread, as "A|B|C" lines.
std::vector<std::string> iniRows(Office& office) {
    // Each returned line joins the three named columns, e.g. "FORM4|ERED|8.50", so a check can
    // match group, key and stored text at once.
    return office.folder.readWithDbfread("Ini.dbf", {"FORMA", "NUME", "VALOARE"});
}

// Matches a whole line exactly; a line that merely begins with the expected text does not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Creates the parent folders first so the file can be placed under a fresh path, and writes one
// byte so the file exists and is not empty; the temporary stream closes the file at the end of the
// statement.
void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

}  // namespace

// Each test slot builds its own Office and opens a fresh administrator window from it, so no slot
// depends on what an earlier one stored.
class TForm4Test : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function and every data row; closing the balloon stops
    // one left by an earlier test from satisfying balloonOn in the next.
    void cleanup() { test::closeBalloon(); }

    // Row 2 is the heading "TAXE - Valori fixate"; selecting it must leave the page that was shown
    // before (Zones, from row 1), while row 11 is the combinations page.
    void theListShowsEveryPageAndTheHeadingChangesNothing() {
        Office office;
        auto form = office.open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Administrator program"));
        auto* list = form->findChild<QListWidget*>("ListaPagini");
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text();
        // The captions are compared in order, so moving or renaming a page entry breaks this list
        // and the row numbers used below.
        QCOMPARE(captions,
                 QStringList({"   - general", "   - definirea zonelor", "TAXE - Valori fixate",
                              "   - teren extravilan", "   - cladiri", "   - cladiri anexe",
                              "   - teren intravilan", "   - mijloace de transport", "   - pasune",
                              "   - alte taxe", "   - mijloace transp. peste 12 tone",
                              "   - combinatii auto peste 12 tone",
                              "   - mijloace de transport pe apa"}));
        list->setCurrentRow(1);
        QVERIFY(form->currentPage() == AdminPage::Zones);
        list->setCurrentRow(2);  // the heading
        QVERIFY(form->currentPage() == AdminPage::Zones);
        list->setCurrentRow(11);
        QVERIFY(form->currentPage() == AdminPage::Combinations12t);
    }

    // Each page of fixed values has one field per setting of the catalogue on that page, showing
    // the stored value with the setting's decimals.
    void ratePagesFollowTheCatalogue() {
        // Walks the settings catalogue instead of a fixed list, so a setting added to the
        // catalogue needs a matching field on its page for this test to pass.
        Office office;
        auto form = office.open();
        for (const admin::SettingDef* d : admin::iniTableSettings()) {
            // Only Amount settings are shown as numeric fields; settings of any other kind are
            // skipped here.
            if (d->kind != admin::ValueKind::Amount) continue;
            QWidget* page = form->pageWidget(d->page);
            QVERIFY2(page, qPrintable(d->key));
            // Searching the page alone proves the field sits on the page the catalogue names; the
            // search of the whole form on the next line proves no other page reuses the key.
            const auto fields = page->findChildren<QLineEdit*>(d->key);
            QVERIFY2(fields.size() == 1, qPrintable(d->key));
            QCOMPARE(int(form->findChildren<QLineEdit*>(d->key).size()), 1);
            // A fresh office holds the defaults, so each field must show its default text
            // formatted with the setting's decimals.
            QCOMPARE(fields.front()->text(), admin::shownAmount(d->defaultText, d->decimals));
        }
        // Spot checks of that formatting: two decimals give "40.00" and "5.00", while ICCA has
        // four decimals, so zero is shown as "0.0000".
        QCOMPARE(field(form.get(), "EC1ZA")->text(), QStringLiteral("40.00"));
        QCOMPARE(field(form.get(), "ICCA")->text(), QStringLiteral("0.0000"));
        QCOMPARE(field(form.get(), "CoefPJ3")->text(), QStringLiteral("5.00"));

        // "Explicatii" on the four pages that carry it, and nowhere else.
        for (AdminPage page : admin::ratePages()) {
            // The button must exist exactly when hasExplanations says the page has one; a page
            // with the button but no entry fails too.
            auto* button = form->pageWidget(page)->findChild<QPushButton*>("Explicatii");
            QCOMPARE(button != nullptr, admin::hasExplanations(page));
        }
        form->showPage(AdminPage::Annexes);
        press(form->pageWidget(AdminPage::Annexes), "Explicatii");
        // Prompter log entries read "kind|title|text", and \r separates the lines of the message
        // text.
        QCOMPARE(office.prompter.log(),
                 QStringList({"Informatie|Explicatii|Nivelul impozitelor se calculeaza inmultind "
                              "valoarea din lege\rcu coeficientul stabilit de consiliul local si "
                              "cu\rcoeficientii de zona si rang."}));
    }

    void aRateIsSavedAndReadBack_data() {
        // "typed" is entered into the field, "stored" is the text expected in storage and back in
        // the field, and "group" is the FORMA column the row lands under in Ini.dbf.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("group");
        // The field has two decimals, so "8.5" is stored padded as "8.50".
        QTest::newRow("reduction") << "ERED"
                                   << "8.5"
                                   << "8.50"
                                   << "FORM4";
        QTest::newRow("building") << "ICZAR4"
                                  << "12"
                                  << "12.00"
                                  << "FORM4";
        QTest::newRow("annex") << "IA2ZDR5"
                               << "3.1"
                               << "3.10"
                               << "FORM4";
        // ICCE keeps four decimals, so "0.1234" is stored unchanged.
        QTest::newRow("yards, four decimals") << "ICCE"
                                              << "0.1234"
                                              << "0.1234"
                                              << "FORM4";
        QTest::newRow("built-up land") << "IA24"
                                       << "3.25"
                                       << "3.25"
                                       << "FORM4";
        QTest::newRow("vehicles") << "AUTO10"
                                  << "18"
                                  << "18.00"
                                  << "FORM4";
        QTest::newRow("pasture") << "PAS1"
                                 << "2"
                                 << "2.00"
                                 << "FORM4";
        QTest::newRow("fees") << "Alte2"
                              << "0.75"
                              << "0.75"
                              << "FORM4";
        // Settings of the 12-tonne page are grouped under FR12 and those of the combinations page
        // under FRCOMB; every other row here uses FORM4.
        QTest::newRow("12 tonnes") << "G4B"
                                   << "300"
                                   << "300.00"
                                   << "FR12";
        QTest::newRow("combinations") << "GC24A"
                                      << "1050.5"
                                      << "1050.50"
                                      << "FRCOMB";
        QTest::newRow("boats") << "APA10"
                               << "100"
                               << "100.00"
                               << "FORM4";
    }

    // One data row per rate page: the value is typed, saved with "Salveaza si inchide", checked in
    // storage and then read back in a newly opened window.
    void aRateIsSavedAndReadBack() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, group);
        Office office;
        {
            auto form = office.open();
            // The catalogue entry gives the page that holds the key; that page is shown first so
            // the field is visible when it is typed into.
            const admin::SettingDef* d = admin::findRate(key);
            form->showPage(d->page);
            QLineEdit* edit = field(form.get(), key);
            QVERIFY(edit->isVisible());
            retype(edit, typed);
            press(form.get(), "SalveazaSiInchide");
            QVERIFY(form->saved());
            QVERIFY(!form->isVisible());
            // A save reports exactly one progress text.
            QCOMPARE(office.prompter.progressTexts(), QStringList({"Salvare Constante"}));
        }
        QCOMPARE(office.stored().iniText(key), stored);
        // Checks the raw dbf row as well as the value read through the settings, so the group
        // column is covered too.
        QVERIFY(contains(iniRows(office), (group + "|" + key + "|" + stored).toStdString()));
        // The window opened again shows the stored value.
        auto again = office.open();
        QCOMPARE(field(again.get(), key)->text(), stored);
    }

    // Changes on two rate fields and on the default rank of the zones page must all be dropped by
    // "Renunt".
    void renuntDropsTheChanges() {
        Office office;
        auto form = office.open();
        form->showPage(AdminPage::LandOutside);
        retype(field(form.get(), "ERED"), "9");
        retype(field(form.get(), "EC1ZA"), "55");
        form->showPage(AdminPage::Zones);
        form->findChild<QComboBox*>("ComboBox3")->setCurrentText("II");
        press(form.get(), "RenuntLaSchimbari");
        QVERIFY(!form->isVisible());
        QVERIFY(!form->saved());
        // ERED is stored as "7" and shown formatted as "7.00"; the rank is still the default "IV".
        QCOMPARE(office.stored().iniText(u"ERED"), QStringLiteral("7"));
        QCOMPARE(office.stored().defaultRank(), QStringLiteral("IV"));
        auto again = office.open();
        QCOMPARE(field(again.get(), "ERED")->text(), QStringLiteral("7.00"));
        QCOMPARE(field(again.get(), "EC1ZA")->text(), QStringLiteral("40.00"));
        QCOMPARE(again->findChild<QComboBox*>("ComboBox3")->currentText(), QStringLiteral("IV"));
    }

    // Escape closes the window the same way as "Renunt": the office name typed here is never
    // stored, so it stays empty.
    void escDropsTheChangesToo() {
        Office office;
        auto form = office.open();
        retype(field(form.get(), "PrimariaLab"), "Primaria X");
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(office.stored().primaria(), QString());
    }

    void aRateFieldTakesOnlyNumbers_data() {
        // "typed" is the text entered, "shown" is what the field keeps after its input filter.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Non-digit characters are dropped: "1a2b" keeps only "12".
        QTest::newRow("letters") << "1a2b"
                                 << "12";
        // The minus sign and the comma are both refused, so "-3,5" becomes "35".
        QTest::newRow("sign and comma") << "-3,5"
                                        << "35";
        // At most two decimals are accepted: the "4" of "1.234" is refused.
        QTest::newRow("third decimal") << "1.234"
                                       << "1.23";
        // The second point is refused and the "3" after it becomes the second decimal: "1", ".",
        // "2", then "3" gives "1.23".
        QTest::newRow("second point") << "1.2.3"
                                      << "1.23";
    }

    void aRateFieldTakesOnlyNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Office office;
        auto form = office.open();
        form->showPage(AdminPage::Vehicles);
        QLineEdit* edit = field(form.get(), "AUTO1");
        retype(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    void aFieldThatIsNotANumberIsRefusedOnItsPage_data() {
        // An empty field and a lone point both pass the input filter but are not numbers, so only
        // the save check can catch them.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("a point alone") << ".";
    }

    // A valid value and an invalid one are entered on the same page, then the save is started from
    // another page.
    void aFieldThatIsNotANumberIsRefusedOnItsPage() {
        QFETCH(QString, typed);
        Office office;
        auto form = office.open();
        form->showPage(AdminPage::Buildings);
        retype(field(form.get(), "ICZBR2"), "10");
        QLineEdit* edit = field(form.get(), "CoefPJ3");
        retype(edit, typed);
        // Moving to General first shows that a refused save brings the window back to the page
        // holding the bad field.
        form->showPage(AdminPage::General);
        press(form.get(), "SalveazaSiInchide");
        QVERIFY(form->isVisible());
        QVERIFY(!form->saved());
        QVERIFY(form->currentPage() == AdminPage::Buildings);
        // The balloon sits on the refused field itself.
        QVERIFY(balloonOn(edit, admin::kNotANumberMessage));
        // The valid ICZBR2 value is not written either, and no progress is shown, so the whole
        // save is refused before any write.
        QCOMPARE(office.stored().iniText(u"ICZBR2"), QStringLiteral("0"));  // nothing written
        QCOMPARE(office.prompter.progressShowCount(), 0);
    }

    void officeDataOptionsZonesDefaultsAndTakeOverAreSaved() {
        Office office;
        // All eight register tables are created under RA/DATA so the folder check passes when the
        // folder is chosen below.
        const std::filesystem::path ra = office.folder.home() / "RA" / "DATA";
        for (const std::string& table : admin::ra2010Tables())
            touch(ra / table);
        {
            auto form = office.open();
            retype(field(form.get(), "PrimariaLab"), "Primaria Comunei Valea Mare");
            retype(field(form.get(), "JudetulLab"), "Prahova");
            QLineEdit* cui = field(form.get(), "CUILab");
            retype(cui, "123456789012345");
            // The CUI field keeps at most 12 characters, so the 15 typed are cut to 12.
            QCOMPARE(cui->text(), QStringLiteral("123456789012"));  // at most 12
            QCOMPARE(field(form.get(), "PrimarLab")->maxLength(), 40);
            form->findChild<QCheckBox*>("PREVIEWL")->setChecked(true);
            form->findChild<QCheckBox*>("REDUCERE_JURIDICE")->setChecked(true);
            // The take-over option's caption ticks its box too.
            auto* takeOver = form->findChild<QLabel*>("AUTORAText");
            QCOMPARE(takeOver->text(),
                     QStringLiteral("Actualizare zilnica automata din Registru Agricol 2010-2014"));
            // Clicking the caption label, not the box, must tick AUTORA.
            QTest::mouseClick(takeOver, Qt::LeftButton);
            QVERIFY(form->findChild<QCheckBox*>("AUTORA")->isChecked());
            form->findChild<QTimeEdit*>("ORAAUTORA")->setTime(QTime(14, 0));
            // The chosen folder carries a trailing slash; the field and the stored value show it
            // without one.
            admin::FolderDialog::setNextFolder(qPath(ra) + "/");
            press(form.get(), "CaleRA");
            QCOMPARE(field(form.get(), "CALEAUTORA")->text(), qPath(ra));
            form->showPage(AdminPage::Zones);
            // The default zone is picked on the zones page; it is saved together with the office
            // data.
            form->findChild<QComboBox*>("ComboBox2")->setCurrentText("C");
            press(form.get(), "SalveazaSiInchide");
            QVERIFY(form->saved());
        }
        const admin::Settings s = office.stored();
        QCOMPARE(s.primaria(), QStringLiteral("Primaria Comunei Valea Mare"));
        QCOMPARE(s.judetul(), QStringLiteral("Prahova"));
        QCOMPARE(s.cui(), QStringLiteral("123456789012"));
        // Boxes left alone keep their defaults: bonusUnder50 stays off while the two boxes ticked
        // above are on.
        QVERIFY(s.previewReceipt());
        QVERIFY(!s.bonusUnder50());
        QVERIFY(s.reductionForLegalPersons());
        QVERIFY(s.dailyTakeOver());
        QCOMPARE(s.takeOverTime(), QTime(14, 0));
        QCOMPARE(s.takeOverFolder(), qPath(ra));
        QCOMPARE(s.defaultZone(), QStringLiteral("C"));
        // In the configuration file, booleans are written as "DA"/"NU" under the SERVER section
        // and the time as hh:mm:ss.
        QCOMPARE(office.folder.file().read("SERVER", "PREVIEWL"), QStringLiteral("DA"));
        QCOMPARE(office.folder.file().read("SERVER", "BONIF50"), QStringLiteral("NU"));
        QCOMPARE(office.folder.file().read("SERVER", "ORAAUTORA"), QStringLiteral("14:00:00"));
        QVERIFY(contains(iniRows(office), "FORM4|PrimariaLab|Primaria Comunei Valea Mare"));
    }

    // The folder of the agricultural register must hold its eight tables.
    void theTakeOverFolderIsChecked_data() {
        // "missing" names the one table left out; the first row leaves none out.
        QTest::addColumn<QString>("missing");
        QTest::newRow("complete") << QString();
        for (const std::string& table : admin::ra2010Tables())
            QTest::newRow(table.c_str()) << QString::fromStdString(table);
    }

    // Creates every table except the one named, then chooses the folder; a single absent table
    // must reject the folder.
    void theTakeOverFolderIsChecked() {
        QFETCH(QString, missing);
        Office office;
        const std::filesystem::path ra = office.folder.home() / "RA";
        for (const std::string& table : admin::ra2010Tables())
            if (QString::fromStdString(table) != missing)
                touch(ra / QString::fromStdString(table).toUpper().toStdString());
        auto form = office.open();
        QLineEdit* shown = field(form.get(), "CALEAUTORA");
        // A starting value shows that a rejected folder clears the field instead of keeping the
        // old text.
        shown->setText("/vechi");
        admin::FolderDialog::setNextFolder(qPath(ra));
        press(form.get(), "CaleRA");
        if (missing.isEmpty()) {
            QCOMPARE(shown->text(), qPath(ra));
            QVERIFY(office.prompter.messages().isEmpty());
        } else {
            // On rejection the field is emptied and one error names the chosen folder.
            QCOMPARE(shown->text(), QString());
            QCOMPARE(office.prompter.log(),
                     QStringList({"Eroare|Setare director RA 2010|Baza de date " + qPath(ra) +
                                  "\rNU este de la RA 2010-2014!"}));
        }
    }

    // Users are added, modified and deleted in the grid, and nothing reaches the users file until
    // "Salveaza si inchide".
    void usersAreAddedModifiedDeletedAndSavedWithTheCurrentUserFirst() {
        Office office;
        auto form = office.open();
        auto* grid = form->findChild<QTableWidget*>(admin::kUsersGrid);
        // The grid is sorted by name and does not list the logged-in user (ADMIN).
        QCOMPARE(column(grid, 0), QStringList({"BLOCAT", "CASIER", "OPERATOR", "SEF"}));
        // Columns are: 0 name, 1 rank, 2 identity card, 3 series, 4 first receipt number.
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("CASIER"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("AB 123"));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("1"));

        // Add: the dialog refuses an empty name and a name already taken, the current user's
        // included.
        onNextModal([](QDialog* dialog) {
            QVERIFY(qobject_cast<admin::TFAddUser*>(dialog));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Utilizatori"));
            QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                     QStringLiteral("Adaugare Utilizator"));
            auto* name = dialog->findChild<QLineEdit*>("NumeUtilizator");
            QCOMPARE(dialog->findChild<QComboBox*>("Rang")->currentText(),
                     QStringLiteral("OPERATOR DE ROL"));
            QCOMPARE(dialog->findChild<QLineEdit*>("DeLaNr")->text(), QStringLiteral("0"));
            QVERIFY(dialog->grab().save(qPath(test::outputDir() / "TFAddUser.png")));
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(name, "Lipseste numele!"));
            // The name check ignores case and covers the logged-in user, who is not shown in the
            // grid.
            for (const char* taken : {"casier", "admin"}) {
                retype(name, taken);
                press(dialog, "Memoreaza");
                QVERIFY(dialog->isVisible());
                QVERIFY(balloonOn(name, "Acest nume mai exista!"));
            }
            // The padded lower-case name comes back trimmed, with single spaces and in upper case,
            // as the grid checks after the dialog show.
            retype(name, "  ion   popescu ");
            dialog->findChild<QComboBox*>("Rang")->setCurrentText("CASIER");
            retype(dialog->findChild<QLineEdit*>("Legitimatia"), "cj 77");
            retype(dialog->findChild<QLineEdit*>("Seria"), "ab");
            auto* number = dialog->findChild<QLineEdit*>("DeLaNr");
            // Only digits are kept in the number field: "1x00" becomes "100".
            retype(number, "1x00");
            QCOMPARE(number->text(), QStringLiteral("100"));
            QTest::keyClick(number, Qt::Key_Return);  // presses "Memoreaza"
        });
        press(form.get(), "AdaugareUtilizator");
        // The new user is inserted at its sorted place (row 2) and becomes the current row.
        QCOMPARE(column(grid, 0),
                 QStringList({"BLOCAT", "CASIER", "ION POPESCU", "OPERATOR", "SEF"}));
        QCOMPARE(currentText(grid, 0), QStringLiteral("ION POPESCU"));
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("CASIER"));
        // The series typed as "ab" is stored in upper case.
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("AB"));
        QCOMPARE(grid->item(2, 4)->text(), QStringLiteral("100"));

        // Modify: the name stays, the rest changes.
        grid->setCurrentCell(1, 0);
        onNextModal([](QDialog* dialog) {
            QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                     QStringLiteral("Modificare utilizator"));
            QVERIFY(dialog->findChild<QLineEdit*>("NumeUtilizator")->isReadOnly());
            QCOMPARE(dialog->findChild<QLineEdit*>("Legitimatia")->text(),
                     QStringLiteral("AB 123"));
            retype(dialog->findChild<QLineEdit*>("Legitimatia"), "xy 9");
            retype(dialog->findChild<QLineEdit*>("DeLaNr"), "50");
            press(dialog, "Memoreaza");
        });
        press(form.get(), "ModificareUtilizator");
        QCOMPARE(currentText(grid, 0), QStringLiteral("CASIER"));
        // The identity card is upper-cased as well: "xy 9" becomes "XY 9".
        QCOMPARE(currentText(grid, 2), QStringLiteral("XY 9"));

        // Delete, after the question.
        grid->setCurrentCell(3, 0);
        // The answer is queued before the press, because the question is asked during it.
        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergereUtilizator");
        QCOMPARE(office.prompter.log(),
                 QStringList({"Atentie|Stergere utilizator|Chiar il stergem pe OPERATOR?"}));
        QCOMPARE(column(grid, 0), QStringList({"BLOCAT", "CASIER", "ION POPESCU", "SEF"}));

        // Nothing is written before "Salveaza si inchide".
        QCOMPARE(int(app::readUsers(office.usersFile()).size()), 5);
        press(form.get(), "SalveazaSiInchide");
        QVERIFY(form->saved());
        const std::vector<app::UserRecord> users = app::readUsers(office.usersFile());
        QStringList names;
        for (const app::UserRecord& u : users)
            names << u.name;
        // On save the logged-in user is written first, followed by the others in grid order.
        QCOMPARE(names, QStringList({"ADMIN", "BLOCAT", "CASIER", "ION POPESCU", "SEF"}));
        // The logged-in user's password is carried over unchanged.
        QCOMPARE(users[0].password, office.user.record.password);
        // Index 2 is CASIER, whose identity card was modified above.
        QCOMPARE(users[2].identityCard, QStringLiteral("XY 9"));
        // The new user logs in with an empty password.
        QVERIFY(app::logIn(office.usersFile(), u"ION POPESCU", u"", "859").user.role ==
                app::Role::Cashier);
        // Series and first receipt number are written to a section named after each user; CASIER's
        // number is the 50 set in the modification.
        QCOMPARE(office.folder.file().read("ION POPESCU", "SERIA"), QStringLiteral("AB"));
        QCOMPARE(office.folder.file().read("ION POPESCU", "CHIT"), QStringLiteral("100"));
        QCOMPARE(office.folder.file().read("CASIER", "CHIT"), QStringLiteral("50"));
    }

    // Logged in as another administrator, "ADMIN" is in the list: it cannot be modified, but it
    // can be deleted.
    void theUserNamedAdminCannotBeModifiedButCanBeDeleted() {
        // Logged in as SEF, who is hidden from the grid while ADMIN is shown.
        Office office("SEF", "444");
        auto form = office.open();
        auto* grid = form->findChild<QTableWidget*>(admin::kUsersGrid);
        QCOMPARE(column(grid, 0), QStringList({"ADMIN", "BLOCAT", "CASIER", "OPERATOR"}));
        grid->setCurrentCell(0, 0);
        press(form.get(), "ModificareUtilizator");
        // Modifying ADMIN is refused with a balloon on the grid, without opening a dialog.
        QVERIFY(balloonOn(grid, "Acest utilizator nu poate fi modificat!"));
        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergereUtilizator");
        QCOMPARE(column(grid, 0), QStringList({"BLOCAT", "CASIER", "OPERATOR"}));
        press(form.get(), "SalveazaSiInchide");
        // After the save, SEF is first in the file and ADMIN is gone, leaving four users.
        QCOMPARE(app::readUsers(office.usersFile()).front().name, QStringLiteral("SEF"));
        QCOMPARE(int(app::readUsers(office.usersFile()).size()), 4);
    }

    // Zones start empty; adding, modifying and deleting go through the zone dialog and change the
    // database at once.
    void zonesAreAddedModifiedAndDeletedThroughTheDialog() {
        Office office;
        auto form = office.open();
        form->showPage(AdminPage::Zones);
        auto* grid = form->findChild<QTableWidget*>(admin::kZonesGrid);
        QCOMPARE(grid->rowCount(), 0);
        // With no rows, modify and delete are refused with balloons on the grid.
        press(form.get(), "ModificaZona");
        QVERIFY(balloonOn(grid, "Nu aveti ce modifica!"));
        press(form.get(), "StergeZona");
        QVERIFY(balloonOn(grid, "Nu aveti ce sterge!"));

        // A new locality starts with the default zone and rank as the page shows them now.
        form->findChild<QComboBox*>("ComboBox2")->setCurrentText("C");
        // The handler copies name and rank by value, then the press opens the dialog that runs it.
        const auto add = [&](const QString& name, const QString& rank) {
            onNextModal([=](QDialog* dialog) {
                QVERIFY(qobject_cast<admin::TAddZonaF*>(dialog));
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Constante de calcul"));
                QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                         QStringLiteral("Adaugare zona"));
                QCOMPARE(dialog->findChild<QComboBox*>("Zona")->currentText(), QStringLiteral("C"));
                QCOMPARE(dialog->findChild<QComboBox*>("Rangul")->currentText(),
                         QStringLiteral("IV"));
                retype(dialog->findChild<QLineEdit*>("Localitatea"), name);
                dialog->findChild<QComboBox*>("Rangul")->setCurrentText(rank);
                // Return in the rank box submits the dialog.
                QTest::keyClick(dialog->findChild<QComboBox*>("Rangul"), Qt::Key_Return);
            });
            press(form.get(), "AdaugaZona");
        };
        add("Valea Mare", "V");
        add("Deal", "II");
        // Rows are sorted by locality name, and the row added last is the current one; column 1
        // holds the zone and column 2 the rank.
        QCOMPARE(column(grid, 0), QStringList({"Deal", "Valea Mare"}));
        QCOMPARE(currentText(grid, 0), QStringLiteral("Deal"));
        QCOMPARE(column(grid, 2), QStringList({"II", "V"}));

        // Refusals of the dialog: an empty name, a name already listed.
        onNextModal([](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("Localitatea");
            // A name of spaces only counts as empty.
            retype(name, "   ");
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(name, "Nu ati specificat localitatea!"));
            // The doubled inner space still matches "Valea Mare", so spaces are normalised before
            // the duplicate check.
            retype(name, "Valea  Mare");
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(name, "Localitatea specificat exista deja!"));
            // Cancelling the dialog leaves the two rows unchanged.
            press(dialog, "Renunt");
        });
        press(form.get(), "AdaugaZona");
        QCOMPARE(grid->rowCount(), 2);

        // Modify keeps its own name and changes the zone.
        grid->setCurrentCell(1, 0);
        onNextModal([](QDialog* dialog) {
            QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                     QStringLiteral("Modificare zona"));
            QCOMPARE(dialog->findChild<QLineEdit*>("Localitatea")->text(),
                     QStringLiteral("Valea Mare"));
            dialog->findChild<QComboBox*>("Zona")->setCurrentText("A");
            press(dialog, "Memoreaza");
        });
        press(form.get(), "ModificaZona");
        QCOMPARE(currentText(grid, 1), QStringLiteral("A"));

        // Delete asks, then selects the row before the last one deleted.
        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergeZona");
        QCOMPARE(office.prompter.log().last(),
                 QStringLiteral("Confirmare|Stergere localitate|Sunteti sigur ca vreti sa stergeti "
                                "localitatea?"));
        QCOMPARE(column(grid, 0), QStringList({"Deal"}));
        QCOMPARE(currentText(grid, 0), QStringLiteral("Deal"));
        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergeZona");
        // Deleting the only row leaves no current row (-1).
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(grid->currentRow(), -1);

        // The list changes at once, without "Salveaza si inchide".
        press(form.get(), "RenuntLaSchimbari");
        QVERIFY(office.folder.db().scalar("SELECT COUNT(*) FROM DefZone") ==
                sql::Value(int64_t{0}));
    }

    // A server data folder without SoldCalc.dbf is refused; once complete it is accepted and the
    // window asks for the program to restart.
    void theNetworkFolderIsConnectedOnlyWhenComplete() {
        Office office;
        const std::filesystem::path server = office.folder.home() / "server" / "Data";
        test::createEmptyDataFolder(server);
        std::filesystem::remove(server / "SoldCalc.dbf");
        {
            auto form = office.open();
            // With no server configured, the field shows kNoServerShown.
            QCOMPARE(field(form.get(), "SERVER")->text(), admin::kNoServerShown);
            admin::FolderDialog::setNextFolder(qPath(server) + "/");
            press(form.get(), "ModificareCaleServer");
            QCOMPARE(office.prompter.log(),
                     QStringList({"Eroare|Conectare server|Baza de date " + qPath(server) +
                                  "\rNU este accesibila!\rVerificati conexiunea si reporniti "
                                  "programul!"}));
            // After the refusal the window stays open and the configuration is unchanged.
            QVERIFY(form->isVisible());
            QVERIFY(!form->endProgramRequested());
            QCOMPARE(office.config.value("SERVER"), QString());
        }
        // Builds the data folder again, this time complete.
        test::createEmptyDataFolder(server);
        auto form = office.open();
        admin::FolderDialog::setNextFolder(qPath(server) + "/");
        press(form.get(), "ModificareCaleServer");
        // Stored without the trailing slash of the chosen path.
        QCOMPARE(office.config.value("SERVER"), qPath(server));
        QCOMPARE(office.prompter.log().last(),
                 QStringLiteral("Informatie|Conectat la server|Conectarea la server a reusit!\r"
                                "Porniti programul din nou !"));
        // A successful connection closes the window and asks for the program to end, without
        // counting as a save.
        QVERIFY(!form->isVisible());
        QVERIFY(form->endProgramRequested());
        QVERIFY(!form->saved());
    }

    void theNetworkFolderIsDisconnectedAfterTheQuestion() {
        Office office;
        {
            auto form = office.open();
            // With no server configured, clearing it only shows a balloon.
            press(form.get(), "StergereCaleServer");
            QVERIFY(balloonOn(field(form.get(), "SERVER"), admin::kNothingToDeleteText));
        }
        // The value is set before the window opens, so the window reads it from the configuration.
        office.config.setValue("SERVER", "/srv/d");
        auto form = office.open();
        QCOMPARE(field(form.get(), "SERVER")->text(), QStringLiteral("/srv/d"));
        // Answering No keeps the server path and the open window; the question is asked again on
        // the next press.
        office.prompter.answer(app::ResultNo);
        press(form.get(), "StergereCaleServer");
        QCOMPARE(office.config.value("SERVER"), QStringLiteral("/srv/d"));
        QVERIFY(form->isVisible());
        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergereCaleServer");
        QCOMPARE(office.config.value("SERVER"), QString());
        // After disconnecting, the field shows kServerDisconnectedShown rather than being emptied.
        QCOMPARE(field(form.get(), "SERVER")->text(), admin::kServerDisconnectedShown);
        QCOMPARE(office.prompter.log(),
                 QStringList({"Confirmare|Stergere cale server|Doriti sa va deconectati de la "
                              "server?",
                              "Confirmare|Stergere cale server|Doriti sa va deconectati de la "
                              "server?",
                              "Informatie|Deconectat de la server|Sunteti deconectat de la "
                              "server!\rPorniti programul din nou !"}));
        // A disconnect also closes the window and asks for the program to end.
        QVERIFY(form->endProgramRequested());
        QVERIFY(!form->isVisible());
    }

    void theBackupFolderIsSetWhereItCanWriteAndCleared() {
        Office office;
        const std::filesystem::path backups = office.folder.home() / "Salvari";
        std::filesystem::create_directories(backups);
        auto form = office.open();
        // Records the configured value before any change, so a refused folder can be shown to
        // leave it as it was.
        const QString none = office.config.value("CALESALVARI");  // the shipped default
        QLineEdit* shown = field(form.get(), "CALESALVARI");
        // The default shows kNoBackupShown, and clearing it only shows a balloon.
        QCOMPARE(shown->text(), admin::kNoBackupShown);
        press(form.get(), "StergereCaleSalvari");
        QVERIFY(balloonOn(shown, admin::kNothingToDeleteText));

        // A folder that does not exist cannot be written, so it is refused with an error and the
        // configuration keeps its value.
        admin::FolderDialog::setNextFolder(qPath(office.folder.home() / "nu-exista"));
        press(form.get(), "ModificareCaleSalvari");
        QCOMPARE(office.prompter.log().last(), "Eroare|Stabilire cale salvari|Nu pot scrie in " +
                                                   qPath(office.folder.home() / "nu-exista") +
                                                   " !\rAlegeti alta cale, unde sa pot scrie!");
        QCOMPARE(office.config.value("CALESALVARI"), none);

        // A writable folder is accepted; the trailing slash is dropped in both the configuration
        // and the field.
        admin::FolderDialog::setNextFolder(qPath(backups) + "/");
        press(form.get(), "ModificareCaleSalvari");
        QCOMPARE(office.config.value("CALESALVARI"), qPath(backups));
        QCOMPARE(shown->text(), qPath(backups));
        QCOMPARE(office.prompter.log().last(),
                 "Informatie|Salvari automate|Calea pentru Salvari Automate este acum\r" +
                     qPath(backups) + ".");
        // The accepted folder holds no Test.txt after the check.
        QVERIFY(!std::filesystem::exists(backups / "Test.txt"));

        office.prompter.answer(app::ResultYes);
        press(form.get(), "StergereCaleSalvari");
        // Clearing stores an empty value and shows "-", not kNoBackupShown.
        QCOMPARE(office.config.value("CALESALVARI"), QString());
        QCOMPARE(shown->text(), QStringLiteral("-"));
        // The last two log entries are the question and the confirmation.
        QCOMPARE(office.prompter.log().mid(office.prompter.log().size() - 2),
                 QStringList({"Confirmare|Stergere cale salvari|Doriti sa dezactivati salvarea "
                              "automata?",
                              "Informatie|Salvare Automata|Salvarea automata a fost "
                              "dezactivata!"}));
        // Unlike the server case, the window stays open.
        QVERIFY(form->isVisible());
    }

    void onAWorkstationOnlyTheServerSavesAutomatically() {
        Office office;
        const QString none = office.config.value("CALESALVARI");
        // open(true) is the workstation case this test is named for; choosing a backup folder
        // there is refused with an error.
        auto form = office.open(true);
        admin::FolderDialog::setNextFolder(qPath(office.folder.home()));
        press(form.get(), "ModificareCaleSalvari");
        QCOMPARE(office.prompter.log(),
                 QStringList({"Eroare|Salvare Automata|Numai Serverul poate salva automat!"}));
        QCOMPARE(office.config.value("CALESALVARI"), none);
        // No folder was asked for: the answer given is still there.
        QCOMPARE(admin::FolderDialog::getExistingDirectory(nullptr, QString()),
                 qPath(office.folder.home()));
    }

    void theModelsOpenWithTheDesktopWhenTheyExist() {
        Office office;
        const std::filesystem::path log = office.folder.home() / "opened.log";
        // The test expects each opened file path to be written to the file named by this variable.
        qputenv("ZAVIRA_OPEN_LOG", log.string().c_str());
        // Only ListPlat.xlsx exists in the data folder.
        touch(office.folder.path() / "ListPlat.xlsx");
        auto form = office.open();
        auto* models = form->findChild<QPushButton*>("ModeleDeListare");
        QVERIFY(models->menu());
        QStringList entries;
        for (QAction* a : models->menu()->actions())
            entries << a->text();
        QCOMPARE(entries, QStringList({"Model Lista Plati - Registru de casa",
                                       "Model Registru de casa", "Model Certificat Fiscal"}));
        // The certificate model has no file, so triggering it must add nothing to the log.
        form->findChild<QAction*>("ModelCertificatFiscal")->trigger();  // missing: nothing
        form->findChild<QAction*>("ModelListaPlati")->trigger();
        const auto logText = [&] {
            QFile f(qPath(log));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // QTRY_COMPARE polls until the log holds exactly the one path; an extra line from the
        // certificate model would fail it.
        QTRY_COMPARE(logText(), qPath(office.folder.path() / "ListPlat.xlsx") + "\n");
        // Removed so later tests do not write to this log.
        qunsetenv("ZAVIRA_OPEN_LOG");
    }

    // Two zones are inserted straight into DefZone so the zones page has rows to show in its
    // picture.
    void pagesAreSavedAsPictures() {
        Office office;
        test::insertRow(office.folder.db(), "DefZone",
                        {{"ID", int64_t{1}},
                         {"LOCALIT", std::string("Valea Mare")},
                         {"ZONA", std::string("A")},
                         {"RANG", std::string("IV")}});
        test::insertRow(office.folder.db(), "DefZone",
                        {{"ID", int64_t{2}},
                         {"LOCALIT", std::string("Deal")},
                         {"ZONA", std::string("B")},
                         {"RANG", std::string("V")}});
        auto form = office.open();
        retype(field(form.get(), "PrimariaLab"), "Primaria Comunei Valea Mare");
        retype(field(form.get(), "JudetulLab"), "Prahova");
        const auto save = [&](AdminPage page, const char* file) {
            form->showPage(page);
            // Handles pending layout and paint events after the page change, so the grab shows the
            // new page.
            QCoreApplication::processEvents();
            QVERIFY(form->grab().save(qPath(test::outputDir() / file)));
        };
        save(AdminPage::General, "TForm4-general.png");
        save(AdminPage::Zones, "TForm4-zone.png");
        save(AdminPage::Buildings, "TForm4-cladiri.png");
        save(AdminPage::LandOutside, "TForm4-teren-extravilan.png");
        save(AdminPage::Vehicles, "TForm4-mijloace-transport.png");
        save(AdminPage::Combinations12t, "TForm4-combinatii.png");
    }
};

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TForm4Test)
#include "tform4_test.moc"
