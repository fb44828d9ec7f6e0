#pragma once

#include "admin/ui/entry_dialog.h"
#include "admin/users.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace zavira::admin {

// "Utilizatori", the dialog of a user of the users page: "Nume utilizator" (capitals, 32),
// "Rang" ("OPERATOR DE ROL" or "CASIER"), "Legitimatia" (capitals, 32) and, under "Chitante",
// "Seria" (capitals, 10) and "De la nr." (a whole number of at most ten digits). Enter in
// "De la nr." presses "Memoreaza".
//
// Children for tests: "Titlu", "NumeUtilizator", "Rang", "Legitimatia", "Seria", "DeLaNr",
// "Memoreaza", "Renunt".
class TFAddUser : public EntryDialog {
    Q_OBJECT
public:
    using Check = std::function<UserFields(const UserFields&)>;

    explicit TFAddUser(QWidget* parent = nullptr);

    // Shows the dialog under the heading with the fields given, the name editable or not.
    // "Memoreaza" passes the fields typed to `check`: a refusal shows its balloon and the dialog
    // stays; otherwise it closes and the checked fields come back. Nothing for "Renunt" and Esc.
    // A role other than the two offered shows no rank and stays as it was unless one is chosen.
    std::optional<UserFields> edit(const QString& heading, const UserFields& fields,
                                   bool nameEditable, const Check& check);

private:
    UserFields typed(const UserFields& original) const;

    QLineEdit* name_;
    QComboBox* rank_;
    QLineEdit* identityCard_;
    QLineEdit* series_;
    QLineEdit* number_;
};

}  // namespace zavira::admin
