/*
 * Builds the debt-group dialog once and fills it on each call of edit. The save step handed to
 * runModal normalises the three texts in place, reads them into a copy of the entry and passes
 * that copy to the check.
 */
#include "admin/ui/tcodclasificare.h"

#include "app/text_rules.h"
#include "app/ui/text_fields.h"

#include <QFormLayout>
#include <QLineEdit>

namespace zavira::admin {

TCodClasificare::TCodClasificare(QWidget* parent)
    : EntryDialog(QStringLiteral("Cod clasificare"), QStringLiteral("&Memoreaza"),
                  QStringLiteral("&Renunt"), QStringLiteral("ESC - Iesire"), parent) {
    setObjectName(QStringLiteral("TCodClasificare"));
    group_ = new QLineEdit(this);
    group_->setObjectName(kCodeNameField);
    group_->setMaxLength(kGroupLength);
    group_->setMinimumWidth(360);
    natural_ = new QLineEdit(this);
    natural_->setObjectName(kNaturalAccountField);
    app::setUpperCase(natural_, kAccountLength);
    legal_ = new QLineEdit(this);
    legal_->setObjectName(kLegalAccountField);
    app::setUpperCase(legal_, kAccountLength);
    form()->addRow(QStringLiteral("Denumirea creantei"), group_);
    form()->addRow(QStringLiteral("Cont P.Fizica"), natural_);
    form()->addRow(QStringLiteral("Cont P.Juridica"), legal_);
    pressSaveOnEnter(legal_);
    // textEdited fires only for typing, so the setText calls in edit and in the save step never
    // copy the natural-person account over the legal-person one.
    connect(natural_, &QLineEdit::textEdited, legal_, &QLineEdit::setText);
}

std::optional<BudgetCode> TCodClasificare::edit(const QString& heading, const BudgetCode& entry,
                                                bool nameEditable, const Check& check) {
    group_->setText(entry.group);
    // A read-only name also moves the first focus to the natural-person account instead of the
    // name.
    group_->setReadOnly(!nameEditable);
    natural_->setText(entry.naturalAccount);
    legal_->setText(entry.legalAccount);
    (nameEditable ? group_ : natural_)->setFocus(Qt::OtherFocusReason);

    return runModal<BudgetCode>(heading, [&] {
        // The normalised text is written back into the fields before they are read, so the dialog
        // shows it even when the check refuses.
        for (QLineEdit* field : {group_, natural_, legal_})
            field->setText(app::normaliseText(field->text()));
        BudgetCode typed = entry;
        typed.group = group_->text();
        typed.naturalAccount = natural_->text();
        typed.legalAccount = legal_->text();
        return check(typed);
    });
}

}  // namespace zavira::admin
