/*
 * Builds the user dialog once and fills it on each call of edit. Its rank list offers only two
 * roles, and a receipts box holds the series and the starting number. The save step reads the
 * fields through typed into a copy of the fields given and passes that copy to the check.
 */
#include "admin/ui/tfadduser.h"

#include "app/ui/text_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace zavira::admin {

namespace {

// These are the roles the rank list offers; each is stored as its int value in the item's data.
const app::Role kOfferedRoles[] = {app::Role::RollOperator, app::Role::Cashier};

// Creates a named field at least 240 pixels wide, with setUpperCase applied at the given length.
QLineEdit* upperCaseField(QWidget* parent, const QString& name, int length) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    app::setUpperCase(field, length);
    field->setMinimumWidth(240);
    return field;
}

}  // namespace

TFAddUser::TFAddUser(QWidget* parent)
    : EntryDialog(QStringLiteral("Utilizatori"), QStringLiteral("Memoreaza"),
                  QStringLiteral("Renunt"), QString(), parent) {
    setObjectName(QStringLiteral("TFAddUser"));
    name_ = upperCaseField(this, kUserNameField, kUserNameLength);
    rank_ = new QComboBox(this);
    rank_->setObjectName(QStringLiteral("Rang"));
    for (app::Role role : kOfferedRoles)
        rank_->addItem(app::roleName(role), static_cast<int>(role));
    identityCard_ = upperCaseField(this, kIdentityCardField, kIdentityCardLength);
    form()->addRow(QStringLiteral("Nume utilizator"), name_);
    form()->addRow(QStringLiteral("Rang"), rank_);
    form()->addRow(QStringLiteral("Legitimatia"), identityCard_);

    auto* receipts = new QGroupBox(QStringLiteral("Chitante"), this);
    auto* receiptsForm = new QFormLayout(receipts);
    receiptsForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    series_ = upperCaseField(receipts, kSeriesField, kSeriesLength);
    series_->setMinimumWidth(120);
    number_ = new QLineEdit(receipts);
    number_->setObjectName(QStringLiteral("DeLaNr"));
    number_->setMaxLength(10);
    // The pattern allows at most ten digits and nothing else, so the text always converts to a
    // whole number no larger than 9999999999.
    number_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), number_));
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    receiptsForm->addRow(QStringLiteral("Seria"), series_);
    receiptsForm->addRow(QStringLiteral("De la nr."), number_);
    form()->addRow(receipts);
    pressSaveOnEnter(number_);
}

UserFields TFAddUser::typed(const UserFields& original) const {
    UserFields f = original;
    f.name = name_->text();
    // With no rank chosen, the role stays that of the fields given, so a role outside the two
    // offered survives an edit.
    if (rank_->currentIndex() >= 0) f.role = static_cast<app::Role>(rank_->currentData().toInt());
    f.identityCard = identityCard_->text();
    f.series = series_->text();
    f.number = number_->text().toLongLong();  // digits only; empty is 0
    return f;
}

std::optional<UserFields> TFAddUser::edit(const QString& heading, const UserFields& fields,
                                          bool nameEditable, const Check& check) {
    name_->setText(fields.name);
    name_->setReadOnly(!nameEditable);
    // findData gives -1 for a role that is not offered, which leaves the list with no choice.
    rank_->setCurrentIndex(rank_->findData(static_cast<int>(fields.role)));
    identityCard_->setText(fields.identityCard);
    series_->setText(fields.series);
    // A number of 0 shows as "0", not as an empty field.
    number_->setText(QString::number(fields.number));
    (nameEditable ? static_cast<QWidget*>(name_) : rank_)->setFocus(Qt::OtherFocusReason);

    return runModal<UserFields>(heading, [&] { return check(typed(fields)); });
}

}  // namespace zavira::admin
