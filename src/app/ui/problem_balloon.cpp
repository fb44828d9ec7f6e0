/*
 * Shows a single balloon pointing at a control to refuse its input. showFor closes any earlier
 * balloon, builds a new one and registers it in current_. It then calls placeAt, which chooses
 * whether the tail sits on top or at the bottom, fixes the tail's x position and moves the balloon
 * so the tip lands on the anchor point. paintEvent draws the rounded body joined with the
 * triangular tail at the side placeAt chose. The timer, a click and the hiding of the control's
 * window each call close(), and WA_DeleteOnClose then deletes the balloon, which also nulls
 * current_.
 */
#include "app/ui/problem_balloon.h"

#include "app/ui/kind_style.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zavira::app {

namespace {

constexpr int kTailHeight = 12;
constexpr int kTailHalfBase = 9;
constexpr int kRadius = 8;
constexpr int kPadding = 12;
constexpr int kIconSize = 20;
constexpr int kTailInset = 22;  // the tail's tip from the balloon's left edge, when there is room

}  // namespace

// Because this is a QPointer, it becomes null once the balloon is deleted; current() then returns
// null.
QPointer<ProblemBalloon> ProblemBalloon::current_;

ProblemBalloon::ProblemBalloon(QWidget* control, const QString& text)
    : QWidget(control->window(), Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("problemBalloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(kindIcon(MessageKind::Error, kIconSize, devicePixelRatio()));
    icon->setFixedSize(kIconSize, kIconSize);
    auto* title = new QLabel(QStringLiteral("Problema !"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(kindAccent(MessageKind::Error).name()));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setStyleSheet(QStringLiteral("color: #222222;"));
    column->addWidget(text_);

    // As wide as the text needs, up to the preferred width; as tall as the wrapped text needs.
    int natural = kIconSize + 8 + QFontMetrics(titleFont).horizontalAdvance(title->text());
    // The width needed is the widest of the title row and each text line. The extra pixel guards
    // against a line wrapping when its measured width is rounded.
    for (const QString& line : text.split(u'\n'))
        natural = std::max(natural, fontMetrics().horizontalAdvance(line) + 1);
    // Example: a 400 px line gives 401 + 24 = 425, which is capped to 300, so the text wraps. A
    // 100 px line under a wider title row keeps the title row's width plus padding.
    const int width = std::min(natural + 2 * kPadding, kPreferredWidth);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->activate();
    // The tail's height is added once here. placeAt later moves it into the top or the bottom
    // margin, which leaves the total height unchanged.
    const int height = column->totalHeightForWidth(width) + kTailHeight;
    setFixedSize(width, height);

    hideTimer_ = new QTimer(this);
    hideTimer_->setObjectName(QStringLiteral("hideTimer"));
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kVisibleMs);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::close);
    // The filter only watches for the window hiding and returns false, so the window still
    // receives all its events.
    control->window()->installEventFilter(this);
}

bool ProblemBalloon::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Hide) close();
    return false;
}

void ProblemBalloon::placeAt(const QPoint& anchor) {
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor, size());

    // Below the point with the tail on top, unless there is no room below.
    tailOnTop_ = anchor.y() + height() <= area.bottom() || anchor.y() - height() < area.top();
    int left = anchor.x() - kTailInset;
    // The upper bound is never below area.left(), so a balloon wider than the area is pinned to
    // its left edge instead of breaking the clamp.
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width()));
    // The tip is kept 17 px or more from either side, so the tail's base stays on the straight
    // part of the rounded edge. Example: anchor 5 px inside the area's left edge gives left =
    // area.left, tailX_ = 17, and then left = area.left - 12, so the tip still lands exactly on
    // the anchor.
    tailX_ =
        std::clamp(anchor.x() - left, kRadius + kTailHalfBase, width() - kRadius - kTailHalfBase);
    left = anchor.x() - tailX_;

    QVBoxLayout* column = static_cast<QVBoxLayout*>(layout());
    // The tail's strip is moved into the margin on the tail's side, so the labels stay inside the
    // drawn body.
    column->setContentsMargins(kPadding, kPadding + (tailOnTop_ ? kTailHeight : 0), kPadding,
                               kPadding + (tailOnTop_ ? 0 : kTailHeight));
    // With the tail on top the balloon's top is at the anchor. Otherwise it sits height - 1 px
    // higher, so its bottom row touches the anchor.
    move(QPoint(left, anchor.y()) - QPoint(0, tipPoint().y()));
}

QPoint ProblemBalloon::tipPoint() const {
    return {tailX_, tailOnTop_ ? 0 : height() - 1};
}

QString ProblemBalloon::text() const {
    return text_->text();
}

void ProblemBalloon::paintEvent(QPaintEvent*) {
    // The body leaves out the tail's strip. The half-pixel insets put the 1 px pen on pixel
    // centres, so the antialiased outline stays sharp.
    const QRectF body = QRectF(rect()).adjusted(0.5, tailOnTop_ ? kTailHeight + 0.5 : 0.5, -0.5,
                                                tailOnTop_ ? -0.5 : -kTailHeight - 0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, kRadius, kRadius);
    QPainterPath tail;
    // The tail's base overlaps the body by one pixel, so the union leaves no outline seam between
    // tail and body.
    const qreal baseY = tailOnTop_ ? body.top() + 1 : body.bottom() - 1;
    tail.moveTo(tailX_ - kTailHalfBase, baseY);
    tail.lineTo(QPointF(tipPoint()) + QPointF(0.5, tailOnTop_ ? 0.5 : -0.5));
    tail.lineTo(tailX_ + kTailHalfBase, baseY);
    tail.closeSubpath();
    shape = shape.united(tail);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kindAccent(MessageKind::Error).lighter(120), 1));
    p.setBrush(QColor(0xff, 0xfb, 0xe8));
    p.drawPath(shape);
}

void ProblemBalloon::mousePressEvent(QMouseEvent*) {
    close();
}

// The earlier balloon is closed before the new one is registered. The balloon is placed before
// show() so its first frame already appears at its final spot, and the timer starts only once it
// is visible.
ProblemBalloon* ProblemBalloon::showFor(QWidget* control, const QString& text) {
    if (current_) current_->close();
    auto* balloon = new ProblemBalloon(control, text);
    current_ = balloon;
    balloon->placeAt(control->mapToGlobal(kAnchorOffset));
    balloon->show();
    balloon->raise();
    balloon->hideTimer_->start();
    return balloon;
}

ProblemBalloon* ProblemBalloon::current() {
    return current_;
}

// The control takes the focus, then the balloon appears on it.
void showProblem(QWidget* control, const QString& text) {
    control->setFocus(Qt::OtherFocusReason);
    ProblemBalloon::showFor(control, text);
}

}  // namespace zavira::app
