// The lobby, the play HUD and the result screen, driven the way a player drives them: touches
// injected on their buttons' screen rectangles, in a booted game on the shipped stages.
#include <gmock/gmock.h>

#include <set>

#include "engine/anim/clip_player.h"
#include "engine/platform/ad_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/slider.h"
#include "game/flow/game_manager.h"
#include "game/tools/run_report.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_character_slot.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/stage/stage_manager.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_popup_manager.h"
#include "game/ui/ui_popup_new_character.h"
#include "game/ui/ui_stage_progress.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

// Fixture shared by the screen tests. Taps go to the place where a button is laid out, so a widget
// that is missing or not yet laid out fails in Tap. The accessors fetch their object again at each
// call, so they can be used after a test restarts and boots once more.
class ScreensTest : public test::GameWorld {
protected:
    void SetUp() override {
        test::GameWorld::SetUp();
        // Sets the screen in pixels for the touches below. Tests that tap again after Restart set
        // the same size again before they go on.
        input().SetScreenSize(1080, 1920);
    }
    // Boots, and waits until the loading screen is gone so the lobby takes touches.
    void BootToPlayableLobby() {
        // Booting alone is enough for a test that merely reads saved data or widget state; the
        // extra wait matters for those that tap.
        BootToLobby();
        Advance(1.2);
    }
    UIManager* Ui() { return UIManager::instance(); }
    // Result goes through Hud, and Hud and Lobby go through Ui, so none of them may be used before
    // the scene has been built.
    UIPlay* Hud() { return Ui()->GetPlayUI(); }
    UIGameResult* Result() { return Hud()->gameResult; }
    UILobby* Lobby() { return Ui()->GetLobbyUI(); }
    // Paths start below the UI manager, and a path with no match gives null. Tap reports that null
    // as a test failure, while a caller that dereferences it directly would crash.
    GameObject* Find(const std::string& path) {
        Transform* t = Ui()->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // A finger down on the middle of `o` and up again a frame later.
    void Tap(GameObject* o) {
        // A fatal assertion in a void helper ends the helper, not the calling test. The test goes
        // on after a failed tap, so the first failure reported is the one to read.
        ASSERT_NE(o, nullptr);
        auto* rt = o->GetComponent<ui::RectTransform>();
        // The corners are read just below, so the widget must have been through layout first. One
        // that was switched on in this same frame may need a Step before it can be tapped.
        ASSERT_TRUE(rt && rt->laidOut()) << o->name << " is not on screen";
        const Vec2* c = rt->screenCorners();
        // Corners 0 and 2 lie opposite each other, so half their sum is the middle: (100, 200) and
        // (300, 260) give (200, 230).
        const Vec2 at = (c[0] + c[2]) * 0.5f;
        TouchDown(at);
        // The press and the release get a frame each, so the game sees two separate events. The
        // tests check the effect of a tap as soon as it returns, which relies on the second step
        // below.
        Step();
        TouchUp(at);
        Step();
    }
    void Tap(const std::string& path) { Tap(Find(path)); }
    // Start from the lobby's button, then wait for play.
    void StartFromLobby() {
        Tap("LobbyUI/Button_StartPlay");
        // Time for the switch from lobby to play. The assertion after it records a failed start
        // here rather than in some later check.
        Advance(0.2);
        ASSERT_TRUE(Play()->IsStartPlay());
    }
    void ClearByEnemies() {
        Stage* s = StageManager::instance()->GetCurrentStage();
        // Works on a copy of the list, because RemoveEnemy takes enemies out of the stage while
        // the loop is running. Emptying the stage this way clears it without a single throw.
        const std::vector<Enemy*> enemies = s->enemyList;
        for (Enemy* e : enemies) s->RemoveEnemy(e);
    }
    // Asks for the state in the hierarchy, since the result sits under the HUD: with the HUD
    // hidden it is not on screen, even if its own flag is set.
    bool ResultShown() { return Result()->gameObject().activeInHierarchy(); }
    // Both prefixes end in a slash so that a button's name can be appended directly. To find the
    // card itself, the slash has to be cut off.
    static constexpr const char* kClear = "PlayUI/GameResult/Card/GameResultClear/";
    static constexpr const char* kFail = "PlayUI/GameResult/Card/GameResultFail/";
};

TEST_F(ScreensTest, LobbyAtBootHudAfterTheStartButtonAndBackAfterNext) {
    BootToPlayableLobby();
    EXPECT_TRUE(Lobby()->gameObject().activeSelf());
    EXPECT_FALSE(Hud()->gameObject().activeSelf());
    EXPECT_TRUE(Ui()->GetGlobalUI()->goldUI->activeSelf());
    StartFromLobby();
    EXPECT_FALSE(Lobby()->gameObject().activeSelf());
    EXPECT_TRUE(Hud()->gameObject().activeSelf());
    EXPECT_FALSE(Ui()->GetGlobalUI()->goldUI->activeSelf());
    ClearByEnemies();
    // Just past the three seconds between the end of a stage and its result.
    Advance(3.1);
    ASSERT_TRUE(ResultShown());
    EXPECT_TRUE(Ui()->GetGlobalUI()->goldUI->activeSelf()) << "the result shows the gold counter";
    Tap(std::string(kClear) + "Button_Next");
    Advance(2.0);  // the coins land, the transition covers, swaps and uncovers
    EXPECT_TRUE(Lobby()->gameObject().activeSelf());
    EXPECT_FALSE(Hud()->gameObject().activeSelf());
    EXPECT_EQ(Lobby()->StageInfoText->text, "1_2") << "the lobby shows the advanced stage";
    // The list is a history in order of appearance, so the lobby is in it twice, and the result is
    // an entry of its own although it opens over the HUD.
    EXPECT_THAT(Ui()->GetShownScreens(), ElementsAre("lobby", "play", "result_clear", "lobby"));
}

// Adds nothing to its base. It exists for its class name, which is what the list of shown screens
// is expected to hold for a popup.
class UIPopup_Probe : public UIPopup {};

TEST_F(ScreensTest, ShownScreensListPopupsByClassAndSkipsTheLobbyOfAReplay) {
    BootToPlayableLobby();
    UIPopupManager* pm = Ui()->GetPopupManager();
    GameObject* o = scene().CreateObject("Probe", &pm->transform());
    o->AddComponent<ui::RectTransform>();
    auto* probe = o->AddComponent<UIPopup_Probe>();
    // Switched off after its components are added, so that it is OpenPopup that brings it up.
    o->SetActive(false);
    pm->OpenPopup(probe);
    // Closing does not take the popup out of the list: it is still expected there at the end of
    // the test.
    pm->ClosePopup(false);
    StartFromLobby();
    ClearByEnemies();
    Advance(3.5);
    // The retry button shows only when a collectible was missed; its handler is the restart.
    EXPECT_FALSE(Find(std::string(kClear) + "Button_ReTry")->activeSelf());
    // Calls the handler directly, because the button is inactive here and an inactive button
    // cannot be tapped.
    Result()->OnRestartStage();
    Advance(1.5);
    EXPECT_TRUE(Play()->IsStartPlay());
    // Leaving through the next button would have advanced to stage 2; a restart keeps the number
    // at 1.
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1) << "the cleared stage is played again";
    // Play follows the result with no second lobby between them, as a replay goes straight back
    // into the stage.
    EXPECT_THAT(Ui()->GetShownScreens(), ElementsAre("lobby", "UIPopup_Probe", "play", "result_clear", "play"));
}

TEST_F(ScreensTest, CollectiblePanelAndTheHiddenHud) {
    BootToPlayableLobby();
    UIManager* ui = Ui();
    ui->SetStuffInfo(7);
    EXPECT_TRUE(ui->stuffInfo->activeSelf());
    EXPECT_FALSE(ui->stuffGet->activeSelf());
    // Getting the collectible switches on the mark that was still off after SetStuffInfo.
    ui->GetStuff();
    EXPECT_TRUE(ui->stuffGet->activeSelf());
    ui->InitUI();
    EXPECT_FALSE(ui->stuffInfo->activeSelf());

    // With the HUD hidden (the lobby's debug switch) the panel stays down and play shows no
    // HUD, until a result brings the HUD up.
    ui->SetHidePlayUI(true);
    // Even an explicit request to show the panel has no effect while the HUD is hidden.
    ui->ShowStuffInfo(true);
    EXPECT_FALSE(ui->stuffInfo->activeSelf());
    StartFromLobby();
    EXPECT_FALSE(Hud()->gameObject().activeSelf());
    // Play has really begun although no HUD appeared: the lobby is gone as well.
    EXPECT_FALSE(Lobby()->gameObject().activeSelf());
    Play()->StageFail();
    Advance(3.1);
    // The result is a child of the HUD, so the HUD has to become active for it to be seen, even
    // with the hide switch still on.
    EXPECT_TRUE(Hud()->gameObject().activeSelf());
    EXPECT_TRUE(ResultShown());
    // With the switch off again the panel obeys both show and hide, so the refusal above came from
    // the switch.
    ui->SetHidePlayUI(false);
    ui->ShowStuffInfo(true);
    EXPECT_TRUE(ui->stuffInfo->activeSelf());
    ui->ShowStuffInfo(false);
    EXPECT_FALSE(ui->stuffInfo->activeSelf());
}

TEST_F(ScreensTest, LobbyDebugPanelStepsStagesAndHidesTheHud) {
    BootToPlayableLobby();
    // Debug mode is switched on by a UI message instead of a button, so the test sends one by its
    // id.
    auto send = [](UIMessageDefine id) {
        UIMessage m;
        m.messageID = id;
        UIMessageProcess::instance()->ProcessMessage(m);
    };
    EXPECT_FALSE(Lobby()->debugUI->activeSelf());
    send(UIMessageDefine::EnableDebugUI);
    // Gives the newly shown panel a frame for layout; the taps below need its buttons' corners.
    Step();
    ASSERT_TRUE(Lobby()->debugUI->activeSelf());
    Tap("LobbyUI/DebugUI/Button_NextStage");
    EXPECT_EQ(Play()->GetCurrentStageNo(), 2);
    // Stepping loads the stage as well as changing the number, so both are checked.
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 2);
    EXPECT_EQ(Lobby()->StageInfoText->text, "1_2") << "the label follows the stepping";
    // Steps are indexed from zero, so stage 2 is item 1 of the strip.
    EXPECT_TRUE(Lobby()->progressInfo->itemList[1]->stepInfoNormal->current->activeSelf());
    Tap("LobbyUI/DebugUI/Button_PrevStage");
    Tap("LobbyUI/DebugUI/Button_PrevStage");  // not below 1
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    Tap("LobbyUI/DebugUI/Button_HidePlayUI");
    EXPECT_TRUE(Ui()->hidePlayUI);
    EXPECT_TRUE(Lobby()->debugPlayUIHidden->activeSelf());
    Tap("LobbyUI/DebugUI/Button_DebugOff");
    EXPECT_FALSE(Lobby()->debugUI->activeSelf());
    EXPECT_FALSE(Ui()->hidePlayUI) << "switching debug off shows the HUD again";
}

TEST_F(ScreensTest, StartBeforeBootStaysInTheLobby) {
    Build();
    Step(2);
    // The handler is called directly after Build and two frames, without the boot that the other
    // tests wait for. The request must be refused and leave the lobby up.
    Lobby()->OnStartPlay();
    EXPECT_TRUE(Lobby()->gameObject().activeSelf());
    EXPECT_FALSE(Hud()->gameObject().activeSelf());
}

TEST_F(ScreensTest, ResultComesThreeSecondsAfterAClearOrAFail) {
    // Both outcomes run the same steps, each in its own boot, and the trace line tells which of
    // them failed.
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear" : "fail");
        BootToPlayableLobby();
        StartFromLobby();
        if (clear) ClearByEnemies();
        else Play()->StageFail();
        // Brackets the delay: no result at 2.9 seconds, and the result on screen at 3.1.
        Advance(2.9);
        EXPECT_FALSE(ResultShown());
        Advance(0.2);
        ASSERT_TRUE(ResultShown());
        // Cuts the trailing slash off the prefix to get the card's own path. Both cards are
        // checked in both rounds, so showing the two together would fail as well.
        EXPECT_EQ(Find(std::string(kClear).substr(0, std::string(kClear).size() - 1))->activeSelf(), clear);
        EXPECT_EQ(Find(std::string(kFail).substr(0, std::string(kFail).size() - 1))->activeSelf(), !clear);
        EXPECT_EQ(Ui()->GetShownScreens().back(), clear ? "result_clear" : "result_fail");
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

// What the bot reads of the result: by widget id, the card it shows and its buttons, which do
// not press while the screen is busy (after the first accepted press).
TEST_F(ScreensTest, TheResultShowsItsCardAndItsBusyButtonsByWidgetId) {
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear" : "fail");
        BootToPlayableLobby();
        // The lookup by id finds a widget while it is shown and gives null otherwise, so the same
        // id has to disappear once play starts.
        EXPECT_NE(ui::FindShownTop(scene(), "lobby.start"), nullptr);
        StartFromLobby();
        EXPECT_EQ(ui::FindShownTop(scene(), "lobby.start"), nullptr);
        if (clear) ClearByEnemies();
        else Play()->StageFail();
        Advance(3.5);
        ASSERT_NE(ui::FindShownTop(scene(), "result"), nullptr);
        EXPECT_EQ(ui::FindShownTop(scene(), "result.clear") != nullptr, clear);
        EXPECT_EQ(ui::FindShownTop(scene(), "result.fail") != nullptr, !clear);
        // Each card is left by a different button, and the one belonging to the card on screen is
        // looked up here.
        ui::RectTransform* button = ui::FindShownTop(scene(), clear ? "result.next" : "result.restart");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->GetComponent<ui::Button>()->interactable);
        Tap(&button->gameObject());
        // The press locks the whole result screen, and the lock must also be readable from the
        // button itself, as that is what a reader by widget id looks at.
        EXPECT_TRUE(Result()->buttonLock);
        EXPECT_FALSE(button->GetComponent<ui::Button>()->interactable) << "a locked screen's buttons show it";
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

// Which buttons are pressed on the clear result, and what the player ends up with.
struct ResultCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, without spaces.
    const char* name;
    int multiplier;                     // under the arrow when pressed (0: leave it sweeping)
    std::vector<std::string> presses;   // in order
    // The total at the end of all presses. A second press that paid again would make it too large.
    int gold;
    // Icons in the air right after the first press: one for each 5 gold, at most 30. So 100 gold
    // gives 20, while 200 and 300 both give 30.
    int icons;
};

// Adds a parameter to the fixture, so the cases below can use all of its helpers.
class ResultButtonsTest : public ScreensTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultButtonsTest, FirstPressPaysOnceAndLocksTheRest) {
    const ResultCase& c = GetParam();
    BootToPlayableLobby();
    StartFromLobby();
    ClearByEnemies();
    Advance(3.5);  // the result, with its opening pop done
    ASSERT_TRUE(ResultShown());
    UIGameResultRewardMultiplier* m = Result()->rewardMultiplier;
    if (c.multiplier) {
        // As the arrow's animation does when it enters a zone.
        m->arrow->Stop();
        // The arrow is stopped first, since a sweeping arrow would soon set a multiplier of its
        // own. The stage's reward is 100, so a multiplier of 3 must read 300.
        m->SetMultiplier(c.multiplier);
        EXPECT_EQ(m->text_RewardAmount->text, std::to_string(100 * c.multiplier));
    }
    for (size_t i = 0; i < c.presses.size(); ++i) {
        Tap(std::string(kClear) + c.presses[i]);
        // Checked after the first press alone. The later ones hit a locked screen, and what they
        // must not change is tested by the gold below.
        if (i == 0) {
            EXPECT_TRUE(Result()->buttonLock);
            EXPECT_EQ(UIGoldThrow::instance()->IconsInFlight(), c.icons);
        }
    }
    // The gold is already in the save while the icons are still flying. Only the counter's text,
    // checked after the wait, follows the animation.
    EXPECT_EQ(User()->Gold(), c.gold);
    Advance(2.0);  // the icons land, the counter rolls, the lobby comes back
    EXPECT_EQ(UIGoldThrow::instance()->IconsInFlight(), 0);
    EXPECT_EQ(User()->Gold(), c.gold);
    EXPECT_EQ(Ui()->GetGlobalUI()->text_GoldAmount->text, std::to_string(c.gold));
    EXPECT_TRUE(Lobby()->gameObject().activeSelf());

    // The saved gold is what the next run starts with.
    Restart();
    // A plain boot will do, as nothing is tapped from here on.
    BootToLobby();
    EXPECT_EQ(User()->Gold(), c.gold);
}

// Whichever button comes first decides the payment: next pays the plain 100, a claim pays 100
// times the multiplier, and the second press adds nothing, whether it is the same button or the
// other one.
INSTANTIATE_TEST_SUITE_P(
    Presses, ResultButtonsTest,
    ::testing::Values(ResultCase{"NextThenClaim", 0, {"Button_Next", "RewardMultiplier/Button_Claim"}, 100, 20},
                      ResultCase{"NextTwice", 0, {"Button_Next", "Button_Next"}, 100, 20},
                      ResultCase{"ClaimAtThreeThenNext", 3, {"RewardMultiplier/Button_Claim", "Button_Next"}, 300, 30},
                      ResultCase{"ClaimAtTwoTwice", 2, {"RewardMultiplier/Button_Claim", "RewardMultiplier/Button_Claim"},
                                 200, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, TheArrowSetsTheMultiplierItPassesOver) {
    BootToPlayableLobby();
    StartFromLobby();
    ClearByEnemies();
    Advance(3.2);
    UIGameResultRewardMultiplier* m = Result()->rewardMultiplier;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // Samples the value frame by frame, so a zone the arrow crosses quickly is still caught.
        // The text has to agree in each frame too: a value of 5 must read 500.
        Step();
        seen.insert(m->multiplyValue);
        EXPECT_EQ(m->text_RewardAmount->text, std::to_string(100 * m->multiplyValue));
    }
    // Asks that 2, 3 and 5 all turn up; any further value seen on the way is allowed.
    EXPECT_THAT(seen, ::testing::IsSupersetOf({2, 3, 5}));
    // What the claim pays is what the button showed.
    const int shown = std::stoi(m->text_RewardAmount->text);
    // The figure was read before the tap, so the payment must still match it after the frames that
    // the tap itself takes.
    Tap(std::string(kClear) + "RewardMultiplier/Button_Claim");
    EXPECT_EQ(User()->Gold(), shown);
}

TEST_F(ScreensTest, FailedStageRestartPaysNothingAndPlaysAgain) {
    BootToPlayableLobby();
    StartFromLobby();
    Play()->StageFail();
    Advance(3.5);
    Tap(std::string(kFail) + "Button_Restart");
    // The restart pays nothing: no icons fly and the gold of this fresh save stays at zero.
    EXPECT_EQ(UIGoldThrow::instance()->IconsInFlight(), 0);
    EXPECT_EQ(User()->Gold(), 0);
    Tap(std::string(kFail) + "Button_Skip");  // locked: ignored
    // Had the second tap got through, this flag would be set, as it is when the skip button is
    // accepted.
    EXPECT_FALSE(Play()->skipStageStart);
    Advance(1.5);
    EXPECT_TRUE(Play()->IsStartPlay());
    // A failed stage does not advance, so the restart plays stage 1 again.
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    EXPECT_TRUE(Hud()->gameObject().activeSelf());
    EXPECT_FALSE(ResultShown());
}

TEST_F(ScreensTest, CoinCountFollowsTheAmount) {
    BootToPlayableLobby();
    UIGoldThrow* fly = UIGoldThrow::instance();
    struct Case {
        int amount, icons;
    };
    // One icon for each full 5 gold, up to 30: 4 gives none, 5 gives one, 154 gives 30 by
    // division, and 155 would give 31 but is capped.
    for (Case c : {Case{4, 0}, Case{5, 1}, Case{100, 20}, Case{154, 30}, Case{155, 30}, Case{5000, 30}}) {
        SCOPED_TRACE(c.amount);
        // Taken before the throw, so that an icon lost or added on the way back shows up as a
        // different size.
        const size_t pooled = fly->goldIconList.size();
        fly->StartGoldThrow(c.amount, Vec3(0.5f, 0.5f, 0));
        EXPECT_EQ(fly->IconsInFlight(), c.icons);
        Advance(1.5);
        EXPECT_EQ(fly->IconsInFlight(), 0);
        EXPECT_EQ(fly->goldIconList.size(), pooled) << "every icon is back in the pool";
    }
    // More than the pool holds at once: extra icons are made and all of them join the pool.
    fly->StartGoldThrow(1000, Vec3(0.5f, 0.5f, 0));
    // Starts while the first throw is still in the air. The cap of 30 holds for one throw, not for
    // the sum, so 60 fly together.
    fly->StartGoldThrow(1000, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(fly->IconsInFlight(), 60);
    Advance(1.5);
    // The icons made for the second throw stay in the pool after landing, which leaves it at 60.
    EXPECT_EQ(fly->goldIconList.size(), 60u);
}

TEST_F(ScreensTest, IconsBurstThenLandOnTheCounter) {
    BootToPlayableLobby();

    // The save gets the gold before any icon flies, and the counter must end on this total.
    User()->AddGold(100);
    UIGoldThrow* fly = UIGoldThrow::instance();
    const Vec3 goal = Ui()->GetGlobalUI()->GetGoldIconPos();
    // The counter's own coin is where they land.
    auto* coin = Ui()->GetGlobalUI()->goldUI->transform().Find("Icon_Gold")->gameObject().GetComponent<ui::RectTransform>();
    const Vec2 coinCentre = (coin->screenCorners()[0] + coin->screenCorners()[2]) * 0.5f;
    // The goal reported by the global UI must be the middle of the coin drawn there, within two
    // units on each axis.
    EXPECT_NEAR(goal.x, coinCentre.x, 2.0f);
    EXPECT_NEAR(goal.y, coinCentre.y, 2.0f);
    // 50 gold at one icon for each 5 makes the ten icons expected below.
    fly->StartGoldThrow(50, Vec3(0.5f, 0.5f, 0));
    std::vector<GameObject*> flying;
    // The parent can hold idle icons and other objects too, so the active children with the icon's
    // name are picked out.
    for (Transform* t : fly->iconParent->children())
        if (t->gameObject().activeSelf() && t->gameObject().name == "GoldIcon") flying.push_back(&t->gameObject());
    ASSERT_EQ(flying.size(), 10u);
    // Read before any frame has run, so it is still the starting point. The distances of all the
    // icons are measured from this one position.
    const Vec3 start = flying[0]->transform().position();
    Advance(0.3);
    float spread = 0;
    // Keeps the greatest distance from the start; it is enough that one icon has gone more than 50
    // units out.
    for (GameObject* o : flying) spread = std::max(spread, glm::length(Vec2(o->transform().position() - start)));
    EXPECT_GT(spread, 50.0f) << "the icons burst outward first";
    Advance(1.5);
    for (GameObject* o : flying) {
        // A landed icon is switched off but keeps its last position, so where it came down can
        // still be read.
        EXPECT_FALSE(o->activeSelf());
        EXPECT_NEAR(o->transform().position().x, goal.x, 1.0f);
        EXPECT_NEAR(o->transform().position().y, goal.y, 1.0f);
    }
    EXPECT_EQ(Ui()->GetGlobalUI()->text_GoldAmount->text, "100") << "the counter rolled to the saved gold";
}

TEST_F(ScreensTest, RewardGaugeFillsAndACompletedRewardHoldsTheButtonsUntilItIsShown) {
    // The ladder's first reward (character 3) takes five clears; four are done.
    PrepareSave([](UserDataManager& u) {
        // Stage 5 with four steps counted: this clear is the fifth and completes the reward.
        u.SaveStage(5);
        for (int i = 0; i < 4; ++i) u.IncStageRewardStep();
    });
    BootToPlayableLobby();
    StartFromLobby();
    ClearByEnemies();
    // The unlock and the move to the next reward are saved at the moment of the clear, three
    // seconds before the result tells the player.
    EXPECT_TRUE(User()->IsUnlockCharacter(3));
    EXPECT_EQ(User()->GetStageRewardIndex(), 1);
    Advance(3.1);
    ASSERT_TRUE(ResultShown());
    EXPECT_TRUE(Result()->rewardProgress->activeSelf());
    // The gauge starts from the progress before this clear, four of five stages, which is 80%.
    EXPECT_EQ(Result()->text_GaugeAmount->text, "80%");
    Tap(std::string(kClear) + "Button_Next");
    // This tap falls within the lock, so it must neither pay nor leave the screen. The same button
    // pays 100 at the end of the test.
    EXPECT_EQ(User()->Gold(), 0) << "locked while the gauge fills";
    Advance(2.5);  // the opening pop, the fill, the wait
    EXPECT_EQ(Result()->text_GaugeAmount->text, "100%");
    EXPECT_FALSE(Result()->buttonLock);
    // The new-character offer opens over the result; declining it leaves the result usable.
    UIPopupManager* pm = Ui()->GetPopupManager();
    ASSERT_EQ(pm->currentPopup.size(), 1u);
    // Cast to the base type so that both sides are popup pointers and can be compared.
    EXPECT_EQ(pm->currentPopup.back(), static_cast<UIPopup*>(pm->Pop_NewCharacter));
    Advance(0.3);
    Tap(&pm->Pop_NewCharacter->transform().Find("Card/Button_Next")->gameObject());
    // Declining has to remove the offer from the list of open popups before the result's own
    // button is used again.
    EXPECT_TRUE(pm->currentPopup.empty());
    Tap(std::string(kClear) + "Button_Next");
    EXPECT_EQ(User()->Gold(), 100);
}

TEST_F(ScreensTest, GaugeFigureRoundsDuringTheFillAndRoundsDownAtTheEnd) {
    BootToPlayableLobby();
    // Fills in the result by hand instead of playing a stage, which allows a fraction that whole
    // stages would not easily give: 40 plus 59.6 makes 99.6.
    GameResultInfo info;
    info.clear = true;
    info.rewardGold = 100;
    info.rewardItemType = ItemType::character;
    info.rewardItemNo = 3;
    info.rewardProgressCurrent = 40;
    info.rewardProgressAdd = 59.6f;
    // Play was never started, so the HUD is still off and has to be switched on for the result
    // under it to show.
    Hud()->gameObject().SetActive(true);
    Hud()->ShowResult(info);
    EXPECT_EQ(Result()->text_GaugeAmount->text, "40%");
    std::set<std::string> shown;
    for (int i = 0; i < 200; ++i) {
        // Collects each text shown, because the rounded figure may stand for just a few frames
        // before the final one replaces it.
        Step();
        shown.insert(Result()->text_GaugeAmount->text);
    }
    EXPECT_TRUE(shown.count("100%")) << "99.6 rounds to 100 while filling";
    // 99.6 rounded down is 99, so a gauge that is not quite full does not end on 100%.
    EXPECT_EQ(Result()->text_GaugeAmount->text, "99%") << "the last figure is rounded down";
    // The grade badge of character 3 (grade 1 in the shipped table) is the one shown.
    const Table_CharacterInfo* c = TableManager::instance()->GetCharacterInfo(3);
    ASSERT_NE(c, nullptr);
    // Grades count from 1 and the badges from 0, so grade 1 lights badge 0 and all the others must
    // be off.
    for (size_t g = 0; g < Result()->rewardGradeBG.size(); ++g)
        EXPECT_EQ(Result()->rewardGradeBG[g]->activeSelf(), static_cast<int>(g) == c->grade - 1);
}

TEST_F(ScreensTest, ClearingAnActsLastStageShowsTheActBanner) {
    struct Case {
        int stage;
        bool act;
    };
    // An act has ten stages, so 9 and 10 are the two sides of the boundary.
    for (Case c : {Case{9, false}, Case{10, true}}) {
        SCOPED_TRACE(c.stage);
        PrepareSave([&](UserDataManager& u) { u.SaveStage(c.stage); });
        BootToPlayableLobby();
        StartFromLobby();
        ClearByEnemies();
        Advance(3.1);
        // The two banners exclude each other, so both are checked in each case.
        EXPECT_EQ(Result()->actComplete->activeSelf(), c.act);
        EXPECT_EQ(Result()->stageComplete->activeSelf(), !c.act);
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

// The strip for a current stage: which step is in which state and look.
TEST_F(ScreensTest, LobbyStripShowsTheActOfTheCurrentStage) {
    // Stage 13 is the third of act 2: twelve stages come before it, one full act of ten and two
    // more, so the label reads 2_3.
    PrepareSave([](UserDataManager& u) { u.SaveStage(13); });
    BootToPlayableLobby();
    UIScrollViewStageProgress* strip = Lobby()->progressInfo;
    ASSERT_EQ(strip->itemList.size(), 10u);
    EXPECT_EQ(Lobby()->StageInfoText->text, "2_3");
    // Tests passed before current and takes unplayed when neither is on, so a step with no state
    // object active also reads as unplayed.
    auto state = [](UIStageStepInfo* info) {
        return info->passed->activeSelf() ? "passed" : info->current->activeSelf() ? "current" : "unplayed";
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        UIStageStep* step = strip->itemList[i];
        // The strip holds the ten stages of one act, here 11 to 20, so item 0 is stage 11.
        const int no = 11 + i;
        // Picks the look that is switched on, with normal as the fallback. The count below makes
        // sure the choice was not ambiguous.
        UIStageStepInfo* look = step->stepInfoBoss->gameObject().activeSelf()     ? step->stepInfoBoss
                                : step->stepInfoReward->gameObject().activeSelf() ? step->stepInfoReward
                                                                                   : step->stepInfoNormal;
        // Exactly one look per step.
        EXPECT_EQ(step->stepInfoBoss->gameObject().activeSelf() + step->stepInfoReward->gameObject().activeSelf() +
                      step->stepInfoNormal->gameObject().activeSelf(),
                  1);
        // The boss look belongs to the act's last stage. Rewards fall on the running sums of the
        // ladder, 5, 11, 18 and 26, and two of those lie between 11 and 20.
        EXPECT_EQ(look == step->stepInfoBoss, no == 20);
        // The reward ladder (5, 6, 7, 8 stages) ends segments at stages 11 and 18.
        EXPECT_EQ(look == step->stepInfoReward, no == 11 || no == 18);
        // The lambda returns C strings, so their text is compared and not their addresses.
        EXPECT_STREQ(state(look), no < 13 ? "passed" : no == 13 ? "current" : "unplayed");
        EXPECT_EQ(look->stageNoText02->text, std::to_string(no));
    }
}

TEST_F(ScreensTest, BadgesFollowTheNoticeKeys) {
    struct Case {
        const char* name;
        int key;  // a notice key in the save (0: none)
        const char* character;
        const char* stuff;
    };
    for (Case c : {Case{"nothing new", 0, "UI_BackPack_Idle_01", "UI_BackPack_Idle_01"},
                   Case{"a rope", 2001, "UI_BackPack_Available_01", "UI_BackPack_Idle_01"},
                   Case{"a collectible", 3001, "UI_BackPack_Idle_01", "UI_BackPack_Available_01"}}) {
        SCOPED_TRACE(c.name);
        PrepareSave([&](UserDataManager& u) {
            // The save outlives Restart, so a key added by the previous case would still be there;
            // both are removed before the case adds its own.
            for (int k : {2001, 3001}) u.RemoveNotifyKey(k);
            if (c.key) u.AddNotifyKey(c.key);
        });
        BootToPlayableLobby();
        // The badge is told by the name of the clip its icon is playing, and the other icon must
        // stay idle.
        EXPECT_EQ(Lobby()->characterIcon->currentClip(), c.character);
        EXPECT_EQ(Lobby()->stuffIcon->currentClip(), c.stuff);
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

TEST_F(ScreensTest, LobbyStripIsRebuiltWhenTheLobbyComesBack) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(10); });
    BootToPlayableLobby();
    ASSERT_EQ(Lobby()->progressInfo->itemList.size(), 10u);
    // Stage 10 closes act 1, so the current step is the last one and has the boss look.
    EXPECT_TRUE(Lobby()->progressInfo->itemList.back()->stepInfoBoss->current->activeSelf());
    StartFromLobby();
    ClearByEnemies();
    Advance(3.5);
    Tap(std::string(kClear) + "Button_Next");
    Advance(2.0);
    // Stage 11 opens act 2.
    EXPECT_EQ(Lobby()->StageInfoText->text, "2_1");
    // Fetched after the return to the lobby, so these are the steps of act 2 and not those checked
    // above.
    const auto& steps = Lobby()->progressInfo->itemList;
    ASSERT_EQ(steps.size(), 10u);
    // Stage 11 is the first step of the act and also the end of the second reward segment, 5 plus
    // 6, hence the reward look.
    EXPECT_TRUE(steps.front()->stepInfoReward->current->activeSelf());
    EXPECT_EQ(steps.front()->stepInfoReward->stageNoText01->text, "11");
}

TEST_F(ScreensTest, HealthBarPoolLendsEachBarOnce) {
    BootToPlayableLobby();
    UIPlay* hud = Hud();
    ASSERT_EQ(hud->enemyHPUIList.size(), 10u);
    // A set, so a bar handed out twice would make it smaller than the number of requests.
    std::set<UIEnemyHP*> lent;
    // Two more than the ten in the pool, which forces it to make extra bars.
    for (int i = 0; i < 12; ++i) lent.insert(hud->AllocEnemyHPUI());
    EXPECT_EQ(lent.size(), 12u) << "twelve enemies hold twelve distinct bars";
    EXPECT_TRUE(hud->enemyHPUIList.empty());
    for (UIEnemyHP* bar : lent) {
        bar->gameObject().SetActive(true);
        bar->SetHP(0.5f);
        hud->ReleaesEnemyHPUI(bar);
        // The second release must not put the bar in the free list again, or two enemies could
        // later be given the same one.
        hud->ReleaesEnemyHPUI(bar);  // twice: ignored
        EXPECT_FALSE(bar->gameObject().activeSelf());
    }
    EXPECT_EQ(hud->enemyHPUIList.size(), 12u);
    EXPECT_TRUE(hud->enemyHPUIAllocList.empty());
    // The next stage reuses them without making more; InitUI takes lent bars back.
    std::set<UIEnemyHP*> again;
    for (int i = 0; i < 12; ++i) again.insert(hud->AllocEnemyHPUI());
    // The same twelve bars come back, so nothing new was made for the second round.
    EXPECT_EQ(again, lent);
    Ui()->InitUI();
    EXPECT_EQ(hud->enemyHPUIList.size(), 12u);
    // InitUI has already taken this bar back, so the late release must leave the count at 12 and
    // not add it a second time.
    hud->ReleaesEnemyHPUI(*again.begin());  // an enemy of the old stage lets go late
    EXPECT_EQ(hud->enemyHPUIList.size(), 12u);
}

TEST_F(ScreensTest, TutorialHandOnlyOnTheVeryFirstStageUntilTheFirstTouch) {
    BootToPlayableLobby();
    StartFromLobby();
    // The hand has to be up before the touch, or finding it gone afterwards would prove nothing.
    ASSERT_TRUE(Hud()->tutorialUI->activeSelf());
    // A touch on the stage (not on a widget) reaches the play flow.
    TouchDown(Vec2(540, 1300));
    Step();
    TouchUp(Vec2(540, 1300));
    Step();
    EXPECT_FALSE(Hud()->tutorialUI->activeSelf());
    ClearByEnemies();
    Advance(3.5);
    Tap(std::string(kClear) + "Button_Next");
    Advance(2.0);
    StartFromLobby();
    EXPECT_FALSE(Hud()->tutorialUI->activeSelf()) << "stage 2 has no hand";
}

TEST_F(ScreensTest, CharacterStripDrainsAfterAThrowFromItsSeat) {
    BootToPlayableLobby();
    StartFromLobby();
    Stage* stage = StageManager::instance()->GetCurrentStage();
    UICharacterSlot* strip = Hud()->characterSlot;
    // The strip has one cell for each of the stage's slots, in the same order; the checks below
    // pair them by index.
    ASSERT_EQ(strip->itemList.size(), stage->slotList.size());
    ASSERT_FALSE(RunReport::Get().seats.empty());
    // A drag from seat 1 and a release, as a player aims and throws.
    const Vec2 seat = RunReport::Get().seats[0].design;
    // The seat is given with y running the other way from touch positions, so y is taken from the
    // height of 1920: 973 becomes 947.
    const Vec2 from(seat.x, 1920 - seat.y), to(372, 1920 - 973);
    TouchDown(from);
    Step();
    // Six moves, one a frame, each a sixth of the way further, so the third is halfway. The drag
    // arrives as a path rather than a single jump.
    for (int i = 1; i <= 6; ++i) {
        TouchMove(from + (to - from) * (static_cast<float>(i) / 6));
        Step();
    }
    TouchUp(to);
    Step(2);
    // Without a throw the checks on the cell mean nothing, so the test stops here if the slot is
    // still ready.
    ASSERT_FALSE(stage->slotList[0]->ready) << "the seat threw";
    UICharacterSlotInfo* cell = strip->itemList[0];
    EXPECT_TRUE(cell->use);
    EXPECT_FALSE(cell->ready);
    // The gauge starts full and runs down while the seat waits for its next character, so it is
    // still close to 1 just after the throw.
    EXPECT_GT(cell->gauge->value(), 0.9f);
    EXPECT_TRUE(strip->itemList[1]->ready) << "the other seats are untouched";
    // Half of character 1's spawn time has to leave the gauge at about half.
    Advance(CharacterList::instance()->GetSpawnTime(1) * 0.5);
    EXPECT_NEAR(cell->gauge->value(), 0.5f, 0.05f);
    // The extra 0.1 seconds carries it past the end, where the gauge must be exactly zero and both
    // cell and slot ready again.
    Advance(CharacterList::instance()->GetSpawnTime(1) * 0.5 + 0.1);
    EXPECT_TRUE(cell->ready);
    EXPECT_EQ(cell->gauge->value(), 0);
    EXPECT_TRUE(stage->slotList[0]->ready);
}

TEST_F(ScreensTest, BuyingRemoveAdsHidesTheLobbyButton) {
    BootToPlayableLobby();
    GameObject* button = Find("LobbyUI/Button_RemoveAds");
    EXPECT_TRUE(button->activeSelf());
    Manager()->SetPurchaseInAppItem(InAppItemType::removeAds);
    // No frame is run after the purchase, so the button has to go at once.
    EXPECT_FALSE(button->activeSelf());
    Restart();
    input().SetScreenSize(1080, 1920);
    BootToLobby();
    EXPECT_FALSE(Find("LobbyUI/Button_RemoveAds")->activeSelf()) << "and it stays hidden after a restart";
}

TEST_F(ScreensTest, BannerInTheLobbyOnly) {
    BootToPlayableLobby();
    Advance(1.0);  // the banner has loaded
    EXPECT_TRUE(AdSdk::Instance().BannerVisible());
    StartFromLobby();
    EXPECT_FALSE(AdSdk::Instance().BannerVisible());
    Play()->ExitPlay(true);
    Advance(1.0);
    EXPECT_TRUE(AdSdk::Instance().BannerVisible());
    Manager()->SetPurchaseInAppItem(InAppItemType::removeAds);
    // The purchase takes down a banner that is already showing, again without waiting for a frame.
    EXPECT_FALSE(AdSdk::Instance().BannerVisible());
}

TEST_F(ScreensTest, InterstitialAfterAResultOnceTheGapHasPassed) {
    struct Case {
        const char* name;
        double wait;  // seconds in the lobby first
        bool removeAds;
        bool shown;
    };
    // The first two waits lie on either side of the required gap. The purchase is saved and
    // survives Restart, so the case that removes ads must stay last.
    for (Case c : {Case{"too soon", 5, false, false}, Case{"after the gap", 95, false, true},
                   Case{"ads removed", 95, true, false}}) {
        SCOPED_TRACE(c.name);
        BootToPlayableLobby();
        if (c.removeAds) Manager()->SetPurchaseInAppItem(InAppItemType::removeAds);
        Advance(c.wait, 0.1f);
        StartFromLobby();
        ClearByEnemies();
        Advance(3.5);
        Tap(std::string(kClear) + "Button_Next");
        Step();
        const auto& shown = AdSdk::Instance().shown();
        // Checks the format as well, so another kind of ad on screen would not pass for an
        // interstitial.
        EXPECT_EQ(shown.has_value() && shown->format == AdFormat::Interstitial, c.shown);
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

TEST_F(ScreensTest, SkipIsAVideoThatPassesTheStageWithoutGold) {
    for (bool fromResult : {false, true}) {
        SCOPED_TRACE(fromResult ? "from the fail result" : "from the HUD during play");
        // Keeps the rewarded video to one second, short enough to finish within the wait below.
        AdSdk::Instance().behaviour().rewardedLength = 1;
        BootToPlayableLobby();
        StartFromLobby();
        if (fromResult) {
            Play()->StageFail();
            Advance(3.5);
            Tap(std::string(kFail) + "Button_Skip");
        } else {
            Tap("PlayUI/Button_Skip");
        }
        // The flag stays up while the video is being fetched and played, and must be down again
        // once the skip has gone through.
        EXPECT_TRUE(Play()->skipStageStart);
        Advance(3.0);  // load, play to the end, reward, the lobby
        EXPECT_TRUE(Lobby()->gameObject().activeSelf());
        EXPECT_FALSE(Hud()->gameObject().activeSelf());
        // The stage counts as passed both in the running game and in the save, yet the gold stays
        // at zero.
        EXPECT_EQ(Play()->GetCurrentStageNo(), 2);
        EXPECT_EQ(User()->PlayStage(), 2);
        EXPECT_EQ(User()->Gold(), 0);
        EXPECT_FALSE(Play()->skipStageStart);
        Restart();
        input().SetScreenSize(1080, 1920);
        // The skip advanced the save, so it is put back to stage 1 for the next round. Gold is
        // cleared by adding its own negative.
        PrepareSave([](UserDataManager& u) {
            u.SaveStage(1);
            u.AddGold(-u.Gold());
        });
    }
}

TEST_F(ScreensTest, SkipWithoutAVideoShowsTheNoticeAndUnlocksTheButtons) {
    // Set before the boot, so that no ad is available from the start.
    AdSdk::Instance().ApplyMode(AdsMode::NoFill);
    BootToPlayableLobby();
    StartFromLobby();
    Play()->StageFail();
    Advance(3.5);
    Tap(std::string(kFail) + "Button_Skip");
    Advance(5.8);  // the wrapper tries to load twice more before it gives up
    EXPECT_TRUE(Ui()->GetGlobalUI()->notifyAdsFail->activeSelf());
    // The failed request has to release the lock that the skip press set, or the player would be
    // stuck on this screen.
    EXPECT_FALSE(Result()->buttonLock);
    EXPECT_FALSE(Play()->skipStageStart);
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    Tap(std::string(kFail) + "Button_Restart");  // still works
    Advance(1.5);
    EXPECT_TRUE(Play()->IsStartPlay());
}

TEST_F(ScreensTest, MultiplierThroughAVideoPaysOnlyWhenWatched) {
    struct Case {
        const char* name;
        bool fill;
        int gold;
        bool notice;
    };
    for (Case c : {Case{"watched", true, 300, false}, Case{"no video", false, 0, true}}) {
        SCOPED_TRACE(c.name);
        AdSdk::Instance().behaviour().rewardedLength = 1;
        if (!c.fill) AdSdk::Instance().ApplyMode(AdsMode::NoFill);
        BootToPlayableLobby();
        // The save carries over between the cases, so the second one starts with the gold of the
        // first. Payments are therefore compared as a difference.
        const int before = User()->Gold();
        // Set before play starts, and in each round again, so that the claim button asks for a
        // video.
        Result()->multiplierWithAds = true;
        StartFromLobby();
        ClearByEnemies();
        Advance(3.5);
        UIGameResultRewardMultiplier* m = Result()->rewardMultiplier;
        ASSERT_TRUE(m->iconAds->activeSelf());
        m->arrow->Stop();
        // With the arrow stopped the multiplier stays at 3, so a watched video pays 3 times 100,
        // which is 300.
        m->SetMultiplier(3);
        Tap(std::string(kClear) + "RewardMultiplier/Button_Claim");
        EXPECT_TRUE(m->requestAds);
        EXPECT_EQ(User()->Gold(), before) << "nothing before the video";
        // The case without a video needs the longer wait, since the failure is reported after the
        // repeated load attempts.
        Advance(c.fill ? 2.5 : 5.8);
        EXPECT_EQ(User()->Gold() - before, c.gold);
        EXPECT_EQ(Ui()->GetGlobalUI()->notifyAdsFail->activeSelf(), c.notice);
        if (!c.fill) {
            // Clearing the request ends the wait for the video, and the result stays open with
            // nothing paid.
            EXPECT_FALSE(m->requestAds);
            EXPECT_TRUE(ResultShown()) << "the player can still move on";
        }
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

}  // namespace
}  // namespace sk::game
