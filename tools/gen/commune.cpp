/*
 * Builds a synthetic commune for the tax office's data. The constructor draws the county,
 * villages, officials, rates and cashiers from one stream seeded with the seed. nextIdentity hands
 * out each taxpayer's identity and updates the roll counters and the set of used codes, which all
 * calls share. build turns an identity into asset pages, assessed debt lines, extra debits and
 * receipts. Each taxpayer draws from a Random built from the seed and its id: id × 2 for the
 * identity and id × 2 + 1 for the content. Amounts are Fixed four-decimal units during assessment
 * and whole lei once they become debts.
 */
#include "gen/commune.h"

#include "admin/settings_catalog.h"
#include "app/money.h"
#include "app/version.h"
#include "collection/majorari.h"
#include "data/tables.h"
#include "gen/identity_codes.h"
#include "gen/word_lists.h"
#include "platform/dbf/field.h"

#include <algorithm>
#include <stdexcept>

namespace zavira::gen {

// ---------------------------------------------------------------------------------------------
// Arithmetic and dates

int64_t toLei(Fixed value) {
    // Goes through Money, so the rounding to whole lei is the application's own.
    return app::Money::fromUnits(value).toLei();
}

namespace {

// a * b for two four-decimal values, rounded to four decimals.
Fixed mul(Fixed a, Fixed b) {
    // With four decimals, 8000 units stand for 0.8, so mul(v, 8000) is v × 0.8.
    return (app::Money::fromUnits(a) * app::Money::fromUnits(b)).units();
}

// a / n, rounded to four decimals.
Fixed divided(Fixed a, int64_t n) {
    // Goes through Money, so the rounding follows the application's rule.
    return (app::Money::fromUnits(a) / n).units();
}

// n whole units as a Fixed; whole(3) is 3 × kOne.
Fixed whole(int64_t n) {
    return n * kOne;
}

// Whole units started: 201 cmc in blocks of 200 make 2.
int64_t blocksStarted(int64_t amount, int64_t block) {
    // Zero or negative amounts start no block.
    return amount <= 0 ? 0 : (amount + block - 1) / block;
}

// A working day (Monday to Friday) between the two dates.
QDate workingDay(Random& r, QDate from, QDate to) {
    // Draws a day in [from, to]. A Saturday or Sunday steps forward while the next day is still on
    // or before to, and steps back otherwise.
    QDate d = from.addDays(r.below(from.daysTo(to) + 1));
    while (d.dayOfWeek() > 5)
        d = d.addDays(d.addDays(1) <= to ? 1 : -1);
    return d;
}

std::string decimalText(Fixed value) {
    // Plain decimal text of a four-decimal value: "1.5", "85", "0.0125".
    std::string sign = value < 0 ? "-" : "";
    if (value < 0) value = -value;
    std::string text = std::to_string(value / kOne);
    int64_t frac = value % kOne;
    if (frac != 0) {
        // Adding kOne before printing keeps the fraction's leading zeros: 125 becomes "10125", and
        // the digits after the first are "0125". Trailing zeros are then dropped, so 12500 prints
        // as "1.25".
        std::string digits = std::to_string(frac + kOne).substr(1);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return sign + text;
}

// The year start and instalment dates come from the application, so reductions and late increases
// use its calendar.
const QDate kYearStart = app::yearStart();
const QDate kFirstInstalment = app::firstInstalmentDate();
const QDate kSecondInstalment = app::secondInstalmentDate();
// The day the data stand at: every document of the year is dated on or before it.
const QDate kDataDate(app::kFiscalYear, 10, 31);

// The office's options as the generated settings file holds them.
constexpr bool kReducereJuridice = false;
// With both options off, reductionAt gives legal persons no early-payment reduction, and none to a
// group whose sum is under 50 lei. makeLines also writes no reduction on legal persons' lines.
constexpr bool kBonif50 = false;

const std::string kTaxBuildings = "Impozit pe cladiri";
const std::string kTaxLandInside = "Impozit pe teren intravilan";
const std::string kTaxLandOutside = "Impozit pe teren extravilan";
const std::string kTaxVehicles = "Impozit pe mijloace de transport";
// The four tax groups in the order of the arrears page (Pag8 LIN1 .. LIN4).
const std::vector<std::string> kTaxGroupsPage11 = {kTaxLandOutside, kTaxBuildings, kTaxLandInside,
                                                   kTaxVehicles};

// Only these four groups have balances; every other group is settled line by line in makeReceipts.
bool isTaxGroup(const std::string& grupa) {
    return grupa == kTaxBuildings || grupa == kTaxLandInside || grupa == kTaxLandOutside ||
           grupa == kTaxVehicles;
}

// The row captions of the rate pages name the assessment's categories: the land categories,
// the goods-vehicle and combination bands, the boats.
// Looked up once per key: the assessment names a category for every taxpayer.
const std::string& rateCaption(const std::string& key) {
    // Caches captions for the rest of the run. A key with no rate definition throws
    // std::logic_error, and only the first line of a multi-line caption is kept.
    static std::unordered_map<std::string, std::string> captions;
    auto it = captions.find(key);
    if (it != captions.end()) return it->second;
    const admin::SettingDef* def = admin::findRate(QString::fromStdString(key));
    if (!def) throw std::logic_error("no rate " + key);
    return captions[key] = def->caption.section(u'\n', 0, 0).toStdString();
}

const std::vector<std::string> kZones = {"A", "B", "C", "D"};
const std::vector<std::string> kZonesInside = {"A", "B", "C", "D", "E"};

// The vehicle bands of page 5 as the assessment walks them (n = 1..23 without 12 and 13).
struct VehicleBand {
    int n;
    std::string column;
    std::string name;
    int64_t low, high;  // cylinder capacities a car of the band has (cmc)
};

// Built once, on first use, from a fixed list of 21 bands; carWeights and makeDebits index their
// weights in this order. Band 10 stores a capacity instead of a count, band 11 takes the rate
// caption as its name, bands 14 to 17 are trailers, and the rest are cars.
const std::vector<VehicleBand>& vehicleBands() {
    static const std::vector<VehicleBand> bands = [] {
        // Cylinder capacities a car of each band has; the captions are the rate page's but for
        // the line of cars above 3000 cmc, which page 5 names by its capacity.
        struct Band {
            int n;
            const char* column;
            int64_t low, high;
        };
        const Band list[] = {
            {1, "AUTO1", 1201, 1400},   {2, "AUTO2", 1401, 1600},  {3, "AUTO3", 1601, 1800},
            {4, "AUTO4", 1801, 2000},   {5, "AUTO5", 2001, 2200},  {6, "AUTO6", 2201, 2400},
            {7, "AUTO7", 2401, 2600},   {8, "AUTO8", 2601, 2800},  {9, "AUTO9", 2801, 3000},
            {10, "AUTO10", 3001, 4800}, {11, "ALTE", 1400, 3500},  {14, "REM1", 0, 0},
            {15, "REM2", 0, 0},         {16, "REM3", 0, 0},        {17, "REM4", 0, 0},
            {18, "AUTO11", 1001, 1200}, {19, "AUTO12", 801, 1000}, {20, "AUTO13", 601, 800},
            {21, "AUTO14", 401, 600},   {22, "AUTO15", 201, 400},  {23, "AUTO16", 50, 200}};
        std::vector<VehicleBand> out;
        for (const Band& b : list) {
            const std::string caption =
                b.n == 10 ? "peste 3000 cmc: Cap.(cmc)" : rateCaption("AUTO" + std::to_string(b.n));
            std::string name;
            if (b.n == 11)
                name = caption;
            else if (b.n >= 14 && b.n <= 17)
                name = "Remorci, rulote " + caption;
            else
                name = "Autoturisme cap.cil. " + caption;
            out.push_back({b.n, b.column, name, b.low, b.high});
        }
        return out;
    }();
    return bands;
}

// Fees of page 7, in the order of LIN1 .. LIN6.
const std::vector<std::string> kFees = {"Concesionari", "Iluminat", "Apa potabila",
                                        "PSI",          "Paza",     "Vehicule lente"};
const std::string kPasture = "Taxa pe pasune";
// Fee arrears of page 11, in the order of Pag8 LIN5 .. LIN11.
const std::vector<std::string> kFeeArrears = {
    "Vehicule lente", "Taxa pe pasune", "Concesionari", "Iluminat", "Apa potabila", "PSI", "Paza"};
const std::string kFines = "Amenzi";
const std::string kWideTax = "Taxa salubrizare";

// The first two letters of the county name, used as the prefix of receipt series, fine reports and
// plates.
std::string countyLetters(const std::string& county) {
    return county.substr(0, 2);
}

}  // namespace

// Converts lei to Money, passes the amount with its due date and the given day to
// collection::CalcMajorari, and returns the result in whole lei.
int64_t lateIncrease(int64_t amount, QDate due, QDate at) {
    return collection::CalcMajorari(false, due, at, app::Money::fromLei(amount)).toLei();
}

// Gives the first day of the second month after the date: the 17th of March gives the 1st of May,
// and any November day gives January 1 of the next year.
QDate increasesFrom(QDate date) {
    return QDate(date.year(), date.month(), 1).addMonths(2);
}

int64_t Receipt::total() const {
    int64_t sum = 0;
    for (const auto& l : lines)
        sum += l.total();
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Layouts and rates

Layout::Layout(const std::string& table) : table_(table) {
    // Records each column's position in the table's column list. text_ marks character and date
    // columns, which hold text rather than numbers, and decimals_ keeps each column's decimals.
    for (const auto& f : dbf::parseColumnList(data::tableDef(table).columns)) {
        index_[f.name] = names_.size();
        names_.push_back(f.name);
        text_.push_back(f.type == 'C' || f.type == 'D');
        decimals_.push_back(f.decimals);
    }
}

// An unknown column throws, so a misspelt column name stops generation instead of writing into
// some other field.
size_t Layout::index(std::string_view column) const {
    auto it = index_.find(std::string(column));
    if (it == index_.end())
        throw std::logic_error("table " + table_ + " has no column " + std::string(column));
    return it->second;
}

// Stores the text written to the settings file together with its parsed four-decimal value.
void RateSet::set(const std::string& key, const std::string& valueText) {
    text[key] = valueText;
    value[key] = admin::rateValue(QString::fromStdString(valueText)).units();
}

// An unset key rates at 0, so lines that use it are taxed nothing.
Fixed RateSet::rate(const std::string& key) const {
    auto it = value.find(key);
    return it == value.end() ? 0 : it->second;
}

// Every rate starts at its default, and only the keys set below are overwritten; any other key
// keeps its default.
void Commune::makeRates() {
    auto setWhole = [&](const std::string& key, int64_t lei) {
        rates_.set(key, std::to_string(lei));
    };
    auto setFixed = [&](const std::string& key, Fixed v) { rates_.set(key, decimalText(v)); };

    // Every rate at its default first (the land outside the built-up area keeps the defaults).
    for (const admin::SettingDef* d : admin::iniTableSettings())
        if (d->reading != admin::RateReading::NotARate)
            rates_.set(d->key.toStdString(), d->defaultText.toStdString());
    // Buildings and annexes: the taxable value per m2 of the law times the zone and rank
    // coefficients (in hundredths), by material group.
    const int coefficients[6][4] = {{260, 250, 240, 230}, {250, 240, 230, 220},
                                    {240, 230, 220, 210}, {230, 220, 210, 200},
                                    {110, 105, 100, 95},  {105, 100, 95, 90}};
    // Each building rate is base × coefficient × 100 units. Base 555 with coefficient 260 gives
    // 14,430,000 units, which is 1443 at four decimals, or 555 × 2.60.
    const int buildingBase[2] = {555, 159};
    const int annexBase[2] = {139, 55};
    // m is the material group (0 or 1), z the zone A to D, and r the coefficient row, passed as
    // the rank index of the rate key.
    for (int m = 0; m < 2; ++m)
        for (int z = 0; z < 4; ++z)
            for (int r = 0; r < 6; ++r) {
                const QString zone = QString::fromStdString(kZones[z]);
                setFixed(admin::buildingRateKey(m, zone, r).toStdString(),
                         buildingBase[m] * coefficients[r][z] * 100);
                setFixed(admin::annexRateKey(m, zone, r).toStdString(),
                         annexBase[m] * coefficients[r][z] * 100);
            }
    // Yards (lei per m2) and other land inside the built-up area (lei per ha).
    const Fixed yards[5] = {711, 569, 427, 284, 142};
    // Yard rates are set from the four-decimal unit values written here, one per zone A to E.
    for (int k = 0; k < 5; ++k)
        setFixed("ICC" + kZonesInside[k], yards[k]);
    const int inside[8][5] = {{28, 21, 19, 15, 15}, {21, 19, 15, 13, 13}, {21, 19, 15, 13, 13},
                              {46, 35, 28, 19, 19}, {53, 46, 35, 28, 28}, {0, 0, 0, 0, 0},
                              {28, 21, 19, 15, 15}, {15, 13, 8, 0, 0}};
    // The key IA{n}{k} is category n of land inside the built-up area in zone k, in whole lei per
    // hectare.
    for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 5; ++k)
            setWhole("IA" + std::to_string(n + 1) + std::to_string(k + 1), inside[n][k]);
    // Vehicles: tax per car of each band, per 200 cmc for the capacity lines.
    const int autos[23] = {56, 64, 162, 180, 792, 864, 936, 2016, 2160, 290, 24, 24,
                           18, 8,  29,  45,  55,  48,  40,  32,   24,   16,  8};
    // AUTO1 to AUTO23 follow the band numbers, including 12 and 13, which vehicleBands skips.
    // makeLines uses AUTO12 for bus capacity lines and AUTO13 for tractor capacity lines.
    for (int n = 1; n <= 23; ++n)
        setWhole("AUTO" + std::to_string(n), autos[n - 1]);
    const int goods[2][15] = {
        {0, 133, 367, 517, 133, 231, 474, 615, 947, 947, 615, 623, 973, 1545, 1545},
        {133, 367, 517, 1169, 231, 474, 615, 947, 1472, 1472, 623, 973, 1545, 2291, 2291}};
    const int combinations[2][24] = {
        {0,   0,    0,    60,   137,  320,  414,  747,  133,  299, 491, 721,
         871, 1429, 1984, 1984, 1579, 2197, 1395, 1937, 2679, 794, 960, 1434},
        {0,    0,    60,   137,  320,  414,  747,  1310, 299,  491, 721,  871,
         1429, 1984, 3012, 3012, 2197, 2986, 1937, 2679, 3963, 960, 1434, 2283}};
    // Suffix A takes the first row of each table and B the second. Goods bands are G1 to G15, and
    // combinations GC1 to GC24.
    for (int s = 0; s < 2; ++s) {
        const std::string suspension = s == 0 ? "A" : "B";
        for (int n = 0; n < 15; ++n)
            setWhole("G" + std::to_string(n + 1) + suspension, goods[s][n]);
        for (int n = 0; n < 24; ++n)
            setWhole("GC" + std::to_string(n + 1) + suspension, combinations[s][n]);
    }
    const int boats[13] = {18, 48, 181, 482, 181, 482, 783, 1205, 1928, 157, 157, 241, 422};
    for (int n = 1; n <= 13; ++n)
        setWhole("APA" + std::to_string(n), boats[n - 1]);
    // Pasture per head, the other fees per unit.
    const Fixed pasture[4] = {whole(20), whole(10), whole(3), 15000};
    // 15000 units is 1.5 at four decimals.
    for (int k = 1; k <= 4; ++k)
        setFixed("PAS" + std::to_string(k), pasture[k - 1]);
    const int fees[6] = {2, 36, 60, 12, 24, 34};
    for (int k = 1; k <= 6; ++k)
        setWhole("Alte" + std::to_string(k), fees[k - 1]);
    // Reductions for payment in advance and the legal persons' percentages.
    for (const char* key : {"ERED", "ICRED", "IARED", "IIRED", "NumericEdit3"})
        setWhole(key, 7);
    // makeLines reads NumericEdit1 and NumericEdit2 as the legal persons' building and annex
    // percentages, and CoefPJ3 as the percentage for values not revalued. NumericEdit3 is the
    // vehicle reduction.
    setWhole("NumericEdit1", 1);
    setWhole("NumericEdit2", 1);
    setWhole("CoefPJ3", 5);
    // emptyRow writes this zone and rank as the defaults into page 2's unused building slots.
    rates_.set("ComboBox2", "A");
    rates_.set("ComboBox3", "IV");
}

// ---------------------------------------------------------------------------------------------
// The commune

Commune::Commune(uint64_t seed, int linesPerTaxpayer)
    : seed_(seed), linesPerTaxpayer_(linesPerTaxpayer), random_(seed, 0) {
    // One Layout per data table, keyed by table name.
    for (const auto& t : data::dataTables())
        layouts_.emplace(t.name, Layout(t.name));

    // Every choice below draws from random_ in a fixed order, so the same seed gives the same
    // county, villages, officials, rates and cashiers.
    const County& c = random_.pick(counties());
    county_ = c.name;
    countyCode_ = c.code;

    // A handful of villages; the first is the commune's centre and gives it its name.
    std::vector<std::string> names = villageNames();
    // Erasing each picked name from the candidates keeps the villages distinct.
    const int count = static_cast<int>(random_.between(4, 7));
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(random_.below(static_cast<int64_t>(names.size())));
        Locality l;
        l.name = names[k];
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(k));
        // The first village is the centre, with zone A, rank IV and the heaviest weight. The
        // others get zone B to D, rank V and a weight of 2 to 5.
        if (i == 0) {
            l.zone = "A";
            l.rank = "IV";
            l.weight = 8;
        } else {
            l.zone = kZones[static_cast<size_t>(1 + random_.below(3))];
            l.rank = "V";
            l.weight = static_cast<int>(random_.between(2, 5));
        }
        localities_.push_back(l);
    }
    name_ = localities_.front().name;
    // Each village gets its own counter and last roll, indexed like localities_.
    rollCounter_.assign(localities_.size(), 0);
    lastRoll_.assign(localities_.size(), std::string());
    // The wide tax goes to the last village when there are at least three villages; -1 means no
    // village has it.
    wideTaxLocality_ = localities_.size() >= 3 ? static_cast<int>(localities_.size()) - 1 : -1;

    mayor_ = personName(random_, true);
    accountant_ = personName(random_, false);
    fiscalCode_ = gen::fiscalCode(std::to_string(random_.between(400000, 499999)));
    treasury_ = std::to_string(random_.between(100, 999));
    makeRates();

    // Takes the first letter of each word of the commune name. A name of one word falls back to
    // its first two letters.
    std::string initials;
    for (size_t i = 0; i < name_.size(); ++i)
        if (i == 0 || name_[i - 1] == ' ') initials += name_[i];
    if (initials.size() < 2) initials = name_.substr(0, 2);
    // Creates two cashiers, whose series end in 1 and 2 after the county letters and initials.
    // Each starts its receipt numbers somewhere from 1 to 3000.
    for (int k = 0; k < 2; ++k) {
        Cashier cashier;
        cashier.user = personName(random_, false);
        cashier.series = countyLetters(county_) + " " + initials + std::to_string(k + 1);
        cashier.identity =
            countyLetters(county_) + " " + std::to_string(random_.between(100000, 999999));
        cashier.firstNumber = random_.between(1, 3000);
        cashiers_.push_back(cashier);
    }
}

const Layout& Commune::layout(const std::string& table) const {
    return layouts_.at(table);
}

// The groups outside the assessment that manual lines carry: fines and the tax added to a whole
// locality.
const std::vector<std::string>& Commune::extraGroups() {
    static const std::vector<std::string> groups{kFines, kWideTax};
    return groups;
}

// Builds the natural-person and legal-person revenue accounts of a group from the treasury number
// and the group's indicators. An unknown group gets a pair of empty strings.
std::pair<std::string, std::string> Commune::accounts(const std::string& grupa) const {
    // Budget revenue accounts of the commune at its treasury: the indicator of the revenue for
    // natural and for legal persons.
    static const std::map<std::string, std::pair<std::string, std::string>> indicators{
        {kTaxBuildings, {"07020101", "07020102"}},    {kTaxLandInside, {"07020201", "07020202"}},
        {kTaxLandOutside, {"07020203", "07020203"}},  {kTaxVehicles, {"16020201", "16020202"}},
        {"Apa potabila", {"33021200", "33021200"}},   {"Concesionari", {"30020500", "30020500"}},
        {"Iluminat", {"36025000", "36025000"}},       {"PSI", {"36025000", "36025000"}},
        {"Paza", {"36025000", "36025000"}},           {kPasture, {"30020530", "30020530"}},
        {"Vehicule lente", {"16025000", "16025000"}}, {kFines, {"35020102", "35020101"}},
        {kWideTax, {"36025000", "36025000"}}};
    auto it = indicators.find(grupa);
    if (it == indicators.end()) return {};
    return {bankAccount("TREZ" + treasury_ + "21" + it->second.first + "XXX"),
            bankAccount("TREZ" + treasury_ + "21" + it->second.second + "XXX")};
}

// Surname plus first name. With a chance of 120 per mille, a second first name is added when it
// does not already appear in the name.
std::string Commune::personName(Random& r, bool male) const {
    std::string name = r.pick(surnames()) + " " + r.pick(male ? maleNames() : femaleNames());
    if (r.chance(120)) {
        const std::string& second = r.pick(male ? maleNames() : femaleNames());
        if (name.find(second) == std::string::npos) name += " " + second;
    }
    return name;
}

// Starts with every column empty. Page 2 also gets, in each of its four building slots and two
// annex slots, coefficient 1, the default zone and rank, and flags set to NU. Each building slot's
// NR is set to its slot number.
PageRow Commune::emptyRow(const Layout& layout) const {
    PageRow row(layout);
    if (layout.table() != "Pag2") return row;
    const std::string zone = rates_.text.at("ComboBox2");
    const std::string rank = rates_.text.at("ComboBox3");
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        row.at("C" + k + "C") = whole(1);
        row.setText("C" + k + "Z", zone);
        row.setText("C" + k + "R", rank);
        row.setText("AM" + k, "NU");
        row.setText("INV" + k, "NU");
        row.at("NR" + k) = whole(n);
    }
    for (const std::string suffix : {"", "2"}) {
        row.at("CAC" + suffix) = whole(1);
        row.setText("CAZ" + suffix, zone);
        row.setText("CAR" + suffix, rank);
    }
    for (const char* flag : {"AMA1", "INVA1", "AMA2", "INVA2"})
        row.setText(flag, "NU");
    return row;
}

// Must be called in id order, because roll counters and used codes carry over between calls.
Identity Commune::nextIdentity(int64_t id) {
    Random r(seed_, static_cast<uint64_t>(id) * 2);
    Identity who;
    who.id = id;
    std::vector<int> weights;
    for (const auto& l : localities_)
        weights.push_back(l.weight);
    // Villages are picked in proportion to their weights.
    who.locality = r.weighted(weights);
    const Locality& place = localities_[who.locality];
    who.satul = place.name;

    // Roll numbers run on within the locality, with gaps where taxpayers were deleted and now
    // and then a split household numbered after the one it left ("57A").
    int& counter = rollCounter_[who.locality];
    std::string& last = lastRoll_[who.locality];
    // Counter > 0 means an earlier roll was set, so last is not empty. With a chance of 15 per
    // mille, a plain roll is followed by the same number with A (57, then 57A), and A never
    // follows A. Otherwise the counter grows by 1, or by 2 to 4 in one draw out of ten, leaving
    // gaps.
    if (counter > 0 && last.back() != 'A' && r.chance(15)) {
        who.rol = std::to_string(counter) + "A";
    } else {
        counter += r.chance(100) ? static_cast<int>(r.between(2, 4)) : 1;
        who.rol = std::to_string(counter);
    }
    last = who.rol;

    // 50 per mille of taxpayers are legal persons.
    who.legal = r.chance(50);
    if (who.legal) {
        const std::string& w = r.pick(firmWords());
        switch (r.below(6)) {
            case 0:
                who.numep = "SC " + w + r.pick(firmWords()) + " SRL";
                break;
            case 1:
                who.numep = "SC " + w + " " + r.pick(surnames()) + " SRL";
                break;
            case 2:
                who.numep = "SC " + w + " " + place.name + " SA";
                break;
            case 3:
                who.numep = "II " + personName(r, true);
                break;
            case 4:
                who.numep = "PAROHIA ORTODOXA " + place.name;
                break;
            default:
                who.numep = "ASOCIATIA CRESCATORILOR " + place.name;
                break;
        }
        // A name longer than 40 characters falls back to the short SC form.
        if (who.numep.size() > 40) who.numep = "SC " + w + " SRL";
        // Redraws until the code is new to the commune, so codes never repeat between taxpayers.
        do {
            who.cnp = gen::fiscalCode(std::to_string(r.between(1000000, 39999999)));
        } while (!codesTaken_.insert(who.cnp).second);
        who.adresa = "Str. " + r.pick(streetNames()) + " nr. " + std::to_string(r.between(1, 200));
    } else {
        // 650 per mille of natural persons are male, and 850 per mille were born in the commune's
        // county.
        const bool male = r.chance(650);
        who.numep = personName(r, male);
        const int county = r.chance(850) ? countyCode_ : static_cast<int>(r.pick(counties()).code);
        static const std::vector<int> decades = {1920, 1930, 1940, 1950, 1960, 1970, 1980, 1990};
        const int decade = decades[r.weighted({3, 10, 16, 20, 20, 15, 11, 5})];
        do {
            // Birth years never pass 1993.
            const int year = std::min(1993, decade + static_cast<int>(r.below(10)));
            const int month = static_cast<int>(r.between(1, 12));
            const int day = static_cast<int>(r.between(1, QDate(year, month, 1).daysInMonth()));
            who.cnp =
                personalCode(male, year, month, day, county, static_cast<int>(r.between(1, 999)));
        } while (!codesTaken_.insert(who.cnp).second);
        const int number = static_cast<int>(r.between(1, 450));
        if (r.chance(30))
            who.adresa =
                "Bucuresti, Str. " + r.pick(streetNames()) + " nr. " + std::to_string(number);
        else if (who.locality == 0)
            who.adresa = "Str. " + r.pick(streetNames()) + " nr. " + std::to_string(number);
        else
            who.adresa = "Nr. " + std::to_string(number);

        // With a chance of 15 per mille, a taxpayer gets one of the first three remarks, with
        // building, yard and inside-land exemptions; the third also exempts vehicles. Of the
        // others, 10 per mille get one of remarks 3 to 5, with no exemption.
        if (r.chance(15)) {
            // Veterans, revolutionaries and the severely disabled pay no building and land tax.
            const size_t k = static_cast<size_t>(r.below(3));
            who.obs = remarks()[k];
            who.scclad = who.sccc = who.scti = "DA";
            if (k == 2) who.scauto = "DA";
        } else if (r.chance(10)) {
            who.obs = remarks()[3 + static_cast<size_t>(r.below(3))];
        }
        // An exemption amount of 10 to 150 lei, which makeLines spends on land outside the
        // built-up area.
        if (r.chance(5)) who.scte = r.between(10, 150);
    }
    // Drawn for natural and legal persons alike.
    if (r.chance(10)) who.notax = "DA";
    return who;
}

// ---------------------------------------------------------------------------------------------
// Asset pages

void Commune::makeAssets(Random& r, Taxpayer& t) const {
    // The remaining pages draw from r only, and the asset pages they fill are what makeLines
    // taxes.
    const Identity& who = t.who;
    const Locality& place = localities_[who.locality];
    // Zone index from the village's letter, with A as 0.
    const size_t zone = static_cast<size_t>(place.zone[0] - 'A');
    // With a chance of 800 per mille, a holding lies in the village's own zone; otherwise it lies
    // in any of the first zones counted by the second argument.
    auto nearZone = [&](size_t z, int zones) {
        return r.chance(800) ? z : static_cast<size_t>(r.below(zones));
    };
    // Areas are drawn in ares and stored as Fixed hectares at 100 units per are, so 250 ares is
    // 25,000 units, or 2.5 ha. One draw in five adds up to 99 units more.
    auto surface = [&](int64_t lowAres, int64_t highAres) {
        Fixed s = r.between(lowAres, highAres) * 100;  // ares: hundredths of a hectare
        if (r.chance(200)) s += r.below(100);
        return s;
    };

    // Page 1: land outside the built-up area, by category (per mille of taxpayers, ares).
    struct Holding {
        int category;
        int perMille;
        int64_t low, high;
    };
    // Each category is drawn on its own with its per-mille chance. Legal persons have fewer
    // categories with larger areas.
    const std::vector<Holding> outside =
        who.legal
            ? std::vector<Holding>{{1, 200, 100, 5000}, {2, 60, 100, 2000}, {7, 40, 100, 3000}}
            : std::vector<Holding>{{1, 550, 10, 400}, {2, 250, 20, 300}, {3, 80, 5, 50},
                                   {5, 50, 10, 100},  {7, 100, 20, 300}, {8, 20, 2, 30},
                                   {9, 20, 5, 50},    {11, 3, 10, 100}};
    for (const auto& h : outside) {
        if (!r.chance(h.perMille)) continue;
        const std::string prefix = "L" + std::to_string(h.category);
        t.pag1.at(prefix + kZones[nearZone(zone, 4)]) += surface(h.low, h.high);
        // One holding in five adds a second area in a random zone.
        if (r.chance(200))
            t.pag1.at(prefix + kZones[static_cast<size_t>(r.below(4))]) += surface(h.low, h.high);
    }

    // Pages 2 and 3: buildings and annexes.
    auto year = [&] {
        // Picks a weighted period, then a year within it. The last period runs from 2000 up to the
        // year before the fiscal year.
        static const std::vector<int> from = {1900, 1940, 1960, 1980, 2000};
        const size_t k = r.weighted({8, 15, 35, 27, 15});
        const int span = k + 1 < from.size() ? from[k + 1] - from[k] : app::kFiscalYear - 2000;
        return static_cast<int64_t>(from[k] + r.below(span));
    };
    if (!who.legal) {
        // 850 per mille own at least one building; 110 per mille of those own two or more, and 90
        // per mille of those own three.
        const int buildings = r.chance(850) ? (r.chance(110) ? (r.chance(90) ? 3 : 2) : 1) : 0;
        for (int n = 1; n <= buildings; ++n) {
            const std::string k = std::to_string(n);
            t.pag2.at("C" + k + "S") = whole(n == 1 ? r.between(35, 160) : r.between(30, 120)) +
                                       (r.chance(100) ? kOne / 2 : 0);
            t.pag2.at("C" + k + "A") = whole(year());
            t.pag2.at("C" + k + "C") = whole(r.chance(650) ? 0 : 1);
            t.pag2.setText("C" + k + "Z", place.zone);
            t.pag2.setText("C" + k + "R", place.rank);
            // NR picks the multiplier that makeLines applies to the building. The first building
            // gets 0 in 80 per mille of cases.
            t.pag2.at("NR" + k) = whole(n == 1 && r.chance(80) ? 0 : n);
        }
        // Only building owners have annexes: 700 per mille of them have one, and 200 per mille of
        // those have two.
        const int annexes = buildings > 0 && r.chance(700) ? (r.chance(200) ? 2 : 1) : 0;
        for (int n = 1; n <= annexes; ++n) {
            const std::string suffix = n == 1 ? "" : "2";
            t.pag2.at("CAS" + suffix) = whole(r.between(8, 60));
            t.pag2.at("CAA" + suffix) = whole(year());
            t.pag2.at("CAC" + suffix) = whole(r.chance(700) ? 1 : 0);
            t.pag2.setText("CAZ" + suffix, place.zone);
            t.pag2.setText("CAR" + suffix, place.rank);
        }
    } else {
        // Legal persons declare values (V1, V2) instead of areas, with depreciated (AM) and
        // not-revalued (INV) flags.
        const int buildings = r.chance(800) ? (r.chance(300) ? 2 : 1) : 0;
        for (int n = 1; n <= buildings; ++n) {
            const std::string k = std::to_string(n);
            t.pag2.at("V" + k) =
                whole(n == 1 ? r.between(20000, 900000) : r.between(10000, 300000));
            if (r.chance(100)) t.pag2.setText("AM" + k, "DA");
            if (r.chance(80)) t.pag2.setText("INV" + k, "DA");
        }
        for (int n = 1; n <= 2; ++n)
            if (r.chance(n == 1 ? 300 : 100))
                t.pag2.at("VA" + std::to_string(n)) = whole(r.between(5000, 80000));
    }

    // Page 4: yards in square metres, other land inside the built-up area in hectares.
    const bool housed = t.pag2.at("C1S") > 0 || t.pag2.at("V1") > 0;
    // Yards go only to taxpayers with a building area or a declared building value.
    if (housed && r.chance(who.legal ? 700 : 850))
        t.pag4.at("CC" + kZonesInside[nearZone(zone, 5)]) =
            whole(r.between(200, who.legal ? 5000 : 1500));
    const std::vector<std::pair<int, int>> inside = {{1, 250}, {3, 50}, {4, 20}, {5, 60}};
    for (const auto& [category, perMille] : inside)
        if (r.chance(who.legal ? perMille / 2 : perMille))
            t.pag4.at("AL" + std::to_string(category) + kZonesInside[nearZone(zone, 5)]) +=
                surface(2, 80);

    // Page 5 and the vehicle details.
    auto detail = [&](const std::string& type, const std::string& make, int64_t capacity) {
        if (!r.chance(750)) return;
        VehicleDetail d;
        d.nrDos = std::to_string(r.between(1, 900)) + "/" +
                  std::to_string(r.between(1995, app::kFiscalYear));
        d.tipAuto = type;
        d.marca = make;
        d.capacit = capacity;
        static const char kSerial[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        d.serie = "UU1";
        for (int i = 0; i < 14; ++i)
            d.serie += kSerial[r.below(33)];
        d.serieM = std::string(1, kSerial[r.below(23)]) + std::to_string(r.between(1, 9)) +
                   kSerial[r.below(23)] + std::to_string(r.between(100000, 999999));
        if (r.chance(200))
            d.obs = "Nr. inmatriculare " + countyLetters(county_) + " " +
                    std::to_string(r.between(10, 99)) + " " + std::string(1, kSerial[r.below(23)]) +
                    kSerial[r.below(23)] + kSerial[r.below(23)];
        t.vehicles.push_back(d);
    };
    const auto& bands = vehicleBands();
    // In the drawn band, band 10 stores the car's capacity, overwriting any earlier one; any other
    // band adds one to its count.
    auto car = [&](const std::vector<int>& weights) {
        const VehicleBand& band = bands[r.weighted(weights)];
        if (band.n == 10) {
            const int64_t capacity = r.between(band.low, band.high);
            t.pag5.at("AUTO10") = whole(capacity);
            detail("Autoturisme", r.pick(carMakes()), capacity);
            return;
        }
        t.pag5.at(band.column) += whole(1);
        detail("Autoturisme", r.pick(carMakes()), r.between(band.low, band.high));
    };
    // Weights over vehicleBands(): cars by band, then capacity lines and trailers (chosen apart).
    const std::vector<int> carWeights = {200, 180, 110, 90, 40, 15, 10, 5,  5,  7, 0,
                                         0,   0,   0,   0,  80, 50, 20, 10, 20, 15};
    // 420 per mille of natural persons have a car, 150 per mille of those two; for legal persons
    // both chances are 500. carWeights gives ALTE and the trailers 0, because those are drawn
    // separately below.
    const int cars =
        r.chance(who.legal ? 500 : 420) ? (r.chance(who.legal ? 500 : 150) ? 2 : 1) : 0;
    for (int i = 0; i < cars; ++i)
        car(carWeights);
    if (r.chance(15)) {
        const int64_t capacity = r.between(1400, 3500);
        t.pag5.at("ALTE") = whole(capacity);
        detail("Alte autovehicule", r.pick(carMakes()), capacity);
    }
    if (r.chance(who.legal ? 150 : 50)) {
        const int64_t capacity = r.between(1800, 6500);
        t.pag5.at("TRAC1") = whole(capacity);
        t.pag5.at("TBUC1") = whole(1);
        detail("Tractoare", "* nespecificata *", capacity);
    }
    for (const auto& [column, perMille] : std::vector<std::pair<std::string, int>>{
             {"REM1", 70}, {"REM2", 20}, {"REM3", 5}, {"REM4", 5}})
        if (r.chance(who.legal && column >= "REM3" ? 100 : perMille)) {
            t.pag5.at(column) += whole(1);
            detail("Remorci", "* nespecificata *", r.between(300, 3500));
        }
    if (r.chance(8)) t.pag5.at("APA1") = whole(1);
    if (r.chance(3)) t.pag5.at("APA3") = whole(1);
    if (who.legal) {
        if (r.chance(200))
            for (int64_t k = r.between(1, 3); k > 0; --k)
                t.pag5.at("G" + std::to_string(r.between(1, 15)) + (r.chance(600) ? "A" : "B")) +=
                    whole(1);
        if (r.chance(100))
            t.pag5.at("GC" + std::to_string(r.between(1, 24)) + (r.chance(600) ? "A" : "B")) +=
                whole(1);
        if (r.chance(30)) {
            t.pag5.at("ATB1") = whole(r.between(2400, 9000));
            t.pag5.at("ATBNR1") = whole(r.between(1, 2));
            detail("Autobuze", "* nespecificata *", t.pag5.at("ATB1") / kOne);
        }
    }

    // Page 6: animals on the common pasture.
    if (!who.legal) {
        if (r.chance(300)) t.pag6.at("LIN1") = whole(r.between(1, 4));
        if (r.chance(100)) t.pag6.at("LIN2") = whole(r.between(1, 3));
        if (r.chance(140)) t.pag6.at("LIN3") = whole(r.between(5, 80));
        if (r.chance(50)) t.pag6.at("LIN4") = whole(r.between(2, 30));
    } else if (r.chance(50)) {
        t.pag6.at("LIN3") = whole(r.between(50, 400));
    }

    // Page 7: quantities of the other fees; drinking water only where the network reaches.
    const bool water = who.locality <= 1;
    // Per-mille chances per fee, for legal and natural persons. The first fee's quantity is 10 to
    // 200 (up to 500 for legal persons), water's is 1 to 5, and the others' is 1.
    const int fees[6] = {who.legal ? 100 : 7,   who.legal ? 200 : 700, water ? 600 : 0,
                         who.legal ? 300 : 550, who.legal ? 200 : 450, who.legal ? 0 : 30};
    for (int k = 0; k < 6; ++k) {
        if (!r.chance(fees[k])) continue;
        int64_t quantity = 1;
        if (k == 0) quantity = r.between(10, who.legal ? 500 : 200);
        if (k == 2) quantity = r.between(1, 5);
        t.pag7.at("LIN" + std::to_string(k + 1)) = whole(quantity);
    }

    // Page 11: what was left from earlier years. A tax has either arrears (with their recorded
    // increases) or a credit, never both.
    const int64_t scale = who.legal ? 8 : 1;
    if (r.chance(who.legal ? 200 : 140)) {
        for (int k = 1; k <= 4; ++k)
            if (r.chance(450)) {
                const int64_t arrears = r.between(5, 600) * scale;
                t.pag8.at("LIN" + std::to_string(k)) = whole(arrears);
                t.pag8.at("PEN" + std::to_string(k)) = whole(arrears * r.between(5, 40) / 100);
            }
    }
    // Credit is set only on a tax without arrears, so no group starts the year with both.
    for (int k = 1; k <= 4; ++k)
        if (t.pag8.at("LIN" + std::to_string(k)) == 0 && r.chance(8))
            t.pag8.at("SOLD" + std::to_string(k)) = whole(r.between(1, 80));
    // Fee arrears LIN5 to LIN11 are drawn independently.
    for (int k = 5; k <= 11; ++k)
        if (r.chance(40)) t.pag8.at("LIN" + std::to_string(k)) = whole(r.between(5, 120));
}

// ---------------------------------------------------------------------------------------------
// The year's debt lines, as the assessment writes them

namespace {

// counts decides which lines are kept by default.
struct AssessedLine {
    DebtLine line;
    bool counts;  // something taxed, counted or owed: a line the default data keep
};

}  // namespace

// Assesses each tax from the asset pages in a fixed order and chooses which lines to keep. It adds
// the manual lines, then sums the four tax balances from the lines kept.
void Commune::makeLines(Random& r, Taxpayer& t) const {
    const Identity& who = t.who;
    const RateSet& rates = rates_;
    // Legal persons get no reduction on any line while kReducereJuridice is off.
    const bool noJuridicReduction = who.legal && !kReducereJuridice;
    std::vector<AssessedLine> all;
    all.reserve(150);

    // suma and suma2 start equal in whole lei. With a reduction, reducp is the percentage and
    // reduc is percent × tax / 100: 7 % of 250 lei is 17.5, which toLei rounds to whole lei.
    auto add = [&](const std::string& grupa, const std::string& denum, const std::string& um,
                   Fixed cant, Fixed tax, Fixed percent, bool reduced) {
        DebtLine l;
        l.dinData = kYearStart;
        l.grupa = grupa;
        l.denum = denum;
        l.um = um;
        l.cant = cant;
        l.suma = l.suma2 = toLei(tax);
        if (reduced) {
            l.reducp = toLei(percent);
            l.reduc = toLei(divided(mul(percent, tax), 100));
        }
        all.push_back({l, l.suma2 != 0 || cant != 0});
    };

    // Land outside the built-up area; the exemption amount is used up category by category.
    {
        // The exemption amount scte is spent on the categories in order. 100 lei against taxes of
        // 60 and 70 leaves taxes of 0 and 30.
        Fixed credit = whole(who.scte);
        const Fixed percent = rates.rate("ERED");
        // Only a legal person with a non-zero scte goes without the reduction here.
        const bool reduced = !(noJuridicReduction && who.scte != 0);
        for (int n = 1; n <= 11; ++n) {
            Fixed quantity = 0, tax = 0;
            for (const auto& z : kZones) {
                const Fixed s = t.pag1.at("L" + std::to_string(n) + z);
                quantity += s;
                tax += mul(s, rates.rate("EC" + std::to_string(n) + "Z" + z));
            }
            if (credit > 0) {
                const Fixed used = std::min(credit, tax);
                credit -= used;
                tax -= used;
            }
            add(kTaxLandOutside, rateCaption("EC" + std::to_string(n) + "ZA"), "ha", quantity, tax,
                percent, reduced);
        }
    }

    // Buildings and annexes.
    auto ageFactor = [&](Fixed v, int64_t year) {
        // Buildings older than 50 years are taxed at 80 %, and those older than 30 at 90 %.
        const int64_t age = app::kFiscalYear - year;
        if (age > 50) return mul(v, 8000);
        if (age > 30) return mul(v, 9000);
        return v;
    };
    auto rankIndex = [](const std::string& rank) {
        return admin::rankIndex(QString::fromStdString(rank));
    };
    {
        const bool exempt = who.scclad == "DA";
        Fixed tax = 0, quantity = 0, annexTax = 0, annexQuantity = 0;
        if (!who.legal) {
            for (int n = 1; n <= 4; ++n) {
                const std::string k = std::to_string(n);
                const Fixed s = t.pag2.at("C" + k + "S");
                quantity += s;
                const Fixed rate = rates.rate(
                    admin::buildingRateKey(static_cast<int>(t.pag2.at("C" + k + "C") / kOne),
                                           QString::fromStdString(t.pag2.textAt("C" + k + "Z")),
                                           rankIndex(t.pag2.textAt("C" + k + "R")))
                        .toStdString());
                Fixed v = mul(s, rate);
                // Each started 50 m2 above 150 m2 adds 5 % of the remaining excess times the rate.
                // 210 m2 adds 0.05 × 60 m2 and 0.05 × 10 m2, which is 3.5 m2 more at the rate.
                for (Fixed e = s - whole(150); e > 0; e -= whole(50))
                    v += mul(mul(e, 500), rate);
                v = ageFactor(v, t.pag2.at("C" + k + "A") / kOne);
                if (v > 0) {
                    // The multiplier depends on the building's NR value: 0 and 1 give 1, 2 gives
                    // 1.65, 3 gives 2.5 and 4 gives 4.
                    static const Fixed kDwelling[5] = {kOne, kOne, 16500, 25000, 40000};
                    v = mul(v, kDwelling[t.pag2.at("NR" + k) / kOne]);
                }
                tax += v;
            }
            // The buildings' summed values are divided by 1000 for the tax, as annexes divide
            // their rate by 1000 below.
            tax = divided(tax, 1000);
            for (const std::string suffix : {"", "2"}) {
                const Fixed s = t.pag2.at("CAS" + suffix);
                annexQuantity += s;
                const Fixed rate = rates.rate(
                    admin::annexRateKey(static_cast<int>(t.pag2.at("CAC" + suffix) / kOne),
                                        QString::fromStdString(t.pag2.textAt("CAZ" + suffix)),
                                        rankIndex(t.pag2.textAt("CAR" + suffix)))
                        .toStdString());
                annexTax +=
                    ageFactor(mul(s, divided(rate, 1000)), t.pag2.at("CAA" + suffix) / kOne);
            }
        } else {
            // Legal persons: a percentage of the inventory value, a higher one when not
            // revalued, 15 % off when depreciated.
            auto onValue = [&](const std::string& value, const std::string& depreciated,
                               const std::string& notRevalued, const std::string& percentKey) {
                // A value not revalued is taxed at CoefPJ3 percent. Otherwise it is taxed at the
                // group's percentage, times 0.85 when depreciated.
                const Fixed v = t.pag2.at(value);
                if (t.pag2.textAt(notRevalued) == "DA")
                    return divided(mul(v, rates.rate("CoefPJ3")), 100);
                const Fixed part = divided(mul(v, rates.rate(percentKey)), 100);
                return t.pag2.textAt(depreciated) == "DA" ? mul(part, 8500) : part;
            };
            for (int n = 1; n <= 4; ++n) {
                const std::string k = std::to_string(n);
                quantity += t.pag2.at("V" + k);
                tax += onValue("V" + k, "AM" + k, "INV" + k, "NumericEdit1");
            }
            int taxed = 0;
            for (const std::string k : {"1", "2"}) {
                annexQuantity += t.pag2.at("VA" + k);
                Fixed part = onValue("VA" + k, "AMA" + k, "INVA" + k, "NumericEdit2");
                // The second annex that carries a tax pays 15 % more.
                if (part > 0 && ++taxed == 2) part = mul(part, 11500);
                annexTax += part;
            }
        }
        // An exemption zeroes the tax but keeps the quantity, so the line still counts.
        if (exempt) tax = annexTax = 0;
        const std::string unit = who.legal ? "Lei-Val." : "mp";
        add(kTaxBuildings, "Cladiri", unit, quantity, tax, rates.rate("ICRED"),
            !noJuridicReduction && !exempt);
        add(kTaxBuildings, "Cladiri-Anexe", unit, annexQuantity, annexTax, rates.rate("IARED"),
            !noJuridicReduction && !exempt);
    }

    // Land inside the built-up area.
    {
        const Fixed percent = rates.rate("IIRED");
        Fixed quantity = 0, tax = 0;
        for (const auto& z : kZonesInside) {
            const Fixed s = t.pag4.at("CC" + z);
            quantity += s;
            tax += mul(s, rates.rate("ICC" + z));
        }
        const bool yardExempt = who.sccc == "DA";
        add(kTaxLandInside, "Curti-constructii", "mp", quantity, yardExempt ? 0 : tax, percent,
            !noJuridicReduction && !yardExempt);
        const bool exempt = who.scti == "DA";
        for (int n = 1; n <= 8; ++n) {
            quantity = tax = 0;
            for (int k = 1; k <= 5; ++k) {
                const Fixed s =
                    t.pag4.at("AL" + std::to_string(n) + kZonesInside[static_cast<size_t>(k - 1)]);
                quantity += s;
                tax += mul(s, rates.rate("IA" + std::to_string(n) + std::to_string(k)));
            }
            add(kTaxLandInside, rateCaption("IA" + std::to_string(n) + "1"), "ha", quantity,
                exempt ? 0 : tax, percent, !noJuridicReduction && !exempt);
        }
    }

    // Vehicles of pages 5, 8, 9 and 10.
    {
        const Fixed percent = rates.rate("NumericEdit3");
        const bool exempt = who.scauto == "DA";
        const bool reduced = !noJuridicReduction && !exempt;
        auto vehicle = [&](const std::string& denum, const std::string& um, Fixed cant, Fixed tax) {
            add(kTaxVehicles, denum, um, cant, exempt ? 0 : tax, percent, reduced);
        };
        for (const auto& band : vehicleBands()) {
            const int64_t value = t.pag5.at(band.column) / kOne;
            const Fixed rate = rates.rate("AUTO" + std::to_string(band.n));
            // Band 10 and ALTE are taxed per started 200 cmc, so 3250 cmc makes 17 blocks. ALTE's
            // unit of measure is "unit".
            if (band.n == 10 || band.n == 11) {
                const int64_t units = blocksStarted(value, 200);
                vehicle(band.name, band.n == 11 ? "unit" : "buc", whole(units), rate * units);
            } else {
                vehicle(band.name, "buc", whole(value), rate * value);
            }
        }
        // On each line k, the tax is rate × blocks of 200 cmc × count, and the quantity written is
        // capacity × count.
        auto capacityLines = [&](const std::string& name, const std::string& capacity,
                                 const std::string& count, int lines, const std::string& rateKey) {
            for (int k = 1; k <= lines; ++k) {
                const int64_t cap =
                    std::max<int64_t>(0, t.pag5.at(capacity + std::to_string(k)) / kOne);
                const int64_t n = t.pag5.at(count + std::to_string(k)) / kOne;
                vehicle(name + std::to_string(k), "cmc", whole(cap * n),
                        rates.rate(rateKey) * blocksStarted(cap, 200) * n);
            }
        };
        capacityLines("Tractoare inmatriculate ", "TRAC", "TBUC", 4, "AUTO13");
        capacityLines("Autobuze,autocare,microbuze ", "ATB", "ATBNR", 2, "AUTO12");
        // Goods vehicles and combinations: all bands with pneumatic suspension, then without.
        auto suspensionBands = [&](const std::string& prefix, int bands) {
            // Both suspension variants use the caption of the A key, so their names differ only in
            // the suffix.
            for (const std::string s : {"A", "B"})
                for (int n = 1; n <= bands; ++n) {
                    const std::string key = prefix + std::to_string(n) + s;
                    const int64_t count = t.pag5.at(key) / kOne;
                    vehicle(rateCaption(prefix + std::to_string(n) + "A") +
                                (s == "A" ? "susp.pneum." : "fara susp.pneum."),
                            "buc", whole(count), rates.rate(key) * count);
                }
        };
        suspensionBands("G", 15);
        suspensionBands("GC", 24);
        for (int n = 1; n <= 13; ++n) {
            const int64_t value = t.pag5.at("APA" + std::to_string(n)) / kOne;
            const Fixed rate = rates.rate("APA" + std::to_string(n));
            if (n == 10)
                vehicle(rateCaption("APA10"), "tdw", whole(value),
                        rate * blocksStarted(value, 1000));
            else
                vehicle(rateCaption("APA" + std::to_string(n)), "buc", whole(value), rate * value);
        }
    }

    // Pasture and the other fees, with the fee arrears of page 11 on the same lines.
    {
        Fixed tax = 0;
        for (int k = 1; k <= 4; ++k)
            tax += mul(rates.rate("PAS" + std::to_string(k)), t.pag6.at("LIN" + std::to_string(k)));
        // The pasture total is rounded to lei here, before add rounds it again.
        add(kPasture, kPasture, "", 0, whole(toLei(tax)), 0, false);
        for (int k = 1; k <= 6; ++k)
            add(kFees[static_cast<size_t>(k - 1)], kFees[static_cast<size_t>(k - 1)], "", 0,
                mul(rates.rate("Alte" + std::to_string(k)), t.pag7.at("LIN" + std::to_string(k))),
                0, false);
        // Page 8's fee arrears, LIN5 to LIN11, go onto each fee's own line as rest and restini,
        // the pasture line included. An arrears amount makes the line count even when its tax is
        // 0.
        for (size_t k = 0; k < kFeeArrears.size(); ++k) {
            const int64_t arrears = toLei(t.pag8.at("LIN" + std::to_string(k + 5)));
            for (auto& a : all) {
                if (a.line.grupa != kFeeArrears[k] || a.line.denum != kFeeArrears[k]) continue;
                a.line.rest = a.line.restini = arrears;
                a.line.um = " - ";
                a.line.cant = arrears > 0 ? kOne : 0;
                a.counts = a.line.suma2 != 0 || arrears != 0;
            }
        }
    }

    // Which lines the data keep: by default those that tax, count or owe something; with a
    // forced number, those first and then the empty ones in the assessment's order, the fines
    // and fees added by hand making up the rest.
    std::vector<DebtLine> manual = manualLines(r, who, 0);
    // The manual lines above are drawn in either mode. By default, only the lines that count are
    // kept.
    if (linesPerTaxpayer_ <= 0) {
        for (auto& a : all)
            if (a.counts) t.lines.push_back(a.line);
    } else {
        // With a forced count, the manual lines claim their places first and are trimmed if there
        // are too many. Lines that count come next, then empty ones in assessment order, and any
        // places still left become extra fines. With 150 wanted, 1 manual line and 147 assessed,
        // all 147 are kept and 2 fines are added.
        const size_t wanted = static_cast<size_t>(linesPerTaxpayer_);
        if (manual.size() > wanted) manual.resize(wanted);
        size_t room = wanted - manual.size();
        std::vector<bool> keep(all.size(), false);
        for (size_t i = 0; i < all.size() && room > 0; ++i)
            if (all[i].counts) keep[i] = true, --room;
        for (size_t i = 0; i < all.size() && room > 0; ++i)
            if (!keep[i]) keep[i] = true, --room;
        for (size_t i = 0; i < all.size(); ++i)
            if (keep[i]) t.lines.push_back(all[i].line);
        if (room > 0) {
            const auto extra = manualLines(r, who, static_cast<int>(room));
            manual.insert(manual.end(), extra.begin(), extra.end());
        }
    }
    t.lines.insert(t.lines.end(), manual.begin(), manual.end());

    // The balances of the four taxes: arrears, increases and credit of page 11, the year's
    // amounts summed from the lines.
    for (size_t k = 0; k < kTaxGroupsPage11.size(); ++k) {
        Balance b;
        b.grupa = kTaxGroupsPage11[k];
        // The fields ending in i keep the start-of-year amounts; the plain fields hold what is
        // still owed, which receipts lower. rest starts at the year's sum.
        b.dator = b.datori = toLei(t.pag8.at("LIN" + std::to_string(k + 1)));
        b.major = b.majori = toLei(t.pag8.at("PEN" + std::to_string(k + 1)));
        b.depoz = b.depozi = toLei(t.pag8.at("SOLD" + std::to_string(k + 1)));
        for (const auto& l : t.lines)
            if (l.grupa == b.grupa) {
                b.suma += l.suma;
                b.reduc += l.reduc;
                b.scutire += l.scutit;
            }
        b.rest = b.suma;
        t.balances.push_back(b);
    }
}

// A positive extraFines returns only that many fines, dated up to kDataDate. Zero draws the
// taxpayer's usual manual lines.
std::vector<DebtLine> Commune::manualLines(Random& r, const Identity& who, int extraFines) const {
    std::vector<DebtLine> lines;
    // A fine is an M line with a numbered report as its document. The current amount goes in suma
    // and the carried-over amount in rest.
    auto fine = [&](QDate date, int64_t current, int64_t arrears, const std::string& year) {
        DebtLine l;
        l.tip = 'M';
        l.dinData = date;
        l.grupa = l.denum = kFines;
        l.nr = r.between(1000, 999999);
        l.docjus =
            "PV seria " + countyLetters(county_) + " nr. " + std::to_string(l.nr) + "/" + year;
        l.suma = l.suma2 = current;
        l.rest = l.restini = arrears;
        l.um = "buc";
        l.cant = kOne;
        lines.push_back(l);
    };
    const std::string year = std::to_string(app::kFiscalYear);
    if (extraFines > 0) {
        for (int i = 0; i < extraFines; ++i)
            fine(workingDay(r, QDate(app::kFiscalYear, 1, 9), kDataDate), r.between(1, 10) * 50, 0,
                 year);
        return lines;
    }
    if (r.chance(who.legal ? 100 : 70))
        fine(workingDay(r, QDate(app::kFiscalYear, 1, 9), QDate(app::kFiscalYear, 10, 15)),
             who.legal ? r.between(5, 50) * 100 : r.between(1, 10) * 50, 0, year);
    // Fines of earlier years carried into this one as arrears.
    if (r.chance(30))
        fine(kYearStart, 0, r.between(2, 16) * 50, std::to_string(app::kFiscalYear - 1));
    // Every taxpayer of the village with the wide tax gets a 60 lei line.
    if (static_cast<int>(who.locality) == wideTaxLocality_) {
        // The tax the office added to every taxpayer of the locality at once.
        DebtLine l;
        l.tip = 'M';
        l.dinData = kYearStart;
        l.grupa = l.denum = kWideTax;
        l.suma = l.suma2 = 60;
        l.um = "buc";
        l.cant = kOne;
        lines.push_back(l);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Extra debits of the year

void Commune::makeDebits(Random& r, Taxpayer& t) const {
    static const std::vector<std::string> kinds = {"Cumparare", "Vanzare", "Reducere", "Majorare",
                                                   "Taxa"};
    // The first five taxpayers have one debit of each kind, so that every kind is there.
    std::string categ;
    // Ids 1 to 5 take the five kinds in order.
    if (t.who.id <= 5)
        categ = kinds[static_cast<size_t>(t.who.id - 1)];
    else if (r.chance(t.who.legal ? 120 : 60))
        categ = kinds[r.weighted({40, 20, 10, 10, 20})];
    // No kind drawn means no debit, so each taxpayer has at most one.
    if (categ.empty()) return;

    ExtraDebit d;
    d.categ = categ;
    d.dinData = workingDay(r, QDate(app::kFiscalYear, 1, 16), QDate(app::kFiscalYear, 10, 15));
    d.penData = increasesFrom(d.dinData);
    d.nr = r.between(1, 3000);
    const bool asset = categ == "Cumparare" || categ == "Vanzare";
    // Purchase and sale amounts are pro rata for the months after the debit's month; a June debit
    // leaves 6.
    const int64_t monthsLeft = 12 - d.dinData.month();
    const Locality& place = localities_[t.who.locality];

    const size_t what = r.weighted({60, 25, 15});
    int64_t amount = 0;
    if (what == 0) {
        // A car bought or sold: its band's column on page 5 and the count.
        const auto& bands = vehicleBands();
        const VehicleBand& band =
            bands[r.weighted({20, 20, 10, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0})];
        d.grupa = kTaxVehicles;
        d.fisier = "PAG5";
        d.denum = band.name;
        d.pairs[0] = {band.column, asset ? "1" : "0"};
        // The car's yearly rate in lei times the months left, over 12: a rate of 56 over 6 months
        // gives 28.
        amount = (app::Money::fromUnits(rates_.rate("AUTO" + std::to_string(band.n))) * monthsLeft /
                  (12 * kOne)).units();
    } else if (what == 1) {
        d.grupa = kTaxBuildings;
        d.fisier = "PAG2";
        d.denum = r.chance(800) ? "Cladiri" : "Cladiri-Anexe";
        const bool annex = d.denum == "Cladiri-Anexe";
        if (!t.who.legal) {
            const int64_t s = asset ? r.between(30, 140) : 0;
            const int64_t material = r.chance(650) ? 0 : 1;
            const std::string p = annex ? "CA" : "C1";
            d.pairs[0] = {p + "S", std::to_string(s)};
            d.pairs[1] = {p + "A", std::to_string(asset ? r.between(1960, app::kFiscalYear) : 0)};
            d.pairs[2] = {p + "C", std::to_string(material)};
            d.pairs[3] = {p + "Z", place.zone};
            d.pairs[4] = {p + "R", place.rank};
            // 100 m2 over 6 months gives 100 × 600 × 6 / 12 / 1000 = 30 lei.
            amount = s * 600 * monthsLeft / 12 / 1000;
        } else {
            const int64_t value = asset ? r.between(20000, 400000) : 0;
            const std::string k = annex ? "A1" : "1";
            d.pairs[0] = {"V" + k, std::to_string(value)};
            d.pairs[1] = {"AM" + k, "NU"};
            d.pairs[2] = {"INV" + k, "NU"};
            // A value of 200,000 over 6 months gives 200,000 / 100 × 6 / 12 = 1000 lei.
            amount = value / 100 * monthsLeft / 12;
        }
    } else {
        d.grupa = kTaxLandOutside;
        d.fisier = "PAG1";
        d.denum = rateCaption("EC1ZA");
        const Fixed s = r.between(20, 300) * 100;
        d.pairs[0] = {"L1" + place.zone, decimalText(s)};
        amount = toLei(mul(s, rates_.rate("EC1Z" + place.zone)) * monthsLeft / 12);
    }
    // Reductions, increases and fees get a flat 10 to 200 lei in steps of 5, and no amount is
    // below 1 lei.
    if (!asset) amount = r.between(2, 40) * 5;
    amount = std::max<int64_t>(amount, 1);

    static const std::map<std::string, std::string> documents = {
        {"Cumparare", "Contract vanzare-cumparare"},
        {"Vanzare", "Contract vanzare-cumparare"},
        {"Reducere", "Decizie de reducere"},
        {"Majorare", "Decizie de impunere suplimentara"},
        {"Taxa", "Declaratie fiscala"}};
    d.docjus = documents.at(categ) + " nr. " + std::to_string(d.nr);
    // Sales and reductions are negative, and sumaC, what is left to pay, starts equal to sumaIni.
    d.sumaIni = d.sumaC = (categ == "Vanzare" || categ == "Reducere") ? -amount : amount;
    t.debits.push_back(d);
}

// ---------------------------------------------------------------------------------------------
// Receipts: each pays what the taxpayer owes at its date, in the order the collection does

namespace {

// The early-payment reduction that applies to a tax group at a date.
int64_t reductionAt(const Balance& b, QDate date, bool legal) {
    // No reduction applies after the first instalment or to a group with an exemption. While the
    // options are off, none applies to legal persons or to a group whose sum is under 50 lei.
    if (date > kFirstInstalment || b.scutire != 0) return 0;
    if (legal && !kReducereJuridice) return 0;
    if (b.suma < 50 && !kBonif50) return 0;
    return b.reduc;
}

}  // namespace

// Each receipt pays against copies of the balances, lines and debits. Only a receipt that is kept
// and not cancelled commits those copies and records the previous state as undo snapshots.
void Commune::makeReceipts(Random& r, Taxpayer& t) const {
    for (const auto& b : t.balances)
        if (b.depoz > 0) return;  // a credit the collection would first have to use up

    // Natural persons get one receipt in 380 per mille of cases and two in 100 per mille; legal
    // persons get one in 450 and two in 150.
    const int roll = static_cast<int>(r.below(1000));
    int count = t.who.legal ? (roll < 450   ? 1
                               : roll < 600 ? 2
                                            : 0)
                            : (roll < 380   ? 1
                               : roll < 480 ? 2
                                            : 0);
    if (count == 0) return;
    // The first receipt falls between early January and late March in 550 per mille of cases, and
    // otherwise between early April and kDataDate.
    QDate date = r.chance(550)
                     ? workingDay(r, QDate(app::kFiscalYear, 1, 4), QDate(app::kFiscalYear, 3, 30))
                     : workingDay(r, QDate(app::kFiscalYear, 4, 2), kDataDate);
    const size_t cashier = r.weighted({70, 30});
    // Half of legal persons pay by type V documents; all of one taxpayer's receipts share the same
    // type and cashier.
    const char tip = t.who.legal && r.chance(500) ? 'V' : 'C';

    for (int k = 0; k < count; ++k) {
        // Each later receipt comes at least a week after the previous one, and none is made once
        // that week passes kDataDate.
        if (k > 0) {
            const QDate from = date.addDays(7);
            if (from > kDataDate) break;
            date = workingDay(r, from, kDataDate);
        }
        const bool last = k + 1 == count;
        Receipt receipt;
        receipt.date = date;
        receipt.cashier = cashier;
        receipt.tip = tip;
        if (tip == 'V') receipt.typedNumber = r.between(1, 999);
        receipt.payer = t.who.numep;
        // 150 per mille of natural persons' receipts name another payer with the same surname.
        if (!t.who.legal && r.chance(150)) {
            const std::string other =
                t.who.numep.substr(0, t.who.numep.find(' ')) + " " + r.pick(femaleNames());
            if (other.size() <= 40) receipt.payer = other;
        }

        std::vector<Balance> balances = t.balances;
        std::vector<DebtLine> lines = t.lines;
        std::vector<ExtraDebit> debits = t.debits;
        std::map<std::pair<std::string, std::string>, ReceiptLine> rows;  // by DENUM, GRUPA
        // Keeps one receipt line per (DENUM, GRUPA); payments on a tax group's balance have an
        // empty DENUM.
        auto row = [&](const std::string& grupa, const std::string& denum) -> ReceiptLine& {
            ReceiptLine& l = rows[{denum, grupa}];
            l.grupa = grupa;
            l.denum = denum;
            return l;
        };

        // Tax groups: arrears with their increases first, then the current year.
        for (auto& b : balances) {
            // Each group that owes something is paid with a chance of 900 per mille.
            const int64_t red = reductionAt(b, date, t.who.legal);
            if ((b.dator + b.major > 0 || b.rest > 0) && r.chance(900)) {
                ReceiptLine& l = row(b.grupa, "");
                // Arrears and recorded increases are paid whole, with new increases counted from
                // the year start.
                if (b.dator + b.major > 0) {
                    l.restanta += b.dator;
                    l.majorest += b.major;
                    l.major += lateIncrease(b.dator, kYearStart, date);
                    b.dator = b.major = 0;
                }
                if (b.rest > 0) {
                    // Before the first instalment, 150 per mille pay a part short of the reduced
                    // amount; the others pay all of it and take the reduction.
                    if (date <= kFirstInstalment) {
                        if (b.rest - red > 1 && r.chance(150)) {
                            const int64_t part = r.between(1, b.rest - red - 1);
                            l.curent += part;
                            b.rest -= part;
                        } else {
                            l.curent += b.rest;
                            l.reducere += red;
                            b.rest = 0;
                        }
                    } else {
                        // After the first instalment, the sum splits into two instalments. suma
                        // 101 gives a second of 51, and with rest 101 that leaves 50 unpaid from
                        // the first and 51 from the second, each bearing increases from its own
                        // due date.
                        const int64_t second = b.suma >= 50 ? b.suma - b.suma / 2 : 0;
                        const int64_t unpaid1 = b.rest >= second ? b.rest - second : 0;
                        const int64_t unpaid2 = b.rest >= second ? second : b.rest;
                        l.major += lateIncrease(unpaid1, kFirstInstalment, date);
                        if (date > kSecondInstalment)
                            l.major += lateIncrease(unpaid2, kSecondInstalment, date);
                        l.curent += b.rest;
                        b.rest = 0;
                    }
                }
            }
            // The stored reduction becomes the one that applied at the operation's date.
            b.reduc = red;
        }
        // Fees and fines owed at the date.
        std::vector<size_t> paidLines;
        // Pays fee and fine lines whose date is on or before the receipt's and that still owe
        // something, each in full under its document, with a chance of 850 per mille.
        for (size_t i = 0; i < lines.size(); ++i) {
            DebtLine& d = lines[i];
            if (isTaxGroup(d.grupa) || d.dinData > date || d.suma + d.rest - d.reduc <= 0 ||
                !r.chance(850))
                continue;
            ReceiptLine& l = row(d.grupa, d.docjus);
            l.restanta += d.rest;
            l.curent += d.suma;
            paidLines.push_back(i);
        }
        // Debits raised before the date; purchases and increases bear late-payment increases
        // once their date has passed.
        std::vector<size_t> paidDebits;
        for (size_t i = 0; i < debits.size(); ++i) {
            ExtraDebit& d = debits[i];
            if (d.dinData > date || d.sumaC <= 0 || !r.chance(850)) continue;
            ReceiptLine& l = row(d.grupa, d.docjus);
            if (d.categ == "Cumparare" || d.categ == "Majorare")
                l.major += lateIncrease(d.sumaC, d.penData, date);
            l.curent += d.sumaC;
            paidDebits.push_back(i);
        }
        // Nothing to pay means no receipt, and the taxpayer's state is left unchanged.
        if (rows.empty()) continue;
        // Now and then the last payment leaves a little on a tax group as credit.
        if (last && tip == 'C' && r.chance(40))
            for (auto& b : balances)
                if (rows.count({"", b.grupa})) {
                    // A last type C receipt leaves 1 to 30 lei of credit on the first tax group it
                    // paid, with a chance of 40 per mille.
                    const int64_t extra = r.between(1, 30);
                    rows[{"", b.grupa}].depozit += extra;
                    b.depoz += extra;
                    break;
                }
        for (auto& [key, l] : rows)
            receipt.lines.push_back(l);
        // A receipt totalling zero or less is dropped without changing the state.
        if (receipt.total() <= 0) continue;

        // Only the last receipt can be cancelled. It keeps its lines but leaves the taxpayer's
        // state as it was.
        receipt.cancelled = last && r.chance(15);
        if (receipt.cancelled) {
            // Cancelled: the balances are back as they were, the snapshots are gone.
            t.receipts.push_back(std::move(receipt));
            continue;
        }
        // The snapshots hold the state before this receipt: all four balances, plus each paid line
        // and debit. The paid lines and debits are then zeroed, and the copies are committed.
        for (size_t i = 0; i < balances.size(); ++i)
            receipt.undoSold.push_back({i, t.balances[i]});
        for (size_t i : paidLines) {
            receipt.undoDat.push_back({i, t.lines[i]});
            lines[i].suma = 0;
            lines[i].rest = 0;
        }
        for (size_t i : paidDebits) {
            receipt.undoDebit.push_back({i, t.debits[i].sumaIni, t.debits[i].sumaC});
            debits[i].sumaC = 0;
        }
        t.balances = std::move(balances);
        t.lines = std::move(lines);
        t.debits = std::move(debits);
        t.receipts.push_back(std::move(receipt));
    }
}

// The steps must run in this order: makeLines reads the asset pages, and makeReceipts reads the
// lines, balances and debits. r is keyed by id × 2 + 1, next to nextIdentity's id × 2.
Taxpayer Commune::build(const Identity& who) const {
    Random r(seed_, static_cast<uint64_t>(who.id) * 2 + 1);
    Taxpayer t{who,
               emptyRow(layout("Pag1")),
               emptyRow(layout("Pag2")),
               emptyRow(layout("Pag4")),
               emptyRow(layout("Pag5")),
               emptyRow(layout("Pag6")),
               emptyRow(layout("Pag7")),
               emptyRow(layout("Pag8")),
               {},
               {},
               {},
               {},
               {}};
    makeAssets(r, t);
    makeLines(r, t);
    makeDebits(r, t);
    makeReceipts(r, t);
    return t;
}

}  // namespace zavira::gen
