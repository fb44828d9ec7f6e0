/*
 * A splash window that runs the start-up sequence and shows its progress. Showing the window
 * starts a single-shot timer. Its timeout runs sequence_.run synchronously, with the window
 * serving as the progress display. Errors are reported through the prompter, and finished(bool)
 * tells the caller whether the start succeeded. started_ makes sure the sequence runs only once,
 * however often the window is shown.
 */
#include "app/ui/startup_window.h"

#include "app/version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

namespace zavira::app {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 210;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& where,
                  const QString& style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(where);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

TForm1::TForm1(data::StartupSequence& sequence, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      sequence_(sequence),
      prompter_(prompter) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Zavira - Initializare"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::WaitCursor);
    setStyleSheet(QStringLiteral(
        "#TForm1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d4f86,"
        " stop:1 #0c2542); border: 1px solid #07182c; }"));

    const QString titleFont = QStringLiteral("font-size: 26px; font-weight: bold;");
    // The grey copy is offset 2 px and created before the white title, so the white title paints
    // over it as a drop shadow.
    shadowTitle_ =
        makeLabel(this, QStringLiteral("shadowTitle"), versionTitle(),
                  QRect(22, 32, kWidth - 40, 40), titleFont + QStringLiteral(" color: #808080;"));
    title_ =
        makeLabel(this, QStringLiteral("title"), versionTitle(), QRect(20, 30, kWidth - 40, 40),
                  titleFont + QStringLiteral(" color: white;"));
    makeLabel(this, QStringLiteral("subtitle"),
              QStringLiteral("Evidenta taxelor si impozitelor locale."),
              QRect(20, 80, kWidth - 40, 24), QStringLiteral("font-size: 14px; color: #e6eef7;"));
    status_ = makeLabel(this, QStringLiteral("status"), data::kStatusLoadingData,
                        QRect(20, 136, kWidth - 40, 20),
                        QStringLiteral("font-size: 12px; color: #e6eef7;"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setGeometry(20, 164, kWidth - 40, 16);

    // The delay lets the window paint before run() blocks the event loop.
    timer1_.setSingleShot(true);
    timer1_.setInterval(kTimerIntervalMs);
    connect(&timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centreOnScreen();
    // Showing the window again after the sequence has started does not start it a second time.
    if (!started_) timer1_.start();
}

void TForm1::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
}

void TForm1::Timer1Timer() {
    // The timer is stopped and started_ is checked so that a queued extra timeout cannot run the
    // sequence twice.
    timer1_.stop();
    if (started_) return;
    started_ = true;
    result_ = sequence_.run(prompter_, *this);
    // When the sequence stops, the error is shown and finished(false) is emitted; the window stays
    // as it is.
    if (result_.stopped()) {
        prompter_.error(kErrorTitle, result_.failure);
        emit finished(false);
        return;
    }
    // A late failure is reported but does not stop the start, which still finishes with true.
    if (!result_.lateFailure.isEmpty()) prompter_.error(kErrorTitle, result_.lateFailure);
    unsetCursor();
    emit finished(true);
    // finished(true) is emitted while the splash is still visible; it hides only after the
    // receivers return.
    hide();
}

void TForm1::setText(const QString& text) {
    status_->setText(text);
    bar_->setValue(0);
    // repaint() draws at once, because run() keeps the event loop from handling ordinary updates.
    status_->repaint();
    bar_->repaint();
}

void TForm1::setRange(int maximum) {
    bar_->setMaximum(maximum);
    bar_->repaint();
}

void TForm1::setPosition(int position) {
    // The value is capped at the maximum. Example: with a maximum of 50, position 60 shows 50
    // instead of being ignored by the bar.
    bar_->setValue(std::min(position, bar_->maximum()));
    bar_->repaint();
}

void TForm1::step() {
    setPosition(bar_->value() + 1);
}

void bringToFront(QWidget* window) {
    if (!window) return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

}  // namespace zavira::app
