#include "cli/balance_support.h"
#include "collection/balance_session.h"
#include "collection/balance_settings.h"
#include "data/settings_file.h"

namespace zavira::cli {

namespace {

using collection::BalanceTable;

// zavira-cli --home DIR balance --idgos N --date dd.MM.yyyy
// The taxpayer's three working tables of the collection window at the date, and the grand total.
class BalanceCommand : public Command {
public:
    std::string name() const override { return "balance"; }
    std::string usage() const override { return "balance --idgos N --date dd.MM.yyyy"; }

    int run(const std::vector<std::string>& args, Context& ctx) override {
        const BalanceArgs a = parseBalanceArgs(args, 0);
        requireCollectionDate(a.date);
        auto db = openDataFolder(ctx);
        const collection::BalanceTaxpayer taxpayer = requireTaxpayer(*db, a.idgos);
        const auto settings = collection::balanceSettings(data::SettingsFile(ctx.dataFolder()));

        collection::BalanceSession session(*db);
        const app::Money total = session.CalcOm(taxpayer, a.date, settings);
        printBalance(ctx.out, *db, session.tableName(BalanceTable::Impozite),
                     session.tableName(BalanceTable::Taxe), session.tableName(BalanceTable::Debite),
                     total);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeBalanceCommand() {
    return std::make_unique<BalanceCommand>();
}

}  // namespace zavira::cli
