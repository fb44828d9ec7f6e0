#pragma once

#include "admin/budget_codes.h"
#include "admin/ui/entry_dialog.h"

#include <functional>
#include <optional>

class QLineEdit;

namespace zavira::admin {

// "Cod clasificare", the dialog of a debt group and its two budget accounts: "Denumirea creantei"
// (at most 60 characters), "Cont P.Fizica" and "Cont P.Juridica" (capitals, at most 24 each).
// Typing in "Cont P.Fizica" copies its whole text into "Cont P.Juridica"; Enter in
// "Cont P.Juridica" presses "&Memoreaza".
//
// Children for tests: "Titlu", "Denumirea", "ContPF", "ContPJ", "Memoreaza", "Renunt",
// "StatusText".
class TCodClasificare : public EntryDialog {
    Q_OBJECT
public:
    using Check = std::function<BudgetCode(const BudgetCode&)>;

    static constexpr int kGroupLength = 60;
    static constexpr int kAccountLength = 24;

    explicit TCodClasificare(QWidget* parent = nullptr);

    // Shows the dialog under the heading ("Adaugare creanta", "Modificare creanta") with the entry
    // given, its name editable or not. "&Memoreaza" shows the three texts normalised and passes
    // them to `check`: a refusal shows its balloon and the dialog stays; otherwise it closes and
    // the checked entry comes back. Nothing for "&Renunt" and Esc.
    std::optional<BudgetCode> edit(const QString& heading, const BudgetCode& entry,
                                   bool nameEditable, const Check& check);

private:
    QLineEdit* group_;
    QLineEdit* natural_;
    QLineEdit* legal_;
};

}  // namespace zavira::admin
