#pragma once

#include "gen/random.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zavira::gen {

// Quantities and amounts while they are computed: ten-thousandths (four decimals), whole numbers
// of lei once stored.
using Fixed = int64_t;
constexpr Fixed kOne = 10000;

// The columns of one table of the data folder as its creation list gives them.
class Layout {
public:
    explicit Layout(const std::string& table);
    const std::string& table() const { return table_; }
    size_t size() const { return names_.size(); }
    size_t index(std::string_view column) const;  // throws when the table has no such column
    const std::string& name(size_t i) const { return names_[i]; }
    bool isText(size_t i) const { return text_[i]; }
    int decimals(size_t i) const { return decimals_[i]; }

private:
    std::string table_;
    std::vector<std::string> names_;
    std::vector<bool> text_;
    std::vector<int> decimals_;
    std::unordered_map<std::string, size_t> index_;
};

// One row of an asset page: numbers in ten-thousandths, texts beside them, in column order.
struct PageRow {
    const Layout* layout = nullptr;
    std::vector<Fixed> number;
    std::vector<std::string> text;

    explicit PageRow(const Layout& l) : layout(&l), number(l.size(), 0), text(l.size()) {}
    Fixed& at(std::string_view column) { return number[layout->index(column)]; }
    Fixed at(std::string_view column) const { return number[layout->index(column)]; }
    void setText(std::string_view column, std::string value) {
        text[layout->index(column)] = std::move(value);
    }
    const std::string& textAt(std::string_view column) const { return text[layout->index(column)]; }
};

struct Locality {
    std::string name;  // "VALEA MARE"
    std::string zone;  // "A" .. "D"
    std::string rank;  // "IV"
    int weight = 1;    // share of the taxpayers
};

// The rates of Ini.dbf (key -> stored text) and the ones the generator computes with.
struct RateSet {
    std::map<std::string, std::string> text;       // every rate the commune sets, by key
    std::unordered_map<std::string, Fixed> value;  // the same, read as numbers

    void set(const std::string& key, const std::string& valueText);
    Fixed rate(const std::string& key) const;  // 0 for a rate left at its default of 0
};

// What the register row of a taxpayer holds.
struct Identity {
    int64_t id = 0;
    size_t locality = 0;
    std::string satul, rol, numep, cnp, adresa;
    bool legal = false;
    std::string scclad = "NU", sccc = "NU", scti = "NU", scauto = "NU";
    int64_t scte = 0;
    std::string obs, notax = "NU";
};

struct VehicleDetail {
    std::string nrDos, tipAuto, marca;
    int64_t capacit = 0;
    std::string serie, serieM, obs;
};

struct DebtLine {
    QDate dinData;
    std::string grupa, denum, docjus;
    int64_t nr = 0;
    int64_t suma = 0, rest = 0, reduc = 0;
    std::string um;
    Fixed cant = 0;
    int64_t reducp = 0, scutit = 0;
    char tip = 'A';
    int64_t suma2 = 0, restini = 0;
};

// SoldCalc row of one tax group.
struct Balance {
    std::string grupa;
    int64_t suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    int64_t datori = 0, depozi = 0, majori = 0;
};

struct ExtraDebit {
    std::string grupa, docjus;
    int64_t nr = 0;
    std::string categ, denum;
    QDate dinData, penData;
    std::string fisier;
    std::array<std::pair<std::string, std::string>, 8> pairs;
    int64_t sumaIni = 0, sumaC = 0;
};

struct ReceiptLine {
    std::string grupa, denum;
    int64_t restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
    int64_t total() const { return restanta + majorest + depozit + curent + major - reducere; }
};

// The state of a row before an operation changed it, by its position in the taxpayer's lists.
struct BalanceSnapshot {
    size_t balance;
    Balance before;
};
struct LineSnapshot {
    size_t line;
    DebtLine before;
};
struct DebitSnapshot {
    size_t debit;
    int64_t sumaIni, sumaC;
};

struct Receipt {
    QDate date;
    size_t cashier = 0;
    char tip = 'C';           // "C" receipt, "V" bank transfer
    int64_t typedNumber = 0;  // number of the bank transfer
    bool cancelled = false;
    std::string payer;
    std::vector<ReceiptLine> lines;  // ordered by DENUM, GRUPA
    std::vector<BalanceSnapshot> undoSold;
    std::vector<LineSnapshot> undoDat;
    std::vector<DebitSnapshot> undoDebit;
    int64_t total() const;
};

// Everything the data folder holds about one taxpayer.
struct Taxpayer {
    Identity who;
    PageRow pag1, pag2, pag4, pag5, pag6, pag7, pag8;
    std::vector<VehicleDetail> vehicles;
    std::vector<DebtLine> lines;
    std::vector<Balance> balances;  // the four tax groups, in the order of page 11
    std::vector<ExtraDebit> debits;
    std::vector<Receipt> receipts;
};

struct Cashier {
    std::string user;      // user name, section of Zavira.set
    std::string series;    // receipt series
    std::string identity;  // identity card printed on receipts
    int64_t firstNumber = 1;
};

// A commune: its places, office, rates and cashiers, and the rules that make its taxpayers.
class Commune {
public:
    Commune(uint64_t seed, int linesPerTaxpayer);

    const std::vector<Locality>& localities() const { return localities_; }
    const RateSet& rates() const { return rates_; }
    const std::vector<Cashier>& cashiers() const { return cashiers_; }
    const std::string& name() const { return name_; }
    const std::string& county() const { return county_; }
    const std::string& mayor() const { return mayor_; }
    const std::string& accountant() const { return accountant_; }
    const std::string& fiscalCode() const { return fiscalCode_; }
    // The budget account of a group for natural and legal persons.
    std::pair<std::string, std::string> accounts(const std::string& grupa) const;
    // Groups of the classification table beyond the eleven of a new installation.
    static const std::vector<std::string>& extraGroups();
    // The locality whose taxpayers all owe the tax added to everyone, or -1.
    int wideTaxLocality() const { return wideTaxLocality_; }

    // The register row of taxpayer `id`; called for 1, 2, 3 ... in turn, so that roll numbers
    // and codes stay unique.
    Identity nextIdentity(int64_t id);
    // A taxpayer's pages, debts, debits and receipts: depend only on the seed and the identity.
    Taxpayer build(const Identity& who) const;

    // The empty row of a page, as a new taxpayer gets it.
    PageRow emptyRow(const Layout& layout) const;

    const Layout& layout(const std::string& table) const;

private:
    void makeRates();
    std::string personName(Random& r, bool male) const;
    void makeAssets(Random& r, Taxpayer& t) const;
    void makeLines(Random& r, Taxpayer& t) const;
    // Fines and fees added by hand; with extraFines > 0 only that many further fines.
    std::vector<DebtLine> manualLines(Random& r, const Identity& who, int extraFines) const;
    void makeDebits(Random& r, Taxpayer& t) const;
    void makeReceipts(Random& r, Taxpayer& t) const;

    uint64_t seed_;
    int linesPerTaxpayer_;
    Random random_;
    std::string name_, county_, mayor_, accountant_, fiscalCode_;
    int countyCode_ = 0;
    std::string treasury_;
    std::vector<Locality> localities_;
    std::vector<int> rollCounter_;
    std::vector<std::string> lastRoll_;
    std::set<std::string> codesTaken_;  // personal and fiscal codes handed out
    RateSet rates_;
    std::vector<Cashier> cashiers_;
    int wideTaxLocality_ = -1;
    std::map<std::string, Layout> layouts_;
};

// Rounding of ten-thousandths: to whole lei, halves to the even leu.
int64_t toLei(Fixed value);
// The late-payment increase of 2 % per calendar month on a whole-lei amount owed since `due`,
// at `at`, in whole lei (all dates of the year lie after July 2010).
int64_t lateIncrease(int64_t amount, QDate due, QDate at);
// The first day of the month two months after the date: when increases on a debit start.
QDate increasesFrom(QDate date);

}  // namespace zavira::gen
