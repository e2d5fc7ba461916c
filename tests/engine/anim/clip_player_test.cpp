/*
 * Drives a ClipPlayer on a root object whose clips move a child named "Contents", and checks what
 * arrives on the child's transform, on a bound component or at an event receiver. SetUp builds the
 * two objects and the player; a test then adds clips, plays them or lets them start by themselves,
 * advances frames with Step and reads the result through ChildX or an EventLog. Thirty frames are
 * half a second and the slides are straight lines, so expected positions follow from the time
 * passed.
 */
#include "engine/anim/clip_player.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/property_binding.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::EventLog;
using test::SlideClip;

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for a UI element: the properties a screen animates.
struct FakeElement : Component {
    Vec2 anchoredPosition{0};
    float alpha = 1;
};

class ClipPlayerTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Register is a static call, so bindings are not tied to one runtime; the reset keeps
        // setters of an earlier test out of this one.
        PropertyBindings::ResetForTests();
        AnimationSystem::Install(runtime());
        root = scene().CreateObject("Popup");
        child = scene().CreateObject("Contents", &root->transform());
        player = root->AddComponent<ClipPlayer>();
    }
    float ChildX() const { return child->transform().localPosition().x; }

    GameObject* root = nullptr;
    GameObject* child = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlaysByNameOrTheDefault) {
    player->playAutomatically = false;
    player->AddClip(SlideClip("UI_Loading_01", "Contents", 1, 0, 1));
    player->AddClip(SlideClip("UI_Loading_02", "Contents", 1, 5, 6));
    struct Action {
        const char* play;  // null: Play()
        const char* setDefault;
        bool wantResult;
        const char* wantCurrent;
        float wantX;  // after 0.5 s
    };
    // The rows run in order on one player and build on each other. In row 2 the failed Play leaves
    // UI_Loading_02 running, so another half second takes x from 5.5 to its end value 6; row 4
    // does the same with a default that names no clip. Row 0 sets no default and gets the first
    // clip added.
    const Action actions[] = {
        {nullptr, nullptr, true, "UI_Loading_01", 0.5f},
        {"UI_Loading_02", nullptr, true, "UI_Loading_02", 5.5f},
        {"UI_Missing", nullptr, false, "UI_Loading_02", 6},  // keeps playing the last one
        {nullptr, "UI_Loading_02", true, "UI_Loading_02", 5.5f},
        {nullptr, "UI_Nothing", false, "UI_Loading_02", 6},
    };
    int i = 0;
    for (const Action& a : actions) {
        if (a.setDefault) player->SetDefaultClip(a.setDefault);
        // Cleared after SetDefaultClip and before Play, so a warning found below was logged by
        // this row's Play and not by an earlier row.
        Log::ClearCaptured();
        const bool ok = a.play ? player->Play(a.play) : player->Play();
        EXPECT_EQ(ok, a.wantResult) << i;
        EXPECT_EQ(Logged("[W] ClipPlayer: no clip"), !a.wantResult) << i;
        Step(30);
        EXPECT_EQ(player->currentClip(), a.wantCurrent) << i;
        EXPECT_NEAR(ChildX(), a.wantX, 1e-3f) << i;
        ++i;
    }
}

TEST_F(ClipPlayerTest, PlaysTheDefaultByItselfUnlessTold) {
    for (bool automatic : {true, false}) {
        TearDown();  // a fresh runtime per case
        // SetUp points root, child and player at new objects; pointers kept from the last pass
        // would be stale. The framework's own TearDown ends the final pass.
        SetUp();
        player->playAutomatically = automatic;
        player->AddClip(SlideClip("Arrow", "Contents", 1, 0, 1, WrapMode::Loop));
        Step(30);
        EXPECT_EQ(player->IsPlaying(), automatic);
        EXPECT_EQ(player->IsPlaying("Arrow"), automatic);
        EXPECT_NEAR(ChildX(), automatic ? 0.5f : 0.0f, 1e-3f);
    }
}

TEST_F(ClipPlayerTest, WrapModeDecidesTheEnd) {
    struct Case {
        WrapMode mode;
        bool wantPlaying;  // 1.5 s into a 1 s clip
        float wantX;
    };
    // At 1.5 s Loop has wrapped to 1.5 - 1 = 0.5, while PingPong is on its way back at 2 - 1.5 =
    // 0.5. ClampForever shows the same x as Once and Clamp but still counts as playing.
    const Case cases[] = {
        {WrapMode::Once, false, 1},        {WrapMode::Clamp, false, 1},
        {WrapMode::ClampForever, true, 1}, {WrapMode::Loop, true, 0.5f},
        {WrapMode::PingPong, true, 0.5f},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh runtime per case
        SetUp();
        player->AddClip(SlideClip("Open", "Contents", 1, 0, 1, c.mode));
        player->Play("Open");
        Step(90);
        EXPECT_EQ(player->IsPlaying(), c.wantPlaying) << static_cast<int>(c.mode);
        EXPECT_NEAR(ChildX(), c.wantX, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(ClipPlayerTest, StopKeepsThePose) {
    // Looping, so the clip can't come to an end by itself: a still x after Stop is due to Stop.
    player->AddClip(SlideClip("Selected", "Contents", 1, 0, 1, WrapMode::Loop));
    player->Play("Selected");
    Step(30);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    const float x = ChildX();
    Step(30);
    EXPECT_FLOAT_EQ(ChildX(), x);
    // The caller may then put the pose back itself, and it stays put.
    child->transform().SetLocalPosition(Vec3(0));
    Step(5);
    EXPECT_FLOAT_EQ(ChildX(), 0);
}

TEST_F(ClipPlayerTest, ClipLength) {
    auto clip = SlideClip("UI_QuestPopup_Out_01", "Contents", 0.75f, 0, 1);
    player->AddClip(clip);
    EXPECT_FLOAT_EQ(player->GetClipLength("UI_QuestPopup_Out_01"), 0.75f);
    EXPECT_FLOAT_EQ(player->GetClipLength("Nope"), 0);
    EXPECT_TRUE(Logged("[W] ClipPlayer: no clip \"Nope\""));
}

TEST_F(ClipPlayerTest, SetTimeSamplesAtOnceWithoutStartingOrFiringEvents) {
    player->playAutomatically = false;
    auto clip = SlideClip("Gauge", "Contents", 2, 0, 2);
    clip->AddEvent(1, "OnAtOne").AddEvent(1.5f, "OnLater");
    player->AddClip(clip);
    auto* log = root->AddComponent<EventLog>();
    ASSERT_TRUE(player->SetTime("Gauge", 1));
    EXPECT_FLOAT_EQ(ChildX(), 1);  // before any frame
    Step(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(ChildX(), 1);
    EXPECT_TRUE(log->names.empty());
    // Playing on from a set time: SetTime on the playing clip moves its playhead.
    player->Play("Gauge");
    // Moves the playhead to 1 without firing OnAtOne, which lies exactly on the new time. The 60
    // frames then run from 1 to 2 and pass 1.5, so OnLater is the one name logged.
    player->SetTime("Gauge", 1);
    Step(60);
    EXPECT_EQ(log->names, std::vector<std::string>{"OnLater"});
    EXPECT_NEAR(ChildX(), 2, 1e-3f);
    EXPECT_FALSE(player->SetTime("Other", 0));
}

TEST_F(ClipPlayerTest, ScaledOrUnscaledTime) {
    for (bool unscaled : {false, true}) {
        TearDown();  // a fresh runtime per case
        SetUp();
        player->useUnscaledTime = unscaled;
        // x equals the seconds played: 30 frames give 0.5 on unscaled time and 0 on scaled time,
        // which a timeScale of 0 holds still.
        player->AddClip(SlideClip("Pulse", "Contents", 10, 0, 10, WrapMode::Loop));
        clock().timeScale = 0;  // the game clock stopped, as under a popup
        Step(30);
        EXPECT_NEAR(ChildX(), unscaled ? 0.5f : 0.0f, 1e-3f) << unscaled;
    }
}

TEST_F(ClipPlayerTest, FloatPropertiesThroughTheBindingRegistry) {
    PropertyBindings::Register<FakeElement>("UIElement", "anchoredPosition.x",
                                            [](FakeElement& e, float v) { e.anchoredPosition.x = v; });
    PropertyBindings::Register<FakeElement>("UIElement", "alpha", [](FakeElement& e, float v) { e.alpha = v; });
    auto* element = child->AddComponent<FakeElement>();

    auto clip = std::make_shared<AnimationClip>("UI_QuestPopup_In_01");
    clip->Property("Contents", "UIElement", "anchoredPosition.x").curve = AnimationCurve::Linear(0, -300, 1, 0);
    clip->Property("Contents", "UIElement", "alpha").curve = AnimationCurve::Linear(0, 0, 1, 1);
    // An empty path means the player's own object, here root.
    clip->Property("", "Transform", "localScale.y").curve = AnimationCurve::Linear(0, 1, 1, 2);
    clip->Property("Contents", "UIElement", "colour.r").curve = AnimationCurve::Constant(0, 1, 1);
    clip->FitLength();
    player->AddClip(clip);
    player->Play("UI_QuestPopup_In_01");
    Step(30);
    // Half way through the 1 s curves: -300 + 0.5 * 300 = -150, alpha 0.5 and a y scale of 1.5.
    EXPECT_NEAR(element->anchoredPosition.x, -150, 0.1f);
    EXPECT_NEAR(element->alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(root->transform().localScale().y, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 1);  // only the bound axis moves
    EXPECT_EQ(LogCount("cannot bind UIElement.colour.r"), 1);  // once, at the first sample
    Step(60);
    EXPECT_FLOAT_EQ(element->alpha, 1);

    // The bound component going away mid-clip is not a crash; the rest keeps playing.
    player->Play("UI_QuestPopup_In_01");
    // element dangles from here on, so the check below reads the root's scale, which is again 1.5
    // half way through the replay.
    scene().DestroyImmediate(element);
    Step(30);
    EXPECT_NEAR(root->transform().localScale().y, 1.5f, 1e-3f);
}

TEST_F(ClipPlayerTest, ReRegisteringReplacesTheSetter) {
    float seen = 0;
    PropertyBindings::Register<FakeElement>("UIElement", "alpha", [](FakeElement& e, float v) { e.alpha = v; });
    // This setter refers to the local seen, so it must not be called once the test has returned.
    PropertyBindings::Register<FakeElement>("UIElement", "alpha", [&seen](FakeElement&, float v) { seen = v; });
    EXPECT_TRUE(PropertyBindings::IsRegistered("UIElement", "alpha"));
    EXPECT_FALSE(PropertyBindings::IsRegistered("UIElement", "beta"));
    child->AddComponent<FakeElement>();
    BoundProperty b = BoundProperty::Resolve(*child, "UIElement", "alpha");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b.Set(0.25f));
    EXPECT_FLOAT_EQ(seen, 0.25f);
    // No such component on the object: nothing to bind.
    EXPECT_FALSE(BoundProperty::Resolve(*root, "UIElement", "alpha"));
}

TEST_F(ClipPlayerTest, EventsFireOncePerPlayAndAgainOnReplay) {
    auto clip = SlideClip("Arrow", "Contents", 1, 0, 1);
    clip->AddEvent(0.25f, "GoldMultiplier").AddEvent(0.75f, "GoldMultiplier");
    player->AddClip(clip);
    auto* log = root->AddComponent<EventLog>();
    // No Play call: the clip starts by itself. Two seconds run well past its end, so events that
    // repeated after the end would push the count over 2.
    Step(120);
    EXPECT_EQ(log->Count("GoldMultiplier"), 2);
    player->Play();
    Step(120);
    EXPECT_EQ(log->Count("GoldMultiplier"), 4);
}

TEST_F(ClipPlayerTest, AReceiverMayReplaceThePlayingClip) {
    struct Replacer : Component {
        ClipPlayer* player = nullptr;
        void OnAnimationEvent(const std::string& name) override {
            // AddClip under a name already in use replaces that clip. The new one goes from 5 to
            // 5, so x is 5 wherever its playhead stands.
            if (name == "Swap") player->AddClip(SlideClip("Arrow", "Contents", 1, 5, 5));
        }
    };
    auto clip = SlideClip("Arrow", "Contents", 1, 0, 1);
    clip->AddEvent(0.25f, "Swap").AddEvent(0.3f, "Late");
    player->AddClip(clip);
    // With this reference gone, the swap inside the callback can drop the last one to the clip
    // whose events are being fired, so the player must not go on reading a clip it has released.
    clip.reset();  // the player holds the only reference
    root->AddComponent<Replacer>()->player = player;
    auto* log = root->AddComponent<EventLog>();
    // Reaches 0.2, short of both events; the next step goes to 0.4 and passes 0.25 and 0.3 in one
    // frame.
    Step(1, 0.2f);
    Step(1, 0.2f);  // passes both events; the first swaps the clip out
    EXPECT_EQ(log->Count("Swap"), 1);
    EXPECT_EQ(log->Count("Late"), 0);  // the old clip's events end with it
    Step(1, 0.2f);
    EXPECT_TRUE(player->IsPlaying("Arrow"));
    EXPECT_FLOAT_EQ(ChildX(), 5);
}

TEST_F(ClipPlayerTest, RepeatingClipsFireEventsEveryPass) {
    struct Case {
        WrapMode mode;
        int wantStart, wantQuarter, wantEnd;  // events at 0, 0.25 and 1 of a 1 s clip, over 2.45 s
    };
    // In 2.45 s Loop fires Start at 0, 1 and 2 s, Quarter at 0.25, 1.25 and 2.25 s and End at 1
    // and 2 s. The total stays clear of the event times, so rounding can't change a count.
    const Case cases[] = {
        {WrapMode::Once, 1, 1, 1},
        {WrapMode::Loop, 3, 3, 2},
        // Out and back: the quarter fires at 0.25, 1.75 and 2.25; the turning points once each.
        {WrapMode::PingPong, 2, 3, 1},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh runtime per case
        SetUp();
        auto clip = SlideClip("Sweep", "Contents", 1, 0, 1, c.mode);
        clip->AddEvent(0, "Start").AddEvent(0.25f, "Quarter").AddEvent(1, "End");
        player->AddClip(clip);
        auto* log = root->AddComponent<EventLog>();
        Step(147);
        EXPECT_EQ(log->Count("Start"), c.wantStart) << static_cast<int>(c.mode);
        EXPECT_EQ(log->Count("Quarter"), c.wantQuarter) << static_cast<int>(c.mode);
        EXPECT_EQ(log->Count("End"), c.wantEnd) << static_cast<int>(c.mode);
    }
}

TEST_F(ClipPlayerTest, MissingTargetWarnsOnceAndOtherTracksPlay) {
    auto clip = SlideClip("Shake", "Contents", 1, 0, 1);
    clip->Track("Ghost").position = {{0, Vec3(1)}};
    player->AddClip(clip);
    Step(30);
    // Thirty frames have run by now, yet the warning is there once: the failed lookup is not
    // reported per frame.
    EXPECT_EQ(LogCount("names no object \"Ghost\""), 1);
    EXPECT_NEAR(ChildX(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace sk
