#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace zavira::app {

// The four kinds of the program's message box; the kind sets the caption ("Atentie !", "Eroare",
// "Informatie", "Confirmare").
enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

// Buttons of the message box, shown left to right in this order; the box returns the result code
// of the button pressed, and Cancel (2) when it is closed any other way.
enum MessageButton : unsigned {
    ButtonYes = 1u << 0,     // "DA", result 6
    ButtonNo = 1u << 1,      // "NU", result 7
    ButtonCancel = 1u << 2,  // "RENUNT", result 2
    ButtonOk = 1u << 3,      // "OK", result 1
};
using MessageButtons = unsigned;

enum MessageResult : int { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

// Long work reports through this: a text line and a bar.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setText(const QString& text) = 0;  // also puts the bar back to 0
    virtual void setRange(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void step() = 0;
};

// The domain's only way to ask or tell the user something. The windows implement it with the
// program's message box, balloon and progress window; tests with a scripted fake.
class Prompter {
public:
    virtual ~Prompter() = default;

    // The message box: lines are separated by "\r" (or "\r\n"); returns a MessageResult.
    virtual int message(const QString& title, const QString& text, MessageButtons buttons,
                        MessageKind kind) = 0;
    // The "Problema !" balloon pointing at the control with the given object name.
    virtual void balloon(const QString& field, const QString& text) = 0;
    // Progress window for long work; nullptr-safe callers may ignore it.
    virtual Progress& progress() = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;

    // Conventions: an information, warning or error box has OK; a question is DA/NU.
    void inform(const QString& title, const QString& text) {
        message(title, text, ButtonOk, MessageKind::Information);
    }
    void warn(const QString& title, const QString& text) {
        message(title, text, ButtonOk, MessageKind::Warning);
    }
    void error(const QString& title, const QString& text) {
        message(title, text, ButtonOk, MessageKind::Error);
    }
    bool confirm(const QString& title, const QString& text) {
        return message(title, text, ButtonYes | ButtonNo, MessageKind::Confirmation) == ResultYes;
    }
};

// An input the domain refuses: the message and the control it concerns. The window shows the
// balloon on that control and gives it the focus.
class Refusal : public std::runtime_error {
public:
    Refusal(QString field, QString text)
        : std::runtime_error(text.toStdString()),
          field_(std::move(field)),
          text_(std::move(text)) {}
    const QString& field() const { return field_; }
    const QString& text() const { return text_; }

private:
    QString field_;
    QString text_;
};

}  // namespace zavira::app
