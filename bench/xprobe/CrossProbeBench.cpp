// Loading a generic.diz folder with 1,000,000 aliases and translating
// 1,000,000 aliases, beside a plain pass that reads and splits the same files
// line by line without building anything: the load's cost over the bare
// reading is what the ratio of the two shows.
#include "xprobe/CrossProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The counts divide evenly: 1,000,000 aliases over 250,000 flat nets give each net four aliases,
// and 2,000 sheets over 1,000 paths give each path two sheets.
constexpr int kAliases = 1'000'000;
constexpr int kFlatNets = 250'000;
constexpr int kPaths = 1'000;
constexpr int kSheets = 2'000;

// The names one TranslateNet call is given. They are built beside the alias row they must match,
// so each lookup is expected to succeed.
struct Request {
    std::string alias, path, sheet;
};

// Writes the four tab-separated index files into a fresh temporary folder and keeps one request
// per alias. The file streams are locals of the constructor, so they are flushed and closed before
// a benchmark reads the files.
struct Design {
    std::string folder; // with trailing '/'
    std::vector<Request> requests;
    Design() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "xprobe-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; `pattern` then holds the real folder name.
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern + "/";
        std::filesystem::create_directories(folder + "generic.diz");
        std::string base = folder + "generic.diz/generic.";
        std::ofstream tpa(base + "tpa"), tsh(base + "tsh"), tfn(base + "tfn"), tna(base + "tna");
        tpa << "Index\tPath_Name\n";
        for (int i = 1; i <= kPaths; ++i) {
            tpa << i << "\tblock_" << i << "\n";
        }
        tsh << "Index\tSheet_Name\n";
        for (int i = 1; i <= kSheets; ++i) {
            // Sheets 1 and 2 both belong to block_1, named "block_1(02)" and "block_1(01)": an odd
            // index gives 02, an even one 01.
            tsh << i << "\tblock_" << (i + 1) / 2 << "(0" << (i % 2 + 1) << ")\n";
        }
        tfn << "Index\tFlat_Net_Name\n";
        for (int i = 1; i <= kFlatNets; ++i) {
            tfn << i << "\t/TOP/BUS_" << i << "/DATA\n";
        }
        tna << "Index\tFlat_Net_Index\tPath_Index\tSheet_Index\tAlias_Name\n";
        requests.reserve(kAliases);
        for (int i = 1; i <= kAliases; ++i) {
            // For i = 1 the sheet is 8 and the path (8 + 1) / 2 = 4, which is the block that sheet
            // 8 was named after above. The path must follow from the sheet this way, or the
            // request below would name a pair the tables do not hold.
            int sheet = (i * 7) % kSheets + 1;
            int path = (sheet + 1) / 2;
            // Remainder and quotient by 977 together determine i, so no alias name occurs twice: i
            // = 1000 gives "D23[1]".
            std::string alias = "D" + std::to_string(i % 977) + "[" + std::to_string(i / 977) + "]";
            tna << i << "\t" << (i % kFlatNets + 1) << "\t" << path << "\t" << sheet << "\t"
                << alias << "\n";
            requests.push_back(
                {alias, "block_" + std::to_string(path),
                 "block_" + std::to_string(path) + "(0" + std::to_string(sheet % 2 + 1) + ")"});
        }
    }
    ~Design() {
        // The error_code overload does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and shared by all the benchmarks here. They call it ahead of their
// timing loops, so writing the files is not measured.
Design& TheDesign() {
    static Design design;
    return design;
}

// Reads a file line by line with the reader's 256-character buffer and splits
// each line into trimmed tab-separated fields, keeping nothing.
std::size_t SplitFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        std::abort();
    }
    char line[256];
    std::size_t fields = 0;
    while (std::fgets(line, sizeof line, file)) {
        // fgets stores at most 255 characters, so a line has at most 255 tabs and 256 fields; the
        // n == 256 test below keeps the arrays within bounds.
        const char* starts[256];
        const char* ends[256];
        int n = 0;
        char* p = line;
        for (;;) {
            char* tab = std::strchr(p, '\t');
            // The last field has no tab and ends before the newline, or at the terminator when the
            // buffer holds none.
            char* end = tab ? tab : p + std::strcspn(p, "\n");
            const char* b = p;
            const char* e = end;
            // The cast keeps bytes above 0x7F from comparing as negative and being trimmed like
            // blanks. A field of blanks only shrinks to b == e and still counts.
            while (b < e && static_cast<unsigned char>(*b) <= 0x20) {
                ++b;
            }
            while (e > b && static_cast<unsigned char>(e[-1]) <= 0x20) {
                --e;
            }
            starts[n] = b;
            ends[n] = e;
            ++n;
            if (!tab || n == 256) {
                break;
            }
            p = tab + 1;
        }
        // Without these the compiler could drop the trimming, as only the field count leaves the
        // loop.
        benchmark::DoNotOptimize(starts);
        benchmark::DoNotOptimize(ends);
        fields += std::size_t(n);
    }
    std::fclose(file);
    return fields;
}

void BM_PlainSplit(benchmark::State& state) {
    Design& d = TheDesign();
    for (auto _ : state) {
        std::size_t fields = 0;
        for (const char* ext : {"tpa", "tsh", "tfn", "tna"}) {
            fields += SplitFile(d.folder + "generic.diz/generic." + ext);
        }
        benchmark::DoNotOptimize(fields);
    }
}

void BM_LoadDiz(benchmark::State& state) {
    Design& d = TheDesign();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(d.folder); // the report file goes here
    for (auto _ : state) {
        // A load from nothing: freeing the previous load's data is not counted.
        state.PauseTiming();
        xprobe::UnloadDiz();
        state.ResumeTiming();
        if (xprobe::LoadDiz(d.folder) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
    // Reached after a failed load too, since the break leaves only the loop; later benchmarks
    // start from the original folder.
    std::filesystem::current_path(previous);
}

// The folder is loaded once, ahead of the timing, so an iteration measures the million lookups
// alone.
void BM_TranslateNet(benchmark::State& state) {
    Design& d = TheDesign();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(d.folder);
    if (xprobe::LoadDiz(d.folder) != 0) {
        // After SkipWithError the timing loop below runs no iteration, so there is no need to
        // return here.
        state.SkipWithError("load failed");
    }
    std::filesystem::current_path(previous);
    std::string flat;
    for (auto _ : state) {
        int found = 0;
        for (const Request& r : d.requests) {
            found +=
                xprobe::TranslateNet(r.alias.c_str(), r.path.c_str(), r.sheet.c_str(), &flat) == 0;
        }
        // A miss may cost less or more than a hit, so a round with any miss is reported as an
        // error instead of a time.
        if (found != kAliases) {
            state.SkipWithError("an alias was not found");
            break;
        }
    }
    state.counters["calls"] = kAliases;
}

// Both passes in each iteration, so that the ratio compares them under the
// same load of the machine.
void BM_LoadOverSplit(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Design& d = TheDesign();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(d.folder);
    double split = 0, load = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::size_t fields = 0;
        for (const char* ext : {"tpa", "tsh", "tfn", "tna"}) {
            fields += SplitFile(d.folder + "generic.diz/generic." + ext);
        }
        benchmark::DoNotOptimize(fields);
        auto t1 = Clock::now();
        if (xprobe::LoadDiz(d.folder) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        // Taken before UnloadDiz, so that freeing the data is not counted as loading.
        auto t2 = Clock::now();
        xprobe::UnloadDiz();
        split += std::chrono::duration<double, std::milli>(t1 - t0).count();
        load += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    std::filesystem::current_path(previous);
    state.counters["split_ms"] = split / double(state.iterations());
    state.counters["load_ms"] = load / double(state.iterations());
    // A ratio of the two sums, not a mean of ratios: 300 ms of splitting and 600 ms of loading
    // give 2.
    state.counters["load_over_split"] = load / split;
}

BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadDiz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TranslateNet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadOverSplit)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
