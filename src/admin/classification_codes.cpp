/*
 * Seeds and reads the CODCL table of debt groups. initialClassificationCodes holds the fixed
 * starting groups. createClassificationCodesIfMissing writes them when the table is created, each
 * with the next IDCOD from the settings file's counter. classificationCode looks up a group's
 * account for a natural or a legal person.
 */
#include "admin/classification_codes.h"

#include "admin/settings_catalog.h"
#include "data/table_creation.h"

namespace zavira::admin {

const std::vector<InitialClassificationCode>& initialClassificationCodes() {
    // Static, built on the first call; every call returns the same vector.
    static const std::vector<InitialClassificationCode> codes = {
        {QStringLiteral("Impozit pe cladiri"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe teren intravilan"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe mijloace de transport"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe teren extravilan"), QStringLiteral("I")},
        {QStringLiteral("Apa potabila"), QStringLiteral("T")},
        {QStringLiteral("Concesionari"), QStringLiteral("T")},
        {QStringLiteral("Iluminat"), QStringLiteral("T")},
        {QStringLiteral("PSI"), QStringLiteral("T")},
        {QStringLiteral("Paza"), QStringLiteral("T")},
        {QStringLiteral("Taxa pe pasune"), QStringLiteral("T")},
        {QStringLiteral("Vehicule lente"), QStringLiteral("T")},
    };
    return codes;
}

bool createClassificationCodesIfMissing(sql::Database& db, data::SettingsFile& settings) {
    return data::createTableWithRows(db, "CODCL", [&settings](sql::Database& db) {
        // One counter value per group, in list order; CODCLF and CODCLJ start as empty text.
        for (const InitialClassificationCode& code : initialClassificationCodes()) {
            const QString id =
                settings.takeNext(kSectionServer.toString(), QStringLiteral("IDCOD"));
            db.exec(
                "INSERT INTO CODCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, '', '', ?)",
                {static_cast<int64_t>(id.toLongLong()), sql::text(code.group),
                 sql::text(code.type)});
        }
    });
}

QString classificationCode(sql::Database& db, const QString& group, bool naturalPerson) {
    const auto row =
        db.queryOne("SELECT CODCLF, CODCLJ FROM CODCL WHERE GRUPA = ? LIMIT 1", {sql::text(group)});
    if (!row) return {};
    return row->qtext(naturalPerson ? "CODCLF" : "CODCLJ");
}

}  // namespace zavira::admin
