#pragma once

#include "app/prompter.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;

namespace zavira::app {

// The program's one message box: the kind sets the caption, icon and colours, the title stands in
// large letters at the top, the text is cut into centred lines at every carriage return, and the
// buttons "DA", "NU", "RENUNT", "OK" of the set are shown left to right in that order. A line
// holding the character 1 turns bold on from that line onwards, one holding 2 turns it off.
//
// Children for tests: "title", "line1".."lineN", "buttonRow" and in it "buttonDa", "buttonNu",
// "buttonRenunt", "buttonOk".
class TErori : public QDialog {
    Q_OBJECT
public:
    // The width across which the buttons are spread, and each button's width.
    static constexpr int kButtonRowWidth = 342;
    static constexpr int kButtonWidth = 73;

    TErori(const QString& title, const QString& text, MessageButtons buttons, MessageKind kind,
           QWidget* parent = nullptr);

    // Shows the box modally, on top, centred on the screen; returns the code of the button
    // pressed, or ResultCancel (2) for Esc and the close button. An empty button set returns 2
    // without showing anything.
    static int message(const QString& title, const QString& text, MessageButtons buttons,
                       MessageKind kind, QWidget* parent = nullptr);

    // "Atentie !", "Eroare" (also for codes above 3), "Informatie", "Confirmare".
    static QString caption(MessageKind kind);

    // Test seam: the next message() returns this code at once, without showing the box.
    static void setNextAnswer(int result);

    // The left edge of the k-th (1-based) of n buttons in the row.
    static int buttonLeft(int k, int n);

    int exec() override;
    void reject() override;

private:
    struct Line {
        QString text;
        bool bold = false;
    };
    static QList<Line> cutLines(const QString& text);

    void addButtons(MessageButtons buttons);
    void fitToContent(int longestLine);

    int buttonCount_ = 0;
    static std::optional<int> nextAnswer_;
};

}  // namespace zavira::app
