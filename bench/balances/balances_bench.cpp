// The balances of a whole commune: the collection window's CalcSolduri and the notices'
// CalcDocumentBalance for every one of 10,000 taxpayers, each on its session's working tables,
// against the cost of fetching the same rows: for every taxpayer one look-up by IDGOS on each of
// SoldCalc, Datorii and Debit, reading every column of every row. Both run on the same
// connection, interleaved in slices of taxpayers. The last line prints the ratios.
//
// The commune: per taxpayer four tax groups in SoldCalc, the four groups' lines and four fees in
// Datorii, one or two debits in Debit.
//
// ZAVIRA_BENCH_DIR: where the tables are generated once and kept (default: ./bench-data).
// ZAVIRA_BENCH_TAXPAYERS: fewer taxpayers for a quick run (default 10000).
#include "collection/balance_session.h"
#include "common/bench_support.h"
#include "collection/document_balance_session.h"
#include "data/tables.h"
#include "platform/sql/database.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

namespace {

using zavira::app::Money;
using zavira::sql::Database;
using zavira::sql::Params;
using Clock = std::chrono::steady_clock;
namespace collection = zavira::collection;

using zavira::bench::benchDir;
using zavira::bench::taxpayers;

// Each taxpayer gets one SoldCalc row and one Datorii line per entry here, picked by k = 0..3 in
// generate; every debit instead carries the group fixed in the Debit insert.
const char* kGroups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan",
                         "Impozit pe teren extravilan", "Impozit pe mijloace de transport"};
// Each fee name fills both GRUPA and DENUM of one of the taxpayer's four fee lines in Datorii.
const char* kFees[] = {"Taxa pe pasune", "Iluminat", "Paza", "Apa potabila"};
// The debit's CATEG, chosen by (g + k) % 4, so neighbouring taxpayers and a taxpayer's two debits
// get different kinds.
const char* kKinds[] = {"Cumparare", "Taxa", "Majorare", "Vanzare"};

// Creates the four tables with the program's own column layouts and fills them under one
// Transaction, committed only after the last taxpayer.
void generate(const std::filesystem::path& folder) {
    Database db(folder);
    for (const char* name : {"Gospodar", "SoldCalc", "Datorii", "Debit"})
        db.createTable(name, zavira::data::tableDef(name).columns);
    zavira::sql::Transaction t(db);
    auto gospodar = db.prepare(
        "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX) VALUES (?,?,?,?,?,?)");
    // SCUTIRE and TIP are fixed in the SQL, so fourteen values are bound per row.
    auto sold = db.prepare(
        "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, "
        "DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,'A')");
    // Ten values per line; the date, document, number, unit, quantity and zero reductions are
    // written into the SQL and are the same for every line.
    auto datorii = db.prepare(
        "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, SUMA, "
        "REST, REDUC, UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI) "
        "VALUES (?,?,'2012-01-01',?,?,?,?,'HCL 12/2011',12,?,?,0,'buc',1,0,0,'A',?,?)");
    // Eight values per debit: NR repeats IDDEB, PENDATA repeats DINDATA and SUMAC repeats SUMAINI.
    auto debit = db.prepare(
        "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
        "SUMAINI, SUMAC) VALUES (?,?,'Impozit pe cladiri','Contract',?,?,'Cladire',?,?,?,?)");
    // The ids start at 1 and run on across taxpayers, so each is unique within its table.
    int64_t idres = 1, iddat = 1, iddeb = 1;
    // g is the IDGOS and, as text, the ROL; taxpayers are 1..taxpayers(), the same range
    // againstLookups walks.
    for (int64_t g = 1; g <= taxpayers(); ++g) {
        const std::string satul = "SAT " + std::to_string(g % 7);
        const std::string rol = std::to_string(g);
        gospodar.bindAll({g, satul, rol, "CONTRIBUABIL " + rol,
                          std::string(g % 10 ? "FIZICA" : "JURIDICA"),
                          std::string(g % 13 ? "NU" : "DA")});
        gospodar.execute();
        for (int k = 0; k < 4; ++k) {
            // For g = 1: k = 0 gives SUMA 37, REST 37 - 37/3 = 25 and DATOR 0 (1 % 4 is not 0); k
            // = 1 gives SUMA 48, REST 32, DATOR 13 and MAJOR 1.
            const int64_t suma = (g * 37 + k * 11) % 400;
            // A g % 3 of 0, 1 or 2 keeps the whole sum, takes off a third or takes off two thirds,
            // in integer division.
            const int64_t rest = suma - (g % 3) * suma / 3;
            // Since g % 4 is always 0..3, exactly one group per taxpayer has a debt; the deposit
            // of 25 only lands on a group when g % 9 is below 4.
            const int64_t dator = g % 4 == k ? (g * 13) % 900 : 0;
            const int64_t depoz = g % 9 == k ? 25 : 0;
            const int64_t major = dator / 10;
            // REDUC is a tenth of SUMA, and DATOR, DEPOZ and MAJOR are bound twice so DATORI,
            // DEPOZI and MAJORI start equal to them.
            sold.bindAll({idres++, g, satul, rol, std::string(kGroups[k]), suma, rest, suma / 10,
                          dator, depoz, major, dator, depoz, major});
            sold.execute();
            datorii.bindAll({iddat++, g, satul, rol, std::string(kGroups[k]),
                             std::string("Categoria"), suma, int64_t{0}, suma, int64_t{0}});
            datorii.execute();
        }
        for (int k = 0; k < 4; ++k) {
            // Fee sums are 10, 20, 30, 40 by k, or zero when (g + k) % 5 == 0; REST is 15 when (g
            // + k) % 3 == 0. For g = 2, k = 1: SUMA 20, REST 15.
            const int64_t suma = (g + k) % 5 ? 10 * (k + 1) : 0;
            const int64_t rest = (g + k) % 3 ? 0 : 15;
            datorii.bindAll({iddat++, g, satul, rol, std::string(kFees[k]), std::string(kFees[k]),
                             suma, rest, suma, rest});
            datorii.execute();
        }
        // Taxpayers with g % 3 == 0 get a second debit.
        for (int k = 0; k < (g % 3 ? 1 : 2); ++k) {
            // The second debit is 100 lower and can be negative: g = 3, k = 1 gives (51 + 5) % 300
            // - 100 = -44.
            const int64_t sumac = (g * 17 + k * 5) % 300 - (k ? 100 : 0);
            const std::string date = k ? "2011-11-01" : "2012-02-01";
            debit.bindAll(
                {iddeb, g, iddeb, std::string(kKinds[(g + k) % 4]), date, date, sumac, sumac});
            // iddeb fills both IDDEB and NR, so it is advanced on its own line rather than by a
            // post-increment inside the list.
            ++iddeb;
            debit.execute();
        }
    }
    t.commit();
}

// Runs once per process through the static initializer; the ready marker is written only after
// generate returns, so a folder without it, as left by an interrupted run, is wiped and rebuilt.
// The taxpayer count in the name keeps communes of different sizes apart.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        const auto dir = benchDir() / ("balances-" + std::to_string(taxpayers()));
        if (std::filesystem::exists(dir / "ready")) return dir;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::fprintf(stderr, "generating %d taxpayers in %s ...\n", taxpayers(), dir.c_str());
        generate(dir);
        std::ofstream(dir / "ready") << "ok\n";
        return dir;
    }();
    return path;
}

// Filled by againstLookups under each benchmark's name and name_cpu and read by main after all
// benchmarks; an entry never filled prints as 0.
std::map<std::string, double> ratios;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The process's processor time: on a shared machine it shows the work apart from the waiting.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Whole seconds plus nanoseconds; CLOCK_PROCESS_CPUTIME_ID counts the processor time of all
    // the process's threads.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The reference: the taxpayer's rows of the three tables, every column read.
class Lookups {
public:
    // The three statements are prepared once and rebound for each taxpayer, so each fetch pays
    // only for running them.
    explicit Lookups(Database& db)
        : sold_(db.prepare("SELECT * FROM SoldCalc WHERE IDGOS = ?")),
          datorii_(db.prepare("SELECT * FROM Datorii WHERE IDGOS = ?")),
          debit_(db.prepare("SELECT * FROM Debit WHERE IDGOS = ?")) {}

    // Binds the IDGOS, steps through every row and touches each column, then resets so the
    // statement can be rebound next call. The sum of the values' variant indexes depends only on
    // column types and just keeps the reads from being optimised away.
    int64_t fetch(int64_t idgos) {
        int64_t sink = 0;
        for (zavira::sql::Statement* st : {&sold_, &datorii_, &debit_}) {
            st->bindAll({idgos});
            while (st->step())
                for (int c = 0; c < st->columnCount(); ++c)
                    sink += st->value(c).index();
            st->reset();
        }
        return sink;
    }

private:
    zavira::sql::Statement sold_, datorii_, debit_;
};

// Runs `job` for every taxpayer and, interleaved with it, the look-ups; records the ratio.
template <typename Job>
void againstLookups(benchmark::State& state, const char* name, Database& db, Job job) {
    Lookups lookups(db);
    lookups.fetch(1);  // the first statement builds the IDGOS indexes
    // The job also runs once for taxpayer 1 before timing, so any extra work of its first call
    // stays out of the measurement.
    job(1);
    Clock::duration tOurs{}, tLookups{};
    double cpuOurs = 0, cpuLookups = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        // The job and the look-ups alternate in slices of 500 taxpayers, so a change in machine
        // load during the run weighs on both sides alike.
        const int slice = 500;
        for (int first = 1; first <= taxpayers(); first += slice) {
            // The last slice is cut short: with 1,200 taxpayers the slices are 1..500, 501..1000
            // and 1001..1200.
            const int last = std::min(taxpayers(), first + slice - 1);
            const auto t0 = Clock::now();
            const double c0 = cpuSeconds();
            for (int g = first; g <= last; ++g)
                sink += job(g);
            const auto t1 = Clock::now();
            const double c1 = cpuSeconds();
            for (int g = first; g <= last; ++g)
                sink += lookups.fetch(g);
            const auto t2 = Clock::now();
            const double c2 = cpuSeconds();
            tOurs += t1 - t0;
            tLookups += t2 - t1;
            cpuOurs += c1 - c0;
            cpuLookups += c2 - c1;
        }
    }
    benchmark::DoNotOptimize(sink);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_s"] = seconds(tOurs) / runs;
    state.counters["lookups_s"] = seconds(tLookups) / runs;
    // Average job time per taxpayer in microseconds: 2 s over 10,000 taxpayers gives 200.
    state.counters["per_taxpayer_us"] = seconds(tOurs) / runs / taxpayers() * 1e6;
    // A ratio above 1 means computing the balance costs more than just fetching its rows; the _cpu
    // ratio leaves out time spent waiting.
    ratios[name] = seconds(tOurs) / seconds(tLookups);
    ratios[std::string(name) + "_cpu"] = cpuOurs / cpuLookups;
}

void calcSolduri(benchmark::State& state) {
    // Each benchmark opens its own connection on the shared folder; the balance date is 2012-10-01
    // and the Money result enters the sink through units().
    Database db(folder());
    collection::BalanceSession session(db);
    collection::BalanceInputs inputs;
    inputs.calcDate = QDate(2012, 10, 1);
    againstLookups(state, "CalcSolduri", db,
                   [&](int g) { return session.CalcSolduri(g, inputs).units(); });
}

void calcDocumentBalance(benchmark::State& state) {
    Database db(folder());
    collection::DocumentBalanceSession session(db);
    collection::DocumentBalanceOptions options;
    // The reduction is switched off and the date matches calcSolduri's.
    options.noReduction = true;
    options.date = QDate(2012, 10, 1);
    againstLookups(state, "CalcDocumentBalance", db,
                   [&](int g) { return session.CalcDocumentBalance(g, options).units(); });
}

}  // namespace

// One iteration each, since one iteration already covers every taxpayer.
BENCHMARK(calcSolduri)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(calcDocumentBalance)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Generates or finds the commune before any benchmark starts, so neither benchmark's run
    // includes the generation.
    folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "ratios to the IDGOS look-ups on the three tables (elapsed / processor time): "
        "CalcSolduri %.2f / %.2f  CalcDocumentBalance %.2f / %.2f\n",
        ratios["CalcSolduri"], ratios["CalcSolduri_cpu"], ratios["CalcDocumentBalance"],
        ratios["CalcDocumentBalance_cpu"]);
    return 0;
}
