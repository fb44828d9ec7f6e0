/*
 * Parses each --pay value into a Payment, computes the taxpayer's balance at the date, enters
 * every amount and distributes them. It then prints the operation and four working tables as one
 * JSON object.
 */
#include "cli/balance_support.h"
#include "collection/balance_session.h"
#include "collection/balance_settings.h"
#include "data/settings_file.h"

#include <QRegularExpression>

namespace zavira::cli {

namespace {

using collection::BalanceTable;
using collection::DistributionTable;

// One amount entered on a row of the balance: i:<IDRES>, t:<IDDAT> or d:<IDDEB> = whole lei.
struct Payment {
    BalanceTable table = BalanceTable::Impozite;
    qint64 id = 0;
    qint64 amount = 0;
    std::string text;
};

Payment parsePayment(const std::string& text) {
    // The table letter, an id of 1–10 digits and a signed whole-lei amount of up to 6 digits. For
    // example, "t:42=-15" gives Taxe, id 42, amount -15.
    static const QRegularExpression form(QStringLiteral("^([itd]):([0-9]{1,10})=(-?[0-9]{1,6})$"));
    const QRegularExpressionMatch m = form.match(QString::fromStdString(text));
    if (!m.hasMatch())
        throw UsageError("malformed amount '" + text + "' (expected i|t|d:<id>=<whole lei>)");
    const QString table = m.captured(1);
    Payment p;
    // "i" is the only other letter the pattern allows, so it takes the final branch, Impozite.
    p.table = table == QLatin1String("t")   ? BalanceTable::Taxe
              : table == QLatin1String("d") ? BalanceTable::Debite
                                            : BalanceTable::Impozite;
    p.id = m.captured(2).toLongLong();
    p.amount = m.captured(3).toLongLong();
    p.text = text;
    return p;
}

// Names the row in the refusal when enterAmount finds no row for an amount.
std::string rowName(const Payment& p) {
    switch (p.table) {
        case BalanceTable::Taxe:
            return "fee or fine with IDDAT " + std::to_string(p.id);
        case BalanceTable::Debite:
            return "debit with IDDEB " + std::to_string(p.id);
        case BalanceTable::Impozite:
            break;
    }
    return "tax group with IDRES " + std::to_string(p.id);
}

// zavira-cli --home DIR distribute --idgos N --date dd.MM.yyyy --pay i|t|d:<id>=<lei>...
// Computes the balance at the date, enters the amounts as the cashier would and prints the
// distribution: the operation, the receipt lines and the new balances. Writes nothing.
class DistributeCommand : public Command {
public:
    std::string name() const override { return "distribute"; }
    std::string usage() const override {
        return "distribute --idgos N --date dd.MM.yyyy --pay i|t|d:<id>=<lei>...";
    }

    int run(const std::vector<std::string>& args, Context& ctx) override {
        const BalanceArgs a = parseBalanceArgs(args, kPayOption);
        std::vector<Payment> payments;
        // Every amount is parsed before the date check and before the data folder is opened, so a
        // malformed amount ends with exit code 2 without touching the data.
        for (const std::string& text : a.payments)
            payments.push_back(parsePayment(text));
        requireCollectionDate(a.date);
        auto db = openDataFolder(ctx);
        const collection::BalanceTaxpayer taxpayer = requireTaxpayer(*db, a.idgos);
        const auto settings = collection::balanceSettings(data::SettingsFile(ctx.dataFolder()));

        collection::BalanceSession session(*db);
        // The total is not needed, but this call fills the working tables in which enterAmount
        // looks for rows, so it must come first.
        session.CalcOm(taxpayer, a.date, settings);
        // The first amount without a row stops the command with exit code 1. Amounts already
        // entered are not printed.
        for (const Payment& p : payments)
            if (!session.enterAmount(p.table, p.id, app::Money::fromLei(p.amount)))
                throw std::runtime_error("there is no " + rowName(p) +
                                         " in the balance of taxpayer " + std::to_string(a.idgos));
        // Runs once, after all amounts are entered.
        const collection::PaymentDistribution distribution = session.distribute();

        JsonObject json(ctx.out);
        // The operation is written first, then the receipt lines and the three new balance tables,
        // in this order.
        json.text("operatie", collection::operationName(distribution.kind).toStdString());
        json.table("linii", *db, session.tableName(DistributionTable::ChitTmp));
        json.table("impozite", *db, session.tableName(DistributionTable::FinalTmp));
        json.table("taxe", *db, session.tableName(DistributionTable::FTaxe));
        json.table("debite", *db, session.tableName(DistributionTable::FDebit));
        json.finish();
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeDistributeCommand() {
    return std::make_unique<DistributeCommand>();
}

}  // namespace zavira::cli
