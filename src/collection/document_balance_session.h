#pragma once

#include "app/money.h"
#include "collection/balance.h"
#include "collection/balance_session.h"
#include "collection/document_balance.h"
#include "platform/sql/database.h"

#include <memory>
#include <string>

// The document balance on the tables: the taxpayer's rows of SoldCalc, Datorii and Debit copied
// into three working tables of its own and computed there, for the notices, summons, enforcement
// titles and debt lists. Nothing here writes to the data folder.

namespace zavira::collection {

enum class DocumentBalanceTable {
    ImpTmp,     // main tax groups, from SoldCalc
    ZaviraTmp,  // other taxes and fines, from Datorii
    DebTmp,     // extra debits, from Debit
};

// The options for a taxpayer: natural person from TIP = "FIZICA", no increases from NOTAX gated
// by FARAMAJORARI.
DocumentBalanceOptions documentBalanceOptions(const BalanceTaxpayer& taxpayer,
                                              const BalanceSettings& settings, bool noReduction,
                                              QDate date);

// The three working tables of one run (TEMP tables "ImpTmp<n>", "ZaviraTmp<n>", "DebTmp<n>" of
// the connection), dropped with the session.
class DocumentBalanceSession {
public:
    explicit DocumentBalanceSession(sql::Database& db);
    ~DocumentBalanceSession();
    DocumentBalanceSession(const DocumentBalanceSession&) = delete;
    DocumentBalanceSession& operator=(const DocumentBalanceSession&) = delete;

    const std::string& tableName(DocumentBalanceTable table) const;

    // Rebuilds the three tables for the taxpayer (other taxes: lines outside the four tax groups
    // with SUMA <> 0 OR REST <> 0 OR REDUC > 0; every balance row, its REDUC as 0 with the
    // no-reduction option; every extra debit), computes every row and returns the total to pay
    // in whole lei. The tables stay for the caller to read until the next call.
    Money CalcDocumentBalance(qint64 idgos, const DocumentBalanceOptions& options);

    DocumentBalanceRows rows() const;

private:
    struct Tables;
    sql::Database& db_;
    std::unique_ptr<Tables> tables_;
};

}  // namespace zavira::collection
