// The audio costs: one device buffer (1024 stereo frames, about 23 ms of sound) mixed with 1, 8
// and every voice busy, which runs on the audio thread and must never allocate
// (allocs_per_buffer); and rendering every game sound, which the game does once when the audio
// output opens.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/platform/audio_mixer.h"
#include "game/services/sound_builder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 1024;

void BM_MixDeviceBuffer(benchmark::State& state) {
    sk::AudioMixer mixer(kRate);
    const int music = mixer.AddClip({sk::game::SynthSound(sk::game::GameSound::Music, kRate), 1, 0});
    const int hit = mixer.AddClip({sk::game::SynthSound(sk::game::GameSound::Hit, kRate), sk::AudioMixer::kVoices, 0});
    mixer.Play(music, 1, true);
    std::vector<float> out(kFrames * 2);
    const auto voices = static_cast<int>(state.range(0));
    uint64_t allocs = 0;
    int64_t buffers = 0;
    for (auto _ : state) {
        // Keep the voice count up: the hits end every few buffers.
        while (mixer.PlayingCount() < voices && mixer.Play(hit)) {
        }
        const uint64_t before = sk::bench::AllocationCount();
        mixer.Mix(out.data(), kFrames, 2);
        allocs += sk::bench::AllocationCount() - before;
        ++buffers;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_buffer"] = static_cast<double>(allocs) / static_cast<double>(buffers);
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(8)->Arg(sk::AudioMixer::kVoices)->Unit(benchmark::kMicrosecond);

void BM_SynthAllSounds(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < static_cast<int>(sk::game::GameSound::Count); ++i)
            benchmark::DoNotOptimize(sk::game::SynthSound(static_cast<sk::game::GameSound>(i), kRate));
}
BENCHMARK(BM_SynthAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
