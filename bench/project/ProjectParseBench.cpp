// Parsing a 50 MB project-style file: our parser against the flex/bison one,
// both building the same tree (tests/project/ParserAgreementTest.cpp fails
// when they do not).
#include "GeneratedParser.h"
#include "project/SetupTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Sections of keys and lists as the suite writes them, with the comments,
// blank lines and carriage returns that hand-edited files carry. Sections are
// large (about 25 kB): the section index is a 337-bucket byte-sum table whose
// chains grow with the number of similarly named sections, which would
// measure the index rather than the parser.
const std::string& ProjectText() {
    static const std::string text = [] {
        std::string t;
        t.reserve(52u << 20);
        char line[256];
        for (int s = 0; t.size() < (50u << 20); ++s) {
            std::snprintf(line, sizeof line, "# section %d\nSECTION Design_%d\n", s, s);
            t += line;
            for (int k = 0; k < 200; ++k) {
                std::snprintf(line, sizeof line,
                              "KEY Key%d \"C:\\designs\\board_%d\\file_%d.pcb\"%s\n", k, s, k,
                              k % 3 == 0 ? " # path" : "");
                t += line;
            }
            for (int l = 0; l < 5; ++l) {
                std::snprintf(line, sizeof line, "\r\nLIST Files%d\n\n", l);
                t += line;
                for (int v = 0; v < 20; ++v) {
                    std::snprintf(line, sizeof line, "VALUE \"layer %d of \"stack\" %d\"\r\n", v,
                                  s);
                    t += line;
                }
                t += "ENDLIST Files\n";
            }
            t += "KEY Status \"1\"\nENDSECTION Design\n\n";
        }
        return t;
    }();
    return text;
}

template <typename Parse> void RunParse(benchmark::State& state, Parse parse) {
    const std::string& text = ProjectText();
    for (auto _ : state) {
        project::_SetupFile* file = project::setup_new_file();
        int line = 0;
        if (parse(text, file, line) != 0) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(file->lastSection);
        state.PauseTiming();
        project::setup_delete_file(file);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseOurs(benchmark::State& state) {
    RunParse(state, project::setup_parse_text);
}
void BM_ParseFlexBison(benchmark::State& state) {
    RunParse(state, generated_setup_parse);
}

} // namespace

BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ParseFlexBison)->Unit(benchmark::kMillisecond)->MinTime(3);
