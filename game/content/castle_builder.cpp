#include "game/content/castle_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/shapes.h"
#include "game/enemies/stage_castle.h"
#include "game/enemies/stage_castle_block_range.h"
#include "game/enemies/stage_castle_landing.h"
#include "game/enemies/stage_castle_wall.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using Shapes::Lit;
using Shapes::Part;

// A loose block: a kinematic body until its range breaks.
GameObject* block(GameObject& parent, const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& pos, const Vec3& size) {
    GameObject* b = Part(parent, "Block", mesh, mat, pos);
    b->transform().SetLocalScale(size);
    b->layer = Layers::Structure;
    auto* body = b->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    // Light blocks: the break's push (a continuous force of about 100 for one step) sends them
    // flying a few units.
    body->SetMass(0.4f);
    b->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    return b;
}

void buildPad(GameObject& castle, const PadDef& pad, int index) {
    GameObject* o = Shapes::Child(castle, "Pad_" + std::to_string(index), pad.offset);
    o->layer = Layers::Pad;
    const bool arrow = pad.change == CharacterChangeType::arrow;
    const bool fire = pad.change == CharacterChangeType::fire;
    const Vec4 tone = arrow ? Hex(0x4cc46a) : fire ? Hex(0xff7a2e) : Hex(0xf4d35e);
    static MeshPtr disc = Primitives::Cylinder(0.5f, 1.0f, 24);
    static MeshPtr ring = Primitives::Disc(0.5f, 28);
    GameObject* base = Part(*o, "Base", disc, Lit(Hex(0x8a6a48), 0.2f), Vec3(0, 0.06f, 0));
    base->transform().SetLocalScale(Vec3(1.5f, 0.12f, 1.5f));
    GameObject* top = Part(*o, "Glow", ring, Shapes::Unlit(tone), Vec3(0, 0.125f, 0));
    top->transform().SetLocalScale(Vec3(1.25f, 1, 1.25f));
    // The sign above the pad: a bow and arrow for the archer, a flame for the fire fighter.
    GameObject* sign = Shapes::Child(*o, "Sign", Vec3(0, 1.4f, 0));
    sign->transform().SetLocalScale(Vec3(1.5f));
    static MeshPtr stick = Primitives::Cylinder(0.05f, 1.0f, 6);
    static MeshPtr cone = Primitives::Cone(0.5f, 1.0f, 10);
    if (arrow) {
        GameObject* shaft = Part(*sign, "Shaft", stick, Lit(Hex(0x8a5a2b), 0.2f), Vec3(0), Math::Euler(0, 0, 45));
        shaft->transform().SetLocalScale(Vec3(1, 0.9f, 1));
        Part(*sign, "Tip", cone, Lit(Hex(0xdfe6ee), 0.4f), Vec3(0.33f, 0.33f, 0), Math::Euler(0, 0, -45))
            ->transform()
            .SetLocalScale(Vec3(0.2f, 0.25f, 0.2f));
        static MeshPtr limb = Primitives::Capsule(0.05f, 1.0f, 6, 1);
        Part(*sign, "Bow", limb, Lit(tone, 0.3f), Vec3(-0.1f, 0.1f, 0), Math::Euler(0, 0, 45));
    } else if (fire) {
        static MeshPtr drop = Primitives::Sphere(0.5f, 12, 8);
        Part(*sign, "Flame", drop, Shapes::Unlit(Hex(0xff5a1f)), Vec3(0, -0.15f, 0))->transform().SetLocalScale(Vec3(0.55f));
        Part(*sign, "Tongue", cone, Shapes::Unlit(Hex(0xff5a1f)), Vec3(0, 0.25f, 0))->transform().SetLocalScale(Vec3(0.5f, 0.65f, 0.5f));
        for (int side = -1; side <= 1; side += 2)
            Part(*sign, "Lick", cone, Shapes::Unlit(Hex(0xff8a2a)), Vec3(side * 0.18f, 0.05f, 0), Math::Euler(0, 0, -side * 25.0f))
                ->transform()
                .SetLocalScale(Vec3(0.25f, 0.45f, 0.25f));
        Part(*sign, "Core", drop, Shapes::Unlit(Hex(0xffd23f)), Vec3(0, -0.12f, 0.12f))->transform().SetLocalScale(Vec3(0.3f));
    }
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(1.5f, 0.2f, 1.5f));
    box->SetCenter(Vec3(0, 0.1f, 0));
    o->AddComponent<StageCastleLanding>()->changeType = pad.change;
}

}  // namespace

CastleGrid CastleGridFor(int ranges) {
    // As square as the count allows, with more columns than rows: a castle is wider than deep.
    int rows = 1;
    for (int r = 1; r * r <= ranges; ++r)
        if (ranges % r == 0) rows = r;
    return {ranges / rows, rows};
}

StageCastle* BuildCastle(GameObject& parent, const CastleDef& c, const CastleLook& look) {
    GameObject* castle = Shapes::Child(parent, c.name, c.position);
    castle->layer = Layers::Structure;
    auto* sc = castle->AddComponent<StageCastle>();
    sc->isBase = c.base;
    sc->hp = c.hp;
    GameObject* blocks = Shapes::Child(*castle, "Blocks");
    sc->blocks = blocks;

    static MeshPtr cube = Primitives::RoundedBox(Vec3(1), 0.06f, 1);
    const CastleGrid grid = CastleGridFor(c.ranges);
    const Vec3 section(c.size.x / grid.columns, c.size.y, c.size.z / grid.rows);
    const float spacing = std::min(section.x, section.z);
    // A range claims the blocks of its own section (a stack at its centre): its reach must take
    // the stack's top and bottom blocks and stop short of the next section's stack. Stacks of
    // fewer, taller blocks keep narrow sections apart.
    int layers = std::max(1, static_cast<int>(std::round(c.size.y / 0.85f)));
    while (layers > 1 && (c.size.y - c.size.y / layers) * 0.5f >= spacing * 0.9f) --layers;
    const float blockH = c.size.y / layers;
    const float ownReach = (c.size.y - blockH) * 0.5f;
    const float reach = c.rangeDistance > 0 ? c.rangeDistance : (ownReach + spacing) * 0.5f + 0.01f;
    const Vec3 blockSize(section.x * 0.96f, blockH * 0.96f, section.z * 0.96f);
    const Vec3 merlon(section.x * 0.32f, std::min(0.4f, blockH * 0.45f), section.z * 0.32f);
    // Rows from the front (toward the enemies, +z) back, columns left to right.
    int index = 0;
    GameObject* lastRange = nullptr;
    for (int row = grid.rows - 1; row >= 0; --row)
        for (int col = 0; col < grid.columns; ++col) {
            const Vec3 centre((col + 0.5f) * section.x - c.size.x * 0.5f, c.size.y * 0.5f,
                              (row + 0.5f) * section.z - c.size.z * 0.5f);
            GameObject* range = Shapes::Child(*castle, "Range_" + std::to_string(index), centre);
            lastRange = range;
            range->AddComponent<StageCastleBlockRange>()->distance = reach;
            for (int l = 0; l < layers; ++l) {
                const Vec3 p(centre.x, (l + 0.5f) * blockH, centre.z);
                block(*blocks, cube, Lit(look.stone[(col + row + l + index) % 3], 0.25f), p, blockSize);
            }
            // Crenellations ride on the range's marker: they go with the range.
            for (int mx = -1; mx <= 1; mx += 2)
                for (int mz = -1; mz <= 1; mz += 2) {
                    GameObject* m = Part(*range, "Merlon", cube, Lit(look.stone[0], 0.25f),
                                         Vec3(mx * section.x * 0.25f, c.size.y * 0.5f + merlon.y * 0.5f, mz * section.z * 0.25f));
                    m->transform().SetLocalScale(merlon);
                }
            ++index;
        }
    if (c.base) {
        // The base castle's gate: a wall piece on its front face.
        GameObject* gate = Part(*castle, "Gate", cube, Lit(Hex(0x6b4a2b), 0.2f),
                                Vec3(0, std::min(blockH, 1.0f) * 0.7f, c.size.z * 0.5f + 0.04f));
        gate->transform().SetLocalScale(Vec3(std::min(1.2f, c.size.x * 0.3f), std::min(blockH, 1.0f) * 1.4f, 0.1f));
        gate->AddComponent<StageCastleWall>();
    } else if (lastRange) {
        GameObject* flag = Shapes::Child(*lastRange, "Flag", Vec3(0, c.size.y * 0.5f + merlon.y, 0));
        static MeshPtr pole = Primitives::Cylinder(0.04f, 1.0f, 6);
        Part(*flag, "Pole", pole, Lit(Hex(0x5b4636), 0.2f), Vec3(0, 0.5f, 0));
        GameObject* cloth = Part(*flag, "Cloth", cube, Lit(look.roof, 0.3f), Vec3(0.25f, 0.85f, 0));
        cloth->transform().SetLocalScale(Vec3(0.5f, 0.3f, 0.04f));
    }
    for (size_t i = 0; i < c.pads.size(); ++i) buildPad(*castle, c.pads[i], static_cast<int>(i));
    return sc;
}

}  // namespace sk::game
