/*
 * Shared test helpers: lei turns whole lei into app::Money, and expectFigures compares a row's
 * computed columns with whole-lei expectations.
 */
#pragma once

#include "app/money.h"

#include <gtest/gtest.h>

namespace zavira::collection {

inline app::Money lei(qint64 value) {
    return app::Money::fromLei(value);
}

// The computed columns of a tax-group row, in whole lei.
struct GroupFigures {
    qint64 CUR1;
    qint64 RAM1;
    qint64 RED1;
    qint64 MAJOR1;
    qint64 DEPLATA;
};

// Works for any row type with these columns, and also requires SCUT1 to repeat the row's SCUTIRE.
template <typename Row>
void expectFigures(const Row& row, const GroupFigures& expected) {
    EXPECT_EQ(row.CUR1, lei(expected.CUR1));
    EXPECT_EQ(row.RAM1, lei(expected.RAM1));
    EXPECT_EQ(row.RED1, lei(expected.RED1));
    EXPECT_EQ(row.MAJOR1, lei(expected.MAJOR1));
    EXPECT_EQ(row.DEPLATA, lei(expected.DEPLATA));
    EXPECT_EQ(row.SCUT1, row.SCUTIRE);
}

}  // namespace zavira::collection
