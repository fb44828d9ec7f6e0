/*
 * Builds the locality dialog of the zones page once and fills it on each call of edit. The save
 * step handed to runModal reads the three fields back into a copy of the entry and passes that
 * copy to the check.
 */
#include "admin/ui/taddzonaf.h"

#include "admin/settings_catalog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace zavira::admin {

TAddZonaF::TAddZonaF(QWidget* parent)
    : EntryDialog(QStringLiteral("Constante de calcul"), QStringLiteral("&Memoreaza"),
                  QStringLiteral("&Renunt"), QString(), parent) {
    setObjectName(QStringLiteral("TAddZonaF"));
    locality_ = new QLineEdit(this);
    locality_->setObjectName(kLocalityField);
    locality_->setMaxLength(kLocalityLength);
    locality_->setMinimumWidth(240);
    zone_ = new QComboBox(this);
    zone_->setObjectName(kZoneField);
    zone_->addItems(kZones);
    rank_ = new QComboBox(this);
    rank_->setObjectName(kRankField);
    rank_->addItems(kRanks);
    form()->addRow(QStringLiteral("Localitatea"), locality_);
    form()->addRow(QStringLiteral("Zona"), zone_);
    form()->addRow(QStringLiteral("Rangul"), rank_);
    pressSaveOnEnter(rank_);
}

std::optional<Locality> TAddZonaF::edit(const QString& heading, const Locality& entry,
                                        const Check& check) {
    locality_->setText(entry.name);
    // findText gives -1 for a zone not in kZones, and index -1 leaves the list with no choice, so
    // its text reads back empty.
    zone_->setCurrentIndex(zone_->findText(entry.zone));
    rank_->setCurrentIndex(rank_->findText(entry.rank));
    locality_->setFocus(Qt::OtherFocusReason);

    return runModal<Locality>(heading, [&] {
        // Starting from a copy of the entry keeps every member the dialog does not show.
        Locality typed = entry;
        typed.name = locality_->text();
        typed.zone = zone_->currentText();
        typed.rank = rank_->currentText();
        return check(typed);
    });
}

}  // namespace zavira::admin
