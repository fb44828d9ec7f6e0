#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zavira::app {
class Prompter;
}
namespace zavira::data {
class SettingsFile;
}
namespace zavira::sql {
class Database;
}

namespace zavira::admin {

class Settings;

// A locality with its zone and rank, a row of DefZone.dbf.
struct Locality {
    int64_t id = 0;  // 0 for one not stored yet
    QString name;    // LOCALIT, at most 32 characters
    QString zone;    // ZONA, "A".."D"
    QString rank;    // RANG, "0", "I".."V"

    friend bool operator==(const Locality&, const Locality&) = default;
};

// Controls that the refusals point at: the zone dialog's fields and the zones grid.
inline const QString kLocalityField = QStringLiteral("Localitatea");
inline const QString kZoneField = QStringLiteral("Zona");
inline const QString kRankField = QStringLiteral("Rangul");
inline const QString kZonesGrid = QStringLiteral("GridZone");

// Headings of the zone dialog and the delete question.
inline const QString kAddZoneHeading = QStringLiteral("Adaugare zona");
inline const QString kModifyZoneHeading = QStringLiteral("Modificare zona");
inline const QString kDeleteLocalityTitle = QStringLiteral("Stergere localitate");
inline const QString kDeleteLocalityQuestion =
    QStringLiteral("Sunteti sigur ca vreti sa stergeti localitatea?");

// The list of localities of the zones page (DefZone.dbf) and the rules of its dialog.
class Localities {
public:
    Localities(sql::Database& db, data::SettingsFile& file);

    // Every locality, by name (SELECT * FROM DefZone ORDER BY LOCALIT).
    std::vector<Locality> list() const;
    std::optional<Locality> find(int64_t id) const;

    // The dialog of "Adauga": no name, the default zone and rank of the settings.
    static Locality blank(const Settings& settings);
    // The dialog of "Modifica" for the selected row: app::Refusal(kZonesGrid,
    // "Nu aveti ce modifica!") when nothing is selected (an empty list).
    Locality forModify(std::optional<int64_t> selected) const;

    // The dialog's "&Memoreaza" check; returns the entry with its name normalised.
    // Refusals: kLocalityField "Nu ati specificat localitatea!", "Localitatea specificat exista
    // deja!" (another row has the name; the row itself does not count when modifying, id != 0);
    // kZoneField "Nu ati specificat zona!" and kRankField "Nu ati specificat rangul!" for a zone
    // or rank outside the lists.
    Locality checked(const Locality& entry) const;

    // Checks, then stores a new locality with the next DEFZONE number; returns it as stored.
    Locality add(const Locality& entry);
    // Checks, then changes name, zone and rank of the row entry.id; returns it as stored.
    Locality modify(const Locality& entry);
    // "Sterge": app::Refusal(kZonesGrid, "Nu aveti ce sterge!") when nothing is selected;
    // otherwise asks kDeleteLocalityQuestion (DA/NU) and on DA deletes the row.
    struct Removal {
        bool removed = false;
        // The row to select afterwards: the next one by name, or the previous one when the
        // deleted row was the last; none when the list is now empty.
        std::optional<int64_t> select;
    };
    Removal remove(std::optional<int64_t> selected, app::Prompter& prompter);

private:
    sql::Database& db_;
    data::SettingsFile& file_;
};

}  // namespace zavira::admin
