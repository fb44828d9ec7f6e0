#pragma once

#include <QString>
#include <QStringView>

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

// A debt group with its two budget accounts, a row of CODCL.dbf.
struct BudgetCode {
    int64_t id = 0;          // IDCOD; 0 for one not stored yet
    QString group;           // GRUPA, "Denumirea creantei", at most 60 characters
    QString naturalAccount;  // CODCLF, "Cont P.Fizica", at most 24
    QString legalAccount;    // CODCLJ, "Cont P.Juridica", at most 24
    QString type;            // TIP: "I" the four taxes of a first start, "T" the others

    friend bool operator==(const BudgetCode&, const BudgetCode&) = default;
};

// Orders of the list: the list's own, or by one of its three columns (a click on its title).
enum class BudgetCodeOrder { TypeAndGroup, Group, NaturalAccount, LegalAccount };
// The order of a grid column by its field name ("GRUPA", "CODCLF", "CODCLJ"); none for any other.
std::optional<BudgetCodeOrder> budgetCodeOrderOf(QStringView column);

// Controls that the refusals point at: the code dialog's fields and the list's grid.
inline const QString kCodeNameField = QStringLiteral("Denumirea");
inline const QString kNaturalAccountField = QStringLiteral("ContPF");
inline const QString kLegalAccountField = QStringLiteral("ContPJ");
inline const QString kCodesGrid = QStringLiteral("GridCoduri");

inline const QString kAddCodeHeading = QStringLiteral("Adaugare creanta");
inline const QString kModifyCodeHeading = QStringLiteral("Modificare creanta");
inline const QString kDeleteCodeTitle = QStringLiteral("Stergere creanta");
inline const QString kDeleteCodeRefused =
    QStringLiteral("Nu aveti voie sa stergeti aceasta creanta!");
inline const QString kDeleteCodeQuestion =
    QStringLiteral("Sunteti sigur ca vreti sa stergeti creanta?!");
// Rows up to this identifier cannot be deleted.
constexpr int64_t kLastProtectedCode = 12;

// The list of budget classification codes (CODCL.dbf) and the rules of its dialog.
class BudgetCodes {
public:
    BudgetCodes(sql::Database& db, data::SettingsFile& file);

    std::vector<BudgetCode> list(BudgetCodeOrder order = BudgetCodeOrder::TypeAndGroup) const;
    std::optional<BudgetCode> find(int64_t id) const;

    // The dialog of "&Modifica" for the selected row: app::Refusal(kCodesGrid,
    // "Nu aveti ce modifica!") when nothing is selected.
    BudgetCode forModify(std::optional<int64_t> selected) const;

    // The dialog's "&Memoreaza" check; returns the entry with the three fields normalised (the
    // accounts in capitals). Refusals, in this order: kCodeNameField "Lipseste denumirea
    // creantei!"; kNaturalAccountField / kLegalAccountField "Lipseste contul!", then
    // "Cont incorect!" for an account beginning with "RO" that fails the bank account check;
    // kCodeNameField "Exista deja creanta in lista!!" when another row has the name in capitals
    // (the row itself does not count when modifying, id != 0).
    BudgetCode checked(const BudgetCode& entry) const;

    // Checks, then stores a new group with the next IDCOD and TIP "T"; returns it as stored.
    BudgetCode add(const BudgetCode& entry);
    // Checks, then changes the accounts of row entry.id (its name stays). In the same
    // transaction, a changed natural-person account is written into CODCLAS of the receipt lines
    // of the group for natural persons (TIPF "F"), a changed legal-person account into those
    // for legal persons (TIPF "J"). Returns the row as stored.
    BudgetCode modify(const BudgetCode& entry);
    // "&Sterge": app::Refusal(kCodesGrid, "Nu aveti ce sterge!") when nothing is selected; an
    // error box kDeleteCodeRefused titled kDeleteCodeTitle for an IDCOD up to
    // kLastProtectedCode; otherwise the warning question kDeleteCodeQuestion (DA/NU), and on
    // DA the row is deleted. True when it was.
    bool remove(std::optional<int64_t> selected, app::Prompter& prompter);

private:
    sql::Database& db_;
    data::SettingsFile& file_;
};

// A row of the classification codes written on a new installation.
struct InitialClassificationCode {
    QString group;  // GRUPA
    QString type;   // TIP: "I" for the four taxes, "T" for the fees
};

// The eleven groups of a new installation, in the order they are written.
const std::vector<InitialClassificationCode>& initialClassificationCodes();

// CODCL.dbf, the budget classification codes: when the data folder has no such table, creates it
// (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) with the initial groups, both codes empty, each IDCOD
// taken from the counter IDCOD of the settings file (1 to 11 on a new installation, leaving 12).
// Returns true when it created the table. A table left without its rows by a failure is removed
// again.
bool createClassificationCodesIfMissing(sql::Database& db, data::SettingsFile& settings);

// The budget account of a receipt line: CODCLF of the group's row for a natural person, CODCLJ
// for a legal person; empty when the group has no row (the first row when it has several).
QString classificationCode(sql::Database& db, const QString& group, bool naturalPerson);

}  // namespace zavira::admin
