#include "game/enemies/enemy_eye.h"

#include <random>
#include <utility>

#include "engine/anim/clip_player.h"
#include "engine/base/random.h"
#include "game/core/game_manager.h"

namespace sk::game {

int LookDraw(int lo, int hi) {
    static uint64_t seededWith = 0;
    static bool seeded = false;
    static std::mt19937_64 stream;
    if (!seeded || Random::CurrentSeed() != seededWith) {
        seeded = true;
        seededWith = Random::CurrentSeed();
        stream.seed(seededWith ^ 0x9e3779b97f4a7c15ull);
    }
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(stream);
}

void EnemyEye::Awake() {
    if (!clipPlayer) clipPlayer = GetComponent<ClipPlayer>();
}

void EnemyEye::OnEnable() {
    // The first idle clip is part of the unit's look when it is made.
    if (!died && clipPlayer && !idle.empty()) clipPlayer->Play(idle[LookDraw(0, static_cast<int>(idle.size()) - 1)]);
}

bool EnemyEye::PlayRandom(const std::vector<std::string>& clips) {
    if (!clipPlayer || clips.empty()) return false;
    const std::string& name = clips[Random::RangeInclusive(0, static_cast<int>(clips.size()) - 1)];
    return clipPlayer->Play(name) ? true : false;
}

void EnemyEye::OnIdle() { PlayRandom(idle); }

void EnemyEye::PlayHitClip(const std::vector<std::string>& clips) {
    if (!clipPlayer || clips.empty()) return;
    const std::string& name = clips[Random::RangeInclusive(0, static_cast<int>(clips.size()) - 1)];
    if (!clipPlayer->Play(name)) return;
    playHit = true;
    Ref<EnemyEye> self(this);
    if (GameManager* gm = GameManager::instance())
        gm->Delay(clipPlayer->GetClipLength(name), [self] {
            EnemyEye* eye = self.get();
            if (!eye || eye->died) return;
            eye->OnIdle();
            eye->playHit = false;
        });
}

void EnemyEye::OnHit() {
    if (playHit || died) return;
    if (hitPlayProb > static_cast<float>(Random::RangeInclusive(0, 99))) PlayHitClip(hit);
}

void EnemyEye::OnHitEye() {
    if (playHit || died) return;
    PlayHitClip(hitEye);
}

void EnemyEye::OnDie() {
    if (died) return;
    died = true;
    PlayRandom(die);
}

}  // namespace sk::game
