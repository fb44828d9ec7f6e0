#pragma once

#include "admin/settings_catalog.h"

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;

namespace zavira::admin {

// The text an amount field shows for a stored value: the number with the field's decimals
// ("7" -> "7.00" for two), extra decimals rounded half to even; a text that is not a number
// shows as 0.
QString shownAmount(const QString& stored, int decimals);

// The text the field of a setting shows for its stored text (amounts as shownAmount, anything
// else as stored).
QString shownText(const SettingDef& setting, const QString& stored);

// An edit field for a setting of the catalogue, named by its key. Amounts take only digits and a
// point with at most the setting's decimals, whole numbers only digits (both right-aligned);
// texts take at most their length.
QLineEdit* createSettingEdit(const SettingDef& setting, QWidget* parent);

// The ten pages of fixed values, in the order of the window's list.
const std::vector<AdminPage>& ratePages();
// The pages that carry the button "Explicatii": land outside and inside the built-up area,
// buildings and annexes.
bool hasExplanations(AdminPage page);

// The lines of "Explicatii", for an information box titled kExplanationsTitle.
inline const QString kExplanationsTitle = QStringLiteral("Explicatii");
inline const QString kExplanationsText = QStringLiteral(
    "Nivelul impozitelor se calculeaza inmultind valoarea din lege\r"
    "cu coeficientul stabilit de consiliul local si cu\r"
    "coeficientii de zona si rang.");

// One page of fixed values, built from the settings catalogue: every setting of the page gets an
// amount field named by its key. Settings with a zone and a rank make a grid per material group
// (zones down, ranks across); settings with a column make a grid of their captions down and their
// columns across; the others are rows of caption and field, in sections where the page has them.
class RatesPage : public QWidget {
    Q_OBJECT
public:
    explicit RatesPage(AdminPage page, QWidget* parent = nullptr);

    AdminPage page() const { return page_; }
    // The page's fields in the order they are shown.
    const std::vector<std::pair<const SettingDef*, QLineEdit*>>& fields() const { return fields_; }
    // The button "Explicatii", or nullptr on the pages without it.
    QPushButton* explanations() const { return explanations_; }

private:
    AdminPage page_;
    std::vector<std::pair<const SettingDef*, QLineEdit*>> fields_;
    QPushButton* explanations_ = nullptr;
};

}  // namespace zavira::admin
