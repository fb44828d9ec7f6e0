/*
 * Drives the init command end to end through cli::runCli, with --home pointing at a temporary
 * folder and both output streams captured. A first run creates every table file and workbook under
 * the Data subfolder and lists them. A later run only reports the orphan rows it removed, and both
 * runs end with the counter lines. A failure gives exit code 1 with the message on the error
 * stream, and an unexpected argument gives 2 before anything is made.
 */
#include "cli/command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zavira;
namespace fs = std::filesystem;

namespace {

// Exit code and the two captured streams of one run.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

CliRun init(const fs::path& home) {
    std::ostringstream out, err;
    const int code = cli::runCli({"--home", home.string(), "init"}, out, err);
    return {code, out.str(), err.str()};
}

// Both successful runs end with these lines after their other output; IDCOD starts at 12 and every
// other counter at 1.
const char* const kCounters =
    "counter IDGOS = 1\n"
    "counter IDDAT = 1\n"
    "counter IDRES = 1\n"
    "counter IDDEB = 1\n"
    "counter IDCHIT = 1\n"
    "counter IDRC = 1\n"
    "counter IDANUL = 1\n"
    "counter IDCOD = 12\n"
    "counter IDCONF = 1\n"
    "counter IDDETA = 1\n";

TEST(CliInit, AFirstRunReportsEveryFileCreatedAndTheCounters) {
    test::TempDir home;
    const CliRun run = init(home.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string("created Ini.dbf\n"
                                   "created CODCL.dbf\n"
                                   "created ListPlat.xlsx\n"
                                   "created RegCasa.xlsx\n"
                                   "created DefZone.dbf\n"
                                   "created Gospodar.dbf\n"
                                   "created Pag1.dbf\n"
                                   "created Pag2.dbf\n"
                                   "created Pag4.dbf\n"
                                   "created Pag5.dbf\n"
                                   "created AutoDet.dbf\n"
                                   "created Pag6.dbf\n"
                                   "created Pag7.dbf\n"
                                   "created Pag8.dbf\n"
                                   "created Datorii.dbf\n"
                                   "created SoldCalc.dbf\n"
                                   "created Debit.dbf\n"
                                   "created Chitante.dbf\n"
                                   "created UndelDat.dbf\n"
                                   "created UndelSold.dbf\n"
                                   "created UndelDebit.dbf\n"
                                   "created ChitAnul.dbf\n"
                                   "created RegCasa.dbf\n"
                                   "created CONFIRM.dbf\n") +
                           kCounters);
    // The tables land in the Data subfolder of the given home.
    EXPECT_TRUE(fs::exists(home.path() / "Data" / "CONFIRM.dbf"));
}

// In a fresh folder with no Gospodar rows, a Chitante row written through the sql command is
// reported as an orphan by the next init. Nothing is listed as created, since every file already
// exists.
TEST(CliInit, ALaterRunReportsTheOrphanRowsItDeleted) {
    test::TempDir home;
    ASSERT_EQ(init(home.path()).code, 0);
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli({"--home", home.path().string(), "sql", "--write",
                           "INSERT INTO Chitante (IDCHIT, SATUL, ROL) VALUES (1, 'PADURE', '7')"},
                          out, err),
              0)
        << err.str();
    const CliRun run = init(home.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, std::string("deleted 1 orphan rows from Chitante\n") + kCounters);
}

TEST(CliInit, AFailureExitsNonZeroWithTheMessage) {
    test::TempDir home;
    // A plain file named Data blocks creating the folder of that name.
    std::ofstream(home.path() / "Data") << "not a folder";
    const CliRun run = init(home.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 checks that the error stream starts with this prefix, whatever follows
    // it.
    EXPECT_EQ(run.err.rfind(
                  "zavira-cli init: Nu pot crea directorul " + (home.path() / "Data").string(), 0),
              0u)
        << run.err;
}

TEST(CliInit, TakesNoArguments) {
    test::TempDir home;
    std::ostringstream out, err;
    // Exit code 2, and no Data folder afterwards, show that the extra argument is refused before
    // any work.
    EXPECT_EQ(cli::runCli({"--home", home.path().string(), "init", "extra"}, out, err), 2);
    EXPECT_FALSE(fs::exists(home.path() / "Data"));
}

}  // namespace
