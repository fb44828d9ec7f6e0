/*
 * Table-driven checks of the text rules: normaliseText and joinConditions run over TextCase rows,
 * groupNumber over fixed calls, and the bank-account and fiscal-code validators over CheckCase
 * rows that pair a text with the expected verdict. Each parameterised class only names a suite.
 * The INSTANTIATE_TEST_SUITE_P call after it supplies the rows, and GetParam() hands one row to
 * each run.
 */
#include "app/text_rules.h"

#include <gtest/gtest.h>

using namespace zavira::app;

namespace {

// One row for a text-to-text rule. Both members are C strings turned into QString inside the test,
// so "" stands for an empty QString.
struct TextCase {
    const char* input;
    const char* expected;
};

class NormaliseText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NormaliseText, TrimsAndCollapsesSpaces) {
    EXPECT_EQ(normaliseText(QString(GetParam().input)), QString(GetParam().expected));
}

// Tabs, carriage returns and line feeds count as spaces at the ends. An all-space input becomes
// empty rather than a single space.
INSTANTIATE_TEST_SUITE_P(Texts, NormaliseText,
                         ::testing::Values(TextCase{"  ION   POP  ", "ION POP"},
                                           TextCase{"A  B   C", "A B C"},
                                           TextCase{"\tVALEA  MARE\r\n", "VALEA MARE"},
                                           TextCase{"FARA", "FARA"}, TextCase{"   ", ""},
                                           TextCase{"", ""}));

class JoinConditions : public ::testing::TestWithParam<TextCase> {};

TEST_P(JoinConditions, PutsAndBetweenParenthesisedConditions) {
    EXPECT_EQ(joinConditions(QString(GetParam().input)), QString(GetParam().expected));
}

// Only a ")(" pair gains " AND ". Spaces round the whole text are trimmed, but a space between the
// parentheses is kept as written.
INSTANTIATE_TEST_SUITE_P(
    Texts, JoinConditions,
    ::testing::Values(TextCase{"(SATUL=?)(ROL=?)", "(SATUL=?) AND (ROL=?)"},
                      TextCase{"  (A=1)(B=2)(C=3)  ", "(A=1) AND (B=2) AND (C=3)"},
                      TextCase{"(A=1) (B=2)", "(A=1) (B=2)"},  // only an adjacent pair joins
                      TextCase{"(A=1)", "(A=1)"}, TextCase{"   ", ""}, TextCase{"", ""}));

// The match ignores case but not spacing: a trailing space after "cladiri" already drops the name
// to 5, as does an empty name.
TEST(GroupNumber, NumbersTheFourTaxesAndFiveForTheRest) {
    EXPECT_EQ(groupNumber(u"Impozit pe cladiri"), 1);
    EXPECT_EQ(groupNumber(u"Impozit pe teren intravilan"), 2);
    EXPECT_EQ(groupNumber(u"IMPOZIT PE TEREN EXTRAVILAN"), 3);
    EXPECT_EQ(groupNumber(u"impozit pe mijloace de transport"), 4);
    EXPECT_EQ(groupNumber(u"Taxa pe pasune"), 5);
    EXPECT_EQ(groupNumber(u"Alte taxe"), 5);
    EXPECT_EQ(groupNumber(u"Impozit pe cladiri "), 5);
    EXPECT_EQ(groupNumber(u""), 5);
}

// One row for a yes/no validator. The text is streamed into a failing comparison so the failing
// row can be found.
struct CheckCase {
    const char* text;
    bool valid;
};

class BankAccount : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BankAccount, IsCheckedModulo97) {
    EXPECT_EQ(isValidBankAccount(QString(GetParam().text)), GetParam().valid) << GetParam().text;
}

// Spaces, hyphens and case are ignored before the modulo-97 check, so "ro48..." fails only on its
// check digits. After that, exactly 24 characters must remain: 23 and 25 both fail. The text must
// also open with RO and two digits, as the last four rows show.
INSTANTIATE_TEST_SUITE_P(
    Accounts, BankAccount,
    ::testing::Values(
        CheckCase{"RO49AAAA1B31007593840000", true}, CheckCase{"RO21RNCB0082044163480001", true},
        CheckCase{"RO80BTRL01301205S51740XX", true}, CheckCase{"RO36TREZ7002118XXXXXXXXX", true},
        CheckCase{"RO88BRDE445SV93752774450", true}, CheckCase{"RO61INGB0000999900974275", true},
        // spaces, separators and lower case do not change the result
        CheckCase{"RO49 AAAA 1B31 0075 9384 0000", true},
        CheckCase{"ro49aaaa1b31007593840000", true},
        CheckCase{"ro80-btrl-0130-1205-s517-40xx", true},
        CheckCase{"ro48 aaaa 1b31 0075 9384 0000", false},
        // one changed character, swapped characters
        CheckCase{"RO49AAAA1B31007593840000 ", true}, CheckCase{"RO49AAAA1B31007593840001", false},
        CheckCase{"RO49AAAA1B31007593480000", false}, CheckCase{"RO21RNCB0082044163480002", false},
        // 23 or 25 characters
        CheckCase{"RO49AAAA1B3100759384000", false}, CheckCase{"RO49AAAA1B310075938400000", false},
        // another country, letters in the check digits, empty
        CheckCase{"DE89370400440532013000", false}, CheckCase{"ROA9AAAA1B31007593840000", false},
        CheckCase{"49ROAAAA1B31007593840000", false}, CheckCase{"", false}));

class FiscalCode : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FiscalCode, IsCheckedWithTheWeights) {
    EXPECT_EQ(isValidFiscalCode(QString(GetParam().text)), GetParam().valid) << GetParam().text;
}

// Leading zeros count towards the limit of 10 characters: "0014399840" passes where the
// 11-character "00014399840" fails, and "15" is below the minimum of 3. A prefix, a leading space
// or a letter O in place of a zero all refuse the code.
INSTANTIATE_TEST_SUITE_P(
    Codes, FiscalCode,
    ::testing::Values(CheckCase{"14399840", true}, CheckCase{"4221187", true},
                      CheckCase{"4283775", true}, CheckCase{"1590082", true},
                      CheckCase{"13548146", true}, CheckCase{"361757", true},
                      CheckCase{"159", true},
                      CheckCase{"18547290", true},  // weighted remainder 10: check digit 0
                      CheckCase{"18547291", false}, CheckCase{"14399841", false},
                      CheckCase{"14389840", false}, CheckCase{"8000000", false},
                      // length: 3 to 10 characters
                      CheckCase{"0014399840", true}, CheckCase{"00014399840", false},
                      CheckCase{"12345678901", false}, CheckCase{"15", false}, CheckCase{"", false},
                      // a non-digit refuses the code
                      CheckCase{"RO14399840", false}, CheckCase{"RO159", false},
                      CheckCase{" 14399840", false}, CheckCase{"1439984O", false}));

}  // namespace
