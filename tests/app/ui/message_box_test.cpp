/*
 * Exercises TErori, the message box, both as a constructed object whose child widgets are looked
 * up by object name and through the static message call that shows it modally and returns the
 * pressed button's code. Tests that need the box shown register a callback with onNextModal before
 * calling message. The callback receives the dialog, inspects it, then presses a button, rejects
 * it or closes it, which is what lets message return. Data-driven slots use QtTest's _data
 * companions, and the last slot saves pictures into the test output folder.
 */
#include "app/ui/message_box.h"
#include "support/modal.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace zavira::app;
using zavira::test::onNextModal;

namespace {

// Returns the buttons in the order the user sees them. Sorting by x makes the result independent
// of the order in which findChildren lists the children. Expects a child named buttonRow; without
// one, row is null.
QList<QPushButton*> buttonsLeftToRight(const TErori& box) {
    auto* row = box.findChild<QWidget*>("buttonRow");
    QList<QPushButton*> buttons = row->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    // Returning false lets the Show event reach the box as usual; the filter only counts it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

}  // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    // Codes 0 to 3 pick the four captions, and a code above 3 falls back to the error caption, as
    // row "code above 3" with 7 shows.
    void captionFollowsTheKind_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << 0 << "Atentie !";
        QTest::newRow("error") << 1 << "Eroare";
        QTest::newRow("information") << 2 << "Informatie";
        QTest::newRow("confirmation") << 3 << "Confirmare";
        QTest::newRow("code above 3") << 7 << "Eroare";
    }
    void captionFollowsTheKind() {
        QFETCH(int, code);
        QFETCH(QString, caption);
        TErori box("Salvare", "Text", ButtonOk, static_cast<MessageKind>(code));
        QCOMPARE(box.windowTitle(), caption);
        auto* title = box.findChild<QLabel*>("title");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("Salvare"));
        // The title label must be at least 1.4 times the box's own point size.
        QVERIFY(title->font().pointSizeF() >= box.font().pointSizeF() * 1.4);
    }

    // \r splits lines, \r\n counts as one break, and a trailing \r leaves an empty last line. \x01
    // turns bold on and \x02 turns it off, each lasting across later lines until the other
    // appears. A marker inside a line makes that whole label bold and is removed from its text.
    // The literals are split after each marker so following hex letters or digits are not read
    // into the escape.
    void textIsCutIntoCentredLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("bold");
        QTest::newRow("one line") << "Totul e bine." << QStringList{"Totul e bine."}
                                  << QList<bool>{false};
        QTest::newRow("carriage return")
            << "Prima\rA doua" << QStringList{"Prima", "A doua"} << QList<bool>{false, false};
        QTest::newRow("windows line break")
            << "Prima\r\nA doua\r\nA treia" << QStringList{"Prima", "A doua", "A treia"}
            << QList<bool>{false, false, false};
        QTest::newRow("trailing carriage return")
            << "Prima\r" << QStringList{"Prima", ""} << QList<bool>{false, false};
        QTest::newRow("bold from a line on, off again")
            << "normal\r\x01"
               "gros\rtot gros\r\x02normal iar"
            << QStringList{"normal", "gros", "tot gros", "normal iar"}
            << QList<bool>{false, true, true, false};
        QTest::newRow("marker inside a line") << "Suma: \x01"
                                                 "120 lei"
                                              << QStringList{"Suma: 120 lei"} << QList<bool>{true};
    }
    void textIsCutIntoCentredLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, bold);
        TErori box("Titlu", text, ButtonOk, MessageKind::Information);
        for (int i = 0; i < lines.size(); ++i) {
            // Each line gets its own label named line1, line2 and so on. The check after the loop
            // proves there is no label past the expected count.
            auto* label = box.findChild<QLabel*>(QString("line%1").arg(i + 1));
            QVERIFY2(label, qPrintable(QString("line%1 missing").arg(i + 1)));
            QCOMPARE(label->text(), lines[i]);
            QCOMPARE(label->font().bold(), bold[i]);
            QVERIFY(label->alignment() & Qt::AlignHCenter);
        }
        QVERIFY(!box.findChild<QLabel*>(QString("line%1").arg(lines.size() + 1)));
    }

    // The expected lefts match equal gaps in a 342-pixel row of 73-pixel buttons: the free width
    // is divided by one more than the button count and rounded down. Two buttons leave 342 - 146 =
    // 196, and 196 / 3 = 65, giving lefts 65 and 65 + 73 + 65 = 203. One button gives (342 - 73) /
    // 2 = 134. Every row orders the buttons DA, NU, RENUNT, OK, whatever order the flags are
    // combined in.
    void buttonsAreSpreadAcrossTheRow_data() {
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("lefts");
        QTest::newRow("OK") << unsigned(ButtonOk) << QStringList{"OK"} << QList<int>{134};
        QTest::newRow("DA NU") << unsigned(ButtonYes | ButtonNo) << QStringList{"DA", "NU"}
                               << QList<int>{65, 203};
        QTest::newRow("DA NU RENUNT")
            << unsigned(ButtonYes | ButtonNo | ButtonCancel) << QStringList{"DA", "NU", "RENUNT"}
            << QList<int>{30, 133, 236};
        QTest::newRow("all four") << unsigned(ButtonOk | ButtonCancel | ButtonNo | ButtonYes)
                                  << QStringList{"DA", "NU", "RENUNT", "OK"}
                                  << QList<int>{10, 93, 176, 259};
        QTest::newRow("RENUNT before OK") << unsigned(ButtonOk | ButtonCancel)
                                          << QStringList{"RENUNT", "OK"} << QList<int>{65, 203};
    }
    void buttonsAreSpreadAcrossTheRow() {
        QFETCH(unsigned, buttons);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, lefts);
        TErori box("Titlu", "Text", buttons, MessageKind::Confirmation);
        QCOMPARE(box.findChild<QWidget*>("buttonRow")->width(), 342);
        const QList<QPushButton*> shown = buttonsLeftToRight(box);
        QCOMPARE(shown.size(), captions.size());
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i]->text(), captions[i]);
            QCOMPARE(shown[i]->x(), lefts[i]);
            QCOMPARE(shown[i]->width(), 73);
        }
    }

    // The object names pick the button to click; the numbers are the codes message must return for
    // each.
    void pressedButtonGivesItsCode_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("DA") << "buttonDa" << 6;
        QTest::newRow("NU") << "buttonNu" << 7;
        QTest::newRow("RENUNT") << "buttonRenunt" << 2;
        QTest::newRow("OK") << "buttonOk" << 1;
    }
    void pressedButtonGivesItsCode() {
        QFETCH(QString, button);
        QFETCH(int, result);
        // The callback runs once the box is shown. message blocks until the click closes the box,
        // then returns that button's code.
        onNextModal([button](QDialog* box) {
            auto* pressed = box->findChild<QPushButton*>(button);
            QVERIFY(pressed);
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
        QCOMPARE(TErori::message("Titlu", "Alegeti", ButtonYes | ButtonNo | ButtonCancel | ButtonOk,
                                 MessageKind::Confirmation),
                 result);
    }

    // Escape on a yes/no question with no RENUNT button still gives 2, the same code as RENUNT.
    void escapeOnAQuestionGivesCancel() {
        onNextModal([](QDialog*) {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(
            TErori::message("Iesire", "Sigur?", ButtonYes | ButtonNo, MessageKind::Confirmation),
            2);
    }

    // Closing the window itself, with no button pressed, also yields 2.
    void closeButtonGivesCancel() {
        onNextModal([](QDialog* box) { box->close(); });
        QCOMPARE(TErori::message("Info", "Gata.", ButtonOk, MessageKind::Information), 2);
    }

    // The checks sit inside the callback because they need the box shown. OK is then clicked so
    // message returns 1.
    void boxIsModalOnTopAndCentredOnTheScreen() {
        onNextModal([](QDialog* box) {
            QVERIFY(qobject_cast<TErori*>(box));
            QVERIFY(box->isModal());
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
            const QPoint screenCentre = box->screen()->availableGeometry().center();
            // Within the width of the window frame.
            QVERIFY((box->frameGeometry().center() - screenCentre).manhattanLength() <= 6);
            QTest::mouseClick(box->findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
        });
        QCOMPARE(TErori::message("Info", "Gata.", ButtonOk, MessageKind::Information), 1);
    }

    // With no buttons, both exec and message return 2 at once. The event filter proves no Show
    // event reached the box, and no modal widget is left behind.
    void emptyButtonSetReturnsCancelWithoutShowing() {
        TErori box("Titlu", "Nimic de apasat", 0, MessageKind::Error);
        ShowCounter counter;
        box.installEventFilter(&counter);
        QCOMPARE(box.exec(), 2);
        QCOMPARE(counter.shows, 0);
        QCOMPARE(TErori::message("Titlu", "Nimic de apasat", 0, MessageKind::Error), 2);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // setNextAnswer makes the next message return the stored code, 7 for ResultNo, without opening
    // a box. The stored answer is then used up, so the following message is shown and needs the
    // onNextModal click.
    void nextAnswerIsReturnedOnceWithoutShowing() {
        TErori::setNextAnswer(ResultNo);
        QCOMPARE(
            TErori::message("Titlu", "Sigur?", ButtonYes | ButtonNo, MessageKind::Confirmation), 7);
        // Used up: the following box is shown again.
        onNextModal([](QDialog* box) {
            QTest::mouseClick(box->findChild<QPushButton*>("buttonDa"), Qt::LeftButton);
        });
        QCOMPARE(
            TErori::message("Titlu", "Sigur?", ButtonYes | ButtonNo, MessageKind::Confirmation), 6);
    }

    // Writes one picture per box into the output folder for people to inspect. Each box is
    // grabbed, saved and rejected in the callback, and only the file's existence is checked.
    void picturesForPeopleToLookAt() {
        const auto dir = QString::fromStdString(zavira::test::outputDir().string());
        const struct {
            const char* file;
            const char* title;
            const char* text;
            MessageButtons buttons;
            MessageKind kind;
        } boxes[] = {
            {"message-box.png", "Salvare Automata",
             "Doriti sa facem o copie la datele de azi?\r\x01"
             "Folderul de salvare: D:\\Salvari\r"
             "\x02"
             "Copia se poate restaura oricand.",
             ButtonYes | ButtonNo, MessageKind::Confirmation},
            {"message-box-error.png", "Schimbare cont", "Modificarile nu pot fi memorate!",
             ButtonOk, MessageKind::Error},
            {"message-box-warning.png", "Atentie la suma", "Suma depaseste debitul.\rContinuati?",
             ButtonYes | ButtonNo | ButtonCancel, MessageKind::Warning},
        };
        for (const auto& b : boxes) {
            const QString path = dir + "/" + b.file;
            onNextModal([path](QDialog* box) {
                QVERIFY(box->grab().save(path));
                box->reject();
            });
            // The returned code is ignored because the callback rejects every box.
            TErori::message(b.title, QString::fromLatin1(b.text), b.buttons, b.kind);
            QVERIFY(QFile::exists(path));
        }
    }
};

QTEST_MAIN(TestMessageBox)
#include "message_box_test.moc"
