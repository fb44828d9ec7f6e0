// "Nomenclator Coduri clasificare bugetara" and its dialog "Cod clasificare".
#include "admin_window.h"

#include "admin/budget_codes.h"
#include "admin/ui/tcodclasificare.h"
#include "admin/ui/tcoduriclasificare.h"
#include "support/modal.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace zavira;
using admin::TCoduriClasificare;
using test::balloonOn;
using test::Office;
using test::onNextModal;
using test::press;
using test::retype;

namespace {

// An account that passes the dialog's bank-account check; changing one digit of it gives "Cont
// incorect!".
const QString kValidAccount = QStringLiteral("RO49AAAA1B31007593840000");

// Collects column 0, the group name, of each row from top to bottom.
QStringList groups(const QTableWidget* grid) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text();
    return out;
}

// If several rows match, the last one becomes current; if none match, the current cell stays as it
// was.
void selectGroup(QTableWidget* grid, const QString& group) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == group) grid->setCurrentCell(r, 0);
}

// Gives an empty string when no row is current.
QString currentGroup(const QTableWidget* grid) {
    return grid->currentRow() < 0 ? QString() : grid->item(grid->currentRow(), 0)->text();
}

// Opens the code list on a fresh office and keeps the grid it finds by the name admin::kCodesGrid.
struct CodesWindow {
    Office office;
    std::unique_ptr<TCoduriClasificare> window;
    QTableWidget* grid = nullptr;

    CodesWindow() {
        window = std::make_unique<TCoduriClasificare>(office.folder.db(), office.folder.file(),
                                                      office.prompter);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        grid = window->findChild<QTableWidget*>(admin::kCodesGrid);
    }

    // Adds a group through "&Adauga" with the natural-person account typed (and copied).
    void add(const QString& group, const QString& account) {
        // The handler is registered before the button that opens the modal dialog, so it runs
        // while that dialog is open.
        onNextModal([=](QDialog* dialog) {
            retype(dialog->findChild<QLineEdit*>("Denumirea"), group);
            retype(dialog->findChild<QLineEdit*>("ContPF"), account);
            // Return in the last field saves the dialog, just as "Memoreaza" does.
            QTest::keyClick(dialog->findChild<QLineEdit*>("ContPJ"), Qt::Key_Return);
        });
        press(window.get(), "Adauga");
    }
};

}  // namespace

class CodesWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Closes any balloon a test left open, so the next test starts without one.
    void cleanup() { test::closeBalloon(); }

    void theListShowsTheTaxesFirstThenTheFees() {
        CodesWindow w;
        QCOMPARE(w.window->windowTitle(),
                 QStringLiteral("Nomenclator Coduri clasificare bugetara"));
        QStringList headings;
        for (int c = 0; c < w.grid->columnCount(); ++c)
            headings << w.grid->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, QStringList({"Denumirea creantei", "Cod persoane fizice",
                                        "Cod persoane juridice"}));
        // The eleven groups of a first start, matching the eleven identifiers created by the table
        // code.
        QCOMPARE(groups(w.grid),
                 QStringList({"Impozit pe cladiri", "Impozit pe mijloace de transport",
                              "Impozit pe teren extravilan", "Impozit pe teren intravilan",
                              "Apa potabila", "Concesionari", "Iluminat", "PSI", "Paza",
                              "Taxa pe pasune", "Vehicule lente"}));
        QCOMPARE(w.window->findChild<QLabel*>("StatusText")->text(),
                 QStringLiteral("ESC - Iesire"));
        for (const char* name : {"Adauga", "Modifica", "Sterge", "Inchide"})
            QVERIFY(w.window->findChild<QPushButton*>(name));
        // Saves a screenshot into the test output folder; if the file cannot be written, the test
        // fails.
        QVERIFY(w.window->grab().save(test::qPath(test::outputDir() / "TCoduriClasificare.png")));
    }

    void aNewGroupIsAddedWithTheAccountCopiedAndADuplicateIsRefused() {
        CodesWindow w;
        // One handler drives the whole add dialog: an empty name, then a duplicate, then a missing
        // account, then a valid save.
        onNextModal([](QDialog* dialog) {
            QVERIFY(qobject_cast<admin::TCodClasificare*>(dialog));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Cod clasificare"));
            QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                     QStringLiteral("Adaugare creanta"));
            auto* name = dialog->findChild<QLineEdit*>("Denumirea");
            auto* natural = dialog->findChild<QLineEdit*>("ContPF");
            auto* legal = dialog->findChild<QLineEdit*>("ContPJ");
            QVERIFY(dialog->grab().save(test::qPath(test::outputDir() / "TCodClasificare.png")));
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(name, "Lipseste denumirea creantei!"));
            // Outer spaces are trimmed and inner runs of spaces collapsed. The duplicate check
            // ignores case, so this matches "Impozit pe cladiri".
            retype(name, "  impozit pe  cladiri ");
            // 29 characters are typed; the field turns them into capitals and keeps only the first
            // 24.
            retype(natural, "ro49aaaa1b3100759384000011111");  // capitals, at most 24
            QCOMPARE(natural->text(), QStringLiteral("RO49AAAA1B31007593840000"));
            // The legal-person field copies the natural-person account as it is typed.
            QCOMPARE(legal->text(), natural->text());
            press(dialog, "Memoreaza");
            QCOMPARE(name->text(), QStringLiteral("impozit pe cladiri"));  // normalised
            // A refusal keeps the dialog open with the typed values.
            QVERIFY(dialog->isVisible());
            QVERIFY(balloonOn(name, "Exista deja creanta in lista!!"));
            retype(name, "Taxa de salubrizare");
            retype(legal, "");
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(legal, "Lipseste contul!"));
            // Any non-empty text is accepted in the legal-person field; only the natural-person
            // field is checked as a bank account.
            retype(legal, "21.02.50");  // not a bank account: not checked
            QTest::keyClick(legal, Qt::Key_Return);
        });
        press(w.window.get(), "Adauga");
        QCOMPARE(currentGroup(w.grid), QStringLiteral("Taxa de salubrizare"));
        QCOMPARE(w.grid->item(w.grid->currentRow(), 1)->text(), kValidAccount);
        QCOMPARE(w.grid->item(w.grid->currentRow(), 2)->text(), QStringLiteral("21.02.50"));
        // The eleven initial groups leave the counter at 12, so this first added group gets
        // identifier 12.
        QVERIFY(w.window->currentId() == std::optional<int64_t>(12));
    }

    void modifyingChecksTheBankAccount() {
        CodesWindow w;
        selectGroup(w.grid, "Paza");
        onNextModal([](QDialog* dialog) {
            QCOMPARE(dialog->findChild<QLabel*>("Titlu")->text(),
                     QStringLiteral("Modificare creanta"));
            auto* name = dialog->findChild<QLineEdit*>("Denumirea");
            QVERIFY(name->isReadOnly());
            QCOMPARE(name->text(), QStringLiteral("Paza"));
            auto* natural = dialog->findChild<QLineEdit*>("ContPF");
            retype(natural, "RO49AAAA1B31007593840001");  // one digit changed
            press(dialog, "Memoreaza");
            QVERIFY(balloonOn(natural, "Cont incorect!"));
            retype(natural, kValidAccount);
            press(dialog, "Memoreaza");
        });
        // Return on the grid opens the modify dialog for the current row.
        QTest::keyClick(w.grid, Qt::Key_Return);  // Enter means "&Modifica"
        QCOMPARE(currentGroup(w.grid), QStringLiteral("Paza"));
        QCOMPARE(w.grid->item(w.grid->currentRow(), 1)->text(), kValidAccount);
        QCOMPARE(w.grid->item(w.grid->currentRow(), 2)->text(), kValidAccount);
        // Reads identifier 9, which is "Paza" as the ninth initial group, back through a separate
        // BudgetCodes, so the check covers what was stored and not only the grid.
        const auto stored =
            admin::BudgetCodes(w.office.folder.db(), w.office.folder.file()).find(9);
        QCOMPARE(stored->naturalAccount, kValidAccount);
    }

    void aDoubleClickModifiesAndRenuntChangesNothing() {
        CodesWindow w;
        selectGroup(w.grid, "PSI");
        bool opened = false;
        onNextModal([&](QDialog* dialog) {
            opened = dialog->findChild<QLabel*>("Titlu")->text() == "Modificare creanta";
            retype(dialog->findChild<QLineEdit*>("ContPF"), "X");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The cell is clicked first so it is current when the double click arrives.
        const QRect cell = w.grid->visualItemRect(w.grid->item(w.grid->currentRow(), 0));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(opened);
        // Escape discards the "X" typed, so the natural account stays empty, as on a first start.
        QCOMPARE(w.grid->item(w.grid->currentRow(), 1)->text(), QString());
    }

    // Identifiers up to 12 cannot be deleted: on a new installation the first group added gets 12.
    void deletingIsRefusedUpToTwelveAndAskedFromThirteen() {
        CodesWindow w;
        selectGroup(w.grid, "Paza");
        // A refused deletion shows an error and asks nothing.
        press(w.window.get(), "Sterge");
        QCOMPARE(
            w.office.prompter.log(),
            QStringList({"Eroare|Stergere creanta|Nu aveti voie sa stergeti aceasta creanta!"}));
        w.add("Taxa A", "1");
        w.add("Taxa B", "2");
        QVERIFY(w.window->currentId() == std::optional<int64_t>(13));
        selectGroup(w.grid, "Taxa A");
        press(w.window.get(), "Sterge");
        // "Taxa A" has identifier 12 and is refused like "Paza"; the two messages are the two
        // refusals, and the adds showed none.
        QCOMPARE(int(w.office.prompter.messages().size()), 2);  // refused again, nothing asked
        selectGroup(w.grid, "Taxa B");
        // Answering No keeps the row.
        w.office.prompter.answer(app::ResultNo);
        press(w.window.get(), "Sterge");
        QVERIFY(groups(w.grid).contains("Taxa B"));
        w.office.prompter.answer(app::ResultYes);
        press(w.window.get(), "Sterge");
        QCOMPARE(w.office.prompter.log().last(),
                 QStringLiteral("Atentie|Stergere creanta|Sunteti sigur ca vreti sa stergeti "
                                "creanta?!"));
        QVERIFY(!groups(w.grid).contains("Taxa B"));
        QVERIFY(groups(w.grid).contains("Taxa A"));
    }

    void aClickOnAColumnTitleSortsByItAndKeepsTheRow() {
        CodesWindow w;
        w.add("Zgomot", "0001");
        w.add("Amenzi", "0002");
        selectGroup(w.grid, "Zgomot");
        // Emits the signal directly, as a click on the title of column 1 would.
        w.grid->horizontalHeader()->sectionClicked(1);
        QVERIFY(w.window->order() == admin::BudgetCodeOrder::NaturalAccount);
        QCOMPARE(currentGroup(w.grid), QStringLiteral("Zgomot"));
        // Sorted by natural account, the empty accounts of the initial groups come first, then
        // "0001" (Zgomot), then "0002" (Amenzi) last.
        QCOMPARE(w.grid->item(w.grid->rowCount() - 1, 0)->text(), QStringLiteral("Amenzi"));
        w.grid->horizontalHeader()->sectionClicked(0);
        // Sorted by name, "Amenzi" comes ahead of "Apa potabila" and every other group.
        QCOMPARE(groups(w.grid).first(), QStringLiteral("Amenzi"));
        QCOMPARE(currentGroup(w.grid), QStringLiteral("Zgomot"));
    }

    void theAdministratorWindowOpensTheList() {
        Office office;
        // Opens the administrator form, which shows the list as a modal dialog; Escape closes it
        // and the form stays visible.
        auto form = office.open();
        bool listed = false;
        onNextModal([&](QDialog* dialog) {
            listed = qobject_cast<TCoduriClasificare*>(dialog) != nullptr;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        press(form.get(), "CoduriClasificare");
        QVERIFY(listed);
        QVERIFY(form->isVisible());
    }
};

QTEST_MAIN(CodesWindowTest)
#include "codes_window_test.moc"
