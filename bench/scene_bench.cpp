// Per-frame cost of the scene engine's two hot loops: resuming routines and updating
// components. Each iteration is one full runtime frame; allocs_per_frame counts every
// operator new during the timed frames.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/base/log.h"
#include "engine/scene/runtime.h"

namespace {

using namespace sk;

class Host : public Component {};

Routine Spin(uint64_t* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

class Spinner : public Component {
public:
    void Update() override { value = value * 1664525u + 1013904223u; }
    uint32_t value = 1;
};

void BM_RoutineResume(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    uint64_t resumes = 0;
    // Spread over objects as a game would: 100 routines per object.
    for (int i = 0; i < n; ++i) {
        static Host* host = nullptr;
        if (i % 100 == 0) host = rt.scene().CreateObject("host")->AddComponent<Host>();
        host->StartRoutine(Spin(&resumes));
    }
    rt.Frame(1.0f / 60.0f);  // warm-up
    const uint64_t allocsBefore = bench::AllocationCount();
    const uint64_t resumesBefore = resumes;
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) / frames;
    state.counters["resumes_per_frame"] = static_cast<double>(resumes - resumesBefore) / frames;
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ComponentUpdate(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        static GameObject* o = nullptr;
        if (i % 10 == 0) o = rt.scene().CreateObject("o");
        o->AddComponent<Spinner>();
    }
    // Parked objects stay out of the per-frame lists: add as many inactive ones.
    for (int i = 0; i < n / 10; ++i) {
        GameObject* o = rt.scene().CreateObject("parked");
        o->AddComponent<Spinner>();
        o->SetActive(false);
    }
    rt.Frame(1.0f / 60.0f);
    const uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
