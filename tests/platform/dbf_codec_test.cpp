// Values written into dBase fields: widths, decimals, rounding, refusals.
#include "platform/dbf/codec.h"
#include "platform/dbf/field.h"

#include <gtest/gtest.h>

namespace zavira::dbf {
namespace {

// `expected` is compared with the whole field buffer, so it must be exactly the field's length.
struct EncodeCase {
    const char* name;
    const char* declaration;
    Value value;
    const char* expected;  // field bytes, or nullptr when the value is refused
};

std::ostream& operator<<(std::ostream& os, const EncodeCase& c) {
    return os << c.name;
}

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesFieldBytes) {
    const EncodeCase& c = GetParam();
    // The offset is set to 0 so `encodeField` writes at the start of `buf`; the buffer is filled
    // with '#' so any byte the encoder leaves unwritten shows up in the comparison.
    Field f = parseColumn(c.declaration);
    f.offset = 0;
    std::string buf(f.length, '#');
    if (!c.expected) {
        EXPECT_THROW(encodeField(f, c.value, buf.data(), CodePage::Cp1250, "Datorii"), ValueError);
        return;
    }
    encodeField(f, c.value, buf.data(), CodePage::Cp1250, "Datorii");
    EXPECT_EQ(buf, c.expected);
}

// Numbers are right-aligned and rounded half to even: 0.5 gives 0, 1.5 and 2.5 give 2, -2.5 gives
// -2, and -0.4 gives 0 without a sign. 2.675 gives 2.68, so it is rounded as the decimal tie and
// not as the double just below it. A minus sign takes one of the six places. In DECIMAL(8,4), 4880
// needs nine characters with four decimals, so decimals are dropped until it fits: "4880.000";
// 1234567 keeps no decimals and 123456789 is refused. UTF-8 text becomes single Cp1250 bytes,
// dates go from "YYYY-MM-DD" to "YYYYMMDD", and null fills the field with spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, EncodeTest,
    ::testing::Values(
        EncodeCase{"wholeLei", "SUMA DECIMAL(6,0)", int64_t{1234}, "  1234"},
        EncodeCase{"largestAmount", "SUMA DECIMAL(6,0)", int64_t{999999}, "999999"},
        EncodeCase{"millionDoesNotFit", "SUMA DECIMAL(6,0)", int64_t{1000000}, nullptr},
        EncodeCase{"negativeTakesAPlace", "SUMA DECIMAL(6,0)", int64_t{-99999}, "-99999"},
        EncodeCase{"negativeTooLong", "SUMA DECIMAL(6,0)", int64_t{-100000}, nullptr},
        EncodeCase{"halfToEvenDown", "SUMA DECIMAL(6,0)", 0.5, "     0"},
        EncodeCase{"halfToEvenUp", "SUMA DECIMAL(6,0)", 1.5, "     2"},
        EncodeCase{"halfToEvenStays", "SUMA DECIMAL(6,0)", 2.5, "     2"},
        EncodeCase{"negativeHalf", "SUMA DECIMAL(6,0)", -2.5, "    -2"},
        EncodeCase{"smallNegativeIsZero", "SUMA DECIMAL(6,0)", -0.4, "     0"},
        EncodeCase{"decimalTie", "X DECIMAL(6,2)", 2.675, "  2.68"},
        EncodeCase{"surface", "L1A DECIMAL(8,4)", 1.25, "  1.2500"},
        EncodeCase{"yardKeepsWhatFits", "CCA DECIMAL(8,4)", int64_t{4880}, "4880.000"},
        EncodeCase{"yardFraction", "CCA DECIMAL(8,4)", 4880.12345, "4880.123"},
        EncodeCase{"wholePartOnly", "CCA DECIMAL(8,4)", int64_t{1234567}, " 1234567"},
        EncodeCase{"wholePartTooLong", "CCA DECIMAL(8,4)", int64_t{123456789}, nullptr},
        EncodeCase{"numberFromText", "SUMA DECIMAL(6,0)", std::string("42"), "    42"},
        EncodeCase{"textNotANumber", "SUMA DECIMAL(6,0)", std::string("4a"), nullptr},
        EncodeCase{"blankNumber", "SUMA DECIMAL(6,0)", std::monostate{}, "      "},
        EncodeCase{"identifier", "IDGOS DECIMAL(10,0)", int64_t{4294967296}, "4294967296"},
        EncodeCase{"text", "ROL CHAR(9)", std::string("12A"), "12A      "},
        EncodeCase{"textFull", "ROL CHAR(3)", std::string("ABC"), "ABC"},
        EncodeCase{"textTooLong", "ROL CHAR(3)", std::string("ABCD"), nullptr},
        EncodeCase{"textCodePage", "SATUL CHAR(4)", std::string("\xC5\xA2" "ara"), "\xDE" "ara"},
        EncodeCase{"commaBelowBecomesCedilla", "SATUL CHAR(1)", std::string("\xC8\x9B"), "\xFE"},
        EncodeCase{"numberIntoText", "ROL CHAR(5)", int64_t{17}, "17   "},
        EncodeCase{"date", "DINDATA DATE", std::string("2012-03-31"), "20120331"},
        EncodeCase{"dateBlank", "DINDATA DATE", std::monostate{}, "        "},
        EncodeCase{"dateInvalid", "DINDATA DATE", std::string("2012-02-30"), nullptr},
        EncodeCase{"dateNotADate", "DINDATA DATE", std::string("31.03.2012"), nullptr},
        EncodeCase{"logical", "OK LOGICAL", int64_t{1}, "T"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message carries the value, the column, the table and the column's declaration, in that
// order.
TEST(EncodeTest, RefusalNamesTableAndColumn) {
    Field f = parseColumn("SUMA DECIMAL(6,0)");
    std::string buf(6, ' ');
    try {
        encodeField(f, int64_t{1000000}, buf.data(), CodePage::Cp1250, "Datorii");
        FAIL() << "no error";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "value 1000000 does not fit for column SUMA of table Datorii (DECIMAL(6,0))");
    }
}

// `bytes` must be exactly as long as the declared field.
struct DecodeCase {
    const char* name;
    const char* declaration;
    const char* bytes;
    Value expected;
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c) {
    return os << c.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsFieldBytes) {
    const DecodeCase& c = GetParam();
    Field f = parseColumn(c.declaration);
    EXPECT_EQ(decodeField(f, c.bytes, CodePage::Cp1250), c.expected);
}

// Blank or unparsable numbers decode to null instead of throwing. A field declared with decimals
// yields a double even for a whole value, "7" giving 7.0. Text loses trailing spaces and NULs but
// keeps leading spaces. An all-zero date is null, "Y" is true, and "?" is null.
INSTANTIATE_TEST_SUITE_P(
    Fields, DecodeTest,
    ::testing::Values(DecodeCase{"amount", "SUMA DECIMAL(6,0)", "   -12", int64_t{-12}},
                      DecodeCase{"blankAmount", "SUMA DECIMAL(6,0)", "      ", std::monostate{}},
                      DecodeCase{"garbageAmount", "SUMA DECIMAL(6,0)", "  **12", std::monostate{}},
                      DecodeCase{"surface", "CANT DECIMAL(9,4)", "   2.5000", 2.5},
                      DecodeCase{"surfaceWhole", "CANT DECIMAL(9,4)", "        7", 7.0},
                      DecodeCase{"textTrimmed", "ROL CHAR(6)", " 12   ", std::string(" 12")},
                      DecodeCase{"textNulPadded", "ROL CHAR(4)", "AB\0\0", std::string("AB")},
                      DecodeCase{"textCodePage", "SATUL CHAR(4)", "\xDE" "ara", std::string("\xC5\xA2" "ara")},
                      DecodeCase{"date", "D DATE", "20120101", std::string("2012-01-01")},
                      DecodeCase{"dateBlank", "D DATE", "        ", std::monostate{}},
                      DecodeCase{"dateZero", "D DATE", "00000000", std::monostate{}},
                      DecodeCase{"logicalYes", "L LOGICAL", "Y", int64_t{1}},
                      DecodeCase{"logicalUnknown", "L LOGICAL", "?", std::monostate{}}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets count from 1 because the dBase record starts with its deletion flag, so SATUL starts at
// 1 + 10 (IDDAT) + 8 (DATE) = 19.
TEST(ColumnList, ParsesTheTableDeclarations) {
    auto fields = parseColumnList("IDDAT DECIMAL(10,0), DINDATA DATE, SATUL CHAR(32), CANT DECIMAL(9,4), NrDos CHAR(18)");
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].declaration(), "DECIMAL(10,0)");
    EXPECT_EQ(fields[1].type, 'D');
    EXPECT_EQ(fields[2].offset, 19u);
    EXPECT_EQ(fields[3].decimals, 4);
    // Column names are stored in upper case, which is why "A" and "a" below clash as duplicates.
    EXPECT_EQ(fields[4].name, "NRDOS");
    EXPECT_THROW(parseColumnList("A CHAR(10), a CHAR(2)"), ValueError);
    // A zero width, a twelve-character name and an unknown type are each refused with ValueError.
    EXPECT_THROW(parseColumnList("A CHAR(0)"), ValueError);
    EXPECT_THROW(parseColumnList("TOOLONGNAME1 CHAR(2)"), ValueError);
    EXPECT_THROW(parseColumnList("A BLOB"), ValueError);
}

}  // namespace
}  // namespace zavira::dbf
