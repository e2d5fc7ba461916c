/*
 * Chooses and plays the clips of one eye variant, at random within each clip list. A hit clip sets
 * playHit, and until its length has passed further hits of either kind are dropped; then the eye
 * returns to idle. Death overrides everything and is final: once died is set, neither hits nor a
 * re-enable start another clip.
 */
#include "game/enemies/enemy_eye.h"

#include "engine/anim/clip_player.h"
#include "engine/base/random.h"
#include "game/core/delays.h"

namespace sk::game {

void EnemyEye::Awake() {
    if (!clipPlayer) clipPlayer = GetComponent<ClipPlayer>();
}

void EnemyEye::OnEnable() {
    // The first idle clip is part of the unit's look when it is made.
    if (!died && clipPlayer && !idle.empty()) clipPlayer->Play(idle[Random::LookRangeInclusive(0, static_cast<int>(idle.size()) - 1)]);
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
    // A clip that fails to start leaves playHit unset, so the next hit can try again.
    if (!clipPlayer->Play(name)) return;
    playHit = true;
    Ref<EnemyEye> self(this);
    if (Delays* delays = Delays::instance())
        delays->Delay(clipPlayer->GetClipLength(name), [self] {
            EnemyEye* eye = self.get();
            // Death during the hit clip must keep its die clip, so the return to idle is skipped.
            if (!eye || eye->died) return;
            eye->OnIdle();
            eye->playHit = false;
        });
}

void EnemyEye::OnHit() {
    if (playHit || died) return;
    // The draw is a whole number from 0 to 99: at 50, the draws 0 to 49 pass, which is half of
    // them; 0 never passes and 100 always does.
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
