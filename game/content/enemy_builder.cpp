/*
 * Builds a complete enemy from its kind definition: a bone hierarchy with meshes, hit volumes that
 * ride on the bones, eye variants, an animator and a footing on the root. A single assembly
 * routine does the work, reached either by placing a unit directly under a parent or through a
 * template that keeps its own copy of the definition. Bones come first, since meshes, hit volumes
 * and eyes look them up by name, and the animation tracks address them by the same names. One skin
 * material, made per unit, is shared by the body-coloured meshes and the eyelids. Clips are
 * generated in code from the timings of the definition.
 */
#include "game/content/enemy_builder.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/shapes.h"
#include "game/enemies/character_animation_event.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/enemy_eye.h"

namespace sk::game {
namespace {

using Shapes::Lit;
using Shapes::Part;

// The meshes are made on the first call and shared by all units afterwards. They are about one
// unit across, so a part's size can serve directly as its local scale. A shape name that matches
// nothing gives the sphere.
MeshPtr meshFor(const std::string& shape) {
    static MeshPtr sphere = Primitives::Sphere(0.5f, 14, 10);
    static MeshPtr capsule = Primitives::Capsule(0.5f, 2.0f, 14, 4);
    static MeshPtr box = Primitives::RoundedBox(Vec3(1), 0.08f, 1);
    static MeshPtr cone = Primitives::Cone(0.5f, 1.0f, 10);
    static MeshPtr cylinder = Primitives::Cylinder(0.5f, 1.0f, 12);
    if (shape == "capsule") return capsule;
    if (shape == "box") return box;
    if (shape == "cone") return cone;
    if (shape == "cylinder") return cylinder;
    return sphere;
}

// The mesh of a capsule is 2 tall for a radius of 0.5: its y scale is half the wanted height.
Vec3 meshScale(const std::string& shape, const Vec3& size) {
    return shape == "capsule" ? Vec3(size.x, size.y * 0.5f, size.z) : size;
}

// A body part the physics sees: its own kinematic body (it follows the animated bone), a
// collider of the part's shape, on the "Enemy" layer.
GameObject* hitVolume(GameObject& bone, const std::string& name, const std::string& shape, const Vec3& center,
                      const Vec3& size) {
    // The volume's object keeps a scale of 1 and the size goes into the collider, so children
    // added to it later are not stretched.
    GameObject* o = Shapes::Child(bone, name, center);
    o->layer = Layers::Enemy;
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    if (shape == "box") {
        o->AddComponent<BoxCollider>()->SetSize(size);
    } else if (shape == "capsule") {
        auto* c = o->AddComponent<CapsuleCollider>();
        // A capsule has one radius for both sides, so the wider one counts: a size of (0.6, 1.4,
        // 0.5) gives radius 0.3 and height 1.4.
        c->SetRadius(std::max(size.x, size.z) * 0.5f);
        c->SetHeight(size.y);
    } else {
        // Every shape other than box and capsule, cones and cylinders included, gets a sphere
        // around its longest side: a size of (1, 0.4, 0.6) gives radius 0.5.
        o->AddComponent<SphereCollider>()->SetRadius(std::max({size.x, size.y, size.z}) * 0.5f);
    }
    return o;
}

// ---- animation ---------------------------------------------------------------------------

Quat rot(float x, float y, float z) { return Math::Euler(x, y, z); }

// Builds a clip by chained calls: R adds rotation keys in degrees, P position keys, S scale keys,
// E an event, and Done sets the length and hands the clip over. Each call looks its track up again
// by bone name instead of holding a reference, as adding a track may move the others.
struct ClipMaker {
    std::shared_ptr<AnimationClip> clip;
    explicit ClipMaker(const std::string& name, WrapMode wrap) : clip(std::make_shared<AnimationClip>(name)) {
        clip->wrapMode = wrap;
    }
    // Keys are appended in the order given, so list them by rising time.
    ClipMaker& R(const std::string& bone, std::initializer_list<std::pair<float, Vec3>> keys) {
        BoneTrack& t = clip->Track(bone, Interpolation::Smooth);
        for (const auto& [time, e] : keys) t.rotation.push_back({time, rot(e.x, e.y, e.z)});
        return *this;
    }
    // Positions are the bone's local position itself, not an offset from rest, so callers add the
    // rest position to each key.
    ClipMaker& P(const std::string& bone, std::initializer_list<std::pair<float, Vec3>> keys) {
        BoneTrack& t = clip->Track(bone, Interpolation::Smooth);
        for (const auto& [time, p] : keys) t.position.push_back({time, p});
        return *this;
    }
    ClipMaker& S(const std::string& bone, std::initializer_list<std::pair<float, Vec3>> keys) {
        BoneTrack& t = clip->Track(bone, Interpolation::Smooth);
        for (const auto& [time, s] : keys) t.scale.push_back({time, s});
        return *this;
    }
    ClipMaker& E(float time, const std::string& name) {
        clip->AddEvent(time, name);
        return *this;
    }
    // The length is not derived from the keys; pass the time of the last one, as every clip here
    // does.
    ClipPtr Done(float length) {
        clip->length = length;
        return clip;
    }
};

// Gives the bone's rest position for use in position keys. A name the definition lacks yields
// zero, which would place such keys at the parent's origin.
Vec3 bonePos(const EnemyKindDef& k, const std::string& bone) {
    for (const EnemyBoneDef& b : k.bones)
        if (b.name == bone) return b.position;
    return Vec3(0);
}

// Adds the states first and then the transitions between them. Most key times are fractions of the
// kind's timings, so a slower kind gets the same gesture stretched rather than cut off.
void buildAnimator(Animator& anim, const EnemyKindDef& k) {
    const EnemyTimingDef& t = k.timing;
    const Vec3 hips = bonePos(k, "Hips");
    const Vec3 z(0);

    const float c = t.walkCycle;
    anim.AddState(AnimStates::Idle, ClipMaker("Idle", WrapMode::Loop)
                                        .R("Spine", {{0, z}, {1.0f, Vec3(4, 0, 0)}, {2.0f, z}})
                                        .R("Head", {{0, z}, {1.0f, Vec3(-3, 8, 0)}, {2.0f, z}})
                                        .R("ArmL", {{0, Vec3(0, 0, -4)}, {1.0f, Vec3(0, 0, -9)}, {2.0f, Vec3(0, 0, -4)}})
                                        .R("ArmR", {{0, Vec3(0, 0, 4)}, {1.0f, Vec3(0, 0, 9)}, {2.0f, Vec3(0, 0, 4)}})
                                        .Done(2.0f));
    // Each leg swings with the opposite arm, and the first and last keys match so the loop has no
    // jump. The hips dip at a quarter and three quarters of the cycle, where the step events sit:
    // a cycle of 1.2 seconds steps at 0.3 and 0.9. Move the dips and the events together.
    anim.AddState(AnimStates::Walk,
                  ClipMaker("Walk", WrapMode::Loop)
                      .R("LegL", {{0, Vec3(28, 0, 0)}, {c * 0.5f, Vec3(-28, 0, 0)}, {c, Vec3(28, 0, 0)}})
                      .R("LegR", {{0, Vec3(-28, 0, 0)}, {c * 0.5f, Vec3(28, 0, 0)}, {c, Vec3(-28, 0, 0)}})
                      .R("ArmL", {{0, Vec3(-24, 0, -6)}, {c * 0.5f, Vec3(24, 0, -6)}, {c, Vec3(-24, 0, -6)}})
                      .R("ArmR", {{0, Vec3(24, 0, 6)}, {c * 0.5f, Vec3(-24, 0, 6)}, {c, Vec3(24, 0, 6)}})
                      .R("Spine", {{0, Vec3(6, 0, 4)}, {c * 0.5f, Vec3(6, 0, -4)}, {c, Vec3(6, 0, 4)}})
                      .P("Hips", {{0, hips}, {c * 0.25f, hips - Vec3(0, 0.12f, 0)}, {c * 0.5f, hips},
                                  {c * 0.75f, hips - Vec3(0, 0.12f, 0)}, {c, hips}})
                      .E(c * 0.25f, "OnStep")
                      .E(c * 0.75f, "OnStep")
                      .Done(c));
    // Appear: a crouch and a roar with the arms thrown wide; the body stays hittable throughout.
    anim.AddState(AnimStates::Appear, ClipMaker("Appear", WrapMode::Once)
                                          .P("Hips", {{0, hips - Vec3(0, 0.35f, 0)}, {t.appear * 0.35f, hips - Vec3(0, 0.45f, 0)},
                                                      {t.appear * 0.6f, hips + Vec3(0, 0.15f, 0)}, {t.appear, hips}})
                                          .R("ArmL", {{0, Vec3(20, 0, -10)}, {t.appear * 0.6f, Vec3(-40, 0, -75)}, {t.appear, Vec3(0, 0, -4)}})
                                          .R("ArmR", {{0, Vec3(20, 0, 10)}, {t.appear * 0.6f, Vec3(-40, 0, 75)}, {t.appear, Vec3(0, 0, 4)}})
                                          .R("Spine", {{0, Vec3(18, 0, 0)}, {t.appear * 0.6f, Vec3(-10, 0, 0)}, {t.appear, z}})
                                          .R("Head", {{0, Vec3(10, 0, 0)}, {t.appear * 0.6f, Vec3(-22, 0, 0)}, {t.appear, z}})
                                          .Done(t.appear), 1, false);
    // The attack is built around the moment of the hit. With a hit at 0.6 the arms are fully
    // raised at 0.42 and down at 0.6, when the attack event fires. The hit time must lie before
    // the attack's full length, or the keys run out of order.
    const float h = t.attackHit;
    anim.AddState(AnimStates::Attack, ClipMaker("Attack", WrapMode::Once)
                                          .R("ArmL", {{0, z}, {h * 0.7f, Vec3(-165, 0, -10)}, {h, Vec3(25, 0, 0)}, {t.attack, z}})
                                          .R("ArmR", {{0, z}, {h * 0.7f, Vec3(-165, 0, 10)}, {h, Vec3(25, 0, 0)}, {t.attack, z}})
                                          .R("Spine", {{0, z}, {h * 0.7f, Vec3(-12, 0, 0)}, {h, Vec3(28, 0, 0)}, {t.attack, z}})
                                          .E(h, "OnAttack")
                                          .E(h, "OnStep")
                                          .Done(t.attack), 1, false);
    // The spine swings 20 degrees to alternate sides while the arms are held out. For a shake of 2
    // seconds the swings peak at 0.3, 0.7, 1.1 and 1.5, and the arms stay out from 0.6 to 1.6.
    anim.AddState(AnimStates::Shake, ClipMaker("Shake", WrapMode::Once)
                                         .R("Spine", {{0, z}, {t.shake * 0.15f, Vec3(0, 0, 20)}, {t.shake * 0.35f, Vec3(0, 0, -20)},
                                                      {t.shake * 0.55f, Vec3(0, 0, 20)}, {t.shake * 0.75f, Vec3(0, 0, -20)}, {t.shake, z}})
                                         .R("ArmL", {{0, z}, {t.shake * 0.3f, Vec3(0, 0, -75)}, {t.shake * 0.8f, Vec3(0, 0, -75)}, {t.shake, z}})
                                         .R("ArmR", {{0, z}, {t.shake * 0.3f, Vec3(0, 0, 75)}, {t.shake * 0.8f, Vec3(0, 0, 75)}, {t.shake, z}})
                                         .Done(t.shake), 1, false);
    anim.AddState(AnimStates::Damage, ClipMaker("Damage", WrapMode::Once)
                                          .R("Spine", {{0, z}, {t.damage * 0.3f, Vec3(-16, 0, 0)}, {t.damage, z}})
                                          .Done(t.damage), 1, false);
    // The clip clamps at its end, so the unit stays lying down. The hips sink to 0.4 of their rest
    // position, from a height of 1.5 to 0.6, while they tip back.
    anim.AddState(AnimStates::Die, ClipMaker("Die", WrapMode::ClampForever)
                                       .R("Hips", {{0, z}, {t.die * 0.6f, Vec3(-60, 0, 0)}, {t.die, Vec3(-84, 0, 0)}})
                                       .P("Hips", {{0, hips}, {t.die, hips * 0.4f}})
                                       .R("ArmL", {{0, z}, {t.die, Vec3(0, 0, -80)}})
                                       .R("ArmR", {{0, z}, {t.die, Vec3(0, 0, 80)}})
                                       .R("Head", {{0, z}, {t.die, Vec3(-20, 0, 0)}})
                                       .Done(t.die), 1, false);
    // No transition below leads into this state, so it has to be played by name; the same goes for
    // the appearance and the eye hit's flinch.
    anim.AddState(AnimStates::Win, ClipMaker("Win", WrapMode::Loop)
                                       .R("ArmL", {{0, Vec3(-160, 0, -20)}, {0.5f, Vec3(-175, 0, -35)}, {1.0f, Vec3(-160, 0, -20)}})
                                       .R("ArmR", {{0, Vec3(-160, 0, 20)}, {0.5f, Vec3(-175, 0, 35)}, {1.0f, Vec3(-160, 0, 20)}})
                                       .P("Hips", {{0, hips}, {0.5f, hips + Vec3(0, 0.25f, 0)}, {1.0f, hips}})
                                       .Done(1.0f));
    // The eye hit's flinch plays on the chosen eye's own layer and moves the head only.
    const int eyeLayers = static_cast<int>(k.eyes.size());
    // The layer number follows the count of eye variants, so a kind with more variants asks for
    // more layers.
    anim.EnsureLayer(eyeLayers);
    anim.AddState(AnimStates::Attacked, ClipMaker("Attacked", WrapMode::Once)
                                            .R("Head", {{0, z}, {t.attacked * 0.25f, Vec3(-28, 0, 10)}, {t.attacked, z}})
                                            .Done(t.attacked), 1, false, 1);
    anim.defaultState = AnimStates::Idle;

    auto tr = [&](const char* from, const char* to, const char* flag, bool value, float fade = 0.15f) {
        anim.AddTransition({from, to, flag, value, fade, 0});
    };
    // The one-shot states move on without a flag: the appearance goes into walking, the others
    // back to idle.
    tr(AnimStates::Appear, AnimStates::Walk, "", true, 0.2f);
    tr(AnimStates::Attack, AnimStates::Idle, "", true, 0.2f);
    tr(AnimStates::Shake, AnimStates::Idle, "", true, 0.2f);
    tr(AnimStates::Damage, AnimStates::Idle, "", true, 0.2f);
    // Walk acts as a held flag: true leads here, false leads from walking back to idle. The
    // appearance is absent from this list, so raising the flag early does not cut the roar short.
    for (const char* from : {AnimStates::Idle, AnimStates::Attack, AnimStates::Shake, AnimStates::Damage})
        tr(from, AnimStates::Walk, "Walk", true);
    tr(AnimStates::Walk, AnimStates::Idle, "Walk", false);
    // These four name no source state and use the shortest fade, so a blow or a death shows
    // quickly whatever the unit was doing.
    tr("", AnimStates::Attack, "Attack", true, 0.1f);
    tr("", AnimStates::Shake, "Shake", true, 0.1f);
    tr("", AnimStates::Damage, "Damage", true, 0.1f);
    tr("", AnimStates::Die, "Die", true, 0.1f);
}

// ---- eyes --------------------------------------------------------------------------------

GameObject* buildEyes(GameObject& head, const EnemyKindDef& k, const EnemyEyeDef& e, MaterialPtr skin) {
    // Builds one eye variant under the head: the eyes with their hit volumes, the clips that move
    // lids and pupils, and the component that picks among those clips.
    GameObject* variant = Shapes::Child(head, "Eyes_" + e.name, e.position);
    // The body's own sphere: eyes and lids batch with the rest of the unit.
    const MeshPtr ball = meshFor("sphere");
    std::vector<std::string> eyeNames;
    for (int i = 0; i < e.count; ++i) {
        // Names and offsets provide for one or two eyes: with a spacing of 0.3 the left one sits
        // at -0.3 and the right one at 0.3, while a single eye sits at 0. The names are kept
        // because the clip tracks use them as paths.
        const std::string n = e.count == 1 ? "Eye" : (i == 0 ? "EyeL" : "EyeR");
        eyeNames.push_back(n);
        const float x = e.count == 1 ? 0.0f : (i == 0 ? -e.spacing : e.spacing);
        // Collider and eyeball agree in size: for an eye of 0.4 the collider's radius is 0.2, and
        // the white is a sphere of radius 0.5 scaled by 0.4.
        GameObject* eye = hitVolume(*variant, n, "sphere", Vec3(x, 0, 0), Vec3(e.size));
        eye->AddComponent<EnemyCollider>()->damageX = e.damageX;
        GameObject* white = Part(*eye, "White", ball, Lit(Shapes::Hex(0xffffff), 0.2f));
        white->transform().SetLocalScale(Vec3(e.size));
        // The pupil is pushed forward until it shows through the white: for an eye of size 1 its
        // front reaches 0.36 + 0.23 = 0.59, past the white's 0.5.
        GameObject* pupil = Part(*eye, "Pupil", ball, Shapes::Unlit(e.iris), Vec3(0, -0.02f * e.size, 0.36f * e.size));
        pupil->transform().SetLocalScale(Vec3(e.size * 0.46f));
        // The highlight is a child of the pupil, so its offset and scale are in pupil units and it
        // shrinks along with the pupil.
        GameObject* shine = Part(*pupil, "Shine", ball, Shapes::Unlit(Shapes::Hex(0xffffff)), Vec3(0.18f, 0.2f, 0.42f));
        shine->transform().SetLocalScale(Vec3(0.3f));
        // The lid uses the unit's skin material, so it changes together with the body. This pose
        // must equal the open pose below, or the lid jumps when the first clip starts.
        GameObject* lid = Part(*eye, "Lid", ball, skin, Vec3(0, 0.42f * e.size, 0.02f * e.size));
        lid->transform().SetLocalScale(Vec3(1.12f, 0.3f, 1.12f) * e.size);
    }
    // Lids: open is a cap above the eye, shut covers it; pupils shrink when it hurts.
    const Vec3 openPos(0, 0.42f * e.size, 0.02f * e.size), shutPos(0, 0, 0.02f * e.size);
    const Vec3 openScale = Vec3(1.12f, 0.3f, 1.12f) * e.size, shutScale = Vec3(1.12f) * e.size;
    const Vec3 halfPos = (openPos + shutPos) * 0.5f, halfScale = (openScale + shutScale) * 0.5f;
    // For an eye of size 1 the shrunken pupil reaches 0.36 + 0.11 = 0.47 forward and the shut lid
    // 0.02 + 0.56 = 0.58, so the lid hides it.
    const Vec3 pupil(e.size * 0.46f), small(e.size * 0.22f);
    // Writes the same keys for each eye of the variant, so a pair blinks and winces together.
    // Track paths such as EyeL/Lid start at the variant, where the clip player sits.
    auto clip = [&](const std::string& name, WrapMode wrap, float length,
                    std::initializer_list<std::tuple<float, Vec3, Vec3, Vec3>> keys) {
        auto c = std::make_shared<AnimationClip>(name);
        c->wrapMode = wrap;
        for (const std::string& n : eyeNames) {
            // Both tracks exist before either is held: adding a track may move the others.
            c->Track(n + "/Lid");
            c->Track(n + "/Pupil");
            BoneTrack& lid = c->Track(n + "/Lid");
            BoneTrack& pup = c->Track(n + "/Pupil");
            for (const auto& [time, pos, scale, ps] : keys) {
                lid.position.push_back({time, pos});
                lid.scale.push_back({time, scale});
                pup.scale.push_back({time, ps});
            }
        }
        c->length = length;
        return c;
    };
    auto* player = variant->AddComponent<ClipPlayer>();
    player->playAutomatically = false;
    // The eye stays open until 2.9, is shut at 3.02 and open again at 3.2, which makes one blink
    // per loop.
    player->AddClip(clip("Idle", WrapMode::Loop, 3.2f,
                         {{0, openPos, openScale, pupil}, {2.9f, openPos, openScale, pupil}, {3.02f, shutPos, shutScale, pupil},
                          {3.2f, openPos, openScale, pupil}}));
    // A hit elsewhere only half closes the lid for a moment; a hit on the eye, in the next clip,
    // shuts it by 0.08 and holds it until 0.7.
    player->AddClip(clip("Hit", WrapMode::Once, 0.45f,
                         {{0, openPos, openScale, pupil}, {0.1f, halfPos, halfScale, small}, {0.45f, openPos, openScale, pupil}}));
    player->AddClip(clip("HitEye", WrapMode::Once, 0.9f,
                         {{0, openPos, openScale, pupil}, {0.08f, shutPos, shutScale, small}, {0.7f, shutPos, shutScale, small},
                          {0.9f, openPos, openScale, pupil}}));
    player->AddClip(clip("Die", WrapMode::ClampForever, 0.4f,
                         {{0, openPos, openScale, pupil}, {0.4f, shutPos, shutScale, small}}));
    auto* eye = variant->AddComponent<EnemyEye>();
    eye->clipPlayer = player;
    // These names must match the clips added above; a renamed clip has to be changed in both
    // places.
    eye->idle = {"Idle"};
    eye->hit = {"Hit"};
    eye->hitEye = {"HitEye"};
    eye->die = {"Die"};
    eye->hitPlayProb = k.hitPlayProb;
    return variant;
}

}  // namespace

namespace {

// Fills an empty root in dependency order: the model, its bones, what hangs on the bones, the
// animator, and last the root's own footing. Both public functions end up here, so a change
// reaches placed and pooled units alike.
Enemy* assemble(GameObject* root, const EnemyKindDef& k) {
    root->layer = Layers::Enemy;
    auto* enemy = root->AddComponent<Enemy>();
    enemy->kind = k.name;
    enemy->totalHP = k.hp;
    enemy->moveSpeed = k.moveSpeed;
    enemy->slowRatio = k.slowRatio;
    enemy->defaultAnimationSpeed = k.animationSpeed;
    enemy->attackDistance = k.attackDistance;
    enemy->cameraShake = k.cameraShake;
    enemy->uiScale = k.uiScale;

    // Only the model is scaled, never the root, so whatever hangs directly on the root has to
    // multiply by this factor itself.
    const float s = k.scale();
    GameObject* model = Shapes::Child(*root, "Model");
    model->transform().SetLocalScale(Vec3(s));
    enemy->character = model;

    // The unit's own skin material, so its hit flash lights this unit only.
    MaterialPtr skin = MakeMaterial(ShaderKind::Lit, k.Color("body"));
    skin->SetFloat("_RimMax", 0.3f);

    // A parent must be listed before its children: looking up a name not yet built yields a null
    // object, which the next line dereferences. Meshes and parts depend in the same way on naming
    // a bone that exists.
    std::map<std::string, GameObject*> bones;
    for (const EnemyBoneDef& b : k.bones) {
        GameObject* up = b.parent.empty() ? model : bones[b.parent];
        bones[b.name] = Shapes::Child(*up, b.name, b.position);
    }
    for (const EnemyMeshDef& m : k.meshes) {
        MaterialPtr mat = m.color == "body" ? skin : Lit(k.Color(m.color), 0.3f);
        GameObject* o = Part(*bones[m.bone], "Mesh", meshFor(m.shape), mat, m.position, Math::Euler(m.rotation));
        o->transform().SetLocalScale(meshScale(m.shape, m.size));
        // The first body-coloured mesh represents the unit; one is enough to reach the skin, as
        // the other body meshes and the lids share that material.
        if (!enemy->renderer && m.color == "body") enemy->renderer = o->GetComponent<MeshRenderer>();
    }
    for (const EnemyPartDef& p : k.parts) {
        GameObject* o = hitVolume(*bones[p.bone], "Hit_" + p.name, p.shape, p.center, p.size);
        // Parts marked as cling carry a damage factor; the rest get the second collider type,
        // which is given none here.
        if (p.cling) o->AddComponent<EnemyCollider>()->damageX = p.damageX;
        else o->AddComponent<EnemyCollider2>();
    }
    // Checking the count first keeps the lookup from inserting an empty entry. A kind without a
    // head bone simply has no eyes, and otherwise the list keeps the definition's order.
    if (GameObject* head = bones.count("Head") ? bones["Head"] : nullptr)
        for (const EnemyEyeDef& e : k.eyes) enemy->eyes.push_back(buildEyes(*head, k, e, skin));

    // These points hang on the model rather than on bones, so they scale with the unit but do not
    // sway with its animation.
    enemy->Head = Shapes::Child(*model, "HeadPoint", k.head);
    enemy->uiPos = Shapes::Child(*model, "UIPos", k.uiPos);
    enemy->LFoot = Shapes::Child(*model, "LFoot", k.lFoot);
    enemy->RFoot = Shapes::Child(*model, "RFoot", k.rFoot);

    auto* anim = model->AddComponent<Animator>();
    buildAnimator(*anim, k);
    model->AddComponent<CharacterAnimationEvent>();

    // The root's own body and collider: the unit's footing. The body falls once the unit has
    // died and the collider is off, so the dead unit sinks through the floor.
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* feet = root->AddComponent<BoxCollider>();
    // For a scale of 1.5 the box is 2.4 wide, 0.9 tall and 1.92 deep. Its centre is raised by half
    // its height, 0.45, so its underside lies at the root's origin.
    const float width = 1.6f * s;
    feet->SetSize(Vec3(width, 0.6f * s, width * 0.8f));
    feet->SetCenter(Vec3(0, 0.3f * s, 0));
    root->AddComponent<EnemyCollider2>();
    Shapes::BlobShadow(*root, 1.25f * s);
    return enemy;
}

}  // namespace

// Position and yaw, in degrees, are relative to the parent. They are set on the root before
// assembly, so every part is created already in place.
Enemy* BuildEnemy(GameObject& parent, const EnemyKindDef& k, const Vec3& position, float yaw, const std::string& name) {
    GameObject* root = Shapes::Child(parent, name, position);
    root->transform().SetLocalRotation(Math::Euler(0, yaw, 0));
    return assemble(root, k);
}

// The closure copies the definition, so the template stays valid after the caller's catalogue is
// gone. Each instance runs the whole assembly again and gets its own skin, while the meshes stay
// shared.
Template EnemyTemplate(const EnemyKindDef& kind) {
    return Template{"Enemy_" + kind.name, [kind](GameObject& root) { assemble(&root, kind); }};
}

}  // namespace sk::game
