/*
 * Turns a StageDef into a Template whose function builds the whole stage under a given root. The
 * Stage component is added first and then collects what the helpers return: castles, enemies,
 * gates, the pickup, the launcher's start point and the camera. The floor and the spawners are
 * built under the root without being listed in it. A palette picked from the theme colours the
 * scenery, and the camera comes last because it needs the start point made by the launcher.
 */
#include "game/content/stage_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/content/camera_builder.h"
#include "game/content/castle_builder.h"
#include "game/content/enemy_builder.h"
#include "game/content/gate_builder.h"
#include "game/content/launcher_builder.h"
#include "game/content/shapes.h"
#include "game/enemies/enemy.h"
#include "game/enemies/stage_castle.h"
#include "game/stage/stage.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using Shapes::Lit;
using Shapes::Part;

// The colours of one theme. The castles take the three stone tones and the roof, spawners use the
// second and third stone tones, and the two sky colours go to the camera.
struct Palette {
    Vec4 lane, laneEdge, laneSide, water, skyTop, skyBottom;
    Vec4 stone[3];
    Vec4 roof;
};

Palette paletteFor(const std::string& theme) {
    if (theme == "stone")
        return {Hex(0xbdb5a6), Hex(0x8f8778), Hex(0x6e675c), Hex(0x2f8fd0), Hex(0x4f86d8), Hex(0xd4e6fa),
                {Hex(0xc9c2b4), Hex(0xb3ab9c), Hex(0x9c9485)}, Hex(0x4f6fb3)};
    if (theme == "sand")
        return {Hex(0xe8c98f), Hex(0xc9a66a), Hex(0xa9864f), Hex(0x2fb5c9), Hex(0xf2a65e), Hex(0xfde7c4),
                {Hex(0xf0dcb4), Hex(0xdfc79b), Hex(0xcbb184)}, Hex(0xc8553d)};
    // Any name other than the two above ends here, misspelt ones included, and no message is
    // logged.
    return {Hex(0x7cc95a), Hex(0x5fa845), Hex(0x8a6a48), Hex(0x3aa6e0), Hex(0x5aa8f0), Hex(0xd6efff),
            {Hex(0xefe6d2), Hex(0xdcd0b8), Hex(0xc7b99e)}, Hex(0xd9534f)};
}

// Puts the collider on the object itself and moves that object to the layer, so visible part and
// physics share one transform.
void solid(GameObject& o, const Vec3& size, int layer, const Vec3& center = Vec3(0)) {
    o.layer = layer;
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
}

void buildFloor(GameObject& root, const StageDef& def, const Palette& pal) {
    GameObject* lane = Shapes::Child(root, "Lane");
    static MeshPtr unit = Shapes::UnitBox();
    const float thick = 0.5f;
    for (size_t i = 0; i < def.floor.size(); ++i) {
        const FloorSegmentDef& s = def.floor[i];
        const float len = s.z1 - s.z0;
        // s.top is the walking surface, so the slab's centre lies half its thickness, 0.25, below
        // it.
        const Vec3 centre(s.x, s.top - thick * 0.5f, (s.z0 + s.z1) * 0.5f);
        GameObject* seg = Part(*lane, "Floor_" + std::to_string(i), unit, Lit(pal.lane, 0.15f), centre);
        seg->transform().SetLocalScale(Vec3(s.width, thick, len));
        solid(*seg, Vec3(1), Layers::Floor);  // the collider takes the object's scale
        // Lighter bands across the lane give it depth and speed.
        static MeshPtr band = Primitives::Box(Vec3(1, 0.02f, 1));
        // Brightened by 8 percent and capped at 1 so that pale lanes do not go beyond full colour.
        const Vec4 light = glm::min(pal.lane * 1.08f, Vec4(1));
        // Starts are counted from multiples of 4 along z and not from the segment's own start, so
        // bands keep one rhythm across neighbouring segments. With z0 = 3 the first start is
        // ceil(0.75) * 4 + 1 = 5, giving a band from 5 to 7, and the next runs from 9 to 11.
        for (float z = std::ceil(s.z0 / 4.0f) * 4.0f + 1.0f; z + 1.0f <= s.z1; z += 4.0f) {
            GameObject* b = Part(*lane, "Band", band, Lit(Vec4(Vec3(light), 1), 0.15f), Vec3(s.x, s.top + 0.005f, z + 1.0f));
            // The 0.36 taken off the width leaves room for the 0.18 edge strip on both sides. The
            // band's upper face ends 0.015 above the lane, which keeps the two surfaces from
            // flickering through each other.
            b->transform().SetLocalScale(Vec3(s.width - 0.36f, 1, 2.0f));
        }
        // The bank below the grass shows the edge so a fall reads at a glance.
        GameObject* bank = Part(*lane, "Bank_" + std::to_string(i), unit, Lit(pal.laneSide, 0.1f),
                                centre - Vec3(0, thick * 0.5f + 0.45f, 0));
        // With a height of 0.9 and its centre 0.7 below the slab's, the bank's top meets the
        // slab's underside. It is slightly narrower and shorter, so its sides do not share a plane
        // with the slab's.
        bank->transform().SetLocalScale(Vec3(s.width - 0.1f, 0.9f, len - 0.05f));
        if (def.edges) {
            for (int side = -1; side <= 1; side += 2) {
                GameObject* edge = Part(*lane, "Edge", unit, Lit(pal.laneEdge, 0.1f),
                                        Vec3(s.x + side * (s.width * 0.5f - 0.09f), s.top + 0.03f, centre.z));
                edge->transform().SetLocalScale(Vec3(0.18f, 0.08f, len));
            }
        }
    }
    if (def.water) {
        // Starts as a reversed range, so the first segment replaces both ends and the later ones
        // can only widen it.
        float z0 = 1e9f, z1 = -1e9f;
        for (const auto& s : def.floor) {
            z0 = std::min(z0, s.z0);
            z1 = std::max(z1, s.z1);
        }
        // Far enough in every direction that its edge never shows: the sea meets the sky.
        const float len = (z1 - z0) + 400.0f;
        // The shift of 180 moves most of the extra 400 units ahead: the water runs from 20 before
        // the first segment's start to 380 beyond the last one's end.
        GameObject* water = Part(root, "Water", unit, Lit(pal.water, 0.0f), Vec3(0, -1.1f, (z0 + z1) * 0.5f + 180.0f));
        water->transform().SetLocalScale(Vec3(400.0f, 0.4f, len));
        solid(*water, Vec3(1), Layers::Water);
    }
}

void buildSpawner(GameObject& root, const SpawnerDef& d, int index, const Palette& pal, const EnemyKindTable& kinds) {
    GameObject* o = Shapes::Child(root, "Spawner_" + std::to_string(index), d.position);
    auto* spawn = o->AddComponent<StageEnemySpawn>();
    // With an unknown kind the error is logged and enemy is left unassigned, but the gateway is
    // still built, so the stage keeps its look.
    if (const EnemyKindDef* kind = kinds.Find(d.enemy)) spawn->enemy = EnemyTemplate(*kind);
    else Log::Error("spawner " + std::to_string(index) + ": \"" + d.enemy + "\" is no enemy kind; it releases nothing");
    spawn->enemyCreateCount = d.count;
    spawn->spawnTerm = d.term;
    static MeshPtr block = Primitives::RoundedBox(Vec3(1), 0.06f, 1);
    for (int side = -1; side <= 1; side += 2) {
        GameObject* pillar = Part(*o, "Pillar", block, Lit(pal.stone[2], 0.2f), Vec3(side * 1.1f, 1.2f, 0));
        // Centred at 1.2 and 2.4 high, the pillars stand on the spawner's origin. Their inner
        // faces are 1.7 apart, exactly the portal's width, and the lintel overlaps their tops by
        // 0.05 so no gap shows.
        pillar->transform().SetLocalScale(Vec3(0.5f, 2.4f, 0.5f));
    }
    GameObject* lintel = Part(*o, "Lintel", block, Lit(pal.stone[1], 0.2f), Vec3(0, 2.55f, 0));
    lintel->transform().SetLocalScale(Vec3(2.8f, 0.4f, 0.6f));
    GameObject* portal = Part(*o, "Portal", Shapes::UnitBox(), Shapes::Transparent(Shapes::Hex(0x3b1d5e, 0.8f)),
                              Vec3(0, 1.2f, 0.05f));
    portal->transform().SetLocalScale(Vec3(1.7f, 2.3f, 0.1f));
}

// The act's collectible: a golden gem turning over the lane, with a trigger a thrown character
// runs into. On the default layer, so aiming rays and landings pass it by.
StageStuff* buildPickup(GameObject& root, const PickupDef& d) {
    GameObject* o = Shapes::Child(root, "Stuff_" + std::to_string(d.item), d.position);
    auto* stuff = o->AddComponent<StageStuff>();
    stuff->stuffNo = d.item;
    // The visible parts hang under a child of their own, so the model can be turned or hidden
    // without touching the trigger, which sits on the parent.
    GameObject* model = Shapes::Child(*o, "Gem");
    static MeshPtr gem = Primitives::Sphere(0.5f, 6, 4);
    GameObject* body = Part(*model, "Body", gem, Lit(Shapes::Hex(0xffc83d), 0.8f));
    body->transform().SetLocalScale(Vec3(1, 1.35f, 1));
    GameObject* glow = Part(*model, "Glow", Primitives::Sphere(0.8f, 12, 8), Shapes::Transparent(Shapes::Hex(0xfff2a8, 0.3f)));
    (void)glow;
    stuff->model = model;
    auto* trigger = o->AddComponent<SphereCollider>();
    // Matches the radius of the glow, so the reach of the trigger is the halo the player sees.
    trigger->SetRadius(0.8f);
    trigger->SetTrigger(true);
    return stuff;
}

}  // namespace

// Nothing is built yet at this point. The function inside the Template keeps its own copy of def
// and a share of the kind table, so it can run later, and more than once, after the caller's
// objects are gone.
Template BuildStageTemplate(const StageDef& def, std::shared_ptr<const EnemyKindTable> kinds) {
    return Template{def.name, [def, kinds](GameObject& root) {
                        const Palette pal = paletteFor(def.theme);
                        auto* stage = root.AddComponent<Stage>();
                        buildFloor(root, def, pal);
                        const CastleLook look{{pal.stone[0], pal.stone[1], pal.stone[2]}, pal.roof};
                        for (const CastleDef& c : def.castles) {
                            GameObject* castle = &BuildCastle(root, c, look)->gameObject();
                            // One castle is the base and the others go into the list. If several
                            // were marked as base, the last would be kept.
                            if (c.base) stage->baseCastle = castle;
                            else stage->castleList.push_back(castle);
                        }
                        // The catalogue checked every kind against its table; a stage built
                        // without one (tests, tools) takes the shipped table.
                        const std::shared_ptr<const EnemyKindTable> table = kinds ? kinds : LoadEnemyKinds(Platform::AssetsDir());
                        for (size_t i = 0; i < def.enemies.size(); ++i) {
                            const EnemyDef& e = def.enemies[i];
                            const EnemyKindDef* kind = table->Find(e.kind);
                            if (!kind) {
                                Log::Error("stage \"" + def.name + "\": enemies[" + std::to_string(i) + "].kind \"" + e.kind +
                                           "\" is no enemy kind; the enemy is left out");
                                continue;
                            }
                            // The number in the name follows the position in the definition,
                            // counted from 1, so a skipped entry leaves a gap in the names and the
                            // later enemies keep theirs.
                            Enemy* enemy = BuildEnemy(root, *kind, e.position, e.yaw, "Enemy_" + std::to_string(i + 1));
                            // An hp of zero or less means no override: the enemy keeps the value
                            // it was built with.
                            if (enemy && e.hp > 0) enemy->totalHP = e.hp;
                            if (enemy) enemy->frozenAtStart = e.frozen;
                            stage->enemyList.push_back(enemy);
                        }
                        for (size_t i = 0; i < def.spawners.size(); ++i) buildSpawner(root, def.spawners[i], int(i), pal, *table);
                        for (size_t i = 0; i < def.gates.size(); ++i) stage->multiply.push_back(BuildGate(root, def.gates[i], int(i)));
                        if (def.pickup) stage->stageStuff = buildPickup(root, *def.pickup);
                        // Has to come before the camera, which is given startPos.
                        stage->startPos = BuildLauncher(root, def, stage->characterSlot, stage->sllingshot);
                        stage->throwPos = Shapes::Child(root, "ThrowPos", def.throwPos);

                        stage->camera = BuildStageCamera(root, def, pal.skyTop, pal.skyBottom, stage->startPos);
                    }};
}

}  // namespace sk::game
