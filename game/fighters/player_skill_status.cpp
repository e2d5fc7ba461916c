/*
 * Applies the one-time effect of the frost and slow units: the enemy gets its timed condition, an
 * effect appears at the unit's position, and the unit is removed. A call without an enemy changes
 * nothing.
 */
#include "game/fighters/player_skill_status.h"

#include "engine/scene/object.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/battlefield.h"
#include "game/throw/player_throw.h"

namespace sk::game {

namespace {
// Removal needs both a battlefield and the unit's flight; lacking either, it does nothing.
void leave(Player& p) {
    if (Battlefield* stage = Battlefield::Of(p))
        if (auto* flight = p.GetPlayerThrow()) stage->RemovePlayer(flight);
}
}  // namespace

void PlayerSkillFrozen::Attack(Enemy* enemy, GameObject* /*attach*/, const Vec3& /*forward*/) {
    if (!enemy) return;
    enemy->OnFrozen(frozenTime);
    EffectManager::Show(EffectManager::EffectType::Frozen, transform().position());
    leave(*this);
}

void PlayerSkillSlow::Attack(Enemy* enemy, GameObject* /*attach*/, const Vec3& /*forward*/) {
    if (!enemy) return;
    enemy->OnSlow(slowTime);
    EffectManager::Show(EffectManager::EffectType::Slow, transform().position());
    leave(*this);
}

}  // namespace sk::game
