// The UI root, the popup stack and its overlays, tweens and rolling numbers.
#include <gmock/gmock.h>

#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/content/ui_layout.h"
#include "game/ui/rolling_number.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

// Names of the popups whose close hook has run, in order. It is global because the popup class
// cannot reach the fixture, so SetUp has to empty it before each test.
std::vector<std::string> g_hooks;

class NamedPopup : public UIPopup {
public:
    // Only records the call. It does not deactivate the object, so when a closed popup turns out
    // to be inactive, the manager has done that.
    void ClosePopup() override { g_hooks.push_back(gameObject().name); }
};

class UIRootTest : public test::GameWorld {
protected:
    void SetUp() override {
        test::GameWorld::SetUp();
        g_hooks.clear();
        // The GameManager object is put in the scene before the UI is built, so it is already
        // there for whatever the UI looks up while being set up.
        scene().CreateObject("GameManager")->AddComponent<GameManager>();
        ui = BuildGameUI(scene());
        pm = ui->GetPopupManager();
        for (const char* name : {"A", "B", "C"}) {
            // The popups are children of the manager's own object, next to its background, because
            // the stack is put in order among those children. They start inactive, as popups that
            // are not open.
            ui::RectTransform* rt = ui::CreateElement(scene(), name, &pm->transform(), Vec2(300));
            popups.push_back(rt->gameObject().AddComponent<NamedPopup>());
            rt->gameObject().SetActive(false);
        }
    }
    // Writes the child order as text: a letter for each open test popup, and for the background
    // "_" when it is on or "." when it is off. "A_B" means A, then the background, then B. Closed
    // popups and the manager's other children are left out.
    std::string Order() {
        std::string s;
        for (Transform* t : pm->transform().children()) {
            const std::string& n = t->gameObject().name;
            if ((n == "A" || n == "B" || n == "C") && t->gameObject().activeSelf()) s += n;
            if (n == "PopupBG") s += t->gameObject().activeSelf() ? "_" : ".";
        }
        return s;
    }
    UIManager* ui = nullptr;
    UIPopupManager* pm = nullptr;
    std::vector<UIPopup*> popups;
};

TEST_F(UIRootTest, PopupStackDepthAndBackground) {
    pm->OpenPopup(popups[0]);
    pm->OpenPopup(popups[1]);
    // With several popups open the background sits directly before the newest one, so A is behind
    // it.
    EXPECT_EQ(Order(), "A_B");
    // Each popup goes 2000 further along negative z than the one below it: the second is at -2000,
    // the third at -4000.
    EXPECT_FLOAT_EQ(popups[1]->transform().localPosition().z, -2000);
    pm->OpenPopup(popups[2]);
    EXPECT_FLOAT_EQ(popups[2]->transform().localPosition().z, -4000);
    EXPECT_EQ(Order(), "AB_C");
    // Closing takes the newest popup, runs its hook and switches it off. The return value tells
    // whether there was anything to close, which is why the call on the empty stack at the end
    // gives false.
    EXPECT_TRUE(pm->ClosePopup(false));
    EXPECT_THAT(g_hooks, ElementsAre("C"));
    EXPECT_FALSE(popups[2]->gameObject().activeSelf());
    EXPECT_EQ(Order(), "_AB");  // under the bottom of the stack, not under B
    pm->ClosePopup(false);
    EXPECT_EQ(Order(), "_A");
    pm->ClosePopup(false);
    EXPECT_EQ(Order(), ".");
    EXPECT_FALSE(pm->ClosePopup(false));
}

TEST_F(UIRootTest, StartPlayClosesEveryPopupBottomUp) {
    pm->OpenPopup(popups[0]);
    pm->OpenPopup(popups[1]);
    // Starting play empties the whole stack from the oldest popup up, the reverse of closing one
    // at a time. It also switches off the background and the gold display.
    ui->StartPlay();
    EXPECT_THAT(g_hooks, ElementsAre("A", "B"));
    EXPECT_TRUE(pm->currentPopup.empty());
    EXPECT_FALSE(pm->PopupBG->activeSelf());
    EXPECT_FALSE(ui->GetGlobalUI()->goldUI->activeSelf());
}

TEST_F(UIRootTest, LoadingOverlayRestartsItsTenSeconds) {
    pm->ShowLoadingUI(true);
    Advance(6);
    // The second call comes 6 s in. After another 9.8 s the first call is 15.8 s old, so an
    // overlay still timed from that call would be gone. At 10.1 s after the second call it must be
    // hidden.
    pm->ShowLoadingUI(true);
    Advance(9.8);
    EXPECT_TRUE(pm->Pop_Loading->activeSelf());
    Advance(0.3);
    EXPECT_FALSE(pm->Pop_Loading->activeSelf());
}

TEST_F(UIRootTest, TransitionCoversRunsTheWorkAndUncovers) {
    std::vector<std::string> steps;
    // The cover comes up at once, but the ready step waits until it has had time to close: nothing
    // at 0.2 s, "ready" by 0.4 s. The ready step is handed a function that it must call to let the
    // transition go on, and "finish" comes as the cover goes, by 0.8 s.
    pm->ShowTransition(
        [&](std::function<void()> next) {
            steps.push_back("ready");
            next();
        },
        [&] { steps.push_back("finish"); });
    EXPECT_TRUE(pm->Pop_Transition->gameObject().activeSelf());
    Advance(0.2);
    EXPECT_TRUE(steps.empty());
    Advance(0.2);
    EXPECT_THAT(steps, ElementsAre("ready"));
    Advance(0.4);
    EXPECT_THAT(steps, ElementsAre("ready", "finish"));
    EXPECT_FALSE(pm->Pop_Transition->gameObject().activeSelf());

    // Without a ready step the cover stays and finish never comes.
    steps.clear();
    // Only the ready step's call moves the transition on, so with no such step nothing ever does.
    // Two seconds are well over the time a full transition took above.
    pm->ShowTransition(nullptr, [&] { steps.push_back("finish"); });
    Advance(2);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(pm->Pop_Transition->gameObject().activeSelf());
}

TEST_F(UIRootTest, NoticesHideAfterTheirTime) {
    UIGlobal* g = ui->GetGlobalUI();
    g->ShowGoldNotEnough();
    Advance(1);
    g->ShowGoldNotEnough();  // ignored while up
    // This is 2.6 s after the first call but only 1.6 s after the second. The notice has to be
    // gone, so its time counts from the first call.
    Advance(1.6);
    EXPECT_FALSE(g->goldNotEnough->activeSelf());
    g->ShowAdsFail();
    Advance(1);
    g->ShowAdsFail();  // a second hide is scheduled, the first still wins
    Advance(1.6);
    EXPECT_FALSE(g->notifyAdsFail->activeSelf());
}

TEST_F(UIRootTest, GoldCounterRollsOnlyWhileShown) {
    UIGlobal* g = ui->GetGlobalUI();
    g->SetGoldAmount(1500);
    Advance(1.2);
    EXPECT_EQ(g->text_GoldAmount->text, "1,500");
    g->ShowGoldUI(false);
    // While the display is hidden the amount is written at once, without the comma, and the
    // rolling number is not told. It goes on holding 1,500.
    g->SetGoldAmount(2000);  // hidden: plain digits, the roll's value stays
    EXPECT_EQ(g->text_GoldAmount->text, "2000");
    g->ShowGoldUI(true);
    g->SetGoldAmount(2500);
    // Two frames let the roll begin and write its first text. Any text other than "2000" shows
    // that the plain digits have been replaced.
    Step();
    Step();
    // The roll starts from 1,500, the value it last settled on.
    const std::string mid = g->text_GoldAmount->text;
    EXPECT_NE(mid, "2000");
    Advance(1.2);
    EXPECT_EQ(g->text_GoldAmount->text, "2,500");
}

TEST_F(UIRootTest, DebugPanelFollowsTheMessageBus) {
    UIGlobal* g = ui->GetGlobalUI();
    EXPECT_FALSE(g->debugUI->activeSelf());
    UIMessage m;
    m.messageID = UIMessageDefine::EnableDebugUI;
    UIMessageProcess::instance()->ProcessMessage(m);
    EXPECT_TRUE(g->debugUI->activeSelf());
    m.messageID = UIMessageDefine::DisableDebugUI;
    UIMessageProcess::instance()->ProcessMessage(m);
    EXPECT_FALSE(g->debugUI->activeSelf());
}

class TweenTest : public test::GameFixture {
protected:
    // Puts the tween on a new object of its own, so a test can make several without them moving
    // the same transform.
    template <class T> T* Make() { return scene().CreateObject("tweened")->AddComponent<T>(); }
};

TEST_F(TweenTest, ClampingTweenRunsItsCurveThenStops) {
    auto* t = Make<TweenCurvePosition>();
    t->To = Vec3(10, 0, 0);
    t->isLocal = true;
    int stops = 0;
    t->SetStopCallback([&] { ++stops; });
    t->Play(false);
    std::vector<float> xs;
    // The limit of 12 frames only keeps the loop finite should the tween never stop. It is
    // expected to leave after 9, once isPlay turns false.
    for (int i = 0; i < 12 && t->isPlay(); ++i) {
        Step(1, 0.125f);  // exact in binary: time reaches 1.0 on frame 8
        xs.push_back(t->transform().localPosition().x);
    }
    EXPECT_FALSE(t->isPlay());
    EXPECT_EQ(stops, 1);
    // Rising factors; time 1.0 does not end it, the first frame past 1 (1.125) applies the
    // clamped end and stops.
    ASSERT_EQ(xs.size(), 9u);
    // The small allowance lets two neighbouring values be equal, as the last two are: frame 8
    // already reaches the end, and frame 9 writes it again.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1] - 1e-6f);
    EXPECT_FLOAT_EQ(xs[7], 10);
    EXPECT_FLOAT_EQ(xs[8], 10);
}

TEST_F(TweenTest, PlayOverlayStopAndRollback) {
    auto* t = Make<TweenCurveScale>();
    t->transform().SetLocalScale(Vec3(3));
    t->From = Vec3(0);
    t->To = Vec3(2);
    // At speed 2 a frame of 0.1 s moves the curve on by 0.2, so the few frames in this test stay
    // well short of the end and each stop is the test's own doing.
    t->curveSpeed = 2;  // half a second
    int stops = 0;
    t->SetStopCallback([&] { ++stops; });
    t->Play(false);
    Step(1, 0.1f);
    const float mid = t->transform().localScale().x;
    // Had this call started the tween afresh, the next frame would only bring it back to `mid`.
    // The larger scale after it shows that the run simply went on.
    t->Play(false);  // already playing: nothing
    Step(1, 0.1f);
    EXPECT_GT(t->transform().localScale().x, mid);
    t->Play(true);  // restart: the current scale becomes the origin
    // Read straight after the restart and before any frame, so this is the scale the tween has
    // just saved for its rollback.
    const Vec3 origin = t->transform().localScale();
    Step(1, 0.1f);
    t->Stop(true);  // forced write-back although rollbackOrigin is off
    // One stop in total, so restarting a running tween does not call the stop callback.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(t->transform().localScale(), origin);
    t->Stop(false);  // idle: no hook, no callback
    EXPECT_EQ(stops, 1);
}

TEST_F(TweenTest, OvershootClampsPositionButNotColour) {
    auto* pos = Make<TweenCurvePosition>();
    pos->To = Vec3(10, 0, 0);
    // A flat curve that gives 1.2 at any time, so one frame is enough to go past the end.
    // Unclamped, the position would be 12; it must stay at 10.
    pos->animationCurve = AnimationCurve({Keyframe{0, 1.2f, 0, 0}, Keyframe{1, 1.2f, 0, 0}});
    pos->Play(false);
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(pos->transform().position().x, 10);

    GameObject* o = scene().CreateObject("text");
    o->AddComponent<ui::RectTransform>();
    auto* text = o->AddComponent<ui::Text>();
    auto* alpha = o->AddComponent<TweenCurveUITextAlpha>();
    alpha->From = 0;
    alpha->To = 0.5f;
    alpha->animationCurve = pos->animationCurve;
    alpha->Play(false);
    // The alpha runs from 0 to 0.5 with the same factor, and 0.5 * 1.2 = 0.6 is written as it is.
    Step(1, 0.1f);
    EXPECT_NEAR(text->color.a, 0.6f, 1e-5f);  // 20 % past To
}

TEST_F(TweenTest, MeshColourTweenWorksOnTheRenderersOwnMaterial) {
    GameObject* o = scene().CreateObject("mesh");
    auto shared = MakeMaterial(ShaderKind::Lit, Vec4(1, 1, 1, 1));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* t = o->AddComponent<TweenCurveMeshColor>();
    t->From = Vec4(1, 0, 0, 1);
    t->To = Vec4(0, 0, 1, 1);
    t->rollbackOrigin = true;
    t->Play(false);
    // Two frames of 0.25 s reach half of the curve, where blue is 0.5. The change goes to the
    // material that belongs to this renderer, so other objects drawn with the shared one keep
    // their colour.
    Step(2, 0.25f);
    EXPECT_NEAR(r->material()->color.b, 0.5f, 1e-5f);
    EXPECT_EQ(shared->color, Vec4(1));  // the shared material is untouched
    // Three more frames bring the time to 1.25. The end at 1.0 does not stop the tween, but the
    // frame past it does, and with rollbackOrigin set the colour goes back to white instead of
    // staying blue.
    Step(3, 0.25f);
    EXPECT_FALSE(t->isPlay());
    EXPECT_EQ(r->material()->color, Vec4(1));  // rolled back to the colour at the start
}

TEST_F(TweenTest, TargetTweenFollowsMovingEnds) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    b->transform().SetPosition({10, 0, 0});
    auto* t = Make<TweenCurveTarget>();
    t->From = a;
    t->To = b;
    t->Play(false);
    Step(2, 0.25f);
    EXPECT_NEAR(t->transform().position().x, 5, 1e-4f);
    b->transform().SetPosition({10, 8, 0});  // the end moved: read again on the next frame
    // The time is now 0.75, giving 7.5 on x and 0.75 * 8 = 6 on y. The tween jumps straight onto
    // the new line between the two objects.
    Step(1, 0.25f);
    EXPECT_NEAR(t->transform().position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(t->transform().position().y, 6, 1e-4f);
}

TEST_F(TweenTest, TweenWithoutTargetStopsAtOnce) {
    auto* t = Make<TweenCurveUIColor>();  // no image on the object
    t->rollbackOrigin = true;
    int stops = 0;
    t->SetStopCallback([&] { ++stops; });
    // With nothing to colour, Play itself ends the tween before any frame has run and still calls
    // the callback once, so a caller waiting for the end is not left hanging. rollbackOrigin is on
    // to show that stopping copes without a saved colour.
    t->Play(false);
    EXPECT_FALSE(t->isPlay());
    EXPECT_EQ(stops, 1);
}

TEST_F(TweenTest, LoopingTweenRunsUntilStopped) {
    auto* t = Make<TweenCurveRotation>();
    t->To = Vec3(0, 90, 0);
    t->animationCurve.postWrapMode = WrapMode::Loop;
    t->Play(false);
    // Five seconds, far more than the one length after which a clamping curve would have stopped.
    // Only Stop ends a looping tween.
    Step(50, 0.1f);
    EXPECT_TRUE(t->isPlay());
    t->Stop(false);
    EXPECT_FALSE(t->isPlay());
}

TEST_F(TweenTest, RollingNumberShowsGroupedStepsAndEndsExactly) {
    GameObject* o = scene().CreateObject("counter");
    o->AddComponent<ui::RectTransform>();
    auto* text = o->AddComponent<ui::Text>();
    auto* roll = o->AddComponent<RollingNumber>();
    roll->PlayToTime(12345);
    std::vector<std::string> shown;
    for (int i = 0; i < 70; ++i) {
        Step();
        shown.push_back(text->text);
    }
    EXPECT_EQ(shown.back(), "12,345");
    EXPECT_EQ(roll->m_currentValue, 12345);
    bool sawMiddle = false;
    // Looks for a text that has a comma but is not the final one, which proves that numbers on the
    // way are grouped as well and that the counter did not jump straight to the end.
    for (const auto& s : shown) sawMiddle |= s.find(',') != std::string::npos && s != "12,345";
    EXPECT_TRUE(sawMiddle);

    o->SetActive(false);
    text->text = "kept";
    // The text and the current value both stay, so a request made while the object is off neither
    // shows 99 nor counts as reached.
    roll->PlayToTime(99);  // hidden: nothing but the request
    EXPECT_EQ(text->text, "kept");
    EXPECT_EQ(roll->m_currentValue, 12345);
}

}  // namespace
}  // namespace sk::game
