// Multiplier gates: copies per gate, copies never multiplying at gates their source passed,
// and the spread of the copies around the flight line.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/render/renderers.h"
#include "engine/time/clock.h"
#include "game/services/sound_manager.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/gate_crossing.h"
#include "game/throw/stage_multiply.h"
#include "support/pulled_audio.h"
#include "throw_world.h"

namespace sk::game {
namespace {

class GateTest : public test::ThrowWorld {
protected:
    StageMultiply* Gate(const Vec3& at, int amount) {
        GameObject* o = scene().CreateObject("TestGate", &CurrentStage()->transform());
        o->layer = Layers::Gate;
        o->transform().SetPosition(at);
        auto* gate = o->AddComponent<StageMultiply>();
        gate->amountList = {amount};
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(Vec3(5, 5, 0.4f));
        box->SetTrigger(true);
        GameObject* label = scene().CreateObject("Label", &o->transform());
        gate->amountText = label->AddComponent<TextMesh3D>();
        gate->Run();
        return gate;
    }
    int Living() {
        int n = 0;
        for (const auto& r : CurrentStage()->playerList)
            if (r.get() && r->gameObject().activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(GateTest, ThreeThenTwoMakesSix) {
    StageMultiply* three = Gate(Vec3(60, 4.2f, 5), 3);
    StageMultiply* two = Gate(Vec3(60, 4.2f, 8), 2);
    EXPECT_EQ(three->amountText->text, "x3");
    EXPECT_EQ(two->amountText->text, "x2");
    const int before = Living();
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    Advance(0.6);
    EXPECT_EQ(Living() - before, 3) << "the x3 gate adds two";
    Advance(0.3);
    EXPECT_EQ(Living() - before, 6) << "every one of the three gets one more at the x2 gate";
    for (const auto& r : CurrentStage()->playerList) {
        if (!r.get() || r->GetCharacterNo() != 101) continue;
        EXPECT_TRUE(r->multiplyCollider->Check(three));
        EXPECT_TRUE(r->multiplyCollider->Check(two));
        EXPECT_TRUE(r->throwStart);
    }
}

TEST_F(GateTest, AFighterWalkingThroughAGateAfterItsLandingIsCopiedOnce) {
    Ground(40, 80, -10, 40);
    StageMultiply* two = Gate(Vec3(60, 1.0f, 12), 2);  // standing on the ground across the way
    const int before = Living();
    PlayerThrow* p = Take(1, Vec3(60, 2, 0));
    p->Throw(Vec3(60, 0, 6), 10, -8);  // lands short of the gate
    ASSERT_TRUE(RunUntil([&] { return !p->throwStart; }, 3)) << "it landed";
    EXPECT_EQ(Living() - before, 1);
    Advance(0.6);  // the landed fighter picks its own way first; then it is sent on through
    auto* fighter = p->GetComponent<Player>();
    GameObject* beyond = scene().CreateObject("Beyond");
    beyond->transform().SetPosition(Vec3(60, 0, 22));
    fighter->Move(beyond, 0.5f, nullptr);
    ASSERT_TRUE(RunUntil([&] { return p->transform().position().z > 14; }, 6))
        << "it walked through: at " << p->transform().position().x << " " << p->transform().position().y << " "
        << p->transform().position().z << " active " << p->gameObject().activeInHierarchy() << " anim "
        << fighter->currentAnimation();
    Advance(0.5);
    EXPECT_EQ(Living() - before, 2) << "one copy at the x2 gate";
    EXPECT_TRUE(p->multiplyCollider->Check(two));
    Advance(2.0);  // the copy lands in the gate and walks about: it never multiplies there
    EXPECT_EQ(Living() - before, 2);
}

TEST_F(GateTest, EachPassChimesAndACrowdPassingAtOnceChimesOnce) {
    test::PulledAudio audio;
    Gate(Vec3(60, 4.2f, 5), 3);
    Gate(Vec3(60, 4.2f, 8), 2);
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    SoundManager* sound = SoundManager::instance();
    Advance(0.6);
    EXPECT_EQ(sound->PlayingCount(GameSound::Gate), 1);
    test::PulledAudio::Peak(SoundLength(GameSound::Gate) + 0.01f);  // the chime rings out
    EXPECT_EQ(sound->PlayingCount(GameSound::Gate), 0);
    Advance(0.3);  // the three reach the x2 gate in the same frame
    EXPECT_EQ(sound->PlayingCount(GameSound::Gate), 1);
}

TEST_F(GateTest, AOneGateRecordsAndCopiesNothing) {
    StageMultiply* one = Gate(Vec3(60, 4.2f, 5), 0);  // 0 and below count as 1
    EXPECT_EQ(one->amountText->text, "x1");
    const int before = Living();
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    Advance(0.6);
    EXPECT_EQ(Living(), before + 1);
    EXPECT_TRUE(p->multiplyCollider->Check(one));
}

TEST_F(GateTest, CopiesDriftOutToTheirOffsetsAndFlyParallel) {
    Gate(Vec3(60, 4.2f, 5), 3);
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    Advance(0.55);  // through the gate (about 0.5 s in) ...
    std::vector<PlayerThrow*> copies;
    for (const auto& r : CurrentStage()->playerList)
        if (r.get() && r.get() != p && r->throwStart) copies.push_back(r.get());
    ASSERT_EQ(copies.size(), 2u);
    Advance(0.4);  // ... and past the 0.3 s spread
    // Both copies started at the same point with the same velocity: what separates them now
    // is the difference of their offsets, across the lane.
    const Vec3 apart = copies[0]->dummy->position() - copies[1]->dummy->position();
    const Vec3 expected = p->throwPointList[0] - p->throwPointList[1];
    EXPECT_NEAR(glm::distance(apart, expected), 0, 0.05f);
}

TEST_F(GateTest, SpreadOffsetsSpiralOutAroundTheFlightLine) {
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    const float r = 0.35f;
    auto angle = [](const Vec3& v) { return std::atan2(v.y, v.x) * 57.29578f; };
    // The turn from a to b, in [0, 360).
    auto turn = [&](const Vec3& a, const Vec3& b) {
        const float d = std::fmod(angle(b) - angle(a) + 720.0f, 360.0f);
        return d > 359.99f ? 0.0f : d;
    };
    auto ring = [&](const Vec3& v, int i) {
        const float unit = glm::length(v) / static_cast<float>(i % 7 + 1);
        EXPECT_GE(unit, 0.7f * r - 1e-4f);
        EXPECT_LE(unit, 1.3f * r + 1e-4f);
        EXPECT_EQ(v.z, 0.0f);
    };
    p->GetThrowPoint(3);
    ASSERT_EQ(p->throwPointList.size(), 3u);
    for (int i = 0; i < 3; ++i) ring(p->throwPointList[i], i);
    EXPECT_NEAR(turn(p->throwPointList[0], p->throwPointList[1]), 120, 0.01f);
    EXPECT_NEAR(turn(p->throwPointList[1], p->throwPointList[2]), 120, 0.01f);

    p->GetThrowPoint(10);
    ASSERT_EQ(p->throwPointList.size(), 10u);
    for (int i = 0; i < 10; ++i) ring(p->throwPointList[i], i);
    EXPECT_NEAR(turn(p->throwPointList[0], p->throwPointList[1]), 360.0f / 7, 0.01f);
    for (int i = 7; i < 10; ++i)
        EXPECT_NEAR(turn(p->throwPointList[i - 7], p->throwPointList[i]), 0, 0.01f) << i;

    p->GetThrowPoint(0);
    EXPECT_TRUE(p->throwPointList.empty());
}

TEST_F(GateTest, TheMultiplierChangesOnlyAfterItsRefreshTimeOfGameTime) {
    StageMultiply* gate = Gate(Vec3(60, 4.2f, 5), 3);
    ASSERT_TRUE(gate->contents == nullptr);
    // Every draw shows the contents: hide them to see the next draw come.
    GameObject* contents = scene().CreateObject("Contents", &gate->transform());
    gate->contents = contents;
    contents->SetActive(false);
    Advance(4.8);
    EXPECT_FALSE(contents->activeSelf()) << "not yet 5 s";
    Advance(0.4);
    EXPECT_TRUE(contents->activeSelf());
    // With the game clock stopped, the gate keeps its value however long it waits.
    contents->SetActive(false);
    Time::SetTimeScale(0);
    Advance(8);
    EXPECT_FALSE(contents->activeSelf());
    Time::SetTimeScale(1);
    Advance(5.2);
    EXPECT_TRUE(contents->activeSelf());
}

TEST_F(GateTest, AReusedCharacterPassesEveryGateAfresh) {
    StageMultiply* two = Gate(Vec3(60, 4.2f, 5), 2);
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->multiplyCollider->Add(two);
    CurrentStage()->RemovePlayer(p);
    EXPECT_TRUE(p->multiplyCollider->checkList.empty());
    EXPECT_TRUE(p->multiplyCollider->enabled());
}

TEST_F(GateTest, CopiesInOneFrameStopAtTheirCap) {
    // However many a gate asks for in one frame, the frame makes at most 200; the next frame
    // makes copies again.
    const int before = Living();
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    Step();
    p->Copy(150);
    p->Copy(150);
    EXPECT_EQ(Living() - before, 1 + 200);
    Step();
    p->Copy(3);
    EXPECT_EQ(Living() - before, 1 + 200 + 3);
}

// A gate meets a sensor whose sphere, swept from its last pose to this one, touches the gate's
// box: through the pane, in a step that jumps over it, at the rim by less than the radius,
// on a turned gate; not beside it, nor short of it.
TEST(GateSweepTest, ASweptSphereMeetsTheGateBox) {
    const Vec3 half(2.5f, 2.5f, 0.2f);
    const Quat turned = Math::Euler(0, 90, 0);
    const struct Case {
        const char* what;
        Vec3 from, to;
        float radius;
        Quat rotation;
        bool meets;
    } cases[] = {
        {"through the middle", Vec3(0, 0, -1), Vec3(0, 0, 1), 0.3f, Math::Identity(), true},
        {"a step that jumps over the pane", Vec3(0, 0, -5), Vec3(0, 0, 5), 0.3f, Math::Identity(), true},
        {"standing in it", Vec3(1, 1, 0), Vec3(1, 1, 0), 0.3f, Math::Identity(), true},
        {"beside the rim by less than the radius", Vec3(2.7f, 0, -1), Vec3(2.7f, 0, 1), 0.3f, Math::Identity(), true},
        {"beside the rim by more", Vec3(2.9f, 0, -1), Vec3(2.9f, 0, 1), 0.3f, Math::Identity(), false},
        {"short of the pane", Vec3(0, 0, -3), Vec3(0, 0, -0.6f), 0.3f, Math::Identity(), false},
        {"along the pane's side, outside", Vec3(-4, 0, 0), Vec3(-3, 0, 0), 0.3f, Math::Identity(), false},
        {"a turned gate is crossed along x", Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.3f, turned, true},
        {"a turned gate is passed along z beside it", Vec3(0, 0, 2.9f), Vec3(0.3f, 0, 2.9f), 0.3f, turned, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GateCrossings::SweepMeetsBox(c.from, c.to, c.radius, Vec3(0), c.rotation, half), c.meets) << c.what;
}

}  // namespace
}  // namespace sk::game
