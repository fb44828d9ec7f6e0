// Backup of a generated commune of 10,000 taxpayers: the archive writer (one zlib stream per
// file, compressed on every core) against compressing the same bytes with zlib at its highest
// level in one call (the cost the format imposes). The last line prints the ratio.
//
// ZAVIRA_BENCH_DIR: where the commune is generated once and kept (default: ./bench-data).
// ZAVIRA_BENCH_TAXPAYERS: a smaller commune for a quick run (default 10000).
#include "admin/backup_archive.h"
#include "common/commune.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ratio = 0;

void backup(benchmark::State& state) {
    const fs::path home = zavira::bench::generatedCommune("backup");
    const fs::path data = home / "Data";
    const fs::path archive = home / "bench.zvr";
    double ours = 0, reference = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        zavira::admin::writeArchive(data, archive);
        auto t1 = Clock::now();
        // The same files' bytes, read and compressed in one call at the highest level.
        std::string all;
        for (const fs::path& file : zavira::admin::archiveEntries(data)) {
            std::ifstream in(file, std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        uLongf size = compressBound(all.size());
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(all.data()),
                  all.size(), Z_BEST_COMPRESSION);
        auto t2 = Clock::now();
        bytes = all.size();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(size);
    }
    state.counters["archive_s"] = ours / static_cast<double>(state.iterations());
    state.counters["zlib_one_call_s"] = reference / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    ratio = ours / reference;
}

}  // namespace

BENCHMARK(backup)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ratio archive / zlib in one call: %.2f\n", ratio);
    return 0;
}
