// The data engine against native SQLite on a whole commune's debt lines: 10,000 taxpayers with
// 150 lines each in the Datorii.dbf layout. Each job runs on our dBase tables and, in the same
// run and interleaved with it, on a native SQLite file with the same index, at the same
// durability (each commit synced to disk). The last line prints the ratios ours/native.
//
//   (a) the assessment-like pass: per taxpayer, one transaction that reads its lines by IDGOS,
//       updates each line found by (GRUPA, DENUM) and inserts the line it lacks;
//   (b) SELECT GRUPA, SUM(SUMA) ... GROUP BY GRUPA over the whole table (and its peak memory);
//   (c) 10,000 look-ups by IDGOS reading every column of every line.
//
// ZAVIRA_BENCH_DIR: where the tables are generated once and kept (default: ./bench-data).
// ZAVIRA_BENCH_TAXPAYERS: fewer taxpayers for a quick run (default 10000).
#include "common/bench_support.h"
#include "platform/sql/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

using zavira::sql::Database;
using zavira::sql::Params;
using zavira::sql::Value;
using Clock = std::chrono::steady_clock;

// 150 lines per taxpayer, so the default commune holds 1,500,000 lines.
constexpr int kLines = 150;
// Lines cycle through these five groups by l % 5, 30 lines per group for each taxpayer.
const char* kGroups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                         "Impozit pe mijloace de transport", "Alte taxe"};

using zavira::bench::benchDir;
using zavira::bench::taxpayers;

// The generator's INSERT binds all 19 values by position, so they follow this column order.
const char* kColumns =
    "IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), DINDATA DATE, SATUL CHAR(32), ROL CHAR(9), GRUPA CHAR(60), "
    "DENUM CHAR(50), DOCJUS CHAR(50), NR DECIMAL(10,0), SUMA DECIMAL(6,0), REST DECIMAL(6,0), REDUC DECIMAL(6,0), "
    "UM CHAR(8), CANT DECIMAL(9,4), REDUCP DECIMAL(6,0), SCUTIT DECIMAL(6,0), TIP CHAR(1), SUMA2 DECIMAL(6,0), "
    "RESTINI DECIMAL(6,0)";

// A thin native connection: same statements, prepared once.
struct Native {
    // Opened in the constructor and closed in the destructor; synchronous = FULL makes SQLite sync
    // at every commit, the durability the comparison expects of both sides.
    sqlite3* db = nullptr;
    explicit Native(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    ~Native() { sqlite3_close(db); }
    // On any error prints SQLite's message and ends the process, so a failed BEGIN or COMMIT is
    // never timed as a normal pass.
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "native: %s\n", err);
            std::exit(1);
        }
    }
    // Same exit on failure; the caller owns the statement and must sqlite3_finalize it before the
    // connection closes.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "native: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    }
};

// Both stores share one folder: our tables, and the native file inside it.
struct Data {
    std::filesystem::path folder;
    std::filesystem::path nativeFile;
};

// Built once per process; the ready marker is written last, so a half-generated folder is wiped
// and rebuilt. Our table is filled first and the native file copied from it, so both hold the same
// rows.
const Data& data() {
    static Data d = [] {
        Data out;
        out.folder = benchDir() / ("commune-" + std::to_string(taxpayers()));
        out.nativeFile = out.folder / "native.sqlite";
        if (std::filesystem::exists(out.folder / "ready")) return out;
        std::filesystem::remove_all(out.folder);
        std::filesystem::create_directories(out.folder);
        std::fprintf(stderr, "generating %d taxpayers x %d lines in %s ...\n", taxpayers(), kLines,
                     out.folder.c_str());
        Database db(out.folder);
        db.createTable("Datorii", kColumns);
        {
            zavira::sql::Transaction t(db);
            auto ins = db.prepare("INSERT INTO Datorii VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            int64_t id = 1;
            for (int g = 1; g <= taxpayers(); ++g) {
                for (int l = 0; l < kLines; ++l, ++id) {
                    // DENUM "Categoria l" is unique within a taxpayer, so (IDGOS, GRUPA, DENUM)
                    // names one line. For g = 1, l = 0: SUMA and SUMA2 7, REST 1, CANT 0; CANT is
                    // the only floating value.
                    Params p{id, int64_t{g}, std::string("2012-01-01"), std::string("SAT ") + std::to_string(g % 7),
                             std::to_string(g), std::string(kGroups[l % 5]), "Categoria " + std::to_string(l),
                             std::string("HCL 12/2011"), int64_t{0}, int64_t{(g * 7 + l) % 900},
                             int64_t{(g + l) % 50}, int64_t{0}, std::string("mp"), (l % 13) * 1.25, int64_t{0},
                             int64_t{0}, std::string("A"), int64_t{(g * 7 + l) % 900}, int64_t{0}};
                    ins.bindAll(p);
                    ins.execute();
                }
            }
            t.commit();
        }
        // The copy runs through our own connection: the native file is attached, filled from
        // main.Datorii and detached before the ready marker is written.
        db.exec("ATTACH DATABASE ? AS nat", {out.nativeFile.string()});
        db.exec("CREATE TABLE nat.Datorii AS SELECT * FROM main.Datorii");
        // The native side gets only an IDGOS index, the key that every job's WHERE clause starts
        // with.
        db.exec("CREATE INDEX nat.Datorii_IDGOS ON Datorii(IDGOS)");
        db.exec("DETACH DATABASE nat");
        std::ofstream(out.folder / "ready") << "ok\n";
        return out;
    }();
    return d;
}

// Keys a, b, c and b_peak_MB, read by main; a key never set prints as 0.
std::map<std::string, double> ratios;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// (a)
void assessmentPass(benchmark::State& state) {
    // Both connections stay open for the whole pass, and each side's three statements are prepared
    // once from the same SQL text.
    const Data& d = data();
    Database ours(d.folder);
    Native native(d.nativeFile);
    ours.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 1");  // the start-up warms this index
    const char* select = "SELECT GRUPA, DENUM, SUMA FROM Datorii WHERE IDGOS = ?";
    const char* update = "UPDATE Datorii SET SUMA = ?, SUMA2 = ? WHERE IDGOS = ? AND GRUPA = ? AND DENUM = ?";
    const char* insert = "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, SUMA, SUMA2, TIP) VALUES (?,?,?,?,?,?,?)";
    auto oSel = ours.prepare(select), oUpd = ours.prepare(update), oIns = ours.prepare(insert);
    sqlite3_stmt* nSel = native.prepare(select);
    sqlite3_stmt* nUpd = native.prepare(update);
    sqlite3_stmt* nIns = native.prepare(insert);
    Clock::duration tOurs{}, tNative{};
    for (auto _ : state) {
        // The two sides alternate in slices of 500 taxpayers, so a change in machine load during
        // the long pass weighs on both.
        const int slice = 500;
        for (int first = 1; first <= taxpayers(); first += slice) {
            const int last = std::min(taxpayers(), first + slice - 1);
            auto t0 = Clock::now();
            for (int g = first; g <= last; ++g) {
                // One transaction, and so one synced commit, per taxpayer on each side.
                zavira::sql::Transaction t(ours);
                oSel.bindAll({int64_t{g}});
                // Rows are collected first and the select reset before any update touches the same
                // table.
                std::vector<std::tuple<std::string, std::string, int64_t>> lines;
                bool hasNew = false;
                while (oSel.step()) {
                    lines.emplace_back(oSel.text(0), oSel.text(1), oSel.integer(2));
                    // The folder persists between runs, so a taxpayer may already have the new
                    // line from an earlier pass; it is then read and updated like the others
                    // instead of being inserted again.
                    hasNew |= oSel.text(1) == "Categorie noua";
                }
                oSel.reset();
                for (auto& [grupa, denum, suma] : lines) {
                    // SUMA wraps inside 0..899 over repeated passes: 899 becomes 0.
                    int64_t v = (suma + 1) % 900;
                    oUpd.bindAll({v, v, int64_t{g}, grupa, denum});
                    oUpd.execute();
                }
                // Every tenth taxpayer that lacks it gets one new line; IDDAT 10,000,000 + g stays
                // above the generated ids (1,500,000 by default), e.g. g = 20 gives 10,000,020.
                if (g % 10 == 0 && !hasNew) {
                    oIns.bindAll({int64_t{10'000'000 + g}, int64_t{g}, std::string("Alte taxe"),
                                  std::string("Categorie noua"), int64_t{5}, int64_t{5}, std::string("A")});
                    oIns.execute();
                }
                t.commit();
            }
            auto t1 = Clock::now();
            for (int g = first; g <= last; ++g) {
                // The native pass repeats ours step for step through the raw API, with BEGIN and
                // COMMIT sent through exec.
                native.exec("BEGIN");
                sqlite3_bind_int64(nSel, 1, g);
                std::vector<std::tuple<std::string, std::string, int64_t>> lines;
                bool hasNew = false;
                while (sqlite3_step(nSel) == SQLITE_ROW) {
                    // Text from sqlite3_column_text is only valid until the statement moves on, so
                    // each value is copied into a std::string.
                    std::string denum = reinterpret_cast<const char*>(sqlite3_column_text(nSel, 1));
                    hasNew |= denum == "Categorie noua";
                    lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(nSel, 0)), denum,
                                       sqlite3_column_int64(nSel, 2));
                }
                sqlite3_reset(nSel);
                for (auto& [grupa, denum, suma] : lines) {
                    int64_t v = (suma + 1) % 900;
                    sqlite3_bind_int64(nUpd, 1, v);
                    sqlite3_bind_int64(nUpd, 2, v);
                    sqlite3_bind_int64(nUpd, 3, g);
                    // SQLITE_TRANSIENT has SQLite copy the text, since grupa and denum change with
                    // each line; the literals below live for the whole program, hence
                    // SQLITE_STATIC.
                    sqlite3_bind_text(nUpd, 4, grupa.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(nUpd, 5, denum.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_step(nUpd);
                    // Reset lets the statement run again; its bindings stay until they are
                    // rebound.
                    sqlite3_reset(nUpd);
                }
                if (g % 10 == 0 && !hasNew) {
                    sqlite3_bind_int64(nIns, 1, 10'000'000 + g);
                    sqlite3_bind_int64(nIns, 2, g);
                    sqlite3_bind_text(nIns, 3, "Alte taxe", -1, SQLITE_STATIC);
                    sqlite3_bind_text(nIns, 4, "Categorie noua", -1, SQLITE_STATIC);
                    sqlite3_bind_int64(nIns, 5, 5);
                    sqlite3_bind_int64(nIns, 6, 5);
                    sqlite3_bind_text(nIns, 7, "A", -1, SQLITE_STATIC);
                    sqlite3_step(nIns);
                    sqlite3_reset(nIns);
                }
                native.exec("COMMIT");
            }
            auto t2 = Clock::now();
            tOurs += t1 - t0;
            tNative += t2 - t1;
        }
    }
    // Finalized before native's destructor, because sqlite3_close leaves a connection open while
    // statements remain unfinalized.
    sqlite3_finalize(nSel);
    sqlite3_finalize(nUpd);
    sqlite3_finalize(nIns);
    // Totals, not per-iteration averages; with one iteration the two are the same.
    state.counters["ours_s"] = seconds(tOurs);
    state.counters["native_s"] = seconds(tNative);
    ratios["a"] = seconds(tOurs) / seconds(tNative);
}

// Reads the resident-set high-water mark in kB from the VmHWM line of /proc/self/status; atol
// skips the blanks after the tag. Returns 0 when the line is not found.
long peakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// (b)
void groupedAggregate(benchmark::State& state) {
    const Data& d = data();
    Database ours(d.folder);
    Native native(d.nativeFile);
    const char* sql = "SELECT GRUPA, SUM(SUMA) FROM Datorii GROUP BY GRUPA";
    Clock::duration tOurs{}, tNative{};
    long peak = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        auto t0 = Clock::now();
        auto rows = ours.query(sql);
        auto t1 = Clock::now();
        // Read between the two queries while rows is still alive, so the peak covers our query and
        // its result set, not the native one.
        peak = std::max(peak, peakKb());
        // The native statement is prepared and finalized inside the timed region on every
        // iteration.
        sqlite3_stmt* st = native.prepare(sql);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        sqlite3_finalize(st);
        auto t2 = Clock::now();
        // Only the row counts are compared, not the sums; a mismatch is reported but the times
        // still count.
        if (static_cast<int>(rows.size()) != n) std::fprintf(stderr, "different results\n");
        tOurs += t1 - t0;
        tNative += t2 - t1;
    }
    state.counters["ours_s"] = seconds(tOurs) / static_cast<double>(state.iterations());
    state.counters["native_s"] = seconds(tNative) / static_cast<double>(state.iterations());
    // The largest of the iterations' peaks, converted from kB.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    ratios["b"] = seconds(tOurs) / seconds(tNative);
    ratios["b_peak_MB"] = static_cast<double>(peak) / 1024.0;
}

// A column as the program reads it, so that both sides do the same work per value.
Value nativeValue(sqlite3_stmt* st, int c) {
    // Maps each SQLite storage class to a Value; TEXT and BLOB both become a string whose length
    // comes from sqlite3_column_bytes, called after sqlite3_column_text, so embedded zero bytes
    // are kept.
    switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT: return sqlite3_column_double(st, c);
        case SQLITE_NULL: return std::monostate{};
        default:
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                               static_cast<size_t>(sqlite3_column_bytes(st, c)));
    }
}

// (c)
void lookups(benchmark::State& state) {
    const Data& d = data();
    Database ours(d.folder);
    Native native(d.nativeFile);
    // Warms the IDGOS index before timing, as in (a).
    ours.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 1");
    const char* sql = "SELECT * FROM Datorii WHERE IDGOS = ?";
    auto oSel = ours.prepare(sql);
    sqlite3_stmt* nSel = native.prepare(sql);
    Clock::duration tOurs{}, tNative{};
    int64_t sink = 0;
    for (auto _ : state) {
        // Slices of 1,000 taxpayers alternate between the two sides.
        const int slice = 1000;
        for (int first = 1; first <= taxpayers(); first += slice) {
            const int last = std::min(taxpayers(), first + slice - 1);
            auto t0 = Clock::now();
            for (int g = first; g <= last; ++g) {
                // Jumps across the table: with 10,000 taxpayers, 7919 shares no factor with
                // 10,000, so g = 1..10,000 visits each taxpayer once; g = 1 gives 7920, g = 2
                // gives 5839, g = 10,000 gives 1. The native side uses the same sequence.
                oSel.bindAll({int64_t{(g * 7919) % taxpayers() + 1}});
                while (oSel.step())
                    for (int c = 0; c < oSel.columnCount(); ++c) sink += oSel.value(c).index();
                oSel.reset();
            }
            auto t1 = Clock::now();
            for (int g = first; g <= last; ++g) {
                sqlite3_bind_int64(nSel, 1, (g * 7919) % taxpayers() + 1);
                while (sqlite3_step(nSel) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(nSel); ++c) sink += nativeValue(nSel, c).index();
                sqlite3_reset(nSel);
            }
            auto t2 = Clock::now();
            tOurs += t1 - t0;
            tNative += t2 - t1;
        }
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(nSel);
    // Averaged over the iterations, unlike (a).
    state.counters["ours_s"] = seconds(tOurs) / static_cast<double>(state.iterations());
    state.counters["native_s"] = seconds(tNative) / static_cast<double>(state.iterations());
    ratios["c"] = seconds(tOurs) / seconds(tNative);
}

}  // namespace

// (a) runs once, since each pass rewrites the sums and commits per taxpayer; the read-only jobs
// are repeated.
BENCHMARK(assessmentPass)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(groupedAggregate)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(lookups)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory of (b): %.1f MB\n", ratios["b_peak_MB"]);
    std::printf("ratios ours/native: (a) %.2f  (b) %.2f  (c) %.2f\n", ratios["a"], ratios["b"], ratios["c"]);
    return 0;
}
