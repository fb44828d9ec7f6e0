#pragma once

#include "app/prompter.h"
#include "data/startup.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace zavira::app {

// The start-up window ("Zavira - Initializare"): borderless, on top, centred on the screen, with
// the wait cursor; the version title twice (a grey shadow under a white label, "shadowTitle" and
// "title"), the line "Evidenta taxelor si impozitelor locale." ("subtitle"), a status line
// ("status") and a bar from 0 to 100 ("bar"). Once shown, its one-shot timer runs the start-up
// sequence, with the status line and the bar as its progress.
//
// When the sequence stops on a failure, the window shows it in an error box and reports
// finished(false): the program ends. Otherwise it shows a failure of the last step, if any,
// hides itself, restores the cursor and reports finished(true): the main window comes next.
class TForm1 : public QWidget, public Progress {
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 1000;
    // Title of the error box of a failure (the program's own title).
    static inline const QString kErrorTitle = QStringLiteral("Zavira");

    TForm1(data::StartupSequence& sequence, Prompter& prompter, QWidget* parent = nullptr);

    // What the sequence found; valid after finished().
    const data::StartupResult& result() const { return result_; }

    void setText(const QString& text) override;
    void setRange(int maximum) override;
    void setPosition(int position) override;
    void step() override;

signals:
    void finished(bool showMainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void centreOnScreen();

    data::StartupSequence& sequence_;
    Prompter& prompter_;
    data::StartupResult result_;
    QTimer timer1_;
    bool started_ = false;
    QLabel* shadowTitle_;
    QLabel* title_;
    QLabel* status_;
    QProgressBar* bar_;
};

// Brings a window to the front: restored when minimised, raised and activated otherwise.
void bringToFront(QWidget* window);

}  // namespace zavira::app
