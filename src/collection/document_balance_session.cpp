/*
 * Computes one taxpayer's document balance in three TEMP tables owned by a DocumentBalanceSession.
 * Each session's tables share a session number, so two sessions on one connection never collide,
 * and the destructor drops them. Each CalcDocumentBalance recreates the tables and fills them by
 * INSERT … SELECT from Datorii, SoldCalc and Debit. It then reads them back into row structs, runs
 * the table-free collection::CalcDocumentBalance on those rows and writes the computed rows back.
 * The caller can read the result through tableName() or rows().
 */
#include "collection/document_balance_session.h"

#include "collection/working_table.h"

namespace zavira::collection {

namespace {

// The column order is the order the other-taxes fill statement lists its values in, because that
// insert names its columns through columnList(). Moving a column here without moving its value
// there shifts values into the wrong columns.
std::vector<WorkingColumn<DocumentTaxRow>> zaviraTmpColumns() {
    using R = DocumentTaxRow;
    return {{"IDDAT DECIMAL(10,0)", &R::IDDAT},
            {"GRUPA CHAR(60)", &R::GRUPA},
            {"DENUM CHAR(50)", &R::DENUM},
            {"DOCJUS CHAR(50)", &R::DOCJUS},
            {"TIP CHAR(1)", &R::TIP},
            {"SUMA DECIMAL(6,0)", &R::SUMA},
            {"DINDATA DATE", &R::DINDATA},
            {"SUMA2 DECIMAL(6,0)", &R::SUMA2},
            {"RESTINI DECIMAL(6,0)", &R::RESTINI},
            {"REST DECIMAL(6,0)", &R::REST},
            {"REDUC DECIMAL(6,0)", &R::REDUC},
            {"CUR1 DECIMAL(6,0)", &R::CUR1},
            {"REST1 DECIMAL(6,0)", &R::REST1},
            {"DEPLATA DECIMAL(6,0)", &R::DEPLATA}};
}

// As with the other-taxes columns, this order must match the extra-debits fill statement, whose
// last two values (MAJOR, DEPLATA) are the zeros the computation replaces.
std::vector<WorkingColumn<DocumentDebitRow>> debTmpColumns() {
    using R = DocumentDebitRow;
    return {{"IDDEB DECIMAL(10,0)", &R::IDDEB}, {"GRUPA CHAR(60)", &R::GRUPA},
            {"DENUM CHAR(50)", &R::DENUM},      {"DOCJUS CHAR(50)", &R::DOCJUS},
            {"CATEG CHAR(9)", &R::CATEG},       {"DINDATA DATE", &R::DINDATA},
            {"PENDATA DATE", &R::PENDATA},      {"SUMAC DECIMAL(6,0)", &R::SUMAC},
            {"MAJOR DECIMAL(6,0)", &R::MAJOR},  {"DEPLATA DECIMAL(6,0)", &R::DEPLATA}};
}

}  // namespace

DocumentBalanceOptions documentBalanceOptions(const BalanceTaxpayer& taxpayer,
                                              const BalanceSettings& settings, bool noReduction,
                                              QDate date) {
    // Only these four fields come from the taxpayer and the caller; dates stays
    // FiscalDates::current() and increaseCategories keeps its default kinds.
    DocumentBalanceOptions options;
    options.naturalPerson = taxpayer.naturalPerson();
    options.noReduction = noReduction;
    options.noIncreases = noIncreaseFor(taxpayer.NOTAX, settings.faraMajorari);
    options.date = date;
    return options;
}

struct DocumentBalanceSession::Tables {
    // All three names take the same session number, e.g. session 3 gives "ImpTmp3", "ZaviraTmp3"
    // and "DebTmp3". The main-groups columns are the shared tax-group layout.
    explicit Tables(int session)
        : impTmp(workingTableName("ImpTmp", session), taxGroupColumns<DocumentTaxGroupRow>()),
          zaviraTmp(workingTableName("ZaviraTmp", session), zaviraTmpColumns()),
          debTmp(workingTableName("DebTmp", session), debTmpColumns()) {}

    WorkingTable<DocumentTaxGroupRow> impTmp;
    WorkingTable<DocumentTaxRow> zaviraTmp;
    WorkingTable<DocumentDebitRow> debTmp;
};

DocumentBalanceSession::DocumentBalanceSession(sql::Database& db)
    : db_(db), tables_(std::make_unique<Tables>(nextWorkingSession())) {}

DocumentBalanceSession::~DocumentBalanceSession() {
    // drop() skips tables this session never created, and dropQuietly swallows errors, so a
    // destructor that runs before any calculation, or after a failed one, does not throw.
    dropQuietly(db_, {&tables_->impTmp, &tables_->zaviraTmp, &tables_->debTmp});
}

const std::string& DocumentBalanceSession::tableName(DocumentBalanceTable table) const {
    switch (table) {
        case DocumentBalanceTable::ZaviraTmp:
            return tables_->zaviraTmp.name();
        case DocumentBalanceTable::DebTmp:
            return tables_->debTmp.name();
        case DocumentBalanceTable::ImpTmp:
            break;
    }
    // ImpTmp and any value outside the enum both end here.
    return tables_->impTmp.name();
}

Money DocumentBalanceSession::CalcDocumentBalance(qint64 idgos,
                                                  const DocumentBalanceOptions& options) {
    Tables& t = *tables_;
    // Recreating drops the previous call's rows, so each call starts from empty tables.
    t.zaviraTmp.recreate(db_);
    t.impTmp.recreate(db_);
    t.debTmp.recreate(db_);

    // The parameters are IDGOS followed by the main group names, in the order the placeholders
    // appear: IDGOS=? first, then the four GRUPA<>? of the condition. CUR1, REST1 and DEPLATA
    // start at 0.
    db_.exec("INSERT INTO " + t.zaviraTmp.qualifiedName() + " (" + t.zaviraTmp.columnList() +
                 ") SELECT IDDAT, GRUPA, DENUM, DOCJUS, TIP, SUMA, DINDATA, SUMA2, RESTINI, REST, "
                 "REDUC, 0, 0, 0 FROM Datorii WHERE IDGOS=? AND (SUMA<>0 OR REST<>0 OR REDUC>0) "
                 "AND " +
                 kOutsideMainGroups + " ORDER BY rowid",
             taxpayerOutsideMainGroups(idgos));
    // The first placeholder is the no-reduction flag bound as 1 or 0, so the CASE stores REDUC as
    // 0 when it is set; the flag must therefore be bound before IDGOS.
    db_.exec("INSERT INTO " + t.impTmp.qualifiedName() + " (" + t.impTmp.columnList() +
                 ") SELECT IDRES, GRUPA, SUMA, REST, CASE WHEN ? THEN 0 ELSE REDUC END, "
                 "SCUTIRE, DATOR, DEPOZ, MAJOR, TIP, 0, 0, 0, 0, 0, 0 FROM SoldCalc "
                 "WHERE IDGOS=? ORDER BY rowid",
             {std::int64_t{options.noReduction ? 1 : 0}, std::int64_t{idgos}});
    db_.exec("INSERT INTO " + t.debTmp.qualifiedName() + " (" + t.debTmp.columnList() +
                 ") SELECT IDDEB, GRUPA, DENUM, DOCJUS, CATEG, DINDATA, PENDATA, SUMAC, 0, 0 "
                 "FROM Debit WHERE IDGOS=? ORDER BY rowid",
             {std::int64_t{idgos}});

    // The computation works on the rows as read back through the column types, e.g. money columns
    // as whole lei, not on the source tables' raw values.
    DocumentBalanceRows balance = rows();
    const Money total = collection::CalcDocumentBalance(balance, options);
    // rewrite() clears each table and inserts the computed vectors in their order, so rowid order
    // stays the fill order.
    t.impTmp.rewrite(db_, balance.impozite);
    t.zaviraTmp.rewrite(db_, balance.taxe);
    t.debTmp.rewrite(db_, balance.debite);
    return total;
}

DocumentBalanceRows DocumentBalanceSession::rows() const {
    // The tables as the last calculation left them, each in rowid order.
    return {tables_->impTmp.read(db_), tables_->zaviraTmp.read(db_), tables_->debTmp.read(db_)};
}

}  // namespace zavira::collection
