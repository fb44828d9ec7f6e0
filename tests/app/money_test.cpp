/*
 * Tests Money, a fixed-point amount held as signed 64-bit units, with Money::kScale units per leu
 * ("12" reads as 120000, so four decimals). The helper m() parses exact text and throws on bad
 * input, so a mistyped table row fails loudly. Table tests cover rounding to whole lei with ties
 * to even, arithmetic whose products and quotients round once to four decimals, and the limits of
 * parsing. Further tests cover display forms and range errors, which throw MoneyOverflow rather
 * than wrapping. A seeded random loop checks that printing and re-reading give back the same
 * value.
 */
#include "app/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace zavira::app {
namespace {

// fromText returns an empty optional on bad text; turning that into an exception that carries the
// text shows which row is wrong.
Money m(const char* text) {
    auto value = Money::fromText(QString::fromLatin1(text));
    if (!value) throw std::invalid_argument(text);
    return *value;
}

struct RoundCase {
    const char* value;
    const char* rounded;
    const char* truncated;
};

class MoneyRoundToLei : public testing::TestWithParam<RoundCase> {};

// roundToLei sends exact halves to the even leu (2.5 to 2, 3.5 to 4), while truncToLei cuts toward
// zero (-1.5 to -1). toLei must agree with the rounded value: 20000 units divided by kScale gives
// 2.
TEST_P(MoneyRoundToLei, HalvesGoToTheEvenLeuAndTruncationDropsTheFraction) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(m(c.value).roundToLei(), m(c.rounded));
    EXPECT_EQ(m(c.value).toLei(), m(c.rounded).units() / Money::kScale);
    EXPECT_EQ(m(c.value).truncToLei(), m(c.truncated));
}

INSTANTIATE_TEST_SUITE_P(Table, MoneyRoundToLei,
                         testing::Values(RoundCase{"0.5", "0", "0"}, RoundCase{"1.5", "2", "1"},
                                         RoundCase{"2.5", "2", "2"}, RoundCase{"3.5", "4", "3"},
                                         RoundCase{"-0.5", "0", "0"}, RoundCase{"-1.5", "-2", "-1"},
                                         RoundCase{"-2.5", "-2", "-2"},
                                         RoundCase{"0.4999", "0", "0"},
                                         RoundCase{"0.5001", "1", "0"},
                                         RoundCase{"2.5001", "3", "2"},
                                         RoundCase{"-2.5001", "-3", "-2"},
                                         RoundCase{"25.5", "26", "25"}, RoundCase{"7", "7", "7"}));

struct ArithmeticCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;
};

class MoneyArithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(MoneyArithmetic, ProductsAndQuotientsRoundOnceToFourDecimalsTiesToEven) {
    const ArithmeticCase& c = GetParam();
    // Each row applies one operator; '*' and '/' round their exact result at the fifth decimal.
    Money result;
    switch (c.op) {
        case '+':
            result = m(c.a) + m(c.b);
            break;
        case '-':
            result = m(c.a) - m(c.b);
            break;
        case '*':
            result = m(c.a) * m(c.b);
            break;
        case '/':
            result = m(c.a) / m(c.b);
            break;
    }
    EXPECT_EQ(result, m(c.expected)) << c.a << ' ' << c.op << ' ' << c.b;
}

// 100/312 is 0.32051..., which rounds to 0.3205. Then 300*0.3205 is exactly 96.15, and 2/3 rounds
// up to 0.6667. The sign does not change the tie rule.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyArithmetic,
    testing::Values(
        ArithmeticCase{"0.0001", '*', "0.5", "0"},       // 0.00005: tie to 0
        ArithmeticCase{"0.0003", '*', "0.5", "0.0002"},  // 0.00015: tie to 2
        ArithmeticCase{"0.0005", '*', "0.5", "0.0002"},  // 0.00025: tie to 2
        ArithmeticCase{"-0.0003", '*', "0.5", "-0.0002"},
        ArithmeticCase{"0.0003", '*', "0.51", "0.0002"},  // 0.000153
        ArithmeticCase{"100", '*', "0.001", "0.1"}, ArithmeticCase{"1", '*', "0.3205", "0.3205"},
        ArithmeticCase{"300", '*', "0.3205", "96.15"}, ArithmeticCase{"100", '/', "312", "0.3205"},
        ArithmeticCase{"3", '/', "51", "0.0588"}, ArithmeticCase{"2", '/', "3", "0.6667"},
        ArithmeticCase{"-2", '/', "3", "-0.6667"}, ArithmeticCase{"1", '/', "8", "0.125"},
        ArithmeticCase{"0.0001", '/', "2", "0"}, ArithmeticCase{"0.0003", '/', "2", "0.0002"},
        ArithmeticCase{"-0.0001", '/', "-2", "0"}, ArithmeticCase{"53", '/', "106", "0.5"},
        ArithmeticCase{"0.1", '+', "0.2", "0.3"}, ArithmeticCase{"0.1", '-', "0.2", "-0.1"}));

// Integer factors and divisors follow the same rule: 51/2 is exactly 25.5, while 0.0001/2 is a tie
// at 0.00005 and goes to the even 0.
TEST(Money, IntegerMultiplesAndDivisionsAreExactOrRoundedOnce) {
    EXPECT_EQ(m("25.5") * 2, m("51"));
    EXPECT_EQ(3 * m("0.0001"), m("0.0003"));
    EXPECT_EQ(m("51") / 2, m("25.5"));
    EXPECT_EQ(m("0.0001") / 2, m("0"));
    EXPECT_EQ(m("0.0003") / 2, m("0.0002"));
    EXPECT_EQ((m("51") / 2).truncToLei(), m("25"));
}

TEST(Money, ComparesByValue) {
    EXPECT_LT(m("-0.0001"), Money());
    EXPECT_GT(m("1.5"), m("1.4999"));
    // Money() is zero, and 25000 units at four decimals is 2.50.
    EXPECT_EQ(m("2.50"), Money::fromUnits(25000));
    EXPECT_EQ(Money::fromLei(-3), m("-3"));
    EXPECT_EQ(std::max(m("5"), m("7")), m("7"));
    EXPECT_EQ(m("-4.5").abs(), m("4.5"));
    EXPECT_EQ(m("-4.5").sign(), -1);
    EXPECT_TRUE(m("12").isWholeLei());
    EXPECT_FALSE(m("12.0001").isWholeLei());
}

// Each operation past the int64 range of units throws MoneyOverflow. -bottom throws because the
// smallest int64 has no positive counterpart. fromLei accepts at most max/kScale whole lei.
TEST(Money, RefusesResultsOutOfRangeInsteadOfWrapping) {
    const std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max();
    const std::int64_t minUnits = std::numeric_limits<std::int64_t>::min();
    const Money top = Money::fromUnits(maxUnits);
    const Money bottom = Money::fromUnits(minUnits);
    EXPECT_THROW(top + Money::fromUnits(1), MoneyOverflow);
    EXPECT_THROW(bottom - Money::fromUnits(1), MoneyOverflow);
    EXPECT_THROW(-bottom, MoneyOverflow);
    EXPECT_THROW(top * 2, MoneyOverflow);
    EXPECT_THROW(top * m("1.0001"), MoneyOverflow);
    EXPECT_THROW(top / m("0.5"), MoneyOverflow);
    EXPECT_THROW(top.roundToLei(), MoneyOverflow);
    EXPECT_THROW(Money::fromLei(maxUnits / Money::kScale + 1), MoneyOverflow);
    EXPECT_NO_THROW(Money::fromLei(maxUnits / Money::kScale));
    // Operations whose result is exactly the limit still succeed.
    EXPECT_EQ(top * m("1"), top);
    EXPECT_EQ(top / 1, top);
    // Division by zero, whether by Money or by an integer, throws std::domain_error rather than
    // MoneyOverflow.
    EXPECT_THROW(m("1") / Money(), std::domain_error);
    EXPECT_THROW(m("1") / 0, std::domain_error);
}

struct TextCase {
    const char* text;
    bool valid;
    std::int64_t units;
};

class MoneyFromText : public testing::TestWithParam<TextCase> {};

// Rows marked invalid must give an empty optional; valid rows must give exactly the listed units.
TEST_P(MoneyFromText, ReadsExactDecimalTextOnly) {
    const TextCase& c = GetParam();
    const auto value = Money::fromText(QString::fromUtf8(c.text));
    ASSERT_EQ(value.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(value->units(), c.units) << c.text;
    }
}

// The largest accepted text is exactly int64 max units, and one more unit is refused. A fifth
// nonzero decimal is refused, while "1.50000" passes because its extra digit is zero. Spaces
// around the number are allowed, but commas, exponents and a sign separated from its digits are
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyFromText,
    testing::Values(
        TextCase{"0", true, 0}, TextCase{"12", true, 120000}, TextCase{"12.5", true, 125000},
        TextCase{"-12.3456", true, -123456}, TextCase{"+7.01", true, 70100},
        TextCase{"  43 ", true, 430000}, TextCase{".5", true, 5000}, TextCase{"5.", true, 50000},
        TextCase{"1.50000", true, 15000},
        TextCase{"922337203685477.5807", true, std::numeric_limits<std::int64_t>::max()},
        TextCase{"922337203685477.5808", false, 0}, TextCase{"99999999999999999999999", false, 0},
        TextCase{"1.00005", false, 0}, TextCase{"", false, 0}, TextCase{"-", false, 0},
        TextCase{".", false, 0}, TextCase{"1,5", false, 0}, TextCase{"1,000.00", false, 0},
        TextCase{"1.2.3", false, 0}, TextCase{"12a", false, 0}, TextCase{"- 5", false, 0},
        TextCase{"1e3", false, 0}));

// fromTextRounded accepts the extra decimals and rounds ties to even: 1.00005 gives 10000 and
// 1.00015 gives 10002. Any digit past the half, as in 1.000050001, rounds up.
TEST(Money, RoundedTextKeepsFourDecimalsTiesToEven) {
    EXPECT_EQ(Money::fromTextRounded(u"1.00005")->units(), 10000);
    EXPECT_EQ(Money::fromTextRounded(u"1.00015")->units(), 10002);
    EXPECT_EQ(Money::fromTextRounded(u"1.000050001")->units(), 10001);
    EXPECT_EQ(Money::fromTextRounded(u"-1.00015")->units(), -10002);
    EXPECT_EQ(Money::fromTextRounded(u"2.99999")->units(), 30000);
    EXPECT_FALSE(Money::fromTextRounded(u"abc").has_value());
}

// toString rounds to cents with ties to even (12.345 to 12.34) and prints -0.004 as 0.00 without a
// sign. toExactString always shows four decimals.
TEST(Money, DisplayFormHasTwoDecimalsAndPointSeparator) {
    EXPECT_EQ(Money().toString(), "0.00");
    EXPECT_EQ(m("43").toString(), "43.00");
    EXPECT_EQ(m("1234567.5").toString(), "1234567.50");
    EXPECT_EQ(m("-30").toString(), "-30.00");
    EXPECT_EQ(m("12.345").toString(), "12.34");  // tie to the even cent
    EXPECT_EQ(m("12.355").toString(), "12.36");
    EXPECT_EQ(m("12.3451").toString(), "12.35");
    EXPECT_EQ(m("-0.004").toString(), "0.00");
    EXPECT_EQ(m("-0.3205").toExactString(), "-0.3205");
    EXPECT_EQ(m("7").toExactString(), "7.0000");
}

TEST(Money, TextRoundTrips) {
    // The fixed seed makes every run check the same values.
    std::mt19937_64 random(20120331);
    std::uniform_int_distribution<std::int64_t> anyUnits(std::numeric_limits<std::int64_t>::min(),
                                                         std::numeric_limits<std::int64_t>::max());
    // Whole cents times 100 units give values with two decimals, which toString can print without
    // loss.
    std::uniform_int_distribution<std::int64_t> cents(-100000000, 100000000);
    for (int i = 0; i < 2000; ++i) {
        const Money value = Money::fromUnits(anyUnits(random));
        ASSERT_EQ(Money::fromText(value.toExactString()), value) << value;
        const Money twoDecimals = Money::fromUnits(cents(random) * 100);
        ASSERT_EQ(Money::fromText(twoDecimals.toString()), twoDecimals) << twoDecimals;
    }
}

}  // namespace
}  // namespace zavira::app
