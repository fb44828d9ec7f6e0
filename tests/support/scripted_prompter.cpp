/*
 * Implements the test prompter. Each message takes the front of the answer queue when there is
 * one, otherwise the default, and is recorded with whether it was scripted. Messages and balloons
 * also go, in call order, into one text log. Progress calls land in a recording object whose
 * position restarts at zero on each show and on each new text.
 */
#include "support/scripted_prompter.h"

#include <algorithm>

namespace zavira::test {

namespace {

// Prefix of a log line; Error, and any value outside the listed kinds, gives "Eroare".
QString kindName(app::MessageKind kind) {
    switch (kind) {
        case app::MessageKind::Warning:
            return QStringLiteral("Atentie");
        case app::MessageKind::Information:
            return QStringLiteral("Informatie");
        case app::MessageKind::Confirmation:
            return QStringLiteral("Confirmare");
        case app::MessageKind::Error:
            break;
    }
    return QStringLiteral("Eroare");
}

}  // namespace

ScriptedPrompter::ScriptedPrompter() = default;

ScriptedPrompter& ScriptedPrompter::answer(int result) {
    queue_.push_back(result);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answers(std::initializer_list<int> results) {
    queue_.insert(queue_.end(), results.begin(), results.end());
    return *this;
}

// Counts messages answered by the default whose buttons are anything but ButtonOk alone.
int ScriptedPrompter::unscriptedQuestions() const {
    return static_cast<int>(std::count_if(messages_.begin(), messages_.end(), [](const Message& m) {
        return !m.scripted && m.isQuestion();
    }));
}

QStringList ScriptedPrompter::log() const {
    return log_;
}

int ScriptedPrompter::message(const QString& title, const QString& text,
                              app::MessageButtons buttons, app::MessageKind kind) {
    Message shown{title, text, buttons, kind, defaultAnswer_, false};
    if (!queue_.empty()) {
        shown.answer = queue_.front();
        shown.scripted = true;
        queue_.pop_front();
    }
    messages_.append(shown);
    log_.append(kindName(kind) + u'|' + title + u'|' + text);
    return shown.answer;
}

void ScriptedPrompter::balloon(const QString& field, const QString& text) {
    balloons_.append({field, text});
    log_.append(QStringLiteral("balloon|") + field + u'|' + text);
}

void ScriptedPrompter::showProgress() {
    progressShown_ = true;
    ++progressShowCount_;
    // Each show counts once and restarts the position; hiding leaves the count as it is.
    progress_.position = 0;
}

void ScriptedPrompter::RecordingProgress::setText(const QString& text) {
    texts.append(text);
    position = 0;
}

}  // namespace zavira::test
