#pragma once

// A minimal scripted Prompter for the backup tests: records what was shown and answers questions
// from a list (questions without a scripted answer get "RENUNT").

#include "app/prompter.h"

#include <deque>
#include <vector>

namespace zavira::test {

// Answers modal questions and records progress for tests in one object.
class ScriptedPrompter : public app::Prompter, public app::Progress {
public:
    struct Shown {
        QString title;
        QString text;
        app::MessageButtons buttons;
        app::MessageKind kind;
    };

    // Scripted answers, used from the front, one per question.
    std::deque<int> answers;
    std::vector<Shown> shown;
    QStringList progressTexts;
    std::vector<int> ranges;
    std::vector<int> positions;
    int progressShown = 0;
    int progressHidden = 0;

    int message(const QString& title, const QString& text, app::MessageButtons buttons,
                app::MessageKind kind) override {
        shown.push_back({title, text, buttons, kind});
        // A message with no Yes, No or Cancel button is answered Ok without using a scripted
        // answer.
        if (!(buttons & (app::ButtonYes | app::ButtonNo | app::ButtonCancel))) return app::ResultOk;
        // When the scripted answers run out, Cancel is returned.
        if (answers.empty()) return app::ResultCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void balloon(const QString& field, const QString& text) override {
        // Balloons go into the same log, with the field name in the title slot, no buttons and the
        // Warning kind.
        shown.push_back({field, text, 0, app::MessageKind::Warning});
    }
    // Returns this same object, so progress calls are recorded next to the messages.
    app::Progress& progress() override { return *this; }
    void showProgress() override { ++progressShown; }
    void hideProgress() override { ++progressHidden; }

    void setText(const QString& text) override { progressTexts << text; }
    void setRange(int maximum) override { ranges.push_back(maximum); }
    void setPosition(int position) override { positions.push_back(position); }
    // Each step adds one to the last position, and the first step gives 1; after setPosition(5), a
    // step records 6.
    void step() override { positions.push_back(positions.empty() ? 1 : positions.back() + 1); }
};

}  // namespace zavira::test
