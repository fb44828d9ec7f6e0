/*
 * Holds what the balance commands share: option parsing, the date check, opening the data folder,
 * finding the taxpayer, and JSON output of working tables. parseBalanceArgs fills BalanceArgs, and
 * JsonObject writes one member per call, so the key order is the call order.
 */
#include "cli/balance_support.h"

#include "app/version.h"
#include "cli/output.h"

#include <QRegularExpression>

namespace zavira::cli {

namespace {

const char* kDateFormat = "dd.MM.yyyy";

qint64 parseIdgos(const std::string& value) {
    // One to ten digits with no sign, so the largest value, 9999999999, fits in qint64.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString text = QString::fromStdString(value);
    if (!digits.match(text).hasMatch()) throw UsageError("malformed taxpayer id '" + value + "'");
    return text.toLongLong();
}

QDate parseDate(const std::string& value) {
    const QString text = QString::fromStdString(value);
    const QDate date = QDate::fromString(text, QLatin1String(kDateFormat));
    // The date must also print back as exactly the given text, so only this one form passes. An
    // impossible date such as 31.02.2012 is invalid and refused.
    if (!date.isValid() || date.toString(QLatin1String(kDateFormat)) != text)
        throw UsageError("malformed date '" + value + "' (expected dd.MM.yyyy)");
    return date;
}

}  // namespace

BalanceArgs parseBalanceArgs(const std::vector<std::string>& args, unsigned options) {
    BalanceArgs out;
    bool haveIdgos = false, haveDate = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --pay counts as taking a value only when the command allows it. Otherwise it falls to
        // the unexpected-argument refusal.
        const bool takesValue =
            a == "--idgos" || a == "--date" || (a == "--pay" && (options & kPayOption));
        // A value that starts with "--" counts as missing, so "--date --idgos 5" is refused as
        // "--date needs a value".
        if (takesValue && (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0))
            throw UsageError(a + " needs a value");
        if (a == "--idgos") {
            // A repeated option is accepted, and the later value wins.
            out.idgos = parseIdgos(args[++i]);
            haveIdgos = true;
        } else if (a == "--date") {
            out.date = parseDate(args[++i]);
            haveDate = true;
        } else if (a == "--no-reduction" && (options & kNoReductionOption)) {
            out.noReduction = true;
        } else if (a == "--pay" && (options & kPayOption)) {
            // Collects every following argument up to the next "--" option. The check above
            // guarantees at least one.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                out.payments.push_back(args[++i]);
        } else {
            throw UsageError("unexpected argument '" + a + "'");
        }
    }
    if (!haveIdgos) throw UsageError("--idgos is required");
    if (!haveDate) throw UsageError("--date is required");
    if ((options & kPayOption) && out.payments.empty()) throw UsageError("--pay is required");
    return out;
}

void requireCollectionDate(QDate date) {
    // 1 January of the fiscal year itself is accepted.
    if (date < app::yearStart())
        throw std::runtime_error(
            "the calculation date cannot be before " +
            app::yearStart().toString(QLatin1String(kDateFormat)).toStdString());
}

std::unique_ptr<sql::Database> openDataFolder(const Context& ctx) {
    // Checked before the connection is made, so a missing folder gives this message instead of
    // whatever the database would do.
    if (!std::filesystem::is_directory(ctx.dataFolder()))
        throw std::runtime_error("there is no data folder " + ctx.dataFolder().string());
    return std::make_unique<sql::Database>(ctx.dataFolder());
}

collection::BalanceTaxpayer requireTaxpayer(sql::Database& db, qint64 idgos) {
    auto taxpayer = collection::findBalanceTaxpayer(db, idgos);
    // Thrown as a runtime error, so runCli reports it with exit code 1 and no usage text.
    if (!taxpayer)
        throw std::runtime_error("there is no taxpayer with IDGOS " + std::to_string(idgos));
    return *taxpayer;
}

JsonObject::JsonObject(std::ostream& out) : out_(out) {
    // The opening brace is written at construction. first_ makes key() put no comma before the
    // first member.
    out_ << "{";
}

void JsonObject::key(const std::string& key) {
    out_ << (first_ ? "\n  " : ",\n  ") << jsonString(key) << ": ";
    first_ = false;
}

void JsonObject::table(const std::string& key, sql::Database& db, const std::string& tempTable) {
    this->key(key);
    // The name is put inside double quotes in the temp schema, and rowid order gives the rows in
    // insertion order.
    sql::Statement st = db.prepare("SELECT * FROM temp.\"" + tempTable + "\" ORDER BY rowid");
    out_ << "[";
    bool any = false;
    while (st.step()) {
        out_ << (any ? ",\n    {" : "\n    {");
        for (int i = 0; i < st.columnCount(); ++i)
            out_ << (i ? ", " : "") << jsonString(st.columnName(i)) << ": "
                 << jsonValue(st.value(i));
        out_ << "}";
        any = true;
    }
    // An empty table prints as "[]". Otherwise each row sits on its own line, and the bracket
    // closes on a new line.
    out_ << (any ? "\n  ]" : "]");
}

void JsonObject::text(const std::string& key, const std::string& value) {
    this->key(key);
    out_ << jsonString(value);
}

void JsonObject::finish() {
    // Must be the last call, and made once: the object writes nothing when it is destroyed, so
    // without it the output stays unclosed.
    out_ << "\n}\n";
}

void printBalance(std::ostream& out, sql::Database& db, const std::string& impozite,
                  const std::string& taxe, const std::string& debite, app::Money total) {
    JsonObject json(out);
    json.table("impozite", db, impozite);
    json.table("taxe", db, taxe);
    json.table("debite", db, debite);
    json.text("total", total.toString().toStdString());
    json.finish();
}

}  // namespace zavira::cli
