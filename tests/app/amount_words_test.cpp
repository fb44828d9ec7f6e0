/*
 * Table-driven checks of amountInWords, which spells the whole part of an amount as Romanian words
 * run together with no spaces. The examples cover units, teens, tens joined with "si", hundreds,
 * thousands, millions and billions. The edge cases show that the fraction is dropped, that comma
 * thousands separators are accepted and that text which is not a non-negative amount gives an
 * empty result.
 */
#include "app/amount_words.h"

#include <gtest/gtest.h>

namespace zavira::app {
namespace {

struct WordsCase {
    const char* amount;
    const char* words;
};

// Each WordsCase runs through the single test once for every instantiation that lists it.
class AmountInWords : public testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, SpellsTheWholePart) {
    // The case texts are ASCII, so fromLatin1 reads them as they are. Comparing as std::string
    // makes a failure print both texts.
    EXPECT_EQ(amountInWords(QString::fromLatin1(GetParam().amount)).toStdString(),
              GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AmountInWords,
    testing::Values(WordsCase{"0", "zero"}, WordsCase{"1", "unu"}, WordsCase{"2", "doi"},
                    WordsCase{"9", "noua"}, WordsCase{"10", "zece"}, WordsCase{"11", "unsprezece"},
                    WordsCase{"12", "doisprezece"}, WordsCase{"14", "patrusprezece"},
                    WordsCase{"20", "douazeci"}, WordsCase{"21", "douazecisiunu"},
                    WordsCase{"22", "douazecisidoi"}, WordsCase{"60", "sasezeci"},
                    WordsCase{"100", "unasuta"}, WordsCase{"101", "unasutaunu"},
                    WordsCase{"112", "unasutadoisprezece"}, WordsCase{"200", "douasute"},
                    WordsCase{"1000", "unamii"}, WordsCase{"1001", "unamiiunu"},
                    WordsCase{"2500", "douamiicincisute"},
                    WordsCase{"45678", "patruzecisicincimiisasesutesaptezecisiopt"},
                    WordsCase{"21000", "douazecisiunamii"}, WordsCase{"1000000", "unamilioane"},
                    WordsCase{"2000000002", "douamiliardedoi"},
                    WordsCase{"1,234.56", "unamiidouasutetreizecisipatru"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AmountInWords,
    testing::Values(WordsCase{"", "zero"}, WordsCase{".75", "zero"}, WordsCase{"0.99", "zero"},
                    WordsCase{"000", "zero"}, WordsCase{"1000000000000", "unu"},
                    // The masculine ending belongs to the last word only.
                    WordsCase{"2002", "douamiidoi"}, WordsCase{"201", "douasuteunu"},
                    WordsCase{"1,000,001", "unamilioaneunu"},
                    WordsCase{"999,999", "nouasutenouazecisinouamiinouasutenouazecisinoua"},
                    WordsCase{"13", "treisprezece"}, WordsCase{"12.50", "doisprezece"},
                    // Not an amount: no words rather than nonsense.
                    WordsCase{"-5", ""}, WordsCase{"12a", ""}));

}  // namespace
}  // namespace zavira::app
