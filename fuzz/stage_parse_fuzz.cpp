// Any text as a stage file or as the enemy kinds file: parsing must not crash, and a stage that
// parses names only enemy kinds the check can look up.
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "game/content/enemy_kinds.h"
#include "game/content/stage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        sk::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const sk::game::EnemyKindTable kinds = sk::game::ParseEnemyKinds(text, "fuzz.json");
    if (auto stage = sk::game::ParseStage(text, "fuzz.json", error)) (void)sk::game::CheckEnemyKinds(*stage, kinds);
    return 0;
}
