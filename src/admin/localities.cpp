/*
 * Keeps the DefZone table of localities with their zone and rank. find and list read rows through
 * fromRow. checked validates a dialog entry by throwing app::Refusal at the failing control, and
 * add, modify and remove write. blank starts a new entry with the zone and rank defaults of
 * Settings. New ids come from the DEFZONE counter of the settings file, and remove reports which
 * row the grid should select next.
 */
#include "admin/localities.h"

#include "admin/settings.h"
#include "admin/settings_catalog.h"
#include "app/prompter.h"
#include "app/text_rules.h"
#include "data/settings_file.h"
#include "platform/sql/database.h"

namespace zavira::admin {

namespace {

Locality fromRow(const sql::Row& row) {
    return Locality{row.integer("ID"), row.qtext("LOCALIT"), row.qtext("ZONA"), row.qtext("RANG")};
}

}  // namespace

Localities::Localities(sql::Database& db, data::SettingsFile& file) : db_(db), file_(file) {}

std::vector<Locality> Localities::list() const {
    std::vector<Locality> out;
    // Sorted by name with ID breaking ties; remove relies on this order to pick a neighbour.
    for (const sql::Row& row : db_.query("SELECT * FROM DefZone ORDER BY LOCALIT, ID"))
        out.push_back(fromRow(row));
    return out;
}

std::optional<Locality> Localities::find(int64_t id) const {
    if (auto row = db_.queryOne("SELECT * FROM DefZone WHERE ID = ?", {id})) return fromRow(*row);
    return std::nullopt;
}

Locality Localities::blank(const Settings& settings) {
    // Id 0 marks the entry as not stored, which checked relies on.
    return Locality{0, QString(), settings.defaultZone(), settings.defaultRank()};
}

Locality Localities::forModify(std::optional<int64_t> selected) const {
    std::optional<Locality> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kZonesGrid, QStringLiteral("Nu aveti ce modifica!"));
    return *row;
}

Locality Localities::checked(const Locality& entry) const {
    Locality out = entry;
    out.name = app::normaliseText(entry.name);
    if (out.name.isEmpty())
        throw app::Refusal(kLocalityField, QStringLiteral("Nu ati specificat localitatea!"));
    // The row being modified does not count; when adding there is no such row.
    const sql::Value same =
        entry.id == 0
            ? db_.scalar("SELECT COUNT(*) FROM DefZone WHERE LOCALIT = ?", {sql::text(out.name)})
            : db_.scalar("SELECT COUNT(*) FROM DefZone WHERE LOCALIT = ? AND ID <> ?",
                         {sql::text(out.name), entry.id});
    // Any matching row means the name is taken.
    if (std::get<int64_t>(same) > 0)
        throw app::Refusal(kLocalityField, QStringLiteral("Localitatea specificat exista deja!"));
    // Checks run name, duplicate, zone, rank, so only the first failing field is reported; the
    // rank passes when rankIndex is zero or more.
    if (!kZones.contains(out.zone))
        throw app::Refusal(kZoneField, QStringLiteral("Nu ati specificat zona!"));
    if (rankIndex(out.rank) < 0)
        throw app::Refusal(kRankField, QStringLiteral("Nu ati specificat rangul!"));
    return out;
}

Locality Localities::add(const Locality& entry) {
    // Id forced to 0 so every stored row counts against the name; the counter is taken only after
    // the checks pass.
    Locality out = checked(Locality{0, entry.name, entry.zone, entry.rank});
    sql::Transaction transaction(db_);
    out.id = file_.takeNext(kSectionServer.toString(), QStringLiteral("DEFZONE")).toLongLong();
    db_.exec("INSERT INTO DefZone (ID, LOCALIT, ZONA, RANG) VALUES (?, ?, ?, ?)",
             {out.id, sql::text(out.name), sql::text(out.zone), sql::text(out.rank)});
    transaction.commit();
    return out;
}

Locality Localities::modify(const Locality& entry) {
    // Updates the row named by entry.id in one statement, outside a transaction.
    const Locality out = checked(entry);
    db_.exec("UPDATE DefZone SET LOCALIT = ?, ZONA = ?, RANG = ? WHERE ID = ?",
             {sql::text(out.name), sql::text(out.zone), sql::text(out.rank), out.id});
    return out;
}

Localities::Removal Localities::remove(std::optional<int64_t> selected, app::Prompter& prompter) {
    const std::optional<Locality> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kZonesGrid, QStringLiteral("Nu aveti ce sterge!"));
    // On No the selection stays as it was.
    if (!prompter.confirm(kDeleteLocalityTitle, kDeleteLocalityQuestion)) return {false, selected};

    // Read before deleting so the neighbours can still be found. Example: ids in name order 4, 9,
    // 2; deleting 9 selects 2, deleting 2 selects 9, deleting the only row selects nothing.
    const std::vector<Locality> before = list();
    db_.exec("DELETE FROM DefZone WHERE ID = ?", {row->id});
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].id != row->id) continue;
        if (i + 1 < before.size()) return {true, before[i + 1].id};
        if (i > 0) return {true, before[i - 1].id};
    }
    // Reached when the deleted row had no neighbour in the list.
    return {true, std::nullopt};
}

}  // namespace zavira::admin
