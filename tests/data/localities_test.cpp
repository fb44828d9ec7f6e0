/*
 * Checks data::distinctValues, which lists the non-blank values of one table column once each and
 * sorted, optionally filtered by a condition with bound parameters.
 */
#include "data/localities.h"
#include "data/table_creation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zavira;

namespace {

TEST(DistinctValues, EachNonBlankValueOnceInOrderWithABoundCondition) {
    test::TempDir data;
    sql::Database db(data.path());
    data::createTableIfMissing(db, "Gospodar");
    int64_t id = 1;
    for (const auto& [locality, type] :
         std::vector<std::pair<std::string, std::string>>{{"VALEA", "JURIDICA"},
                                                          {"BRAN", "FIZICA"},
                                                          {"  ", "JURIDICA"},
                                                          {"BRAN", "JURIDICA"},
                                                          {"ARINI", "FIZICA"},
                                                          {"VALEA", "FIZICA"}})
        db.exec("INSERT INTO Gospodar (IDGOS, SATUL, TIP) VALUES (?, ?, ?)",
                {id++, locality, type});
    // The rows were inserted as VALEA, BRAN, blank, BRAN, ARINI, VALEA: the blank is dropped,
    // duplicates appear once and the result is sorted.
    EXPECT_EQ(data::distinctValues(db, "Gospodar", "SATUL"),
              QStringList({"ARINI", "BRAN", "VALEA"}));
    EXPECT_EQ(data::distinctValues(db, "Gospodar", "SATUL", "TIP = ?", {std::string("JURIDICA")}),
              QStringList({"BRAN", "VALEA"}));
    // A condition made only of blanks filters nothing.
    EXPECT_EQ(data::distinctValues(db, "Gospodar", "SATUL", "   "),
              QStringList({"ARINI", "BRAN", "VALEA"}));
    // A column text carrying a semicolon is refused with sql::SqlError.
    EXPECT_THROW(data::distinctValues(db, "Gospodar", "SATUL; DROP"), sql::SqlError);
}

}  // namespace
