#include "app/ui/text_fields.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>

namespace zavira::app {

namespace {

// Accepts every text, turned into capitals; the line edit takes the changed text as typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Draws the hidden characters of a password field as "*". (A style sheet rule would do the same,
// but is lost as soon as an enclosing window has a style sheet of its own.)
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void setUpperCase(QLineEdit* field, int maxLength) {
    field->setMaxLength(maxLength);
    field->setValidator(new UpperCaseValidator(field));
}

void setStarEcho(QLineEdit* field) {
    field->setEchoMode(QLineEdit::Password);
    auto* style = new StarEchoStyle;
    style->setParent(field);
    field->setStyle(style);
}

}  // namespace zavira::app
