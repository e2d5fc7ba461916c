// Text layout with glyphs already in the atlas (the steady state of a label whose text changes
// every frame, such as a rolling number), and digit grouping. allocs_per_layout counts every
// operator new in the timed part.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/text/number_format.h"
#include "engine/text/text_layout.h"

namespace {

using namespace sk;
using namespace sk::textlayout;

void BM_LayoutText(benchmark::State& state) {
    const char* texts[] = {"Collect 1,234,567 gold coins and unlock the next castle!",
                           "\xEC\xBA\x90\xEB\xA6\xAD\xED\x84\xB0 \xEC\x9D\xB8\xEB\xB2\xA4\xED\x86\xA0\xEB\xA6\xAC 500"};
    const char* s = texts[state.range(0)];
    TextStyle style{.size = 40, .hAlign = HAlign::Center, .vAlign = VAlign::Middle};
    TextLayout out;
    LayoutText(s, style, Vec2(500, 300), 1, out);  // warm-up: glyphs rasterised, storage grown
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        LayoutText(s, style, Vec2(500, 300), 1, out);
        benchmark::DoNotOptimize(out.glyphs.data());
    }
    state.counters["allocs_per_layout"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["glyphs"] = static_cast<double>(out.glyphs.size());
}
BENCHMARK(BM_LayoutText)->Arg(0)->Arg(1);

void BM_BestFit(benchmark::State& state) {
    TextStyle style{.size = 80, .bestFit = true, .minSize = 10};
    TextLayout out;
    const char* s = "A rather long label that must shrink to fit its small box";
    LayoutText(s, style, Vec2(300, 120), 1, out);
    for (auto _ : state) {
        LayoutText(s, style, Vec2(300, 120), 1, out);
        benchmark::DoNotOptimize(out.size);
    }
}
BENCHMARK(BM_BestFit);

void BM_GroupDigits(benchmark::State& state) {
    int64_t v = 1234567;
    for (auto _ : state) {
        std::string s = GroupDigits(v++);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_GroupDigits);

}  // namespace

BENCHMARK_MAIN();
