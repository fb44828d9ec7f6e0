#pragma once

// What the commands on one taxpayer's balance share: their options and their JSON output.

#include "app/money.h"
#include "cli/command.h"
#include "collection/balance_session.h"
#include "platform/sql/database.h"

#include <QDate>

#include <ostream>
#include <string>
#include <vector>

namespace zavira::cli {

// --idgos N --date dd.MM.yyyy, and where the command takes them --no-reduction and
// --pay VALUE... (one or more values after each --pay).
struct BalanceArgs {
    qint64 idgos = 0;
    QDate date;
    bool noReduction = false;
    std::vector<std::string> payments;
};

enum BalanceOption : unsigned { kNoReductionOption = 1u << 0, kPayOption = 1u << 1 };

// Refuses (UsageError) a missing or malformed --idgos or --date and anything the command does
// not take.
BalanceArgs parseBalanceArgs(const std::vector<std::string>& args, unsigned options);

// Refuses a calculation date before 1 January of the fiscal year, as the collection window does.
void requireCollectionDate(QDate date);

// The data folder's connection; refuses a home without a data folder.
std::unique_ptr<sql::Database> openDataFolder(const Context& ctx);

// The taxpayer, or a refusal naming the IDGOS.
collection::BalanceTaxpayer requireTaxpayer(sql::Database& db, qint64 idgos);

// A JSON object written member by member, two blanks of indentation:
//   {
//     "impozite": [
//       {"IDRES": 11, "GRUPA": "Impozit pe cladiri", ...}
//     ],
//     "total": "108.00"
//   }
class JsonObject {
public:
    explicit JsonObject(std::ostream& out);
    // Every row of a working table (temp schema), every column in table order.
    void table(const std::string& key, sql::Database& db, const std::string& tempTable);
    void text(const std::string& key, const std::string& value);
    void finish();

private:
    void key(const std::string& key);

    std::ostream& out_;
    bool first_ = true;
};

// A balance's three working tables and its total:
//   {"impozite": [...], "taxe": [...], "debite": [...], "total": "308.00"}
void printBalance(std::ostream& out, sql::Database& db, const std::string& impozite,
                  const std::string& taxe, const std::string& debite, app::Money total);

}  // namespace zavira::cli
