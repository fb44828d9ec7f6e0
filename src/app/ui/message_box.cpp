/*
 * Shows a modal message box and returns the code of the button pressed. message() is the entry
 * point: it returns early for an empty button set or a queued test answer, and otherwise builds a
 * TErori and runs exec(). The constructor stacks a tinted header, one label per text line and a
 * footer holding a fixed-size button row. addButtons places the buttons by absolute geometry
 * inside that row, and fitToContent then fixes the dialog's size from the widest line it measured.
 * exec() refuses to show a box without buttons and centres the box on a screen.
 */
#include "app/ui/message_box.h"

#include "app/ui/kind_style.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zavira::app {

namespace {

constexpr int kIconSize = 36;
constexpr int kSideMargin = 24;
constexpr int kMaxWidth = 640;
constexpr int kButtonHeight = 28;
// These control characters can sit anywhere in a line of the text. cutLines reads them as bold
// switches and strips them, so they never reach a label.
constexpr QChar kBoldOn(1);
constexpr QChar kBoldOff(2);

// Each entry ties one MessageButtons flag to its caption, to the object name tests look for, and
// to the code that done() makes exec() return.
struct ButtonSpec {
    MessageButton button;
    const char* caption;
    const char* objectName;
    MessageResult result;
};

// Left to right, the order in which the box shows them.
constexpr ButtonSpec kButtons[] = {
    {ButtonYes, "DA", "buttonDa", ResultYes},
    {ButtonNo, "NU", "buttonNu", ResultNo},
    {ButtonCancel, "RENUNT", "buttonRenunt", ResultCancel},
    {ButtonOk, "OK", "buttonOk", ResultOk},
};

}  // namespace

// The queued answer is shared by every box. message() consumes it once, so only the first call
// after setNextAnswer skips the dialog.
std::optional<int> TErori::nextAnswer_;

// normalisedKind turns codes above 3 into Error, so Error and every such code fall out of the
// switch to "Eroare".
QString TErori::caption(MessageKind kind) {
    switch (normalisedKind(kind)) {
        case MessageKind::Warning:
            return QStringLiteral("Atentie !");
        case MessageKind::Information:
            return QStringLiteral("Informatie");
        case MessageKind::Confirmation:
            return QStringLiteral("Confirmare");
        case MessageKind::Error:
            break;
    }
    return QStringLiteral("Eroare");
}

void TErori::setNextAnswer(int result) {
    nextAnswer_ = result;
}

// The n buttons leave n+1 equal integer gaps across the row. For n=2 the gap is (342-146)/3 = 65,
// giving lefts of 65 and 203, and the last button ends at 276. For n=1 the gap is 134, so the
// single button starts at 134. k must be at least 1.
int TErori::buttonLeft(int k, int n) {
    const int gap = (kButtonRowWidth - kButtonWidth * n) / (n + 1);
    return k * (gap + kButtonWidth) - kButtonWidth;
}

// A marker affects its own line and every line after it. The off marker is tested second, so a
// line holding both markers is not bold. An empty text still yields one empty line, and \r\n is
// matched before a lone \r so it counts as a single break.
QList<TErori::Line> TErori::cutLines(const QString& text) {
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<Line> lines;
    bool bold = false;
    for (QString part : text.split(kLineBreak)) {
        if (part.contains(kBoldOn)) bold = true;
        if (part.contains(kBoldOff)) bold = false;
        part.remove(kBoldOn);
        part.remove(kBoldOff);
        lines.append({part, bold});
    }
    return lines;
}

TErori::TErori(const QString& title, const QString& text, MessageButtons buttons, MessageKind kind,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TErori"));
    setModal(true);
    setWindowTitle(caption(kind));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x22, 0x22, 0x22));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header: the kind's icon and the title in large letters on a tint of the kind's colour.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("header"));
    header->setStyleSheet(QStringLiteral("#header { background: %1; border-bottom: 3px solid %2; }")
                              .arg(kindTint(kind).name(), kindAccent(kind).name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kSideMargin, 14, kSideMargin, 14);
    headerRow->setSpacing(12);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(kindIcon(kind, kIconSize, devicePixelRatio()));
    icon->setFixedSize(kIconSize, kIconSize);
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = font();
    titleFont.setPointSizeF(font().pointSizeF() * 1.6);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(kindAccent(kind).darker(130).name()));
    titleLabel->setWordWrap(true);
    headerRow->addWidget(icon, 0, Qt::AlignVCenter);
    headerRow->addWidget(titleLabel, 1, Qt::AlignVCenter);
    outer->addWidget(header);

    // Body: one centred label per line.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(kSideMargin, 18, kSideMargin, 18);
    body->setSpacing(2);
    // The measurement starts from the header's width (title, icon and spacing), so a long title
    // can widen the box even when the body lines are short.
    int longestLine = QFontMetrics(titleFont).horizontalAdvance(title) + kIconSize + 12;
    int number = 0;
    for (const Line& line : cutLines(text)) {
        auto* label = new QLabel(line.text, this);
        label->setObjectName(QStringLiteral("line%1").arg(++number));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        QFont lineFont = font();
        lineFont.setBold(line.bold);
        label->setFont(lineFont);
        // The minimum height keeps an empty line as a visible blank row instead of letting it
        // collapse to nothing.
        label->setMinimumHeight(QFontMetrics(lineFont).height());
        longestLine = std::max(longestLine, QFontMetrics(lineFont).horizontalAdvance(line.text));
        body->addWidget(label);
    }
    outer->addLayout(body);

    // Footer: the buttons in a row of fixed width.
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(
        QStringLiteral("#footer { background: #f3f4f6; border-top: 1px solid #dcdfe3; }"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 10, 0, 10);
    auto* row = new QWidget(footer);
    row->setObjectName(QStringLiteral("buttonRow"));
    // The row has no layout of its own; addButtons sets each button's geometry inside these fixed
    // 342 by 28 pixels.
    row->setFixedSize(kButtonRowWidth, kButtonHeight);
    footerRow->addWidget(row, 0, Qt::AlignHCenter);
    outer->addWidget(footer);

    // addButtons finds the row by its object name, so it must run after the row exists.
    // fitToContent needs every label in place before it measures.
    addButtons(buttons);
    fitToContent(longestLine);
}

void TErori::addButtons(MessageButtons buttons) {
    auto* row = findChild<QWidget*>(QStringLiteral("buttonRow"));
    // n counts only the four known flags present in the set; any other bits are ignored.
    const int n =
        static_cast<int>(std::count_if(std::begin(kButtons), std::end(kButtons),
                                       [&](const ButtonSpec& b) { return buttons & b.button; }));
    buttonCount_ = n;
    int k = 0;
    for (const ButtonSpec& spec : kButtons) {
        if (!(buttons & spec.button)) continue;
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), row);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        // The pre-increment makes k 1-based, which is what buttonLeft expects.
        button->setGeometry(buttonLeft(++k, n), 0, kButtonWidth, kButtonHeight);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // The leftmost button shown becomes the default and takes the focus. In a DA/NU box, Enter
        // therefore answers DA.
        if (k == 1) {
            button->setDefault(true);
            button->setFocus();
        }
    }
}

void TErori::fitToContent(int longestLine) {
    // The width is kept between the button row plus its margins (390) and 640. Examples: a 500 px
    // line gives 548, a 200 px line gives 390, and a 700 px line gives 640, where its label wraps.
    const int width =
        std::clamp(longestLine + 2 * kSideMargin, kButtonRowWidth + 2 * kSideMargin, kMaxWidth);
    // Activating the layout first lets the word-wrapped labels report their height for the chosen
    // width, so the fixed height covers the wrapped lines.
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(width, height);
}

int TErori::exec() {
    // Without buttons, Esc would be the only way out, so the box is not shown at all.
    if (buttonCount_ == 0) return ResultCancel;
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    return QDialog::exec();
}

// QDialog would otherwise return 0 for Esc and the close button; here both return ResultCancel.
void TErori::reject() {
    done(ResultCancel);
}

int TErori::message(const QString& title, const QString& text, MessageButtons buttons,
                    MessageKind kind, QWidget* parent) {
    // The empty-set check comes before the queued answer, so a box that would never show does not
    // use up that answer.
    if ((buttons & (ButtonYes | ButtonNo | ButtonCancel | ButtonOk)) == 0) return ResultCancel;
    if (nextAnswer_) {
        const int answer = *nextAnswer_;
        nextAnswer_.reset();
        return answer;
    }
    TErori box(title, text, buttons, kind, parent);
    return box.exec();
}

}  // namespace zavira::app
