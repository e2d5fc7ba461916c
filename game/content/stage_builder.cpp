#include "game/content/stage_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/content/camera_builder.h"
#include "game/content/launcher_builder.h"
#include "game/content/shapes.h"
#include "game/stage/stage.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using Shapes::Lit;
using Shapes::Part;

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
    return {Hex(0x7cc95a), Hex(0x5fa845), Hex(0x8a6a48), Hex(0x3aa6e0), Hex(0x5aa8f0), Hex(0xd6efff),
            {Hex(0xefe6d2), Hex(0xdcd0b8), Hex(0xc7b99e)}, Hex(0xd9534f)};
}

GameObject* child(GameObject& parent, const std::string& name, const Vec3& pos = Vec3(0)) {
    GameObject* o = parent.scene().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(pos);
    return o;
}

void solid(GameObject& o, const Vec3& size, int layer, const Vec3& center = Vec3(0)) {
    o.layer = layer;
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
}

void buildFloor(GameObject& root, const StageDef& def, const Palette& pal) {
    GameObject* lane = child(root, "Lane");
    static MeshPtr unit = Primitives::Box(Vec3(1));
    const float thick = 0.5f;
    for (size_t i = 0; i < def.floor.size(); ++i) {
        const FloorSegmentDef& s = def.floor[i];
        const float len = s.z1 - s.z0;
        const Vec3 centre(s.x, s.top - thick * 0.5f, (s.z0 + s.z1) * 0.5f);
        GameObject* seg = Part(*lane, "Floor_" + std::to_string(i), unit, Lit(pal.lane, 0.15f), centre);
        seg->transform().SetLocalScale(Vec3(s.width, thick, len));
        solid(*seg, Vec3(1), Layers::Floor);  // the collider takes the object's scale
        // Lighter bands across the lane give it depth and speed.
        static MeshPtr band = Primitives::Box(Vec3(1, 0.02f, 1));
        const Vec4 light = glm::min(pal.lane * 1.08f, Vec4(1));
        for (float z = std::ceil(s.z0 / 4.0f) * 4.0f + 1.0f; z + 1.0f <= s.z1; z += 4.0f) {
            GameObject* b = Part(*lane, "Band", band, Lit(Vec4(Vec3(light), 1), 0.15f), Vec3(s.x, s.top + 0.005f, z + 1.0f));
            b->transform().SetLocalScale(Vec3(s.width - 0.36f, 1, 2.0f));
        }
        // The bank below the grass shows the edge so a fall reads at a glance.
        GameObject* bank = Part(*lane, "Bank_" + std::to_string(i), unit, Lit(pal.laneSide, 0.1f),
                                centre - Vec3(0, thick * 0.5f + 0.45f, 0));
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
        float z0 = 1e9f, z1 = -1e9f;
        for (const auto& s : def.floor) {
            z0 = std::min(z0, s.z0);
            z1 = std::max(z1, s.z1);
        }
        // Far enough in every direction that its edge never shows: the sea meets the sky.
        const float len = (z1 - z0) + 400.0f;
        GameObject* water = Part(root, "Water", unit, Lit(pal.water, 0.0f), Vec3(0, -1.1f, (z0 + z1) * 0.5f + 180.0f));
        water->transform().SetLocalScale(Vec3(400.0f, 0.4f, len));
        solid(*water, Vec3(1), Layers::Water);
    }
}

GameObject* buildCastle(GameObject& root, const CastleDef& c, const Palette& pal) {
    GameObject* castle = child(root, c.name, c.position);
    castle->layer = Layers::Structure;
    auto* sc = castle->AddComponent<StageCastle>();
    sc->isBase = c.base;
    sc->size = c.size;
    sc->rangeCount = c.ranges;
    static MeshPtr block = Primitives::RoundedBox(Vec3(1), 0.06f, 1);
    const float rangeH = c.size.y / static_cast<float>(c.ranges);
    const int across = std::max(2, static_cast<int>(std::round(c.size.x / 1.0f)));
    const int deep = std::max(1, static_cast<int>(std::round(c.size.z / 1.2f)));
    const Vec3 blockSize(c.size.x / across, rangeH, c.size.z / deep);
    for (int r = 0; r < c.ranges; ++r) {
        GameObject* range = child(*castle, "Range_" + std::to_string(r), Vec3(0, rangeH * (r + 0.5f), 0));
        range->layer = Layers::Structure;
        for (int x = 0; x < across; ++x)
            for (int z = 0; z < deep; ++z) {
                const Vec3 p((x + 0.5f) * blockSize.x - c.size.x * 0.5f, 0, (z + 0.5f) * blockSize.z - c.size.z * 0.5f);
                GameObject* b = Part(*range, "Block", block, Lit(pal.stone[(x + z + r) % 3], 0.25f), p);
                b->transform().SetLocalScale(blockSize * 0.97f);
                solid(*b, Vec3(1), Layers::Structure);
            }
    }
    // Crenellations and a roof flag on top.
    GameObject* top = child(*castle, "Top", Vec3(0, c.size.y, 0));
    const Vec3 merlon(blockSize.x * 0.45f, rangeH * 0.35f, blockSize.z * 0.45f);
    for (int x = 0; x < across; ++x)
        for (int side = -1; side <= 1; side += 2) {
            GameObject* m = Part(*top, "Merlon", block, Lit(pal.stone[0], 0.25f),
                                 Vec3((x + 0.5f) * blockSize.x - c.size.x * 0.5f, merlon.y * 0.5f,
                                      side * (c.size.z * 0.5f - merlon.z * 0.5f)));
            m->transform().SetLocalScale(merlon);
        }
    if (!c.base) {
        static MeshPtr cone = Primitives::Cone(0.5f, 1.0f, 8);
        GameObject* roof = Part(*top, "Roof", cone, Lit(pal.roof, 0.3f), Vec3(0, 0.05f, 0));
        roof->transform().SetLocalScale(Vec3(c.size.x * 0.95f, c.size.x * 0.8f, c.size.z * 0.95f));
    }
    return castle;
}

// Assembles an enemy of `e.kind` on `o` (its pose is the caller's).
Enemy* assembleEnemy(GameObject* o, const EnemyDef& e) {
    o->layer = Layers::Enemy;
    auto* enemy = o->AddComponent<Enemy>();
    enemy->kind = e.kind;
    // A chunky giant: body, belly, head with big eyes (the weak spot), arms.
    struct Look { uint32_t body, belly; float scale; };
    const Look look = e.kind == "golem"   ? Look{0x8d8f99, 0xb7b9c2, 1.25f}
                      : e.kind == "troll" ? Look{0x6fae6a, 0xa7d49b, 1.05f}
                      : e.kind == "giant" ? Look{0xc9824f, 0xeab98c, 1.45f}
                                          : Look{0x9c6bc9, 0xc9a6e6, 1.15f};
    const float s = look.scale;
    GameObject* model = child(*o, "Model");
    model->transform().SetLocalScale(Vec3(s));
    static MeshPtr body = Primitives::Capsule(0.9f, 3.0f, 14, 4);
    static MeshPtr ball = Primitives::Sphere(0.5f, 14, 10);
    static MeshPtr limb = Primitives::Capsule(0.32f, 1.7f, 10, 2);
    Part(*model, "Body", body, Lit(Hex(look.body), 0.45f), Vec3(0, 1.9f, 0));
    GameObject* belly = Part(*model, "Belly", ball, Lit(Hex(look.belly), 0.3f), Vec3(0, 1.6f, 0.45f));
    belly->transform().SetLocalScale(Vec3(1.3f, 1.5f, 0.8f));
    GameObject* head = Part(*model, "Head", ball, Lit(Hex(look.body), 0.45f), Vec3(0, 3.75f, 0.05f));
    head->transform().SetLocalScale(Vec3(1.7f));
    for (int side = -1; side <= 1; side += 2) {
        GameObject* eye = Part(*model, "Eye", ball, Lit(Hex(0xffffff), 0.2f), Vec3(side * 0.36f, 3.9f, 0.72f));
        eye->transform().SetLocalScale(Vec3(0.46f));
        GameObject* pupil = Part(*model, "Pupil", ball, Shapes::Unlit(Hex(0x1d1d2b)), Vec3(side * 0.36f, 3.9f, 0.93f));
        pupil->transform().SetLocalScale(Vec3(0.22f));
        GameObject* arm = Part(*model, "Arm", limb, Lit(Hex(look.body), 0.45f), Vec3(side * 1.15f, 2.1f, 0.1f),
                               Math::Euler(0, 0, side * 18.0f));
        (void)arm;
        Part(*model, "Leg", limb, Lit(Hex(look.body), 0.45f), Vec3(side * 0.5f, 0.6f, 0));
    }
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2.2f, 4.6f, 1.8f) * s);
    box->SetCenter(Vec3(0, 2.3f * s, 0));
    Shapes::BlobShadow(*o, 1.3f * s);
    return enemy;
}

Enemy* buildEnemy(GameObject& root, const EnemyDef& e, const std::string& name) {
    GameObject* o = child(root, name, e.position);
    o->transform().SetLocalRotation(Math::Euler(0, e.yaw, 0));
    return assembleEnemy(o, e);
}

StageMultiply* buildGate(GameObject& root, const GateDef& g, int index) {
    GameObject* o = child(root, "Gate_" + std::to_string(index), g.position);
    o->layer = Layers::Gate;
    auto* gate = o->AddComponent<StageMultiply>();
    gate->amountList = g.amounts;
    static MeshPtr bar = Primitives::RoundedBox(Vec3(1), 0.08f, 2);
    static MeshPtr pane = Primitives::Box(Vec3(1));
    const Vec4 glow = Shapes::Hex(0x39d0ff);
    const float w = g.size.x, h = g.size.y;
    for (int side = -1; side <= 1; side += 2) {
        GameObject* post = Part(*o, "Post", bar, Shapes::Unlit(glow), Vec3(side * w * 0.5f, 0, 0));
        post->transform().SetLocalScale(Vec3(0.2f, h + 0.2f, 0.2f));
    }
    for (int side = -1; side <= 1; side += 2) {
        GameObject* beam = Part(*o, "Beam", bar, Shapes::Unlit(glow), Vec3(0, side * h * 0.5f, 0));
        beam->transform().SetLocalScale(Vec3(w + 0.2f, 0.2f, 0.2f));
    }
    GameObject* inner = Part(*o, "Pane", pane, Shapes::Transparent(Shapes::Hex(0x8fe8ff, 0.28f)));
    inner->transform().SetLocalScale(Vec3(w, h, 0.05f));
    GameObject* label = child(*o, "Label", Vec3(0, 0, -0.1f));
    auto* text = label->AddComponent<TextMesh3D>();
    text->text = "x" + std::to_string(g.amounts.front());
    text->fontSize = 64;
    text->characterSize = 0.018f;
    text->color = Vec4(1);
    text->faceCamera = true;
    auto* trigger = o->AddComponent<BoxCollider>();
    trigger->SetSize(Vec3(w, h, 0.4f));
    trigger->SetTrigger(true);
    return gate;
}

void buildSpawner(GameObject& root, const SpawnerDef& d, int index, const Palette& pal) {
    GameObject* o = child(root, "Spawner_" + std::to_string(index), d.position);
    auto* spawn = o->AddComponent<StageEnemySpawn>();
    EnemyDef released;
    released.kind = d.enemy;
    spawn->enemy = Template{"Enemy_" + d.enemy, [released](GameObject& o) { assembleEnemy(&o, released); }};
    spawn->enemyCreateCount = d.count;
    spawn->spawnTerm = d.term;
    static MeshPtr block = Primitives::RoundedBox(Vec3(1), 0.06f, 1);
    for (int side = -1; side <= 1; side += 2) {
        GameObject* pillar = Part(*o, "Pillar", block, Lit(pal.stone[2], 0.2f), Vec3(side * 1.1f, 1.2f, 0));
        pillar->transform().SetLocalScale(Vec3(0.5f, 2.4f, 0.5f));
    }
    GameObject* lintel = Part(*o, "Lintel", block, Lit(pal.stone[1], 0.2f), Vec3(0, 2.55f, 0));
    lintel->transform().SetLocalScale(Vec3(2.8f, 0.4f, 0.6f));
    GameObject* portal = Part(*o, "Portal", Primitives::Box(Vec3(1)), Shapes::Transparent(Shapes::Hex(0x3b1d5e, 0.8f)),
                              Vec3(0, 1.2f, 0.05f));
    portal->transform().SetLocalScale(Vec3(1.7f, 2.3f, 0.1f));
}

}  // namespace

Template BuildStageTemplate(const StageDef& def) {
    return Template{def.name, [def](GameObject& root) {
                        const Palette pal = paletteFor(def.theme);
                        auto* stage = root.AddComponent<Stage>();
                        buildFloor(root, def, pal);
                        for (const CastleDef& c : def.castles) {
                            GameObject* castle = buildCastle(root, c, pal);
                            if (c.base) stage->baseCastle = castle;
                            else stage->castleList.push_back(castle);
                        }
                        for (size_t i = 0; i < def.enemies.size(); ++i)
                            stage->enemyList.push_back(buildEnemy(root, def.enemies[i], "Enemy_" + std::to_string(i + 1)));
                        for (size_t i = 0; i < def.spawners.size(); ++i) buildSpawner(root, def.spawners[i], int(i), pal);
                        for (size_t i = 0; i < def.gates.size(); ++i) stage->multiply.push_back(buildGate(root, def.gates[i], int(i)));
                        stage->startPos = BuildLauncher(root, def, stage->characterSlot, stage->sllingshot);
                        stage->throwPos = child(root, "ThrowPos", def.throwPos);

                        stage->camera = BuildStageCamera(root, def, pal.skyTop, pal.skyBottom, stage->startPos);
                    }};
}

}  // namespace sk::game
