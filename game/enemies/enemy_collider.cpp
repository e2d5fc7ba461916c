/*
 * Tracks the fighters clinging to one body part of an enemy and flings them all off together.
 * Entries are Refs that read as null once the fighter's object is gone, so readers of the list
 * check each one before use. The part stays usable after a shake-off, since the list is simply
 * emptied.
 */
#include "game/enemies/enemy_collider.h"

#include <algorithm>

#include "engine/base/random.h"
#include "game/core/delays.h"
#include "game/enemies/enemy.h"
#include "game/enemies/player_base.h"
#include "game/enemies/battlefield.h"

namespace sk::game {

void EnemyCollider::Awake() {
    transform().ReserveChildren(transform().childCount() + kCrowdOnPart);
    attachPlayers.reserve(kClingingOnPart);
}

Enemy* EnemyCollider::GetLivingEnemy() const { return enemy && !enemy->IsDie() ? enemy : nullptr; }

void EnemyCollider::AddPlayer(PlayerBase* p) {
    if (!p) return;
    // A second entry for the same fighter would count it twice and make the shake-off fling it
    // twice.
    if (std::any_of(attachPlayers.begin(), attachPlayers.end(), [p](const Ref<PlayerBase>& r) { return r.get() == p; })) return;
    attachPlayers.emplace_back(p);
}

void EnemyCollider::RemovePlayer(PlayerBase* p) {
    // Entries whose fighter no longer exists are swept out in the same pass.
    attachPlayers.erase(std::remove_if(attachPlayers.begin(), attachPlayers.end(),
                                       [p](const Ref<PlayerBase>& r) { return !r.get() || r.get() == p; }),
                        attachPlayers.end());
}

int EnemyCollider::GetPlayerCount() const {
    return static_cast<int>(std::count_if(attachPlayers.begin(), attachPlayers.end(), [](const Ref<PlayerBase>& r) { return r.get() != nullptr; }));
}

void EnemyCollider::ThrowPlayer() {
    Battlefield* stage = Battlefield::Of(*this);
    Delays* delays = Delays::instance();
    for (const Ref<PlayerBase>& ref : attachPlayers) {
        PlayerBase* p = ref.get();
        if (!p) continue;
        const float delay = Random::Range(0.2f, 2.0f);
        // Moved under the stage before the push, so the fighter no longer hangs on the moving body
        // part.
        if (stage) p->transform().SetParent(&stage->transform(), true);
        const float x = static_cast<float>(Random::RangeHalfOpen(-100, 100));
        const float z = static_cast<float>(Random::RangeHalfOpen(-100, 100));
        p->Throw(Vec3(x, 200, z));
        // The Ref is captured by copy because the list is cleared below, long before the delay
        // runs out.
        if (delays)
            delays->Delay(delay, [ref] {
                if (PlayerBase* fighter = ref.get()) fighter->Die(3);
            });
    }
    attachPlayers.clear();
}

}  // namespace sk::game
