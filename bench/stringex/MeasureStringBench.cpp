// Costs that a grid fill or a sort pays once per row: writing a length, a
// time and a voltage, reading a typed length, comparing net names.
#include "suite/stringex/StringEx.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> Counts() {
    // The fixed seed yields the same 4096 counts on each run with a given standard library, so
    // timings can be compared between runs.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> count(1, 50'000'000);
    std::vector<std::int32_t> counts(4096);
    for (auto& c : counts) {
        c = count(random);
    }
    return counts;
}

void SetLinearMeasureArbitraryCount(benchmark::State& state) {
    const auto counts = Counts();
    CStringEx s;
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after 4096 values, so drawing the random numbers stays outside the timed
        // loop while the input still varies from call to call.
        s.SetLinearMeasure(counts[i++ % counts.size()], 3, 0);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(SetLinearMeasureArbitraryCount);

void SetLinearMeasureRoundCount(benchmark::State& state) {
    CStringEx s;
    for (auto _ : state) {
        // 254000 nm at 25400 nm per th is exactly 10 th, the contrast to the arbitrary counts
        // above.
        s.SetLinearMeasure(254000, 3, 0);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(SetLinearMeasureRoundCount);

void SetTimeMeasure(benchmark::State& state) {
    CStringEx s;
    double seconds = 1.5e-9;
    for (auto _ : state) {
        s.SetTimeMeasure(seconds, CStringEx::kNotationNano);
        benchmark::DoNotOptimize(s.data());
        // Steps by a picosecond, 1.500 ns then 1.501 ns, so successive calls format different
        // values.
        seconds += 1e-12;
    }
}
BENCHMARK(SetTimeMeasure);

void SetVoltMeasure(benchmark::State& state) {
    CStringEx s;
    for (auto _ : state) {
        // The notation comes before the value here, the reverse of SetTimeMeasure.
        s.SetVoltMeasure(CStringEx::kNotationPlain, 3.3);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(SetVoltMeasure);

void IsLinearMeasure(benchmark::State& state) {
    CStringEx s("12.345 mm");
    double value = 0;
    int unit = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.IsLinearMeasure(value, unit, CStringEx::kDomainNonNegative));
    }
}
BENCHMARK(IsLinearMeasure);

void CompareNetNames(benchmark::State& state) {
    // The first name is a prefix of the second, so they differ only at the end: 17 against 170.
    const std::string a = "DDR0_DQ17", b = "DDR0_DQ170";
    for (auto _ : state) {
        benchmark::DoNotOptimize(CStringEx::CompareNumNoCase(a.c_str(), b.c_str()));
    }
}
BENCHMARK(CompareNetNames);

} // namespace
