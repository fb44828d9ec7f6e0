/*
 * Builds once, and keeps, the catalogue of every administrator setting: where it is stored, its
 * group and key, the page and caption of its control, its value kind, its limits and its default.
 * buildCatalog fills the list through Builder, in the order the pages show the settings; Settings
 * takes its slot order from this list. The lookup functions scan the catalogue linearly. The
 * rate-key helpers assemble the building and annex keys from a material class, a zone and a rank,
 * and the two rate readers turn stored text into a Money or a double using the same parser.
 */
#include "admin/settings_catalog.h"

#include "platform/desktop/config_store.h"

#include <charconv>
#include <string>

namespace zavira::admin {

namespace {

// Shared by ERED, ICRED, IARED, IIRED and NumericEdit3, each with the default "7".
const QString kReductionCaption = QStringLiteral("Reducere la plata integrala in avans");

// Categories of land outside the built-up area (page 1), n = 1..11.
const QStringList kLandOutsideCategories = {
    "Teren arabil",
    "Pasuni - fanete",
    "Vie pe rod",
    "Vie pana la intrarea pe rod",
    "Livada pe rod",
    "Livada pana la intrarea pe rod",
    "Fond forestier sau alt teren\ncu vegetatie forestiera",
    "Teren de constructii",
    "Teren neproductiv",
    "Teren cu apa, fara amenajari piscicole",
    "Teren cu amenajari piscicole",
};

// Default extra-muros rates (lei per ha) by category and zone A..D; categories not listed are 0.
struct LandOutsideDefault {
    // The n of EC<n>Z<zone>.
    int category;
    // One default per zone index 0..3, in kZones order.
    const char* rates[4];
};
// Categories 4, 6, 9, 10 and 11 have no row and default to "0".
const LandOutsideDefault kLandOutsideDefaults[] = {
    {1, {"40", "37", "35", "30"}}, {2, {"22", "20", "18", "14"}}, {3, {"44", "42", "40", "34"}},
    {5, {"44", "42", "40", "34"}}, {7, {"13", "11", "9", "6"}},   {8, {"24", "22", "20", "16"}},
};

// Indexed by the material loop counter: 0 for the first kind of walls, 1 for the second.
const QString kBuildingCaptions[2] = {
    "1. Cladiri cu cadre din beton armat sau cu pereti exteriori din caramida arsa sau\n"
    "materiale rezultate in urma unui tratament termic sau chimic, pana la 150 mp.",
    "2. Cladiri cu pereti exteriori din lemn, din piatra naturala, caramida nearsa, valatuci\n"
    "sau alte materiale nesupuse unui tratament termic sau chimic, pana la 150 mp.",
};
const QString kAnnexCaption =
    QStringLiteral("Nivelul valorii impozabile la cladiri anexe  -  lei / mp");

// Categories of other land inside the built-up area (page 4), n = 1..8.
const QStringList kLandInsideCategories = {
    "Teren arabil", "Pasune", "Faneata", "Vie", "Livada", "Neproductiv", "Padure", "Teren cu ape",
};

// Rows of the vehicles page by key number; 0-based index n-1 for AUTO<n>, n = 1..23.
const QStringList kVehicleCaptions = {
    "1201 - 1400 cmc",
    "1401 - 1600 cmc",
    "1601 - 1800 cmc",
    "1801 - 2000 cmc",
    "2001 - 2200 cmc",
    "2201 - 2400 cmc",
    "2401 - 2600 cmc",
    "2601 - 2800 cmc",
    "2801 - 3000 cmc",
    "peste 3000 cmc (lei/200 cmc)",
    "Alte autovehicule",
    "Autobuze, autocare,microbuze",
    "  Tractoare inamtriculate ",
    "pana la 1 tona inclusiv",
    "peste 1 tona - pana la 3 tone",
    "peste 3 tone - pana la 5 tone",
    "peste 5 tone",
    "1001 - 1200 cmc",
    "  801 - 1000 cmc",
    "  601 -   800 cmc",
    "  401 -   600 cmc",
    "  201 -   400 cmc",
    "pana in  200 cmc",
};

const QStringList kPastureCaptions = {
    "Bovine si cabaline adulte",
    "Bovine si cabaline tineret",
    "Ovine si caprine adulte",
    "Ovine si caprine tineret",
};

const QStringList kOtherFeeCaptions = {
    "Taxa pentru concesionari  ( lei / mp )",
    "Iluminat  ( lei / u.m.)",
    "Apa potabila  ( lei / u.m.)",
    "Taxa PSI",
    "Taxa pentru paza",
    "Taxa pe vehicule lente",
};

const QStringList kBoatCaptions = {
    "Luntre,barca,scuter,uz personal",
    "Barca fara motor",
    "Barca cu motor",
    "Nave de sport si agrement",
    "Scutere de apa",
    "Remorcher pana la 500CP",
    "Remorcher pana la 2000CP",
    "Remorcher pana la 4000CP",
    "Remorcher peste 4000CP",
    "Vapoare",
    "Ceam,slep,barja pana la 1500to",
    "Ceam,slep,barja 1500-3000to",
    "Ceam,slep,barja peste 3000to",
};

const QStringList kGoodsBands = {
    "Vehicule 2 axe,12-13t,",    "Vehicule 2 axe,13-14t,", "Vehicule 2 axe,14-15t,",
    "Vehicule 2 axe,peste 15t,", "Vehicule 3 axe,15-17t,", "Vehicule 3 axe,17-19t,",
    "Vehicule 3 axe,19-21t,",    "Vehicule 3 axe,21-23t,", "Vehicule 3 axe,23-25t,",
    "Vehicule 3 axe,peste 25t,", "Vehicule 4 axe,23-25t,", "Vehicule 4 axe,25-27t,",
    "Vehicule 4 axe,27-29t,",    "Vehicule 4 axe,29-31t,", "Vehicule 4 axe,peste 31t,",
};

const QStringList kCombinationBands = {
    "Vehicule 2+1 axe,12-14t,",    "Vehicule 2+1 axe,14-16t,",    "Vehicule 2+1 axe,16-18t,",
    "Vehicule 2+1 axe,18-20t,",    "Vehicule 2+1 axe,20-22t,",    "Vehicule 2+1 axe,22-23t,",
    "Vehicule 2+1 axe,23-25t,",    "Vehicule 2+1 axe,peste 25t,", "Vehicule 2+2 axe,23-25t,",
    "Vehicule 2+2 axe,25-26t,",    "Vehicule 2+2 axe,26-28t,",    "Vehicule 2+2 axe,28-29t,",
    "Vehicule 2+2 axe,29-31t,",    "Vehicule 2+2 axe,31-33t,",    "Vehicule 2+2 axe,33-36t,",
    "Vehicule 2+2 axe,peste 36t,", "Vehicule 2+3 axe,36-38t,",    "Vehicule 2+3 axe,peste 38t,",
    "Vehicule 3+2 axe,36-38t,",    "Vehicule 3+2 axe,38-40t,",    "Vehicule 3+2 axe,peste 40t,",
    "Vehicule 3+3 axe,36-38t,",    "Vehicule 3+3 axe,38-40t,",    "Vehicule 3+3 axe,peste 40t,",
};

// Decimals of the rate fields: lei and percentages with bani; the yards rates are fractions of
// a leu per square metre.
constexpr int kRateDecimals = 2;
// Applied only to the ICC rates, replacing the two decimals set by Builder::rate.
constexpr int kYardRateDecimals = 4;
// The office-data edits: 50 characters in the window, but Ini.VALOARE holds 40, so the edits
// take no more than can be kept.
constexpr int kOfficeTextLength = kIniValueWidth;

// Every other field keeps the SettingDef default, so each Builder method sets the kind-specific
// ones itself.
SettingDef makeDef(SettingStore store, const QString& group, const QString& key, AdminPage page,
                   const QString& caption) {
    SettingDef d;
    d.store = store;
    d.group = group;
    d.key = key;
    d.page = page;
    d.caption = caption;
    return d;
}

class Builder {
public:
    std::vector<SettingDef> list;

    // Returns a reference to the new last element so that callers can set column, rank or
    // decimals. The reference is valid only until the next push_back, which may reallocate the
    // list.
    SettingDef& rate(const QString& group, const QString& key, AdminPage page,
                     const QString& caption, const QString& defaultText = "0",
                     RateReading reading = RateReading::FixedPoint) {
        SettingDef d = makeDef(SettingStore::IniTable, group, key, page, caption);
        d.kind = ValueKind::Amount;
        d.decimals = kRateDecimals;
        d.defaultText = defaultText;
        d.reading = reading;
        list.push_back(d);
        return list.back();
    }
    // Leaves decimals and reading at their defaults; the maxLength given here is what checkedText
    // enforces, with 0 meaning no limit outside Ini.dbf.
    void text(SettingStore store, const QString& group, const QString& key, AdminPage page,
              const QString& caption, ValueKind kind, int maxLength, const QString& defaultText) {
        SettingDef d = makeDef(store, group, key, page, caption);
        d.kind = kind;
        d.maxLength = maxLength;
        d.defaultText = defaultText;
        list.push_back(d);
    }
    void choice(const QString& key, AdminPage page, const QString& caption,
                const QStringList& choices, const QString& defaultText) {
        // A choice is always an Ini.dbf row of the form-4 group.
        SettingDef d = makeDef(SettingStore::IniTable, kGroupForm4.toString(), key, page, caption);
        d.kind = ValueKind::Choice;
        d.choices = choices;
        d.defaultText = defaultText;
        list.push_back(d);
    }
};

// The zone argument is the index 0..3, not the zone text.
QString landOutsideDefault(int category, int zone) {
    for (const auto& d : kLandOutsideDefaults)
        if (d.category == category) return QString::fromLatin1(d.rates[zone]);
    return QStringLiteral("0");
}

// The push order here becomes the order of held() and of the value slots of Settings.
std::vector<SettingDef> buildCatalog() {
    Builder b;
    const QString form4 = kGroupForm4.toString();
    const QString server = kSectionServer.toString();

    // Window: office data of the general page.
    const struct {
        const char* key;
        const char* caption;
        int length;
    } office[] = {
        {"PrimariaLab", "Primaria", kOfficeTextLength},
        {"JudetulLab", "Judetul", kOfficeTextLength},
        {"PrimarLab", "Primar", kOfficeTextLength},
        {"ContabilLab", "Contabil", kOfficeTextLength},
        {"LocalitateaLab", "Localitatea", kOfficeTextLength},
        {"CUILab", "C.U.I.", 12},
    };
    // CUI is capped at 12 characters; the other office texts take the full column width.
    for (const auto& o : office)
        b.text(SettingStore::IniTable, form4, o.key, AdminPage::General, o.caption, ValueKind::Text,
               o.length, QString());

    // Zones page.
    b.choice("ComboBox2", AdminPage::Zones, "Zona implicita", kZones, "A");
    // Defaults: zone "A" and rank "IV".
    b.choice("ComboBox3", AdminPage::Zones, "Rangul implicit", kRanks, "IV");

    // Land outside the built-up area.
    for (int n = 1; n <= 11; ++n)
        for (int z = 0; z < 4; ++z)
            b.rate(form4, QString("EC%1Z%2").arg(n).arg(kZones[z]), AdminPage::LandOutside,
                   kLandOutsideCategories[n - 1], landOutsideDefault(n, z))
                .column = kZones[z];
    b.rate(form4, "ERED", AdminPage::LandOutside, kReductionCaption, "7");

    // Buildings and annexes: material group, zone, rank.
    const auto zoneRankGrid = [&](AdminPage page, int material, auto keyOf,
                                  const QString& caption) {
        // Zone in the outer loop, rank in the inner one; materialGroup is stored from 1, so m=0
        // gives group 1.
        for (int z = 0; z < kZones.size(); ++z)
            for (int r = 0; r < kRanks.size(); ++r) {
                SettingDef& d = b.rate(form4, keyOf(material, kZones[z], r), page, caption);
                d.column = kZones[z];
                d.rank = kRanks[r];
                d.materialGroup = material + 1;
            }
    };
    // Both materials of buildings are registered before the building reductions and coefficients.
    for (int m = 0; m < 2; ++m)
        zoneRankGrid(AdminPage::Buildings, m, buildingRateKey, kBuildingCaptions[m]);
    b.rate(form4, "ICRED", AdminPage::Buildings, kReductionCaption, "7");
    b.rate(form4, "NumericEdit1", AdminPage::Buildings,
           "Cota de impozitare pe valoare la Persoanele Juridice", "1");
    b.rate(form4, "CoefPJ3", AdminPage::Buildings,
           "Cota impozitare pers.juridice, cladiri neevaluate de 3 ani", "5");
    for (int m = 0; m < 2; ++m)
        zoneRankGrid(AdminPage::Annexes, m, annexRateKey, kAnnexCaption);
    b.rate(form4, "IARED", AdminPage::Annexes, kReductionCaption, "7");
    b.rate(form4, "NumericEdit2", AdminPage::Annexes,
           "Cota de impozitare pe valoare la Persoanele Juridice", "1");

    // Land inside the built-up area: read as floating point.
    for (int k = 0; k < 5; ++k) {
        SettingDef& d = b.rate(form4, "ICC" + kZonesInside[k], AdminPage::LandInside,
                               "Curti - constructii", "0", RateReading::FloatingPoint);
        d.column = kZonesInside[k];
        d.decimals = kYardRateDecimals;
    }
    // The second digit k selects the column kZonesInside[k-1]: "IA35" is category 3 in the fifth
    // column. The annex keys also start with "IA1" or "IA2", but they continue with "Z", so the
    // two sets never share a key.
    for (int n = 1; n <= 8; ++n)
        for (int k = 1; k <= 5; ++k)
            b.rate(form4, QString("IA%1%2").arg(n).arg(k), AdminPage::LandInside,
                   kLandInsideCategories[n - 1], "0", RateReading::FloatingPoint)
                .column = kZonesInside[k - 1];
    b.rate(form4, "IIRED", AdminPage::LandInside, kReductionCaption, "7");

    // Vehicles.
    for (int n = 1; n <= 23; ++n)
        b.rate(form4, QString("AUTO%1").arg(n), AdminPage::Vehicles, kVehicleCaptions[n - 1]);
    b.rate(form4, "NumericEdit3", AdminPage::Vehicles, kReductionCaption, "7");

    // Pasture (floating point), other fees, boats.
    for (int n = 1; n <= 4; ++n)
        b.rate(form4, QString("PAS%1").arg(n), AdminPage::Pasture, kPastureCaptions[n - 1], "0",
               RateReading::FloatingPoint);
    for (int n = 1; n <= 6; ++n)
        b.rate(form4, QString("Alte%1").arg(n), AdminPage::OtherFees, kOtherFeeCaptions[n - 1]);
    for (int n = 1; n <= 13; ++n)
        b.rate(form4, QString("APA%1").arg(n), AdminPage::Boats, kBoatCaptions[n - 1]);

    // The 12-tonne page and the combinations page: all bands with suspension A, then with B.
    const auto suspensionGrid = [&](const QString& group, const QString& prefix, AdminPage page,
                                    const QStringList& bands) {
        // Suspension in the outer loop, so the keys run G1A..G15A, then G1B..G15B, each with its
        // suspension as the column. The combinations use "GC", as in "GC24B", so they never share
        // a key with the 12-tonne page.
        for (const QString suspension : {"A", "B"})
            for (int n = 1; n <= bands.size(); ++n)
                b.rate(group, prefix + QString::number(n) + suspension, page, bands[n - 1]).column =
                    suspension;
    };
    suspensionGrid(kGroupFr12.toString(), "G", AdminPage::Goods12t, kGoodsBands);
    suspensionGrid(kGroupFrComb.toString(), "GC", AdminPage::Combinations12t, kCombinationBands);

    // Zavira.set, section SERVER.
    const auto file = [&](const char* key, AdminPage page, const char* caption, ValueKind kind,
                          const char* defaultText) {
        // maxLength 0: no length limit for these Zavira.set entries.
        b.text(SettingStore::SettingsFile, server, key, page, caption, kind, 0, defaultText);
    };
    file("PREVIEWL", AdminPage::General, "Arata chitanta inainte de listare", ValueKind::YesNo,
         "NU");
    file("BONIF50", AdminPage::General, "Acorda bonificatie pentru sume sub 50 ron",
         ValueKind::YesNo, "NU");
    file("REDUCERE_JURIDICE", AdminPage::General, "Acorda bonificatie la persoane juridice",
         ValueKind::YesNo, "NU");
    file("AUTORA", AdminPage::TakeOver,
         "Actualizare zilnica automata din Registru Agricol 2010-2014", ValueKind::YesNo, "NU");
    file("CALEAUTORA", AdminPage::TakeOver, "Cale DATA din RA2010", ValueKind::Folder, "");
    file("ORAAUTORA", AdminPage::TakeOver, "Ora actualizarii :", ValueKind::Time, "00:00:00");
    // NoPage entries: the window never writes them, and load() fills in "NU" when they are blank.
    file("FARAMAJORARI", AdminPage::NoPage, "", ValueKind::YesNo, "NU");
    file("ADMINBLOCAT", AdminPage::NoPage, "", ValueKind::YesNo, "NU");

    // Zavira.set, one section per user: receipt series and next receipt number.
    b.text(SettingStore::UserSection, QString(), "SERIA", AdminPage::General, "Chit.seria",
           ValueKind::Text, 10, "");
    b.text(SettingStore::UserSection, QString(), "CHIT", AdminPage::General, "Chit.nr.",
           ValueKind::Integer, 10, "1");

    // Configuration store of the program folder: the defaults are those the program ships in
    // its default configuration.
    using desktop::ConfigStore;
    // The defaults come from the configuration store's own default values.
    b.text(SettingStore::ConfigStore, QString(), ConfigStore::kServer, AdminPage::General,
           "Cale Server :", ValueKind::Folder, 0, ConfigStore::defaultValue(ConfigStore::kServer));
    b.text(SettingStore::ConfigStore, QString(), ConfigStore::kCaleSalvari, AdminPage::General,
           "Cale Salvari :", ValueKind::Folder, 0, ConfigStore::defaultValue(ConfigStore::kCaleSalvari));
    // Password of the "ADMIN" record written when the users file is missing.
    b.text(SettingStore::ConfigStore, QString(), ConfigStore::kInitialPassword, AdminPage::NoPage, "",
           ValueKind::Text, 32, ConfigStore::defaultValue(ConfigStore::kInitialPassword));
    return b.list;
}

}  // namespace

QString pageCaption(AdminPage page) {
    switch (page) {
        case AdminPage::General:
            return QStringLiteral("   - general");
        case AdminPage::Zones:
            return QStringLiteral("   - definirea zonelor");
        case AdminPage::LandOutside:
            return QStringLiteral("   - teren extravilan");
        case AdminPage::Buildings:
            return QStringLiteral("   - cladiri");
        case AdminPage::Annexes:
            return QStringLiteral("   - cladiri anexe");
        case AdminPage::LandInside:
            return QStringLiteral("   - teren intravilan");
        case AdminPage::Vehicles:
            return QStringLiteral("   - mijloace de transport");
        case AdminPage::Pasture:
            return QStringLiteral("   - pasune");
        case AdminPage::OtherFees:
            return QStringLiteral("   - alte taxe");
        case AdminPage::Goods12t:
            return QStringLiteral("   - mijloace transp. peste 12 tone");
        case AdminPage::Combinations12t:
            return QStringLiteral("   - combinatii auto peste 12 tone");
        case AdminPage::Boats:
            return QStringLiteral("   - mijloace de transport pe apa");
        // These two pages have no caption and give an empty string.
        case AdminPage::NoPage:
        case AdminPage::TakeOver:
            break;
    }
    return QString();
}

const std::vector<SettingDef>& settingsCatalog() {
    // Built once; Settings keys its index on the addresses of these elements, so the vector must
    // never change.
    static const std::vector<SettingDef> catalog = buildCatalog();
    return catalog;
}

// In catalogue order.
std::vector<const SettingDef*> iniTableSettings() {
    std::vector<const SettingDef*> rows;
    for (const SettingDef& d : settingsCatalog())
        if (d.store == SettingStore::IniTable) rows.push_back(&d);
    return rows;
}

const SettingDef* findSetting(SettingStore store, QStringView group, QStringView key) {
    // Ini.dbf keys are compared with case, while Zavira.set and the other stores ignore it. The
    // first match wins.
    const auto cs = store == SettingStore::IniTable ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const SettingDef& d : settingsCatalog())
        if (d.store == store && d.group.compare(group, cs) == 0 && d.key.compare(key, cs) == 0)
            return &d;
    return nullptr;
}

// Only amount rows: choices and texts such as "ComboBox2" give nullptr.
const SettingDef* findRate(QStringView key) {
    for (const SettingDef& d : settingsCatalog())
        if (d.store == SettingStore::IniTable && d.kind == ValueKind::Amount && d.key == key)
            return &d;
    return nullptr;
}

// -1 for a rank that is not in the list.
int rankIndex(QStringView rank) {
    for (int i = 0; i < kRanks.size(); ++i)
        if (kRanks[i] == rank) return i;
    return -1;
}

namespace {

QString zoneRankKey(const QString& prefix, QStringView zone, int rank) {
    // An unknown zone or an out-of-range rank gives an empty key, which Settings::rate then
    // refuses as an unknown key.
    if (!kZones.contains(zone.toString()) || rank < 0 || rank >= kRanks.size()) return QString();
    // For example prefix "IC2", zone "B" and rank 3 give "IC2ZBR3".
    return prefix + "Z" + zone.toString() + "R" + QString::number(rank);
}

}  // namespace

QString buildingRateKey(int materialClass, QStringView zone, int rank) {
    // Any positive class takes the second material's keys; 0 or below takes the first.
    return zoneRankKey(materialClass > 0 ? "IC2" : "IC", zone, rank);
}

QString annexRateKey(int materialClass, QStringView zone, int rank) {
    // Same split as buildingRateKey: 0 or below gives "IA1", anything above gives "IA2".
    return zoneRankKey(materialClass <= 0 ? "IA1" : "IA2", zone, rank);
}

app::Money rateValue(QStringView text) {
    // Text Money cannot read becomes a default Money.
    return app::Money::fromTextRounded(text).value_or(app::Money());
}

double rateValueFloat(QStringView text) {
    // Money's reading decides what is a number, so both readings take the same texts.
    if (!app::Money::fromTextRounded(text)) return 0.0;
    QStringView t = text.trimmed();
    // std::from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (t.startsWith(u'+')) t = t.mid(1);
    const std::string digits = t.toString().toStdString();
    double value = 0.0;
    // On failure from_chars leaves value unchanged, so the result is then 0.0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace zavira::admin
