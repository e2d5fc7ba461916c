// Costs of the platform services the game calls on its main thread: a store write (synced to
// disk before it returns), a store read, encrypting a save record, and decoding a table file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/kv_store.h"
#include "engine/platform/text_services.h"

namespace {

std::string tempStore() {
    auto dir = std::filesystem::temp_directory_path() / "sk-bench-prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / "prefs.sqlite3").string();
}

// A stored progress record is about this long once encrypted.
const std::string kRecord(480, 'x');

void BM_StoreWrite(benchmark::State& state) {
    sk::KeyValueStore store(tempStore());
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetString("GameData", kRecord + std::to_string(n++)));
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    sk::KeyValueStore store(tempStore());
    store.SetString("GameData", kRecord);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("GameData"));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

void BM_EncryptRecord(benchmark::State& state) {
    const std::string key(32, 'k'), iv(16, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(sk::TextServices::Base64Encode(*sk::TextServices::AesCbcEncrypt(kRecord, key, iv)));
}
BENCHMARK(BM_EncryptRecord)->Unit(benchmark::kMicrosecond);

void BM_EucKrDecode(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "12,\xC7\xD1\xB1\xDB,3,4,5,6,7,8\n";
    for (auto _ : state) benchmark::DoNotOptimize(sk::TextServices::EucKrToUtf8(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EucKrDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    sk::Log::SetStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
