/*
 * Owns one session's working tables and moves rows between them and the data folder. The
 * constructor names seven tables from one session number, and the destructor drops them. CalcOm
 * and CalcSolduri drop every table, rebuild the three balance tables by INSERT … SELECT from
 * Datorii, SoldCalc and Debit, read them back as rows, compute them, write them back, and keep the
 * inputs in last_. enterAmount then stores the cashier's ACHITAT. distribute reads the rows,
 * checks the entered amounts, distributes them using last_, and fills the four distribution
 * tables. A balance must therefore be calculated before amounts are entered or distributed.
 */
#include "collection/balance_session.h"

#include "app/prompter.h"
#include "collection/working_table.h"

namespace zavira::collection {

namespace {

// The INSERT in CalcSolduri fills these columns in this order, with zeros for the computed columns
// and ACHITAT last. A column added or moved here needs the same change in that SELECT.
std::vector<WorkingColumn<TaxGroupRow>> impoziteColumns() {
    auto columns = taxGroupColumns<TaxGroupRow>();
    columns.push_back({"ACHITAT DECIMAL(6,0)", &TaxGroupRow::ACHITAT});
    return columns;
}

// Sixteen columns: the SELECT in CalcSolduri supplies twelve from Datorii, then zeros for CUR1,
// REST1, DEPLATA and ACHITAT.
std::vector<WorkingColumn<TaxRow>> taxeColumns() {
    using R = TaxRow;
    return {{"IDDAT DECIMAL(10,0)", &R::IDDAT},    {"GRUPA CHAR(60)", &R::GRUPA},
            {"DENUM CHAR(50)", &R::DENUM},         {"DOCJUS CHAR(50)", &R::DOCJUS},
            {"NR DECIMAL(10,0)", &R::NR},          {"TIP CHAR(1)", &R::TIP},
            {"SUMA DECIMAL(6,0)", &R::SUMA},       {"DINDATA DATE", &R::DINDATA},
            {"SUMA2 DECIMAL(6,0)", &R::SUMA2},     {"RESTINI DECIMAL(6,0)", &R::RESTINI},
            {"REST DECIMAL(6,0)", &R::REST},       {"REDUC DECIMAL(6,0)", &R::REDUC},
            {"CUR1 DECIMAL(6,0)", &R::CUR1},       {"REST1 DECIMAL(6,0)", &R::REST1},
            {"DEPLATA DECIMAL(6,0)", &R::DEPLATA}, {"ACHITAT DECIMAL(6,0)", &R::ACHITAT}};
}

// Thirteen columns: ten come from Debit, then zeros for MAJOR, DEPLATA and ACHITAT.
std::vector<WorkingColumn<DebitRow>> debiteColumns() {
    using R = DebitRow;
    return {{"IDDEB DECIMAL(10,0)", &R::IDDEB},    {"GRUPA CHAR(60)", &R::GRUPA},
            {"DOCJUS CHAR(50)", &R::DOCJUS},       {"NR DECIMAL(10,0)", &R::NR},
            {"CATEG CHAR(9)", &R::CATEG},          {"DENUM CHAR(50)", &R::DENUM},
            {"DINDATA DATE", &R::DINDATA},         {"PENDATA DATE", &R::PENDATA},
            {"SUMAINI DECIMAL(6,0)", &R::SUMAINI}, {"SUMAC DECIMAL(6,0)", &R::SUMAC},
            {"MAJOR DECIMAL(6,0)", &R::MAJOR},     {"DEPLATA DECIMAL(6,0)", &R::DEPLATA},
            {"ACHITAT DECIMAL(6,0)", &R::ACHITAT}};
}

// Receipt lines produced by distribute; this table is filled only there.
std::vector<WorkingColumn<ReceiptLine>> chitTmpColumns() {
    using R = ReceiptLine;
    return {{"GRUPA CHAR(60)", &R::GRUPA},
            {"DOCJUS CHAR(16)", &R::DOCJUS},
            {"SERIA CHAR(10)", &R::SERIA},
            {"NR DECIMAL(10,0)", &R::NR},
            {"DENUM CHAR(50)", &R::DENUM},
            {"CODCLAS CHAR(24)", &R::CODCLAS},
            {"RESTANTA DECIMAL(6,0)", &R::RESTANTA},
            {"MAJOREST DECIMAL(6,0)", &R::MAJOREST},
            {"DEPOZIT DECIMAL(6,0)", &R::DEPOZIT},
            {"CURENT DECIMAL(6,0)", &R::CURENT},
            {"MAJOR DECIMAL(6,0)", &R::MAJOR},
            {"REDUCERE DECIMAL(6,0)", &R::REDUCERE},
            {"TIP CHAR(1)", &R::TIP},
            {"TOTAL DECIMAL(6,0)", &R::TOTAL}};
}

// This table and the two below hold the balances left after distribution, each row a key with its
// amounts.
std::vector<WorkingColumn<TaxGroupBalance>> finalTmpColumns() {
    using R = TaxGroupBalance;
    return {{"IDRES DECIMAL(10,0)", &R::IDRES}, {"SUMA DECIMAL(6,0)", &R::SUMA},
            {"REST DECIMAL(6,0)", &R::REST},    {"REDUC DECIMAL(6,0)", &R::REDUC},
            {"DATOR DECIMAL(6,0)", &R::DATOR},  {"DEPOZ DECIMAL(6,0)", &R::DEPOZ},
            {"MAJOR DECIMAL(6,0)", &R::MAJOR}};
}

std::vector<WorkingColumn<FeeBalance>> fTaxeColumns() {
    using R = FeeBalance;
    return {{"IDDAT DECIMAL(10,0)", &R::IDDAT},
            {"SUMA DECIMAL(6,0)", &R::SUMA},
            {"REST DECIMAL(6,0)", &R::REST}};
}

std::vector<WorkingColumn<DebitBalance>> fDebitColumns() {
    using R = DebitBalance;
    return {{"IDDEB DECIMAL(10,0)", &R::IDDEB}, {"SUMAC DECIMAL(6,0)", &R::SUMAC}};
}

// The id column that enterAmount matches for each balance table.
const char* keyColumn(BalanceTable table) {
    switch (table) {
        case BalanceTable::Taxe:
            return "IDDAT";
        case BalanceTable::Debite:
            return "IDDEB";
        case BalanceTable::Impozite:
            break;
    }
    return "IDRES";
}

}  // namespace

// Yields nothing when Gospodar has no row for the id.
std::optional<BalanceTaxpayer> findBalanceTaxpayer(sql::Database& db, qint64 idgos) {
    const auto row =
        db.queryOne("SELECT TIP, NOTAX FROM Gospodar WHERE IDGOS=?", {std::int64_t{idgos}});
    if (!row) return std::nullopt;
    return BalanceTaxpayer{idgos, row->qtext("TIP"), row->qtext("NOTAX")};
}

// Receipt, and any value not listed, yields "CHITANTA".
QString operationName(OperationKind kind) {
    switch (kind) {
        case OperationKind::CompensationNote:
            return QStringLiteral("Nota contabila");
        case OperationKind::PaymentOrder:
            return QStringLiteral("Ordin de plata");
        case OperationKind::Receipt:
            break;
    }
    return QStringLiteral("CHITANTA");
}

struct BalanceSession::Tables {
    // All seven names are built from the same session number.
    explicit Tables(int session)
        : impozite(workingTableName("Impozite", session), impoziteColumns()),
          taxe(workingTableName("Taxe", session), taxeColumns()),
          debite(workingTableName("Debite", session), debiteColumns()),
          chitTmp(workingTableName("ChitTmp", session), chitTmpColumns()),
          finalTmp(workingTableName("FinalTmp", session), finalTmpColumns()),
          fTaxe(workingTableName("FTaxe", session), fTaxeColumns()),
          fDebit(workingTableName("FDebit", session), fDebitColumns()) {}

    // A value not listed falls back to the Impozite table here and to ChitTmp in the overload
    // below.
    const WorkingTableBase& of(BalanceTable table) const {
        switch (table) {
            case BalanceTable::Taxe:
                return taxe;
            case BalanceTable::Debite:
                return debite;
            case BalanceTable::Impozite:
                break;
        }
        return impozite;
    }

    const WorkingTableBase& of(DistributionTable table) const {
        switch (table) {
            case DistributionTable::FinalTmp:
                return finalTmp;
            case DistributionTable::FTaxe:
                return fTaxe;
            case DistributionTable::FDebit:
                return fDebit;
            case DistributionTable::ChitTmp:
                break;
        }
        return chitTmp;
    }

    // Every table, in a fixed order, for dropping them together.
    std::vector<const WorkingTableBase*> all() const {
        return {&impozite, &taxe, &debite, &chitTmp, &finalTmp, &fTaxe, &fDebit};
    }

    WorkingTable<TaxGroupRow> impozite;
    WorkingTable<TaxRow> taxe;
    WorkingTable<DebitRow> debite;
    WorkingTable<ReceiptLine> chitTmp;
    WorkingTable<TaxGroupBalance> finalTmp;
    WorkingTable<FeeBalance> fTaxe;
    WorkingTable<DebitBalance> fDebit;
};

// A session number is taken once per object, so the table names stay fixed for its lifetime.
BalanceSession::BalanceSession(sql::Database& db)
    : db_(db), tables_(std::make_unique<Tables>(nextWorkingSession())) {}

// Dropping all seven tables when the object goes away means no table outlives its session.
BalanceSession::~BalanceSession() {
    dropQuietly(db_, tables_->all());
}

const std::string& BalanceSession::tableName(BalanceTable table) const {
    return tables_->of(table).name();
}

const std::string& BalanceSession::tableName(DistributionTable table) const {
    return tables_->of(table).name();
}

Money BalanceSession::CalcOm(const std::optional<BalanceTaxpayer>& taxpayer, QDate laData,
                             const BalanceSettings& settings) {
    BalanceInputs inputs;
    inputs.calcDate = laData;
    inputs.settings = settings;
    // Without a taxpayer, the three balance tables are left empty and the distribution tables are
    // dropped. last_ keeps the date and settings with default flags, and the total is zero.
    if (!taxpayer) {
        for (const WorkingTableBase* table : tables_->all())
            table->drop(db_);
        for (BalanceTable t : {BalanceTable::Impozite, BalanceTable::Taxe, BalanceTable::Debite})
            tables_->of(t).recreate(db_);
        last_ = inputs;
        return Money();
    }
    // The no-increase flag combines the taxpayer's NOTAX with the stored FARAMAJORARI; the person
    // type decides the reduction for legal persons.
    inputs.noIncrease = noIncreaseFor(taxpayer->NOTAX, settings.faraMajorari);
    inputs.naturalPerson = taxpayer->naturalPerson();
    return CalcSolduri(taxpayer->IDGOS, inputs);
}

Money BalanceSession::CalcSolduri(qint64 idgos, const BalanceInputs& inputs) {
    Tables& t = *tables_;
    // Dropping everything first also removes an earlier distribution, so the distribution tables
    // exist only after distribute.
    for (const WorkingTableBase* table : t.all())
        table->drop(db_);
    t.impozite.recreate(db_);
    t.taxe.recreate(db_);
    t.debite.recreate(db_);

    // COALESCE counts NULL amounts as zero, matching belongsInTaxe. The main-group filter takes
    // its parameters from taxpayerOutsideMainGroups. ORDER BY rowid keeps the source order.
    db_.exec("INSERT INTO " + t.taxe.qualifiedName() + " (" + t.taxe.columnList() +
                 ") SELECT IDDAT, GRUPA, DENUM, DOCJUS, NR, TIP, SUMA, DINDATA, SUMA2, RESTINI, "
                 "REST, REDUC, 0, 0, 0, 0 FROM Datorii WHERE IDGOS=? AND "
                 "(COALESCE(SUMA,0)+COALESCE(REST,0)-COALESCE(REDUC,0)<>0) AND " +
                 kOutsideMainGroups + " ORDER BY rowid",
             taxpayerOutsideMainGroups(idgos));
    // Every SoldCalc row of the taxpayer is taken, with its computed columns zeroed.
    db_.exec("INSERT INTO " + t.impozite.qualifiedName() + " (" + t.impozite.columnList() +
                 ") SELECT IDRES, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, TIP, "
                 "0, 0, 0, 0, 0, 0, 0 FROM SoldCalc WHERE IDGOS=? ORDER BY rowid",
             {std::int64_t{idgos}});
    // SUMAC<>0 matches belongsInDebite. A NULL SUMAC also drops out, because its comparison is not
    // true in SQL.
    db_.exec("INSERT INTO " + t.debite.qualifiedName() + " (" + t.debite.columnList() +
                 ") SELECT IDDEB, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, SUMAINI, "
                 "SUMAC, 0, 0, 0 FROM Debit WHERE IDGOS=? AND SUMAC<>0 ORDER BY rowid",
             {std::int64_t{idgos}});

    // The rows are read back from the tables, so the computation works on the values as stored.
    BalanceRows balance = rows();
    const Money total = computeBalances(balance, inputs);
    t.impozite.rewrite(db_, balance.impozite);
    t.taxe.rewrite(db_, balance.taxe);
    t.debite.rewrite(db_, balance.debite);
    // The inputs are kept so that distribute prices increases at the same date and with the same
    // flag.
    last_ = inputs;
    return total;
}

BalanceRows BalanceSession::rows() const {
    return {tables_->impozite.read(db_), tables_->taxe.read(db_), tables_->debite.read(db_)};
}

// For fees and fines, a non-zero entry larger in size than DEPLATA is capped at it, so 120 against
// 100 posts 100. For the other tables, a negative entry below DEPLATA becomes DEPLATA, so -50
// against 20 posts 20, while any other entry is kept as given.
Money BalanceSession::postedAmount(BalanceTable table, Money entered, Money deplata) {
    if (table == BalanceTable::Taxe)
        return !entered.isZero() && deplata.abs() < entered.abs() ? deplata : entered;
    return entered < Money() && entered < deplata ? deplata : entered;
}

std::optional<Money> BalanceSession::enterAmount(BalanceTable table, qint64 id, Money amount) {
    const WorkingTableBase& t = tables_->of(table);
    const auto found = db_.query("SELECT rowid, DEPLATA FROM " + t.qualifiedName() + " WHERE " +
                                     keyColumn(table) + "=? ORDER BY rowid",
                                 {std::int64_t{id}});
    std::optional<Money> kept;
    for (const sql::Row& row : found) {
        // The entry is rounded to lei before it is compared, and DEPLATA is read as whole lei.
        const Money posted =
            postedAmount(table, amount.roundToLei(), Money::fromLei(row.integer("DEPLATA")));
        db_.exec("UPDATE " + t.qualifiedName() + " SET ACHITAT=? WHERE rowid=?",
                 {std::int64_t{posted.toLei()}, row.integer("rowid")});
        // Each row with the id gets its own posted amount; the first row's amount is returned.
        // Nothing is returned when no row matches.
        if (!kept) kept = posted;
    }
    return kept;
}

PaymentDistribution BalanceSession::distribute() {
    const BalanceRows balance = rows();
    const EnteredAmounts sums = enteredAmounts(balance);
    const std::optional<OperationKind> kind = operationKindFor(sums);
    // Nothing entered is refused. A compensation note is refused unless the amounts paid equal
    // those returned. Both refusals come before any table is touched, so an earlier distribution
    // stays in place.
    if (!kind) throw app::Refusal(QString(), QString::fromLatin1(kNothingEntered));
    if (*kind == OperationKind::CompensationNote && sums.paid != sums.returned)
        throw app::Refusal(QString(), QString::fromLatin1(kNoteDoesNotClose));

    PaymentDistribution out;
    out.kind = *kind;
    // Uses the inputs of the last balance calculation.
    out.result = distributePayment(balance, {.kind = *kind,
                                             .noIncrease = last_.noIncrease,
                                             .calcDate = last_.calcDate,
                                             .dates = last_.dates});

    Tables& t = *tables_;
    // Recreating the four tables clears the previous distribution before the new result is
    // inserted.
    t.chitTmp.recreate(db_);
    t.finalTmp.recreate(db_);
    t.fTaxe.recreate(db_);
    t.fDebit.recreate(db_);
    t.chitTmp.insert(db_, out.result.lines);
    t.finalTmp.insert(db_, out.result.taxGroups);
    t.fTaxe.insert(db_, out.result.fees);
    t.fDebit.insert(db_, out.result.debits);
    return out;
}

}  // namespace zavira::collection
