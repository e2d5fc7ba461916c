// The throw: launch numbers, the flight along its arc, and what the flight body's contact
// sensor does with what it touches, in its order of tests.
#include <gmock/gmock.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/crowd.h"
#include "engine/render/renderers.h"
#include "game/enemies/stage_castle_landing.h"
#include "game/fighters/player_skill.h"
#include "game/throw/character.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/character_rigid_body_dummy.h"
#include "throw_world.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

TEST(LaunchVelocityTest, ArcThroughTheTarget) {
    struct Case {
        Vec3 target;
        float time;
        Vec3 velocity;
    } cases[] = {
        {{0, 0, 10}, 1, {0, 4, 10}},         // level, 10 away: T = 1 s, vy = -g·T/2
        {{6, 0, 8}, 1, {6, 4, 8}},           // the speed is shared along the horizontal direction
        {{0, 2, 10}, 1, {0, 6, 10}},         // 2 higher: vy grows by 2 / T
        {{0, -3, 20}, 2, {0, 6.5f, 10}},     // 3 lower, 20 away: -3/2 + 8
    };
    for (const Case& c : cases) {
        Vec3 v;
        float t = 0;
        ASSERT_TRUE(PlayerThrow::LaunchVelocity(Vec3(0), c.target, 10, -8, v, t));
        EXPECT_NEAR(t, c.time, 1e-5f);
        EXPECT_NEAR(glm::distance(v, c.velocity), 0, 1e-4f) << c.target.z;
    }
    Vec3 v;
    float t = 0;
    EXPECT_FALSE(PlayerThrow::LaunchVelocity(Vec3(1, 0, 1), Vec3(1, 5, 1), 10, -8, v, t));
}

// A character without a Player: the fighter only records what it is told.
class RecordingFighter : public PlayerBase {
public:
    std::vector<std::string> calls;
    Enemy* hitEnemy = nullptr;
    GameObject* hitPart = nullptr;
    Vec3 hitForward{0};
    void OnFloor(bool moveEnable) override { calls.push_back(moveEnable ? "OnFloor(true)" : "OnFloor(false)"); }
    void Die(float delay) override { calls.push_back("Die(" + std::to_string(static_cast<int>(delay)) + ")"); }
    void Attack(Enemy* e, GameObject* attach, const Vec3& forward) override {
        calls.push_back("Attack");
        hitEnemy = e;
        hitPart = attach;
        hitForward = forward;
    }
};

class FlightTest : public test::ThrowWorld {
protected:
    // A bare thrown thing: root with PlayerThrow and a recording fighter, a flight body.
    PlayerThrow* Bare(const Vec3& pos) {
        Template t{"Bare", [](GameObject& root) {
                       root.layer = Layers::Player;
                       root.AddComponent<Rigidbody>()->SetKinematic(true);
                       GameObject* dummy = root.scene().CreateObject("Dummy", &root.transform());
                       dummy->layer = Layers::Player;
                       dummy->transform().SetLocalPosition(Vec3(0, 0.45f, 0));
                       auto* body = dummy->AddComponent<Rigidbody>();
                       auto* s = dummy->AddComponent<SphereCollider>();
                       s->SetRadius(0.25f);
                       s->SetTrigger(true);
                       dummy->AddComponent<CharacterRigidBodyDummy>();
                       GameObject* visual = root.scene().CreateObject("Visual", &root.transform());
                       auto* p = root.AddComponent<PlayerThrow>();
                       p->dummy = body;
                       p->moveTarget = visual;
                       root.AddComponent<RecordingFighter>();
                   }};
        GameObject* o = scene().Instantiate(t, &CurrentStage()->transform());
        o->transform().SetPosition(pos);
        return o->GetComponent<PlayerThrow>();
    }
    RecordingFighter* Calls(PlayerThrow* p) { return p->GetComponent<RecordingFighter>(); }
    bool DummyFlying(PlayerThrow* p) { return p->dummy->gameObject().activeSelf(); }
};

TEST_F(FlightTest, TheBodyFollowsTheArcAndTheVisualsFollowTheBody) {
    Ground(50, 70, -5, 40);
    // A frost unit: it stays exactly where its flight ended (a fighter would step off to its feet).
    PlayerThrow* p = Take(5, Vec3(60, 2, 0));
    ASSERT_NE(p, nullptr);
    p->Throw(Vec3(60, 2, 10), 10, -8);
    EXPECT_TRUE(p->throwStart);
    EXPECT_NEAR(p->throwTime, 1.0f, 1e-5f);
    Step();
    // Launched: horizontal speed 10, vertical 4 (at most a step of gravity less).
    const Vec3 v = p->GetVelocity();
    EXPECT_NEAR(v.z, 10, 1e-3f);
    EXPECT_NEAR(v.y, 4, 0.17f);
    Advance(0.5);
    // Half a second in, the body is on the parabola from its resting offset (0, 0.45, 0).
    const Vec3 body = p->dummy->position();
    const float t = static_cast<float>(p->dummy->position().z) / 10.0f;
    EXPECT_NEAR(body.y, 2.45f + 4 * t - 4 * t * t, 0.05f);
    EXPECT_NEAR(glm::distance(p->moveTarget->transform().position(), body), 0, 0.25f);
    ASSERT_TRUE(RunUntil([&] { return !p->throwStart; }, 3));
    // Landed about where the sphere (radius 0.25) meets the ground, 2.45 + 4t - 4t² = 0.25; the
    // visuals, put on the body before each step, trail it by up to a step (0.2 units).
    const float tl = (4 + std::sqrt(16 + 16 * 2.2f)) / 8;
    EXPECT_NEAR(p->transform().position().z, 10 * tl, 0.5f);
    EXPECT_FALSE(DummyFlying(p));
    EXPECT_EQ(p->dummy->transform().parent(), &p->transform());
    EXPECT_TRUE(p->dummy->isKinematic());
    EXPECT_EQ(p->moveTarget->transform().localPosition(), p->moveTargetInitPos);
}

TEST_F(FlightTest, FacingTheFlightPathOrTumbling) {
    for (bool faceAlong : {true, false}) {
        PlayerThrow* p = Take(1, Vec3(60, 20, 0));
        p->rotateEnemyOnly = faceAlong;
        p->Throw(Vec3(60, 20, 10), 10, -8);
        Advance(0.3);
        const Vec3 along = Math::NormalizedOrZero(p->GetVelocity());
        const Vec3 facing = p->moveTarget->transform().forward();
        if (faceAlong) EXPECT_GT(glm::dot(facing, along), 0.98f);
        else EXPECT_GT(Math::Angle(p->moveTarget->transform().rotation(), Math::LookRotation(along)), 5.0f);
        CurrentStage()->RemovePlayer(p);
    }
}

// Each row throws a bare character down onto a box of one kind and looks at what followed.
TEST_F(FlightTest, LandingDispatchDecidesByTheFirstMatch) {
    struct Case {
        const char* name;
        int layer;
        bool pad, enemy, deadEnemy;
        std::vector<std::string> calls;
        bool stopped;
    } cases[] = {
        {"pad on the floor", Layers::Floor, true, false, false, {"OnFloor(false)"}, true},
        {"water", Layers::Water, false, false, false, {"Die(3)"}, false},
        {"floor", Layers::Floor, false, false, false, {"OnFloor(true)"}, true},
        {"enemy", Layers::Enemy, false, true, false, {"Attack"}, true},
        {"dead enemy", Layers::Enemy, false, true, true, {}, false},
        {"structure", Layers::Structure, false, false, false, {"OnFloor(false)"}, true},
        {"anything else", Layers::Default, false, false, false, {}, false},
    };
    float x = 60;
    for (const Case& c : cases) {
        x += 10;
        GameObject* prop;
        Enemy* enemy = nullptr;
        if (c.enemy) {
            enemy = MakeEnemy(Vec3(x, 4, 1), Vec3(4, 1.5f, 4));
            enemy->die = c.deadEnemy;
            prop = &enemy->gameObject();
        } else {
            prop = Box(c.layer, Vec3(x, 5, 1), Vec3(4, 1, 4));
            if (c.pad) prop->AddComponent<StageCastleLanding>();
        }
        // High above the stage's sea: a body that goes on falling meets nothing else in time.
        PlayerThrow* p = Bare(Vec3(x, 8, 0));
        p->Throw(Vec3(x, 5, 2), 10, -8);
        Advance(0.35);
        EXPECT_EQ(Calls(p)->calls, c.calls) << c.name;
        EXPECT_EQ(!p->throwStart, c.stopped) << c.name;
        EXPECT_EQ(!DummyFlying(p), c.stopped) << c.name;
        if (c.enemy && !c.deadEnemy) {
            EXPECT_EQ(Calls(p)->hitEnemy, enemy);
            EXPECT_EQ(Calls(p)->hitPart->GetComponent<EnemyCollider>()->GetEnemy(), enemy);
            // From the parked flight body toward the touched point of the part: downwards.
            EXPECT_LT(Calls(p)->hitForward.y, 0);
        }
        (void)prop;
    }
}

TEST_F(FlightTest, WaterKeepsTheBodyFallingOntoWhatLiesBelow) {
    Box(Layers::Water, Vec3(60, 5, 1), Vec3(4, 1, 4));
    Ground(55, 65, -3, 5, 2);
    PlayerThrow* p = Bare(Vec3(60, 8, 0));
    p->Throw(Vec3(60, 5, 2), 10, -8);
    ASSERT_TRUE(RunUntil([&] { return !p->throwStart; }, 3));
    EXPECT_THAT(Calls(p)->calls, ElementsAre("Die(3)", "OnFloor(true)"));
}

TEST_F(FlightTest, ADeadEnemyIsPassedAndAStructureBehindItStillCounts) {
    Enemy* e = MakeEnemy(Vec3(60, 4, 1), Vec3(4, 1.5f, 4));
    e->die = true;
    Box(Layers::Structure, Vec3(60, 3.5f, 1.6f), Vec3(4, 1, 4));
    PlayerThrow* p = Bare(Vec3(60, 8, 0));
    p->Throw(Vec3(60, 5, 2), 10, -8);
    ASSERT_TRUE(RunUntil([&] { return !p->throwStart; }, 3));
    EXPECT_THAT(Calls(p)->calls, ElementsAre("OnFloor(false)"));
}

TEST_F(FlightTest, APlayerDiesOnAStructureAndStandsOnAPad) {
    Box(Layers::Structure, Vec3(60, 0, 1), Vec3(4, 1, 4));
    GameObject* pad = Box(Layers::Floor, Vec3(70, 0, 1), Vec3(4, 1, 4));
    pad->AddComponent<StageCastleLanding>();
    PlayerThrow* wall = Take(1, Vec3(60, 3, 0));
    PlayerThrow* onPad = Take(1, Vec3(70, 3, 0));
    wall->Throw(Vec3(60, 0, 2), 10, -8);
    onPad->Throw(Vec3(70, 0, 2), 10, -8);
    Advance(0.5);
    auto* landed = onPad->GetComponent<Player>();
    EXPECT_FALSE(onPad->throwStart);
    EXPECT_FALSE(landed->IsDie());
    EXPECT_FALSE(landed->moveEnemyCo.IsRunning()) << "a pad without a change stands the character";
    EXPECT_EQ(landed->currentAnimation(), "Idle");
    // The one that hit the structure died and has left play for its pool.
    EXPECT_FALSE(wall->gameObject().activeSelf());
    EXPECT_EQ(wall->transform().parent(), &Pools()->transform());
    for (const auto& ref : CurrentStage()->playerList) EXPECT_NE(ref.get(), wall);
}

TEST_F(FlightTest, APadWithAChangeReplacesTheCharacter) {
    GameObject* pad = Box(Layers::Floor, Vec3(60, 0, 1), Vec3(4, 1, 4));
    auto* landing = pad->AddComponent<StageCastleLanding>();
    landing->changeType = CharacterChangeType::arrow;
    landing->y = 0.5f;
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 0, 2), 10, -8);
    Advance(0.5);
    EXPECT_FALSE(p->gameObject().activeSelf()) << "the thrown character went back to its pool";
    PlayerThrow* archer = nullptr;
    for (const auto& ref : CurrentStage()->playerList)
        if (ref.get() && ref->GetCharacterNo() == 201) archer = ref.get();
    ASSERT_NE(archer, nullptr);
    EXPECT_TRUE(archer->gameObject().activeInHierarchy());
    EXPECT_NEAR(archer->transform().position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(archer->transform().position().x, 60, 0.5f);
}

// Physics only for what flies: in the air the character is one body (its flight body); once
// it has landed, none of it is a body in the world (the root's own body stays off). Its gate
// sensor stays on, so a fighter walking through a gate is still copied; it is a shape the gate
// sweep reads, not a body.
TEST_F(FlightTest, OnlyAFlyingCharacterIsABodyOfPhysics) {
    Ground(50, 70, -5, 40);
    PhysicsWorld* world = PhysicsWorld::Current();
    ASSERT_NE(world, nullptr);
    const int before = world->bodyCount();
    PlayerThrow* p = Take(1, Vec3(60, 2, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(world->bodyCount(), before) << "ready on a seat: no body";
    p->Throw(Vec3(60, 2, 10), 10, -8);
    Step();
    EXPECT_EQ(world->bodyCount(), before + 1) << "in flight: the flight body";
    ASSERT_TRUE(RunUntil([&] { return !p->throwStart; }, 3));
    Step();
    EXPECT_EQ(world->bodyCount(), before) << "landed: none";
    EXPECT_FALSE(p->GetComponent<Rigidbody>()->enabled());
    EXPECT_TRUE(p->multiplyCollider->enabled());
}

// A skill unit of the crowd's form is one record of the instanced crowd, not a tree of parts;
// the seats' standard form keeps its parts.
TEST_F(FlightTest, ACrowdSkillUnitIsOneInstancedRecord) {
    for (int no : {3, 4}) {
        const CharacterInfo& info = Pools()->characterList[static_cast<size_t>(no - 1)];
        ASSERT_TRUE(info.characterAnimIns) << no;
        GameObject* o = scene().Instantiate(info.characterAnimIns, &CurrentStage()->transform());
        auto* p = o->GetComponent<PlayerThrow>();
        auto* skill = o->GetComponent<PlayerSkill>();
        ASSERT_TRUE(p && skill && skill->renderObject) << no;
        p->Ready();
        auto* record = skill->renderObject->GetComponentInChildren<CrowdCharacter>();
        ASSERT_NE(record, nullptr) << no;
        // (The tests' scene is built before its render system: no kind is baked, and the record
        // stays empty; the benchmarks and the game draw it.)
        EXPECT_TRUE(skill->renderObject->GetComponentsInChildren<MeshRenderer>(true).empty()) << no;
        EXPECT_EQ(skill->renderObject->GetComponent<Character>()->renderer, nullptr) << no;
        PlayerThrow* seat = Take(no, Vec3(62, 2, 0), false);
        ASSERT_NE(seat, nullptr);
        GameObject* seatModel = seat->GetComponent<PlayerSkill>()->renderObject;
        EXPECT_EQ(seatModel->GetComponentInChildren<CrowdCharacter>(true), nullptr) << no;
        EXPECT_FALSE(seatModel->GetComponentsInChildren<MeshRenderer>().empty()) << no;
        scene().DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace sk::game
