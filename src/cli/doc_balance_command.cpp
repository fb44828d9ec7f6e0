#include "cli/balance_support.h"
#include "collection/balance_settings.h"
#include "collection/document_balance_session.h"
#include "data/settings_file.h"

namespace zavira::cli {

namespace {

using collection::DocumentBalanceTable;

// zavira-cli --home DIR doc-balance --idgos N --date dd.MM.yyyy [--no-reduction]
// The taxpayer's document balance (notices, summons, debt lists) at the date: its three working
// tables and the total to pay.
class DocBalanceCommand : public Command {
public:
    std::string name() const override { return "doc-balance"; }
    std::string usage() const override {
        return "doc-balance --idgos N --date dd.MM.yyyy [--no-reduction]";
    }

    int run(const std::vector<std::string>& args, Context& ctx) override {
        const BalanceArgs a = parseBalanceArgs(args, kNoReductionOption);
        auto db = openDataFolder(ctx);
        const collection::BalanceTaxpayer taxpayer = requireTaxpayer(*db, a.idgos);
        const auto settings = collection::balanceSettings(data::SettingsFile(ctx.dataFolder()));

        collection::DocumentBalanceSession session(*db);
        const app::Money total = session.CalcDocumentBalance(
            a.idgos, collection::documentBalanceOptions(taxpayer, settings, a.noReduction, a.date));
        printBalance(ctx.out, *db, session.tableName(DocumentBalanceTable::ImpTmp),
                     session.tableName(DocumentBalanceTable::ZaviraTmp),
                     session.tableName(DocumentBalanceTable::DebTmp), total);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeDocBalanceCommand() {
    return std::make_unique<DocBalanceCommand>();
}

}  // namespace zavira::cli
