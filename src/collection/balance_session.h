#pragma once

#include "app/money.h"
#include "collection/balance.h"
#include "collection/distribution.h"
#include "platform/sql/database.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <string>

// The collection window's balance on the tables: the taxpayer's rows of SoldCalc, Datorii and
// Debit copied into three working tables, computed there, then the amounts the cashier enters
// distributed into four more working tables. Nothing here writes to the data folder.

namespace zavira::collection {

// What the balances read of a taxpayer's register row (Gospodar).
struct BalanceTaxpayer {
    qint64 IDGOS = 0;
    QString TIP;    // "FIZICA" natural person, "JURIDICA" legal person
    QString NOTAX;  // "DA": "Fara majorari"
    bool naturalPerson() const { return TIP == QLatin1String("FIZICA"); }
};

// The taxpayer's register row, or nothing when the register has no such IDGOS.
std::optional<BalanceTaxpayer> findBalanceTaxpayer(sql::Database& db, qint64 idgos);

// The working tables of the balance.
enum class BalanceTable {
    Impozite,  // tax groups, keyed by IDRES
    Taxe,      // fees and fines, keyed by IDDAT
    Debite,    // debits of the year, keyed by IDDEB
};

// The working tables of the distribution.
enum class DistributionTable {
    ChitTmp,   // receipt lines
    FinalTmp,  // new tax-group balances
    FTaxe,     // new fee balances
    FDebit,    // new debit balances
};

// The operation's name as the operation dialog lists it: "CHITANTA", "Nota contabila",
// "Ordin de plata".
QString operationName(OperationKind kind);

struct PaymentDistribution {
    OperationKind kind = OperationKind::Receipt;
    Distribution result;
};

// The texts with which the distribution refuses (title "Operare").
inline constexpr const char* kNothingEntered = "Nu aveti nimic operat!";
inline constexpr const char* kNoteDoesNotClose = "Nota contabila nu se inchide cu 0!";

// The working tables of one collection window: TEMP tables of its connection, under names of
// their own ("Impozite<n>", "Taxe<n>", "Debite<n>", "ChitTmp<n>", ...), dropped with the session.
class BalanceSession {
public:
    explicit BalanceSession(sql::Database& db);
    ~BalanceSession();
    BalanceSession(const BalanceSession&) = delete;
    BalanceSession& operator=(const BalanceSession&) = delete;

    // The table's name in the temp schema.
    const std::string& tableName(BalanceTable table) const;
    const std::string& tableName(DistributionTable table) const;

    // CalcOm: the taxpayer's balance at `laData`. The no-increase flag is the register's NOTAX
    // gated by FARAMAJORARI, the natural-person flag TIP = "FIZICA". Without a taxpayer the
    // tables are left empty. Returns the grand total.
    Money CalcOm(const std::optional<BalanceTaxpayer>& taxpayer, QDate laData,
                 const BalanceSettings& settings);

    // Rebuilds the three tables for the taxpayer (fees whose SUMA + REST - REDUC is 0, debits
    // whose SUMAC is 0 and the four tax groups' lines of Datorii are left out), computes every
    // row and returns the grand total. Entered amounts are lost.
    Money CalcSolduri(qint64 idgos, const BalanceInputs& inputs);

    // The three tables as they stand, in table order.
    BalanceRows rows() const;

    // Posts an amount the cashier enters in ACHITAT of the row with that IDRES, IDDAT or IDDEB,
    // with the window's entry rules: on a tax group or a debit a negative amount is at most what
    // the row shows as credit (below DEPLATA it becomes DEPLATA); on a fee the amount is no
    // larger in size than DEPLATA. Returns the amount kept, or nothing when the table has no
    // such row.
    std::optional<Money> enterAmount(BalanceTable table, qint64 id, Money amount);
    // The rule alone.
    static Money postedAmount(BalanceTable table, Money entered, Money deplata);

    // Distributes the entered amounts at the date and with the no-increase flag of the last
    // computation and fills the four distribution tables anew. Refuses with kNothingEntered
    // when nothing is entered and with kNoteDoesNotClose when payments and amounts taken back
    // differ.
    PaymentDistribution distribute();

private:
    struct Tables;
    sql::Database& db_;
    std::unique_ptr<Tables> tables_;
    BalanceInputs last_;
};

}  // namespace zavira::collection
