/*
 * Turns rows of burst numbers into templates for pooled effects. Building the list creates no
 * objects: each template carries its rows in a closure, and running that closure on a root adds an
 * Effect with its type and then one child particle system per row. The systems neither loop nor
 * start on awake, so an instance stays still until something plays it.
 */
#include "game/content/effect_builder.h"

#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/content/shapes.h"
#include "game/effects/effect_manager.h"

namespace sk::game {
namespace {

using Type = EffectManager::EffectType;

// The rows below fill this by position, so the field order is part of the table: swapping two of
// the floats still compiles and changes the look of every effect.
struct Burst {
    const char* name;
    int count;
    float lifetime, speedMin, speedMax, sizeMin, sizeMax, gravity, cone;
    Vec4 colour;
    float duration;
};

// The system sits on a child named after the burst, which lets one effect mix bursts with
// different gravity, cone and lifetime.
void addSystem(GameObject& root, const Burst& b) {
    GameObject* o = root.scene().CreateObject(b.name, &root.transform());
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.duration = b.duration;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = b.lifetime;
    ps->main.startSpeedMin = b.speedMin;
    ps->main.startSpeedMax = b.speedMax;
    ps->main.startSizeMin = b.sizeMin;
    ps->main.startSizeMax = b.sizeMax;
    ps->main.startColor = b.colour;
    ps->main.gravityModifier = b.gravity;
    // Leaves room for two full bursts: a count of 14 gives 28.
    ps->main.maxParticles = b.count * 2;
    // The whole count leaves at time 0, so duration does not spread the particles out.
    ps->bursts = {{0.0f, b.count}};
    ps->shapeAngle = b.cone;
    ps->shapeRadius = 0.15f;
    ps->sizeOverLifetimeEnd = 0.2f;
    ps->colorOverLifetimeEnd = Vec4(1, 1, 1, 0);
    ps->SetSharedMaterial(MakeMaterial(ShaderKind::Sprite, Vec4(1)));
}

// The closure copies the type and the rows, because the vector passed in is gone by the time a
// template is instantiated. The burst names stay plain pointers, which holds as long as they are
// string literals.
Template effect(const char* name, Type type, std::vector<Burst> bursts) {
    return Template{name, [type, bursts](GameObject& root) {
                        auto* e = root.AddComponent<Effect>();
                        e->effectType = type;
                        for (const Burst& b : bursts) addSystem(root, b);
                    }};
}

}  // namespace

std::vector<Template> BuildEffectTemplates() {
    using Shapes::Hex;
    // Every row's duration exceeds its lifetime by 0.1 to 0.15 seconds, so particles born at 0
    // have died before the system's run ends; keep that margin when changing a lifetime.
    return {
        // A soft white puff with a few coloured sparks: a fighter leaves play.
        effect("Effect_CharacterMelee01Die", Type::CharacterMelee01Die,
               {{"Puff", 14, 0.6f, 1.0f, 2.2f, 0.35f, 0.6f, -0.05f, 80, Hex(0xffffff, 0.9f), 0.7f},
                {"Sparks", 10, 0.5f, 2.5f, 4.0f, 0.1f, 0.18f, 0.6f, 60, Hex(0xffd23f), 0.6f}}),
        effect("Effect_CharacterRange01Die", Type::CharacterRange01Die,
               {{"Puff", 14, 0.6f, 1.0f, 2.2f, 0.35f, 0.6f, -0.05f, 80, Hex(0xf2fff0, 0.9f), 0.7f},
                {"Leaves", 10, 0.7f, 2.0f, 3.5f, 0.1f, 0.2f, 0.5f, 60, Hex(0x5fbf4a), 0.8f}}),
        // Orange flash, dark smoke and flying embers.
        effect("Effect_BombExplosion", Type::BombExplosion,
               {{"Flash", 24, 0.35f, 3.0f, 6.0f, 0.6f, 1.1f, 0.0f, 90, Hex(0xffb347), 0.5f},
                {"Smoke", 16, 1.0f, 1.0f, 2.5f, 0.6f, 1.0f, -0.1f, 70, Hex(0x55555f, 0.8f), 1.1f},
                {"Embers", 18, 0.8f, 4.0f, 7.0f, 0.08f, 0.15f, 0.8f, 70, Hex(0xff6a3d), 0.9f}}),
        // Wood chips and dust.
        effect("Effect_LogHit", Type::LogHit,
               {{"Chips", 16, 0.7f, 2.5f, 4.5f, 0.1f, 0.2f, 1.0f, 60, Hex(0xa0703f), 0.8f},
                {"Dust", 10, 0.8f, 0.8f, 1.6f, 0.4f, 0.7f, -0.05f, 85, Hex(0xe8d7b5, 0.8f), 0.9f}}),
        // White-blue spray shooting up out of the water.
        effect("Effect_Splash", Type::Splash,
               {{"Spray", 22, 0.7f, 3.0f, 5.0f, 0.12f, 0.25f, 1.0f, 25, Hex(0xdff6ff), 0.8f},
                {"Ring", 10, 0.5f, 1.0f, 1.8f, 0.3f, 0.5f, 0.0f, 88, Hex(0xffffff, 0.7f), 0.6f}}),
        // Ice shards and a cold mist: a frost unit freezes an enemy.
        effect("Effect_Frozen", Type::Frozen,
               {{"Shards", 20, 0.7f, 2.5f, 5.0f, 0.12f, 0.28f, 0.7f, 80, Hex(0xbfefff), 0.8f},
                {"Mist", 12, 1.0f, 0.6f, 1.4f, 0.7f, 1.1f, -0.05f, 90, Hex(0xe8fbff, 0.7f), 1.1f}}),
        // Purple motes drifting up: a slow unit slows an enemy.
        effect("Effect_Slow", Type::Slow,
               {{"Motes", 20, 1.1f, 0.8f, 2.0f, 0.15f, 0.3f, -0.25f, 85, Hex(0xb27be8, 0.9f), 1.2f},
                {"Ring", 10, 0.6f, 1.5f, 2.5f, 0.4f, 0.6f, 0.0f, 90, Hex(0xf2c94c, 0.7f), 0.7f}}),
    };
}

}  // namespace sk::game
