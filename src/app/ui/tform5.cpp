/*
 * Runs the account dialog. The constructor lays out three upper-casing fields and two buttons;
 * showAccount fills them from the session's current user and runs the dialog modally; memoreaza
 * hands the three texts to Session::changeAccount. A refusal keeps the dialog open with a balloon
 * on its field, while a users-file failure or a finished change closes it first and then reports,
 * so the box appears after the dialog is gone.
 */
#include "app/ui/tform5.h"

#include "app/session.h"
#include "app/ui/key_conventions.h"
#include "app/ui/text_fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zavira::app {

namespace {

// Needs the form to be inside the dialog's layout already, as the constructor does before the
// first call; otherwise parentWidget() gives no parent.
QLineEdit* addField(QFormLayout* form, const QString& label, const QString& name, bool password) {
    auto* field = new QLineEdit(form->parentWidget());
    field->setObjectName(name);
    setUpperCase(field, TForm5::kFieldLength);
    if (password) setStarEcho(field);
    field->setMinimumWidth(220);
    form->addRow(label, field);
    return field;
}

}  // namespace

TForm5::TForm5(Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), session_(session), prompter_(prompter) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Utilizator"));
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 14);
    column->setSpacing(14);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    column->addLayout(form);
    newPassword_ = addField(form, QStringLiteral("Parola noua"), kNewPasswordField, true);
    repeatedPassword_ =
        addField(form, QStringLiteral("Verifica parola"), QStringLiteral("VerificaParola"), true);
    identityCard_ =
        addField(form, QStringLiteral("Legitimatia"), QStringLiteral("Legitimatia"), false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("Memoreaza"), this);
    save->setObjectName(QStringLiteral("Memoreaza"));
    // With autoDefault off, Enter in a field does not press either button through QDialog's
    // default-button handling.
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Renunt"), this);
    cancel->setObjectName(QStringLiteral("Renunt"));
    cancel->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &TForm5::memoreaza);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    KeyConventions::install(this);
}

int TForm5::showAccount() {
    const CurrentUser& user = session_.user();
    // Both fields hold the current password, so "Memoreaza" with no edits sends the same password
    // twice.
    newPassword_->setText(user.password);
    repeatedPassword_->setText(user.password);
    identityCard_->setText(user.identityCard);
    newPassword_->setFocus(Qt::OtherFocusReason);
    // Returns the dialog's result from exec.
    return exec();
}

void TForm5::memoreaza() {
    AccountChange change;
    try {
        change = session_.changeAccount(newPassword_->text(), repeatedPassword_->text(),
                                        identityCard_->text());
    } catch (const Refusal& refusal) {
        // The dialog stays open so the user can correct the field named by the refusal.
        prompter_.balloon(refusal.field(), refusal.text());
        return;
    } catch (const UsersFileError& failure) {
        // Closed before the error box, so the box is not shown over the dialog.
        accept();
        prompter_.error(kAccountChangeTitle, QString::fromStdString(failure.what()));
        return;
    }
    accept();
    // Any result other than Saved is reported as not stored.
    if (change == AccountChange::Saved)
        prompter_.inform(kAccountChangeTitle, kAccountSavedText);
    else
        prompter_.error(kAccountChangeTitle, kAccountNotSavedText);
}

}  // namespace zavira::app
