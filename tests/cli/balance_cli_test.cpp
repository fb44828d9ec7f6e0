/*
 * Drives the balance, doc-balance and distribute commands of runCli against the fixture commune
 * and compares their whole output byte for byte. BalanceCliTest writes the commune into the Data
 * folder of a fresh home and prepends --home to every argument list. Parameterised suites then
 * check the printed JSON of successful runs and the exact message and exit code of refusals. A
 * last test checks that none of these commands changes any byte of the data folder.
 */
#include "cli/command.h"

#include "collection/balance_fixture.h"
#include "data/settings_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zavira::cli {
namespace {

// One command's exit code and its two captured streams.
struct CliRun {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// The commune of balance_fixture.h as the data folder of a program folder.
class BalanceCliTest : public testing::Test {
protected:
    // The commune is written before each test, so every test and every parameter starts from the
    // same data.
    BalanceCliTest() { test::createBalanceCommune(home_.path() / "Data"); }

    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home_.path().string()});
        std::ostringstream out, err;
        CliRun result;
        result.exitCode = runCli(args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Tests that edit settings or compare bytes reach the same folder the fixture filled.
    std::filesystem::path dataFolder() const { return home_.path() / "Data"; }

    test::TempDir home_;
};

// One successful run: its name, the command's arguments, the expected standard output, and an
// optional FARAMAJORARI value written to the settings file first.
struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    const char* expected;
    const char* faraMajorari = nullptr;  // FARAMAJORARI in the settings file, when set
};
// GoogleTest uses this overload when it prints a parameter, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintsTheJson : public BalanceCliTest, public testing::WithParamInterface<JsonCase> {};

TEST_P(PrintsTheJson, OfTheWorkingTables) {
    const JsonCase& c = GetParam();
    // With faraMajorari left null the settings file is not touched and the fixture's own value
    // applies.
    if (c.faraMajorari)
        data::SettingsFile(dataFolder())
            .write(QStringLiteral("SERVER"), "FARAMAJORARI", c.faraMajorari);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, c.expected);
}

// The lambda at the end names each generated test after JsonCase::name. The names must therefore
// be distinct valid identifiers within each instantiation.
INSTANTIATE_TEST_SUITE_P(
    Balance, PrintsTheJson,
    testing::Values(
        // 7 x 2 % on the first half from 31 March and 1 x 2 % on the second from 30 September;
        // the fee owes 50 + 30; the debit 10 months x 2 % from 1 December 2011.
        JsonCase{"FirstOfOctober",
                 {"balance", "--idgos", "1", "--date", "01.10.2012"},
                 R"({
  "impozite": [
    {"IDRES": 11, "GRUPA": "Impozit pe cladiri", "SUMA": 100, "REST": 100, "REDUC": 10, "SCUTIRE": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0, "TIP": "A", "CUR1": 100, "RAM1": 0, "MAJOR1": 8, "RED1": 0, "SCUT1": 0, "DEPLATA": 108, "ACHITAT": 0}
  ],
  "taxe": [
    {"IDDAT": 101, "GRUPA": "Taxa pe pasune", "DENUM": "Taxa pe pasune", "DOCJUS": "HCL 101/2011", "NR": 101, "TIP": "M", "SUMA": 50, "DINDATA": "2012-01-01", "SUMA2": 50, "RESTINI": 30, "REST": 30, "REDUC": 0, "CUR1": 50, "REST1": 30, "DEPLATA": 80, "ACHITAT": 0}
  ],
  "debite": [
    {"IDDEB": 201, "GRUPA": "Impozit pe cladiri", "DOCJUS": "Contract 201", "NR": 201, "CATEG": "Cumparare", "DENUM": "Cladire", "DINDATA": "2011-12-01", "PENDATA": "2011-12-01", "SUMAINI": 100, "SUMAC": 100, "MAJOR": 20, "DEPLATA": 120, "ACHITAT": 0}
  ],
  "total": "308.00"
}
)"},
        // Arrears of 1000 bear 4 x 20 lei on 15 May.
        JsonCase{"ArrearsOnFifteenthOfMay",
                 {"balance", "--idgos", "2", "--date", "15.05.2012"},
                 R"({
  "impozite": [
    {"IDRES": 21, "GRUPA": "Impozit pe teren intravilan", "SUMA": 0, "REST": 0, "REDUC": 0, "SCUTIRE": 0, "DATOR": 1000, "DEPOZ": 0, "MAJOR": 0, "TIP": "A", "CUR1": 0, "RAM1": 1000, "MAJOR1": 80, "RED1": 0, "SCUT1": 0, "DEPLATA": 1080, "ACHITAT": 0}
  ],
  "taxe": [],
  "debite": [],
  "total": "1080.00"
}
)"},
        // The "Cumparare" debit from 1 June 2010: 30 days x 0.1 % and 20 months x 2 %. NOTAX "DA"
        // does not count without FARAMAJORARI: the recorded 15 stay.
        JsonCase{"PurchaseOnFifteenthOfMarch",
                 {"balance", "--idgos", "3", "--date", "15.03.2012"},
                 R"({
  "impozite": [
    {"IDRES": 31, "GRUPA": "Impozit pe cladiri", "SUMA": 100, "REST": 100, "REDUC": 0, "SCUTIRE": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 15, "TIP": "A", "CUR1": 100, "RAM1": 0, "MAJOR1": 15, "RED1": 0, "SCUT1": 0, "DEPLATA": 115, "ACHITAT": 0}
  ],
  "taxe": [],
  "debite": [
    {"IDDEB": 301, "GRUPA": "Impozit pe cladiri", "DOCJUS": "Contract 301", "NR": 301, "CATEG": "Cumparare", "DENUM": "Cladire", "DINDATA": "2010-06-01", "PENDATA": "2010-06-01", "SUMAINI": 100, "SUMAC": 100, "MAJOR": 43, "DEPLATA": 143, "ACHITAT": 0}
  ],
  "total": "258.00"
}
)"},
        // With FARAMAJORARI "DA" the taxpayer's NOTAX clears the group's increases, not the
        // debit's.
        JsonCase{"WithoutIncreases",
                 {"balance", "--idgos", "3", "--date", "15.03.2012"},
                 R"({
  "impozite": [
    {"IDRES": 31, "GRUPA": "Impozit pe cladiri", "SUMA": 100, "REST": 100, "REDUC": 0, "SCUTIRE": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 15, "TIP": "A", "CUR1": 100, "RAM1": 0, "MAJOR1": 0, "RED1": 0, "SCUT1": 0, "DEPLATA": 100, "ACHITAT": 0}
  ],
  "taxe": [],
  "debite": [
    {"IDDEB": 301, "GRUPA": "Impozit pe cladiri", "DOCJUS": "Contract 301", "NR": 301, "CATEG": "Cumparare", "DENUM": "Cladire", "DINDATA": "2010-06-01", "PENDATA": "2010-06-01", "SUMAINI": 100, "SUMAC": 100, "MAJOR": 43, "DEPLATA": 143, "ACHITAT": 0}
  ],
  "total": "243.00"
}
)",
                 "DA"}),
    [](const auto& info) { return std::string(info.param.name); });

// doc-balance prints a smaller set of fields than balance, without NR, ACHITAT or SUMAINI. It can
// take --no-reduction.
INSTANTIATE_TEST_SUITE_P(DocBalance, PrintsTheJson,
                         testing::Values(
                             // The reduction up to 31 March; the debit bears 3 months x 2 %.
                             JsonCase{"WithTheReduction",
                                      {"doc-balance", "--idgos", "1", "--date", "20.03.2012"},
                                      R"({
  "impozite": [
    {"IDRES": 11, "GRUPA": "Impozit pe cladiri", "SUMA": 100, "REST": 100, "REDUC": 10, "SCUTIRE": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0, "TIP": "A", "CUR1": 90, "RAM1": 0, "MAJOR1": 0, "RED1": 10, "SCUT1": 0, "DEPLATA": 90}
  ],
  "taxe": [
    {"IDDAT": 101, "GRUPA": "Taxa pe pasune", "DENUM": "Taxa pe pasune", "DOCJUS": "HCL 101/2011", "TIP": "M", "SUMA": 50, "DINDATA": "2012-01-01", "SUMA2": 50, "RESTINI": 30, "REST": 30, "REDUC": 0, "CUR1": 50, "REST1": 30, "DEPLATA": 80}
  ],
  "debite": [
    {"IDDEB": 201, "GRUPA": "Impozit pe cladiri", "DENUM": "Cladire", "DOCJUS": "Contract 201", "CATEG": "Cumparare", "DINDATA": "2011-12-01", "PENDATA": "2011-12-01", "SUMAC": 100, "MAJOR": 6, "DEPLATA": 106}
  ],
  "total": "276.00"
}
)"},
                             JsonCase{"NoReduction",
                                      {"doc-balance", "--idgos", "1", "--date", "20.03.2012",
                                       "--no-reduction"},
                                      R"({
  "impozite": [
    {"IDRES": 11, "GRUPA": "Impozit pe cladiri", "SUMA": 100, "REST": 100, "REDUC": 0, "SCUTIRE": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0, "TIP": "A", "CUR1": 100, "RAM1": 0, "MAJOR1": 0, "RED1": 0, "SCUT1": 0, "DEPLATA": 100}
  ],
  "taxe": [
    {"IDDAT": 101, "GRUPA": "Taxa pe pasune", "DENUM": "Taxa pe pasune", "DOCJUS": "HCL 101/2011", "TIP": "M", "SUMA": 50, "DINDATA": "2012-01-01", "SUMA2": 50, "RESTINI": 30, "REST": 30, "REDUC": 0, "CUR1": 50, "REST1": 30, "DEPLATA": 80}
  ],
  "debite": [
    {"IDDEB": 201, "GRUPA": "Impozit pe cladiri", "DENUM": "Cladire", "DOCJUS": "Contract 201", "CATEG": "Cumparare", "DINDATA": "2011-12-01", "PENDATA": "2011-12-01", "SUMAC": 100, "MAJOR": 6, "DEPLATA": 106}
  ],
  "total": "286.00"
}
)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// distribute prints the document type, one line per share of a payment, and the rows as they would
// stand afterwards. --pay takes table letter i, t or d, a row id and whole lei.
INSTANTIATE_TEST_SUITE_P(
    Distribute, PrintsTheJson,
    testing::Values(
        // Arrears 100 and recorded increases 20, no new increase in January, 60 paid: P = 0.5.
        JsonCase{"ArrearsAndRecordedIncreasesInProportion",
                 {"distribute", "--idgos", "4", "--date", "15.01.2012", "--pay", "i:41=60"},
                 R"({
  "operatie": "CHITANTA",
  "linii": [
    {"GRUPA": "Impozit pe teren extravilan", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 50, "MAJOREST": 10, "DEPOZIT": 0, "CURENT": 0, "MAJOR": 0, "REDUCERE": 0, "TIP": "C", "TOTAL": 60}
  ],
  "impozite": [
    {"IDRES": 41, "SUMA": 0, "REST": 0, "REDUC": 0, "DATOR": 50, "DEPOZ": 0, "MAJOR": 10}
  ],
  "taxe": [],
  "debite": []
}
)"},
        // 90 on 20 March pays the year of 100 with its reduction of 10.
        JsonCase{"YearPaidWithTheReduction",
                 {"distribute", "--idgos", "1", "--date", "20.03.2012", "--pay", "i:11=90"},
                 R"({
  "operatie": "CHITANTA",
  "linii": [
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 100, "MAJOR": 0, "REDUCERE": 10, "TIP": "C", "TOTAL": 90}
  ],
  "impozite": [
    {"IDRES": 11, "SUMA": 100, "REST": 0, "REDUC": 10, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [],
  "debite": []
}
)"},
        // 60 on 1 October: the first half with its 7, then 3 on the second half (P = 0.0588).
        JsonCase{"FirstHalfThenSecondOnFirstOfOctober",
                 {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:11=60"},
                 R"({
  "operatie": "CHITANTA",
  "linii": [
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 50, "MAJOR": 7, "REDUCERE": 0, "TIP": "C", "TOTAL": 57},
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 3, "MAJOR": 0, "REDUCERE": 0, "TIP": "C", "TOTAL": 3}
  ],
  "impozite": [
    {"IDRES": 11, "SUMA": 100, "REST": 47, "REDUC": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [],
  "debite": []
}
)"},
        // A credit of 40 taken back: a payment order; the untouched group keeps its reduction.
        JsonCase{"CreditTakenBackByAPaymentOrder",
                 {"distribute", "--idgos", "5", "--date", "15.01.2012", "--pay", "i:51=-40"},
                 R"({
  "operatie": "Ordin de plata",
  "linii": [
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "OP", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": -40, "CURENT": 0, "MAJOR": 0, "REDUCERE": 0, "TIP": "O", "TOTAL": -40}
  ],
  "impozite": [
    {"IDRES": 51, "SUMA": 0, "REST": 0, "REDUC": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0},
    {"IDRES": 52, "SUMA": 40, "REST": 40, "REDUC": 4, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [],
  "debite": []
}
)"},
        // A fee with arrears 30 and current 50, 60 paid.
        JsonCase{"FeeArrearsBeforeItsCurrentAmount",
                 {"distribute", "--idgos", "1", "--date", "15.01.2012", "--pay", "t:101=60"},
                 R"({
  "operatie": "CHITANTA",
  "linii": [
    {"GRUPA": "Taxa pe pasune", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "HCL 101/2011", "CODCLAS": "", "RESTANTA": 30, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 30, "MAJOR": 0, "REDUCERE": 0, "TIP": "C", "TOTAL": 60}
  ],
  "impozite": [
    {"IDRES": 11, "SUMA": 100, "REST": 100, "REDUC": 10, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [
    {"IDDAT": 101, "SUMA": 20, "REST": 0}
  ],
  "debite": []
}
)"},
        // A "Cumparare" debit of 100 with an increase of 6 on 15 March, 53 paid: P = 0.5.
        JsonCase{"DebitIncreaseInProportion",
                 {"distribute", "--idgos", "1", "--date", "15.03.2012", "--pay", "d:201=53"},
                 R"({
  "operatie": "CHITANTA",
  "linii": [
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "CHITANTA", "SERIA": "", "NR": 0, "DENUM": "Contract 201", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 50, "MAJOR": 3, "REDUCERE": 0, "TIP": "C", "TOTAL": 53}
  ],
  "impozite": [
    {"IDRES": 11, "SUMA": 100, "REST": 100, "REDUC": 10, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [],
  "debite": [
    {"IDDEB": 201, "SUMAC": 50}
  ]
}
)"},
        // 30 moved from the fee to the building tax: a compensation note, without reduction;
        // the fee's arrears grow by 30.
        JsonCase{
            "CompensationNote",
            {"distribute", "--idgos", "1", "--date", "15.01.2012", "--pay", "i:11=30", "t:101=-30"},
            R"({
  "operatie": "Nota contabila",
  "linii": [
    {"GRUPA": "Impozit pe cladiri", "DOCJUS": "NC", "SERIA": "", "NR": 0, "DENUM": "", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": 30, "MAJOR": 0, "REDUCERE": 0, "TIP": "N", "TOTAL": 30},
    {"GRUPA": "Taxa pe pasune", "DOCJUS": "NC", "SERIA": "", "NR": 0, "DENUM": "HCL 101/2011", "CODCLAS": "", "RESTANTA": 0, "MAJOREST": 0, "DEPOZIT": 0, "CURENT": -30, "MAJOR": 0, "REDUCERE": 0, "TIP": "N", "TOTAL": -30}
  ],
  "impozite": [
    {"IDRES": 11, "SUMA": 100, "REST": 70, "REDUC": 0, "DATOR": 0, "DEPOZ": 0, "MAJOR": 0}
  ],
  "taxe": [
    {"IDDAT": 101, "SUMA": 50, "REST": 60}
  ],
  "debite": []
}
)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused run: its name, arguments, expected exit code and the exact text expected on standard
// error.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* err;
};
// Prints the case name for GoogleTest, as for JsonCase.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refuses : public BalanceCliTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refuses, WithAMessageAndANonZeroExit) {
    const RefusalCase& c = GetParam();
    const CliRun r = run(c.args);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // A refusal writes nothing to standard output, so no partial JSON is printed.
    EXPECT_EQ(r.out, "");
}

// The macros are string literals, so adjacent literals in the cases below join them onto the
// message at compile time.
#define BALANCE_USAGE "usage: zavira-cli --home DIR balance --idgos N --date dd.MM.yyyy\n"
#define DISTRIBUTE_USAGE                                                         \
    "usage: zavira-cli --home DIR distribute --idgos N --date dd.MM.yyyy --pay " \
    "i|t|d:<id>=<lei>...\n"

// In this table, argument problems exit with 2 and end with the command's usage line. Problems
// found in the data exit with 1 and carry no usage line.
INSTANTIATE_TEST_SUITE_P(
    Table, Refuses,
    testing::Values(
        RefusalCase{"MissingDate",
                    {"balance", "--idgos", "1"},
                    2,
                    "zavira-cli balance: --date is required\n" BALANCE_USAGE},
        RefusalCase{"MissingIdgos",
                    {"doc-balance", "--date", "01.10.2012"},
                    2,
                    "zavira-cli doc-balance: --idgos is required\nusage: zavira-cli --home DIR "
                    "doc-balance --idgos N --date dd.MM.yyyy [--no-reduction]\n"},
        RefusalCase{"DateWithoutValue",
                    {"balance", "--idgos", "1", "--date"},
                    2,
                    "zavira-cli balance: --date needs a value\n" BALANCE_USAGE},
        RefusalCase{"MalformedIdgos",
                    {"balance", "--idgos", "1a", "--date", "01.10.2012"},
                    2,
                    "zavira-cli balance: malformed taxpayer id '1a'\n" BALANCE_USAGE},
        RefusalCase{"NoSuchDay",
                    {"balance", "--idgos", "1", "--date", "31.02.2012"},
                    2,
                    "zavira-cli balance: malformed date '31.02.2012' (expected "
                    "dd.MM.yyyy)\n" BALANCE_USAGE},
        RefusalCase{"DateNotInDayMonthYear",
                    {"balance", "--idgos", "1", "--date", "2012-10-01"},
                    2,
                    "zavira-cli balance: malformed date '2012-10-01' (expected "
                    "dd.MM.yyyy)\n" BALANCE_USAGE},
        RefusalCase{"OptionOfAnotherCommand",
                    {"balance", "--idgos", "1", "--date", "01.10.2012", "--no-reduction"},
                    2,
                    "zavira-cli balance: unexpected argument '--no-reduction'\n" BALANCE_USAGE},
        RefusalCase{"UnknownTaxpayer",
                    {"balance", "--idgos", "99", "--date", "01.10.2012"},
                    1,
                    "zavira-cli balance: there is no taxpayer with IDGOS 99\n"},
        RefusalCase{"DateBeforeTheYear",
                    {"distribute", "--idgos", "1", "--date", "31.12.2011", "--pay", "i:11=5"},
                    1,
                    "zavira-cli distribute: the calculation date cannot be before 01.01.2012\n"},
        RefusalCase{"MissingPayment",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012"},
                    2,
                    "zavira-cli distribute: --pay is required\n" DISTRIBUTE_USAGE},
        RefusalCase{"UnknownTable",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "x:11=5"},
                    2,
                    "zavira-cli distribute: malformed amount 'x:11=5' (expected "
                    "i|t|d:<id>=<whole lei>)\n" DISTRIBUTE_USAGE},
        RefusalCase{"AmountNotInWholeLei",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:11=5.5"},
                    2,
                    "zavira-cli distribute: malformed amount 'i:11=5.5' (expected "
                    "i|t|d:<id>=<whole lei>)\n" DISTRIBUTE_USAGE},
        RefusalCase{"RowOfAnotherTaxpayer",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:21=5"},
                    1,
                    "zavira-cli distribute: there is no tax group with IDRES 21 in the balance "
                    "of taxpayer 1\n"},
        RefusalCase{"FeeLeftOutOfTheBalance",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "t:102=5"},
                    1,
                    "zavira-cli distribute: there is no fee or fine with IDDAT 102 in the "
                    "balance of taxpayer 1\n"},
        RefusalCase{"UnknownDebit",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "d:7=5"},
                    1,
                    "zavira-cli distribute: there is no debit with IDDEB 7 in the balance of "
                    "taxpayer 1\n"},
        RefusalCase{"NothingEntered",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:11=0"},
                    1,
                    "zavira-cli distribute: Nu aveti nimic operat!\n"},
        RefusalCase{"NoteThatDoesNotClose",
                    {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:11=50",
                     "--pay", "t:101=-30"},
                    1,
                    "zavira-cli distribute: Nota contabila nu se inchide cu 0!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no Data folder the command fails with exit 1 before reading any arguments against data, and
// names the folder it looked for.
TEST_F(BalanceCliTest, RefusesAHomeWithoutADataFolder) {
    test::TempDir empty;
    std::ostringstream out, err;
    EXPECT_EQ(
        runCli({"--home", empty.path().string(), "balance", "--idgos", "1", "--date", "01.10.2012"},
               out, err),
        1);
    EXPECT_EQ(err.str(), "zavira-cli balance: there is no data folder " +
                             (empty.path() / "Data").string() + "\n");
}

TEST_F(BalanceCliTest, WritesNothingToTheDataFolder) {
    // Captures every file with its bytes before the runs. The comparison is pairwise by index, so
    // folderBytes must list the files in the same order both times.
    const auto before = test::folderBytes(dataFolder());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"balance", "--idgos", "1", "--date", "01.10.2012"},
          {"doc-balance", "--idgos", "1", "--date", "01.10.2012"},
          {"distribute", "--idgos", "1", "--date", "01.10.2012", "--pay", "i:11=500", "t:101=80",
           "d:201=120"},
          {"distribute", "--idgos", "5", "--date", "01.10.2012", "--pay", "i:51=-40"}}) {
        const CliRun r = run(args);
        // ASSERT stops at the first failing command and shows its error text, since a failure
        // would make the byte comparison meaningless.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto after = test::folderBytes(dataFolder());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        // Compares contents with == and prints only the file name, so a changed binary table does
        // not flood the output.
        EXPECT_TRUE(after[i].second == before[i].second) << before[i].first << " changed";
    }
}

}  // namespace
}  // namespace zavira::cli
