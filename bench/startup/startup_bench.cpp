// Start-up of a generated commune of 10,000 taxpayers in local mode: table checks, compaction of
// every table, orphan clean-up and counter seeding. The reference is the time of copying the
// data folder's files once (the cost of touching every byte). The last line prints the ratio.
//
// ZAVIRA_BENCH_DIR: where the commune is generated once and kept (default: ./bench-data).
// ZAVIRA_BENCH_TAXPAYERS: a smaller commune for a quick run (default 10000).
#include "data/startup.h"
#include "common/commune.h"
#include "platform/desktop/config_store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class Silent : public zavira::app::Prompter, public zavira::app::Progress {
public:
    int message(const QString&, const QString&, zavira::app::MessageButtons, zavira::app::MessageKind) override {
        return zavira::app::ResultOk;
    }
    void balloon(const QString&, const QString&) override {}
    Progress& progress() override { return *this; }
    void showProgress() override {}
    void hideProgress() override {}
    void setText(const QString&) override {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void step() override {}
};

double ratio = 0;

void startup(benchmark::State& state) {
    const fs::path pristine = zavira::bench::generatedCommune("startup");
    const fs::path work = pristine.parent_path() / ("work-" + std::to_string(zavira::bench::taxpayers()));
    double copySeconds = 0, startupSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(work);
        fs::create_directories(work / "Data");
        auto t0 = Clock::now();
        for (const auto& entry : fs::directory_iterator(pristine / "Data"))
            fs::copy_file(entry.path(), work / "Data" / entry.path().filename());
        auto t1 = Clock::now();
        zavira::desktop::ConfigStore config(QString::fromStdString(work.string()));
        zavira::data::StartupOptions options;
        options.programFolder = QString::fromStdString(work.string());
        options.temporaryFolder = QString::fromStdString((work / "tmp").string());
        options.allowNetwork = false;
        zavira::data::StartupSequence sequence(config, options);
        Silent silent;
        auto result = sequence.run(silent, silent);
        auto t2 = Clock::now();
        if (result.stopped() || !result.lateFailure.isEmpty())
            state.SkipWithError((result.failure + result.lateFailure).toStdString().c_str());
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        startupSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["startup_s"] = startupSeconds / static_cast<double>(state.iterations());
    state.counters["copy_s"] = copySeconds / static_cast<double>(state.iterations());
    ratio = startupSeconds / copySeconds;
}

}  // namespace

BENCHMARK(startup)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ratio start-up / copying the data folder once: %.2f\n", ratio);
    return 0;
}
