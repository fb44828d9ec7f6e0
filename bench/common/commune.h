#pragma once

#include "common/bench_support.h"
#include "gen/generator.h"

namespace zavira::bench {

// The program folder of a generated commune of taxpayers() taxpayers (seed 1), made on first use
// under benchDir()/<name>-<taxpayers> and kept for later runs.
inline std::filesystem::path generatedCommune(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path home = benchDir() / (name + "-" + std::to_string(taxpayers()));
    if (!fs::exists(home / "Data" / "Gospodar.dbf")) {
        fs::remove_all(home);
        gen::GenOptions options;
        options.home = home;
        options.taxpayers = taxpayers();
        options.seed = 1;
        gen::generateCommune(options);
    }
    return home;
}

}  // namespace zavira::bench
