#pragma once

#include "admin/localities.h"
#include "admin/ui/entry_dialog.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace zavira::admin {

// "Constante de calcul", the dialog of a locality of the zones page: "Localitatea" (at most 32
// characters), "Zona" (A to D) and "Rangul" (0, I to V). Enter on "Rangul" presses "&Memoreaza".
//
// Children for tests: "Titlu", "Localitatea", "Zona", "Rangul", "Memoreaza", "Renunt".
class TAddZonaF : public EntryDialog {
    Q_OBJECT
public:
    using Check = std::function<Locality(const Locality&)>;

    static constexpr int kLocalityLength = 32;

    explicit TAddZonaF(QWidget* parent = nullptr);

    // Shows the dialog under the heading ("Adaugare zona", "Modificare zona") with the entry
    // given. "&Memoreaza" passes the entry typed to `check`: a refusal shows its balloon and the
    // dialog stays; otherwise it closes and the checked entry comes back. Nothing for "&Renunt"
    // and Esc.
    std::optional<Locality> edit(const QString& heading, const Locality& entry, const Check& check);

private:
    QLineEdit* locality_;
    QComboBox* zone_;
    QComboBox* rank_;
};

}  // namespace zavira::admin
