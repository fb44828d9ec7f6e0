/*
 * Keeps the CODCL table of debt groups and their two budget accounts. BudgetCodes reads rows
 * through fromRow. checked validates a dialog entry by throwing app::Refusal at the failing
 * control. add, modify and remove then write the table. add and modify run checked first and write
 * inside one sql::Transaction, and modify also rewrites the account on matching receipt lines. New
 * identifiers come from the IDCOD counter of the settings file, which
 * createClassificationCodesIfMissing also draws on when it seeds the table.
 */
#include "admin/budget_codes.h"

#include "admin/settings_catalog.h"
#include "app/prompter.h"
#include "app/text_rules.h"
#include "data/settings_file.h"
#include "data/table_creation.h"
#include "platform/sql/database.h"

#include <string>

namespace zavira::admin {

namespace {

BudgetCode fromRow(const sql::Row& row) {
    return BudgetCode{row.integer("IDCOD"), row.qtext("GRUPA"), row.qtext("CODCLF"),
                      row.qtext("CODCLJ"), row.qtext("TIP")};
}

// The ORDER BY of each order; the statement text comes from here only.
const char* orderBy(BudgetCodeOrder order) {
    // TypeAndGroup breaks out to the shared return below, which also serves any value outside the
    // enum; every order ends in IDCOD so rows with equal keys keep a fixed order.
    switch (order) {
        case BudgetCodeOrder::Group:
            return "ORDER BY GRUPA, IDCOD";
        case BudgetCodeOrder::NaturalAccount:
            return "ORDER BY CODCLF, IDCOD";
        case BudgetCodeOrder::LegalAccount:
            return "ORDER BY CODCLJ, IDCOD";
        case BudgetCodeOrder::TypeAndGroup:
            break;
    }
    return "ORDER BY TIP, GRUPA, IDCOD";
}

void checkAccount(const QString& account, const QString& field) {
    if (account.isEmpty()) throw app::Refusal(field, QStringLiteral("Lipseste contul!"));
    // Only an account starting with capital RO goes through the bank-account check; any other
    // non-empty account is accepted as given, and callers pass accounts already in capitals, so a
    // typed "ro..." is checked too.
    if (account.startsWith(u"RO") && !app::isValidBankAccount(account))
        throw app::Refusal(field, QStringLiteral("Cont incorect!"));
}

}  // namespace

// Matches without regard to case, so "codclj" gives LegalAccount; TypeAndGroup is never returned,
// as no single column stands for it.
std::optional<BudgetCodeOrder> budgetCodeOrderOf(QStringView column) {
    if (column.compare(u"GRUPA", Qt::CaseInsensitive) == 0) return BudgetCodeOrder::Group;
    if (column.compare(u"CODCLF", Qt::CaseInsensitive) == 0) return BudgetCodeOrder::NaturalAccount;
    if (column.compare(u"CODCLJ", Qt::CaseInsensitive) == 0) return BudgetCodeOrder::LegalAccount;
    return std::nullopt;
}

BudgetCodes::BudgetCodes(sql::Database& db, data::SettingsFile& file) : db_(db), file_(file) {}

std::vector<BudgetCode> BudgetCodes::list(BudgetCodeOrder order) const {
    std::vector<BudgetCode> out;
    for (const sql::Row& row : db_.query(std::string("SELECT * FROM CODCL ") + orderBy(order)))
        out.push_back(fromRow(row));
    return out;
}

std::optional<BudgetCode> BudgetCodes::find(int64_t id) const {
    if (auto row = db_.queryOne("SELECT * FROM CODCL WHERE IDCOD = ?", {id})) return fromRow(*row);
    return std::nullopt;
}

BudgetCode BudgetCodes::forModify(std::optional<int64_t> selected) const {
    // No selection and a selected id whose row is gone end in the same refusal.
    std::optional<BudgetCode> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kCodesGrid, QStringLiteral("Nu aveti ce modifica!"));
    return *row;
}

BudgetCode BudgetCodes::checked(const BudgetCode& entry) const {
    BudgetCode out = entry;
    out.group = app::normaliseText(entry.group);
    out.naturalAccount = app::normaliseText(entry.naturalAccount).toUpper();
    out.legalAccount = app::normaliseText(entry.legalAccount).toUpper();
    if (out.group.isEmpty())
        throw app::Refusal(kCodeNameField, QStringLiteral("Lipseste denumirea creantei!"));
    // The name is refused before either account and the natural-person account before the legal
    // one, so only the first failing field is reported.
    checkAccount(out.naturalAccount, kNaturalAccountField);
    checkAccount(out.legalAccount, kLegalAccountField);

    // Compared in capitals here rather than with the engine's UPPER, which knows only ASCII.
    const QString name = out.group.toUpper();
    // Every row is read and compared. Example: modifying id 5 "Paza", row 5 is skipped as itself
    // but a row 7 "PAZA" refuses; with id 0, as when adding, no row is skipped, and a row with a
    // null IDCOD is never taken as itself.
    for (const sql::Row& row : db_.query("SELECT IDCOD, GRUPA FROM CODCL")) {
        const bool itself =
            entry.id != 0 && !row.isNull("IDCOD") && row.integer("IDCOD") == entry.id;
        if (!itself && row.qtext("GRUPA").toUpper() == name)
            throw app::Refusal(kCodeNameField, QStringLiteral("Exista deja creanta in lista!!"));
    }
    return out;
}

BudgetCode BudgetCodes::add(const BudgetCode& entry) {
    BudgetCode out =
        checked(BudgetCode{0, entry.group, entry.naturalAccount, entry.legalAccount, QString()});
    out.type = QStringLiteral("T");
    sql::Transaction transaction(db_);
    // Taken only after checked succeeds, so a refused entry uses no counter value; the insert and
    // the commit follow in the same scope.
    out.id = file_.takeNext(kSectionServer.toString(), QStringLiteral("IDCOD")).toLongLong();
    db_.exec("INSERT INTO CODCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, ?)",
             {out.id, sql::text(out.group), sql::text(out.naturalAccount),
              sql::text(out.legalAccount), sql::text(out.type)});
    transaction.commit();
    return out;
}

BudgetCode BudgetCodes::modify(const BudgetCode& entry) {
    const std::optional<BudgetCode> before = find(entry.id);
    if (!before) throw app::Refusal(kCodesGrid, QStringLiteral("Nu aveti ce modifica!"));
    // Id, name and type come from the stored row, so only the two accounts of the entry can
    // change.
    BudgetCode out = checked(BudgetCode{before->id, before->group, entry.naturalAccount,
                                        entry.legalAccount, before->type});

    sql::Transaction transaction(db_);
    const auto updateReceipts = [&](const QString& account, const char* personType) {
        db_.exec("UPDATE Chitante SET CODCLAS = ? WHERE GRUPA = ? AND TIPF = ?",
                 {sql::text(account), sql::text(out.group), std::string(personType)});
    };
    // Compared after normalisation, so a stored "RO12" and a typed "ro12" count as unchanged and
    // no receipt line is touched; receipts are written before CODCL, under one commit.
    if (out.naturalAccount != before->naturalAccount) updateReceipts(out.naturalAccount, "F");
    if (out.legalAccount != before->legalAccount) updateReceipts(out.legalAccount, "J");
    db_.exec("UPDATE CODCL SET CODCLF = ?, CODCLJ = ? WHERE IDCOD = ?",
             {sql::text(out.naturalAccount), sql::text(out.legalAccount), out.id});
    transaction.commit();
    return out;
}

bool BudgetCodes::remove(std::optional<int64_t> selected, app::Prompter& prompter) {
    const std::optional<BudgetCode> row = selected ? find(*selected) : std::nullopt;
    if (!row) throw app::Refusal(kCodesGrid, QStringLiteral("Nu aveti ce sterge!"));
    // Ids 1 to 12 get the error box without any question.
    if (row->id <= kLastProtectedCode) {
        prompter.error(kDeleteCodeTitle, kDeleteCodeRefused);
        return false;
    }
    const int answer = prompter.message(kDeleteCodeTitle, kDeleteCodeQuestion,
                                        app::ButtonYes | app::ButtonNo, app::MessageKind::Warning);
    // Any answer other than Yes leaves the row and returns false.
    if (answer != app::ResultYes) return false;
    db_.exec("DELETE FROM CODCL WHERE IDCOD = ?", {row->id});
    return true;
}

const std::vector<InitialClassificationCode>& initialClassificationCodes() {
    // Built once on the first call; the four "I" rows come first, then the seven "T" rows.
    static const std::vector<InitialClassificationCode> codes = {
        {QStringLiteral("Impozit pe cladiri"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe teren intravilan"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe mijloace de transport"), QStringLiteral("I")},
        {QStringLiteral("Impozit pe teren extravilan"), QStringLiteral("I")},
        {QStringLiteral("Apa potabila"), QStringLiteral("T")},
        {QStringLiteral("Concesionari"), QStringLiteral("T")},
        {QStringLiteral("Iluminat"), QStringLiteral("T")},
        {QStringLiteral("PSI"), QStringLiteral("T")},
        {QStringLiteral("Paza"), QStringLiteral("T")},
        {QStringLiteral("Taxa pe pasune"), QStringLiteral("T")},
        {QStringLiteral("Vehicule lente"), QStringLiteral("T")},
    };
    return codes;
}

bool createClassificationCodesIfMissing(sql::Database& db, data::SettingsFile& settings) {
    // The lambda fills the new table, each group taking its own counter value in list order.
    return data::createTableWithRows(db, "CODCL", [&settings](sql::Database& db) {
        for (const InitialClassificationCode& code : initialClassificationCodes()) {
            const QString id =
                settings.takeNext(kSectionServer.toString(), QStringLiteral("IDCOD"));
            db.exec(
                "INSERT INTO CODCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, '', '', ?)",
                {static_cast<int64_t>(id.toLongLong()), sql::text(code.group),
                 sql::text(code.type)});
        }
    });
}

QString classificationCode(sql::Database& db, const QString& group, bool naturalPerson) {
    // ORDER BY rowid makes a group stored more than once give the accounts of its lowest-rowid
    // row; an unknown group gives an empty text, not a refusal.
    const auto row =
        db.queryOne("SELECT CODCLF, CODCLJ FROM CODCL WHERE GRUPA = ? ORDER BY rowid LIMIT 1",
                    {sql::text(group)});
    if (!row) return QString();
    return row->qtext(naturalPerson ? "CODCLF" : "CODCLJ");
}

}  // namespace zavira::admin
