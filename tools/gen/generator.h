#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zavira::gen {

struct GenOptions {
    std::filesystem::path home;  // the program folder; the tables go to home/Data
    int taxpayers = 1000;
    uint64_t seed = 1;
    int linesPerTaxpayer = 0;  // 0: the debt lines each taxpayer's assets give
    int taxpayersPerTransaction = 250;
};

struct GenSummary {
    std::filesystem::path dataFolder;
    std::vector<std::pair<std::string, int64_t>> rows;  // every table with its rows
};

// Builds a plausible commune's data folder in options.home/Data: every table of the data
// folder, the settings file with its counters, the list of localities. The same options give
// the same rows (and the same bytes, but for the last-update date of each table's header).
// Refuses (std::invalid_argument) options out of range and (std::runtime_error) a data folder
// that already holds tables or settings.
GenSummary generateCommune(const GenOptions& options);

// zavira-gen --home DIR --taxpayers N [--seed S] [--lines-per-taxpayer K]
//            [--taxpayers-per-transaction T]
// Returns the exit code: 0 done, 1 failed, 2 wrong arguments.
int runGenCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zavira::gen
