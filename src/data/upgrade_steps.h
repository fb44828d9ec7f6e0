#pragma once

// Pieces of the schema upgrade shared by its source files; not used elsewhere.

#include "app/prompter.h"
#include "platform/sql/database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zavira::data::upgrade {

// The status line and bar of the start-up window; the upgrade also runs without one.
class Status {
public:
    explicit Status(app::Progress* progress) : progress_(progress) {}
    void text(const QString& text);
    // A new run of `steps` steps; step() never goes past it.
    void range(int64_t steps);
    void step();
    // Back to an empty bar of 0..100.
    void reset();

private:
    app::Progress* progress_;
    int64_t steps_ = 0;
    int64_t done_ = 0;
};

// A numeric value in ten-thousandths (the four decimals of the tables); nothing for NULL.
std::optional<int64_t> toUnits(const sql::Value& value);
// Ten-thousandths to a whole number, halves to the even one.
int64_t roundToWhole(int64_t units);

// The vehicle lines named by engine capacity ("Tractoare inmatr.cap.cil.45cmc") become numbered
// lines ("Tractoare inmatriculate 1") that carry the capacity in their quantity; the lines of
// capacity 0 go. One transaction. Rows that stay as they were are described in `notes`.
void renumberVehicleLines(sql::Database& db, Status& status, QStringList& notes);

// Gives the money and undo tables that lack it the column IDGOS, each row holding the taxpayer
// found by its locality and roll number, or -1. Datorii goes last: its IDGOS is what tells a
// later start that this is done.
void assignTaxpayerIds(sql::Database& db, Status& status);

}  // namespace zavira::data::upgrade
