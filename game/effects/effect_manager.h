// Pooled particle effects (death puffs, bomb blasts, log hits). The manager keeps one template
// per effect type and a pool of inactive copies per type under its own object, filled at boot;
// a caller takes a copy, places it and starts it, and a started copy goes back to its pool by
// itself when its longest particle system has finished. Copies are never destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"

namespace sk::game {

class Effect;

class EffectManager : public SceneboundSingleton<EffectManager> {
public:
    enum class EffectType {
        None = -1,
        CharacterMelee01Die = 0,
        CharacterRange01Die = 1,
        BombExplosion = 2,
        LogHit = 3,
        Destroy = 4,
        Splash = 5,  // a character falls into the water
        Frozen = 6,  // a frost unit freezes an enemy
        Slow = 7,    // a slow unit slows an enemy
        General = 100,
    };

    // Fills the pool of every template with at least 10 copies (more when the effect asks).
    void InitEffect();
    // An active copy taken out of its pool; the pool grows by the template's initPoolAmount
    // when dry. None when there is no pool for the type.
    Effect* GetEffect(EffectType type);
    void ReturnEffect(Effect* effect);
    // The first template whose root Effect has `type`, or none.
    const Template* GetEffectObject(EffectType type);
    // The typical use in one call: a copy of `type` placed at `position` and started, going
    // back to its pool when done. Nothing without a manager or a pool for the type. Past
    // kMaxShown copies of one type, a dry pool restarts the oldest copy Show started instead
    // of making more: a crowd's hundredth explosion at once adds nothing to the picture.
    static void Show(EffectType type, const Vec3& position);
    static constexpr int kMaxShown = 64;
    // Makes copies of `type` until `count` exist (pooled or out): play about to hold a crowd
    // makes them before it plays, not during it.
    void Warm(EffectType type, int count);
    // Copies made so far (boot and growth), for tests and benches.
    int InstantiatedCount() const { return instantiated_; }

    std::vector<Template> EffectList;
    std::map<EffectType, std::vector<GameObject*>> EffectPool;

private:
    void CreateEffect(const Template& t, int count);
    Effect* TakeForShow(EffectType type);
    // Copies made of each type, and those Show started that have not come back (oldest first).
    std::map<EffectType, int> made_;
    std::map<EffectType, std::vector<GameObject*>> shown_;
    // The type each template of EffectList builds, learnt from its first copy.
    std::vector<EffectType> templateTypes_;
    int instantiated_ = 0;
};

// On the root of each effect template and copy.
class Effect : public Component {
public:
    EffectManager::EffectType effectType = EffectManager::EffectType::None;
    float selfDestroyTime = 0;  // kept for the templates; nothing reads it
    bool hide = false;          // a finished copy is only deactivated, not pooled
    int32_t initPoolAmount = 10;

    // Plays every particle system among the direct children; with `destroyAuto` the copy goes
    // back to its pool after the longest of their durations.
    void StartPlay(bool destroyAuto);
    EffectManager::EffectType GetEffectType() const { return effectType; }
    void SetEffectType(EffectManager::EffectType type) { effectType = type; }

private:
    Routine ReturnAfter(float seconds);
    RoutineHandle returnCo_;
};

}  // namespace sk::game
