// The formula engine on a generated design in which every net is custom and
// ordered with 4 pins and every pin has a formula, with references across
// nets: a full solve beside parsing the same formulas alone, and the re-solve
// after one changed formula that "Resolve Formulas When Entered" runs.
#include "suite/formula/FormulaSyntax.h"
#include "zuzorori/FormulaDB.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CDesign {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> entries;  // by net
    std::vector<std::vector<std::string>> formulas; // by net, one per pin
};

std::string Pin(long net, int pin) {
    return "\\U" + std::to_string(net) + "\\-\\" + std::to_string(pin) + "\\";
}

// Nets come in groups of four: the first of a group bounds its last pin; each
// of the others refers to a pin of the net before it.
CDesign Generate(long count) {
    CDesign d;
    d.names.reserve(count);
    for (long n = 0; n < count; ++n) {
        d.names.push_back("NET" + std::to_string(n));
        d.entries.push_back(
            {"S:" + Pin(n, 1), "L:" + Pin(n, 2), "L:" + Pin(n, 3), "L:" + Pin(n, 4)});
        std::vector<std::string> f(4);
        f[0] = "<=0.1ns";
        f[1] = n % 2 ? "A + 0.1" : "1.2ns +/- 0.1ns";
        f[2] = "+0.3ns";
        f[3] = n % 4 == 0 ? ">1ns <3ns"
               : n % 2    ? "=" + Pin(n - 1, 3) + " + 0.5ns"
                          : "@" + Pin(n - 1, 2) + " 0.6ns +/- 0.2ns";
        d.formulas.push_back(std::move(f));
    }
    return d;
}

struct CEngineDeleter {
    void operator()(CFormulaEngine* engine) const { fdbDestroy(engine); }
};

std::vector<const char*> CList(const std::vector<std::string>& texts) {
    std::vector<const char*> list;
    for (const auto& t : texts) {
        list.push_back(t.c_str());
    }
    list.push_back(nullptr);
    return list;
}

std::unique_ptr<CFormulaEngine, CEngineDeleter> Load(const CDesign& d, bool solve = true) {
    std::unique_ptr<CFormulaEngine, CEngineDeleter> engine(fdbCreate());
    FormulaDB fdb = engine.get();
    fdbPutFormula(fdb, 1, 0, "A = 1.1ns");
    fdbPutDefaultTolerance(fdb, 0.05, FDB_SCALE_NANOSECONDS);
    fdbNetOrder(fdb, static_cast<long>(d.names.size()), CList(d.names).data());
    for (std::size_t n = 0; n < d.names.size(); ++n) {
        const long net = static_cast<long>(n + 1);
        fdbPinOrder(fdb, net, 4, CList(d.entries[n]).data());
        for (int k = 0; k < 4; ++k) {
            if (!fdbPutFormula(fdb, k + 1, net, d.formulas[n][k].c_str())) {
                std::fprintf(stderr, "refused %s: %s\n", d.formulas[n][k].c_str(),
                             fdbErrMessage(fdb));
                std::abort();
            }
        }
    }
    if (solve && !fdbSolve(fdb)) {
        std::fprintf(stderr, "generated design does not solve: %s\n", fdbErrMessage(fdb));
        std::abort();
    }
    return engine;
}

void ParseFormulasAlone(benchmark::State& state) {
    const CDesign d = Generate(state.range(0));
    for (auto _ : state) {
        for (const auto& net : d.formulas) {
            for (const auto& text : net) {
                auto parsed = formula::ParseFormula(text);
                benchmark::DoNotOptimize(parsed.formula.get());
            }
        }
    }
    state.counters["pins"] = static_cast<double>(4 * state.range(0));
}
BENCHMARK(ParseFormulasAlone)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first solve after loading: the pin index is built and every group solved.
void FirstSolveAfterLoading(benchmark::State& state) {
    const CDesign d = Generate(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Load(d, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fdbSolve(engine.get()));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["pins"] = static_cast<double>(4 * state.range(0));
}
BENCHMARK(FirstSolveAfterLoading)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A full solve after a new net order (given outside the timing), as after a
// sort: every group is solved again.
void SolveWholeDesign(benchmark::State& state) {
    const CDesign d = Generate(state.range(0));
    auto engine = Load(d);
    const auto names = CList(d.names);
    for (auto _ : state) {
        state.PauseTiming();
        fdbNetOrder(engine.get(), static_cast<long>(d.names.size()), names.data());
        state.ResumeTiming();
        benchmark::DoNotOptimize(fdbSolve(engine.get()));
    }
    state.counters["pins"] = static_cast<double>(4 * state.range(0));
}
BENCHMARK(SolveWholeDesign)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One formula entered and resolved, as the page does after each entry.
void ResolveAfterOneChangedFormula(benchmark::State& state) {
    const CDesign d = Generate(state.range(0));
    auto engine = Load(d);
    const long net = static_cast<long>(d.names.size() / 2 + 1);
    const char* texts[] = {"+0.25ns", "+0.3ns"};
    int i = 0;
    for (auto _ : state) {
        fdbPutFormula(engine.get(), 3, net, texts[i++ & 1]);
        if (!fdbSolve(engine.get())) {
            state.SkipWithError(fdbErrMessage(engine.get()));
            break;
        }
    }
}
BENCHMARK(ResolveAfterOneChangedFormula)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One group of all nets (each refers to the one before) with one conflict at
// its start: the conflict is found without going round the group once per pin.
void SolveOneLargeGroupWithAConflict(benchmark::State& state) {
    const long count = state.range(0);
    std::unique_ptr<CFormulaEngine, CEngineDeleter> engine(fdbCreate());
    FormulaDB fdb = engine.get();
    std::vector<std::string> names;
    for (long n = 0; n < count; ++n) {
        names.push_back("NET" + std::to_string(n));
    }
    fdbNetOrder(fdb, count, CList(names).data());
    for (long n = 0; n < count; ++n) {
        const std::vector<std::string> entries = {"S:" + Pin(n, 1), "L:" + Pin(n, 2),
                                                  "L:" + Pin(n, 3), "L:" + Pin(n, 4)};
        fdbPinOrder(fdb, n + 1, 4, CList(entries).data());
        const std::string chained = n == 0 ? "1ns" : "=" + Pin(n - 1, 2) + " + 0.001ns";
        fdbPutFormula(fdb, 2, n + 1, chained.c_str());
        fdbPutFormula(fdb, 3, n + 1, "+0.1ns");
    }
    fdbPutFormula(fdb, 4, 1, "<0.5ns");
    const auto list = CList(names);
    for (auto _ : state) {
        state.PauseTiming();
        fdbNetOrder(fdb, count, list.data());
        state.ResumeTiming();
        if (fdbSolve(fdb)) {
            state.SkipWithError("the conflict was not found");
            break;
        }
    }
}
BENCHMARK(SolveOneLargeGroupWithAConflict)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
