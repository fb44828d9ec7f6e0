#pragma once

// What every benchmark shares: the size of the commune and where it is generated once and kept.
//   ZAVIRA_BENCH_DIR        where the data is kept (default: ./bench-data)
//   ZAVIRA_BENCH_TAXPAYERS  a smaller commune for a quick run (default 10000)

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zavira::bench {

inline int taxpayers() {
    const char* v = std::getenv("ZAVIRA_BENCH_TAXPAYERS");
    return v ? std::atoi(v) : 10000;
}

inline std::filesystem::path benchDir() {
    const char* v = std::getenv("ZAVIRA_BENCH_DIR");
    return std::filesystem::absolute(v ? v : "bench-data");
}

}  // namespace zavira::bench
