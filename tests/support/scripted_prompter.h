#pragma once

#include "app/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>

namespace zavira::test {

// A Prompter for tests: records every message and balloon in order, answers messages from a
// queue of scripted answers and, once the queue is empty, with the default answer.
//
//   ScriptedPrompter prompter;
//   prompter.answer(app::ResultYes);          // the first question gets "DA"
//   ... run the code under test ...
//   EXPECT_EQ(prompter.unscriptedQuestions(), 0);
//   EXPECT_EQ(prompter.messages().at(0).text, "...");
//
// The default answer is ResultCancel (what Esc gives, which callers take as "NU"). An unscripted
// box with OK alone is normal (information, warning, error); an unscripted question is counted
// by unscriptedQuestions(), so that a test notices a question it did not expect.
class ScriptedPrompter : public app::Prompter {
public:
    struct Message {
        QString title;
        QString text;
        app::MessageButtons buttons = 0;
        app::MessageKind kind = app::MessageKind::Information;
        int answer = 0;
        bool scripted = false;  // answered from the queue, not by the default
        bool isQuestion() const { return buttons != app::ButtonOk; }
    };
    struct Balloon {
        QString field;
        QString text;
    };

    ScriptedPrompter();

    // Queues the answers of the next messages, in order.
    ScriptedPrompter& answer(int result);
    ScriptedPrompter& answers(std::initializer_list<int> results);
    void setDefaultAnswer(int result) { defaultAnswer_ = result; }
    // Scripted answers not taken yet.
    int pendingAnswers() const { return static_cast<int>(queue_.size()); }

    const QList<Message>& messages() const { return messages_; }
    const QList<Balloon>& balloons() const { return balloons_; }
    // Questions (anything but a lone OK) answered by the default.
    int unscriptedQuestions() const;
    // One line per message and balloon in order, for readable failures:
    // "Eroare|<title>|<text>" and "balloon|<field>|<text>".
    QStringList log() const;

    // Progress: every text set, the last range and position, and whether the window is shown.
    const QStringList& progressTexts() const { return progress_.texts; }
    int progressMaximum() const { return progress_.maximum; }
    int progressPosition() const { return progress_.position; }
    bool progressShown() const { return progressShown_; }
    int progressShowCount() const { return progressShowCount_; }

    int message(const QString& title, const QString& text, app::MessageButtons buttons,
                app::MessageKind kind) override;
    void balloon(const QString& field, const QString& text) override;
    app::Progress& progress() override { return progress_; }
    void showProgress() override;
    void hideProgress() override { progressShown_ = false; }

private:
    struct RecordingProgress : app::Progress {
        QStringList texts;
        int maximum = 100;
        int position = 0;
        void setText(const QString& text) override;
        void setRange(int max) override { maximum = max; }
        void setPosition(int pos) override { position = pos; }
        void step() override { ++position; }
    };

    std::deque<int> queue_;
    int defaultAnswer_ = app::ResultCancel;
    QList<Message> messages_;
    QList<Balloon> balloons_;
    QStringList log_;
    RecordingProgress progress_;
    bool progressShown_ = false;
    int progressShowCount_ = 0;
};

}  // namespace zavira::test
