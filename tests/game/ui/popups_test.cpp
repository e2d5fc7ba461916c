// The popups, the shop and the collections, driven the way a player drives them: touches
// injected on their buttons' screen rectangles, in a booted game on the shipped data.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/platform/ad_sdk.h"
#include "engine/render/camera.h"
#include "engine/render/render_target.h"
#include "engine/render/renderers.h"
#include "engine/platform/device.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_character_slot.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_get_character.h"
#include "game/ui/ui_popup_inventory.h"
#include "game/ui/ui_popup_manager.h"
#include "game/ui/ui_popup_new_character.h"
#include "game/ui/ui_popup_rate.h"
#include "game/ui/ui_popup_setting.h"
#include "game/ui/ui_popup_stage_list.h"
#include "game/ui/ui_popup_stuff_inventory.h"
#include "game/ui/ui_popup_stuff_notify.h"
#include "game/tools/run_report.h"
#include "engine/render/renderers.h"
#include "game/fighters/player.h"
#include "game/throw/character.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"
#include "game/throw/slingshot.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_play.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

// Fixture shared by the popup, shop, collection and play tests below. A test prepares the save
// first, boots to the lobby, then drives the game with taps and checks both what is shown and what
// the user data holds. UI objects are looked up through the helpers at the time of use, because a
// restart in the middle of a test builds a new game.
class PopupsTest : public test::GameWorld {
protected:
    void SetUp() override {
        test::GameWorld::SetUp();
        input().SetScreenSize(1080, 1920);
        // The opener stands in for the platform's, so no browser starts during a test. The last
        // argument is taken as the URL, whatever command stands before it, and returning true
        // reports the link as opened.
        Device::SetUrlOpener([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    void TearDown() override {
        // The opener's lambda holds this fixture's pointer, so it has to be taken back before the
        // fixture is destroyed, or a later link would write into a dead object.
        Device::SetUrlOpener(nullptr);
        test::GameWorld::TearDown();
    }
    // Call PrepareSave before this, not after: the tests rely on the boot reading the prepared
    // values. The extra 1.2 seconds come on top of what BootToLobby does itself.
    void BootToPlayableLobby() {
        BootToLobby();
        Advance(1.2);
    }
    // Fetched on every call instead of being kept in a member, so that a test which calls Restart
    // does not go on with the manager of the run before.
    UIManager* Ui() { return UIManager::instance(); }
    UIPopupManager* Pm() { return Ui()->GetPopupManager(); }
    // A finger down on the middle of `o` and up again a frame later.
    void Tap(GameObject* o) {
        // A failed ASSERT inside a void helper leaves the helper but not the test that called it.
        // The test is marked as failed and carries on, so later failures in the same test may just
        // follow from this one.
        ASSERT_NE(o, nullptr);
        Step();  // an element shown this frame is laid out on the next
        ASSERT_TRUE(o->activeInHierarchy()) << o->name << " is hidden";
        auto* rt = o->GetComponent<ui::RectTransform>();
        ASSERT_TRUE(rt && rt->laidOut()) << o->name << " is not on screen";
        const Vec2* c = rt->screenCorners();
        // Corners 0 and 2 lie on one diagonal, so their mean is the centre. For example, (100,
        // 200) and (300, 400) give (200, 300).
        const Vec2 at = (c[0] + c[2]) * 0.5f;
        // Press and release use the same point, so the gesture has no drag in it, and each is
        // followed by a frame so that the game sees them one after the other.
        TouchDown(at);
        Step();
        TouchUp(at);
        Step();
    }
    // The path is relative to the root's transform, with slashes between levels. A missing element
    // comes back as null; the Tap overload below turns that into a failure that prints the path,
    // which the plain Tap could not do.
    GameObject* Find(Component* root, const std::string& path) {
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    void Tap(Component* root, const std::string& path) {
        GameObject* o = Find(root, path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    // The 20 frames matter to whoever taps next: Tap aims at an element's corners as they are at
    // that moment, and those still move while the card grows.
    void TapLobby(const std::string& button) {
        Tap(Ui()->GetLobbyUI(), button);
        Step(20);  // the card grows in
    }
    // Null counts as not shown, so an EXPECT_FALSE on it also passes for an object that does not
    // exist. Being active in the hierarchy takes the parents into account: a switched-on button in
    // a closed popup is not shown.
    bool Shown(Component* c) { return c && c->gameObject().activeInHierarchy(); }
    bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }
    // Plays the rewarded video that is on screen to its end and closes it.
    void WatchVideo() {
        // The video may need some frames to come up, so this waits for up to 600 of them and fails
        // afterwards rather than hanging.
        for (int i = 0; i < 600 && !AdSdk::Instance().shown(); ++i) Step();
        ASSERT_TRUE(AdSdk::Instance().shown().has_value()) << "no video came up";
        // The length is read while the video is still on screen, since shown() is an optional that
        // holds a value just as long as there is one. The 0.2 seconds carry the clock past the
        // end, so that the close counts as a full view.
        Advance(AdSdk::Instance().shown()->length + 0.2);
        AdSdk::Instance().CloseShownAd();
        Advance(0.3);
    }
    // Starts from the lobby, clears the stage and goes back to the lobby.
    void ClearFromLobby() {
        TapLobby("Button_StartPlay");
        Advance(0.3);
        ASSERT_TRUE(Play()->IsStartPlay());
        Stage* stage = StageManager::instance()->GetCurrentStage();
        // A copy, so that the loop stays valid whatever RemoveEnemy does to the stage's own list.
        const std::vector<Enemy*> enemies = stage->enemyList;
        for (Enemy* e : enemies) stage->RemoveEnemy(e);
        // Long enough for the clear to be worked out and its result to come up; ClearPlaying below
        // waits the same time and then checks for the result.
        Advance(3.5);
        Play()->ExitPlay(false);
        Advance(1.5);
        ASSERT_TRUE(Ui()->GetLobbyUI()->gameObject().activeSelf());
    }
    // The URLs handed to the opener, in order. It belongs to the fixture and not to the game, so
    // it survives Restart and has to be cleared between passes of one test.
    std::vector<std::string> opened;
};

// ---- the stack ----------------------------------------------------------------------------

TEST_F(PopupsTest, StackPutsTheBackgroundUnderTheTopAndCloseWalksBack) {
    BootToPlayableLobby();
    UIPopupManager* pm = Pm();
    TapLobby("Button_Stuff");
    UIPopup_StuffInventory* stuff = pm->Pop_StuffInventory;
    ASSERT_TRUE(Shown(stuff));
    ASSERT_TRUE(Shown(pm->PopupBG));
    // A tap on the first slot of the act reached opens the item's notice over the collection.
    Tap(stuff->itemList.front()->items.front(), "Button_Select");
    Step(20);
    ASSERT_THAT(pm->currentPopup, ElementsAre(stuff, pm->Pop_StuffNotify));
    EXPECT_FLOAT_EQ(pm->Pop_StuffNotify->transform().localPosition().z, -2000.0f);
    // Sibling order decides what covers what. With the background at index n and the top popup at
    // n + 1 nothing fits between them, so the collection, at a lower index, ends up behind the
    // background.
    const int bg = pm->PopupBG->transform().GetSiblingIndex();
    EXPECT_GT(bg, stuff->transform().GetSiblingIndex());
    EXPECT_EQ(bg + 1, pm->Pop_StuffNotify->transform().GetSiblingIndex()) << "the background sits right under the top";
    EXPECT_THAT(Ui()->GetShownScreens(), ElementsAre("lobby", "UIPopup_StuffInventory", "UIPopup_StuffNotify"));

    // The notice's OK plays its way out, then closes it: the background goes under the collection.
    Tap(pm->Pop_StuffNotify, "Contents/Button_Ok");
    // Tap has run a single frame since the finger went up, so the closing animation cannot be over
    // yet. The popup has to stay active until it is, or the player would see it vanish.
    EXPECT_TRUE(Shown(pm->Pop_StuffNotify)) << "still sliding out";
    Advance(0.4);
    EXPECT_FALSE(Shown(pm->Pop_StuffNotify));
    ASSERT_THAT(pm->currentPopup, ElementsAre(stuff));
    EXPECT_EQ(pm->PopupBG->transform().GetSiblingIndex() + 1, stuff->transform().GetSiblingIndex());
    Tap(stuff, "Card/Button_Close");
    EXPECT_TRUE(pm->currentPopup.empty());
    EXPECT_FALSE(Shown(stuff));
    EXPECT_FALSE(Shown(pm->PopupBG));
    EXPECT_FALSE(pm->ClosePopup(false)) << "nothing left to close";

    // Three deep: closing the top puts the background under the bottom one.
    pm->OpenPopup_Setting();
    // Opened by direct calls, as the lobby's buttons now lie under a popup. Opening one does not
    // close those below it, so the stack grows to three.
    pm->OpenPopup_Rating();
    pm->OpenPopup_SelectStage();
    Step(20);
    Tap(pm->Pop_StageList, "Card/Button_Close");
    // With two popups left the bottom one and the top one differ, which the two-deep case above
    // cannot show: there the collection was both.
    ASSERT_THAT(pm->currentPopup, ElementsAre(pm->Pop_Setting, pm->Pop_Rate));
    EXPECT_EQ(pm->PopupBG->transform().GetSiblingIndex() + 1, pm->Pop_Setting->transform().GetSiblingIndex());
    // Starting play closes everything, each popup's hook included (the rating stores its state).
    Ui()->StartPlay();
    EXPECT_TRUE(pm->currentPopup.empty());
    EXPECT_FALSE(Shown(pm->Pop_Rate));
    // State 1 means the player has been asked. No star was tapped here, so being closed is enough
    // to store it.
    EXPECT_EQ(User()->GetReviewState(), 1);
}

// ---- settings -----------------------------------------------------------------------------

TEST_F(PopupsTest, SoundSwitchPausesAudioAndIsStoredAcrossARestart) {
    BootToPlayableLobby();
    TapLobby("Button_Setting");
    UIPopup_Setting* s = Pm()->Pop_Setting;
    // Entry 0 is the look for sound on and entry 1 the look for sound off, and a tap on the one
    // shown switches to the other. The stored state runs the same way: 0 is on, 1 is off, so the
    // first tap stores 1 and pauses the audio.
    ASSERT_TRUE(Shown(s->button_Sound[0]));
    EXPECT_FALSE(Shown(s->button_Sound[1]));
    Tap(s->button_Sound[0]);
    EXPECT_EQ(User()->GetSoundState(), 1);
    EXPECT_TRUE(Device::AudioPaused());
    EXPECT_TRUE(Shown(s->button_Sound[1]));
    Tap(s->button_Haptic[0]);
    EXPECT_EQ(User()->GetVibState(), 1);

    // Nothing asks for a save before this, so the switches must have stored their states
    // themselves. The popup pointer is fetched again afterwards because the old one belongs to the
    // run that ended.
    Restart();
    BootToPlayableLobby();
    EXPECT_EQ(User()->GetSoundState(), 1);
    EXPECT_EQ(User()->GetVibState(), 1);
    TapLobby("Button_Setting");
    s = Pm()->Pop_Setting;
    EXPECT_TRUE(Shown(s->button_Sound[1])) << "the switch shows the stored state";
    Tap(s->button_Sound[1]);
    EXPECT_EQ(User()->GetSoundState(), 0);
    EXPECT_FALSE(Device::AudioPaused());
}

TEST_F(PopupsTest, LinksOpenThroughTheUrlOpenerAndTheGridFitsTheButtonsShown) {
    BootToPlayableLobby();
    TapLobby("Button_Setting");
    UIPopup_Setting* s = Pm()->Pop_Setting;
    EXPECT_EQ(s->grid->cellSize, Vec2(200, 200)) << "three links shown";
    Tap(s, "Card/Grid_Links/Button_Youtube");
    EXPECT_THAT(opened, ElementsAre(s->url_Youtube));
    // The first entry names the pair type and the bare braces after it take theirs from it. Three
    // links gave cells of 200 by 200 above; two get 220 in height, four 170, five 140. A single
    // link comes last and is expected to have the same 140 as the five before it.
    for (auto [shown, size] : {std::pair{2, Vec2(200, 220)}, {4, Vec2(200, 170)}, {5, Vec2(200, 140)}, {1, Vec2(200, 140)}}) {
        Transform& grid = s->grid->transform();
        // Shows the first children up to the wanted count and hides the rest, then has the grid
        // measured again by hand. With a count of 2, children 0 and 1 are on and the others off.
        for (int i = 0; i < grid.childCount(); ++i) grid.GetChild(i)->gameObject().SetActive(i < shown);
        s->ResizeGrid();
        EXPECT_EQ(s->grid->cellSize, size) << shown << " shown";
    }
}

TEST_F(PopupsTest, HiddenTapSequenceSwitchesDebugOnOnlyInOrder) {
    BootToPlayableLobby();
    TapLobby("Button_Setting");
    UIPopup_Setting* s = Pm()->Pop_Setting;
    // The wanted order is 0, 1, 2. Here the 2 throws away the progress made by the 0, so the 1
    // that follows has no start to build on.
    Tap(s, "Card/Spot_0");
    Tap(s, "Card/Spot_2");  // out of order: starts again
    Tap(s, "Card/Spot_1");
    EXPECT_FALSE(Manager()->DebugMode);
    // Without the toggle these taps would be the complete sequence 0, 1, 2, so debug mode staying
    // off shows that the toggle did reset it. The full run after it also proves that a reset
    // leaves nothing blocked.
    Tap(s, "Card/Spot_0");
    Tap(s, "Card/Spot_1");
    Tap(s->button_Sound[0]);  // a toggle in between resets the sequence
    Tap(s, "Card/Spot_2");
    EXPECT_FALSE(Manager()->DebugMode);
    Tap(s, "Card/Spot_0");
    Tap(s, "Card/Spot_1");
    Tap(s, "Card/Spot_2");
    EXPECT_TRUE(Manager()->DebugMode);
    EXPECT_TRUE(Shown(s->textCheat));
    EXPECT_TRUE(s->versionInfo->gameObject().activeInHierarchy());
    EXPECT_TRUE(Ui()->GetLobbyUI()->debugUI->activeSelf());
    Advance(2.1);
    EXPECT_FALSE(Shown(s->textCheat)) << "the note goes after 2 s";
}

// ---- rating -------------------------------------------------------------------------------

TEST_F(PopupsTest, RatingOpensTheStoreOnlyForFourOrFiveStarsAndAsksOnce) {
    // One rating on each side of the limit: 2 stars must stay inside the game and 4 must open the
    // store. The popup is opened directly, so the review state stored by the first pass does not
    // keep it from coming up in the second.
    for (int stars : {2, 4}) {
        SCOPED_TRACE(stars);
        opened.clear();
        BootToPlayableLobby();
        Pm()->OpenPopup_Rating();
        Step(20);
        UIPopup_Rate* r = Pm()->Pop_Rate;
        // There is no rating to send until a star is picked, so the button stays hidden until
        // then.
        EXPECT_FALSE(Shown(r->btn_Rate));
        Tap(r, "Card/Rate/Button_Star" + std::to_string(stars));
        // The stars fill from the left up to the one tapped: for 2, entries 0 and 1 are lit and
        // entries 2 to 4 are not.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(r->rates[i]), i < stars);
        Tap(r->btn_Rate);
        EXPECT_TRUE(Shown(r->thanks));
        EXPECT_FALSE(Shown(r->rate));
        if (stars > 3) EXPECT_THAT(opened, ElementsAre(::testing::StartsWith("https://play.google.com/store/apps/details?id=")));
        else EXPECT_TRUE(opened.empty());
        Tap(r, "Card/Thanks/Button_Ok");
        // The state is stored for a low rating as well as for a high one, so neither player is
        // asked again.
        EXPECT_EQ(User()->GetReviewState(), 1);
        Restart();
    }
}

TEST_F(PopupsTest, RatingComesOnceInTheLobbyAfterTheFifthClearAndNotOnAReplay) {
    // The saved number is the stage to play next, so 6 means that five stages are cleared and a
    // rating request is due from the start.
    PrepareSave([](UserDataManager& u) { u.SaveStage(6); });
    BootToPlayableLobby();
    EXPECT_TRUE(Pm()->currentPopup.empty()) << "not at boot";
    // A replay passes through the lobby on its way back to play: no request is spent there.
    TapLobby("Button_StartPlay");
    Advance(0.3);
    Play()->StageFail();
    Advance(3.5);
    Play()->ReplayStage(true);
    Advance(2.0);
    EXPECT_TRUE(Play()->IsStartPlay());
    // 0 means not asked yet. Were the request spent during the replay's short stop in the lobby,
    // the player would never get to answer it.
    EXPECT_EQ(User()->GetReviewState(), 0);
    Play()->ExitPlay(true);
    Advance(1.5);
    ASSERT_THAT(Pm()->currentPopup, ElementsAre(Pm()->Pop_Rate));
    Tap(Pm()->Pop_Rate, "Card/Button_Close");
    EXPECT_EQ(User()->GetReviewState(), 1);
    ClearFromLobby();
    EXPECT_TRUE(Pm()->currentPopup.empty()) << "asked once";
}

TEST_F(PopupsTest, RatingComesAfterAClearThatPassesTheFifthStage) {
    // One stage short of the limit. Clearing stage 5 moves the saved number to 6, and the return
    // to the lobby inside ClearFromLobby brings the request up.
    PrepareSave([](UserDataManager& u) { u.SaveStage(5); });
    BootToPlayableLobby();
    ClearFromLobby();
    ASSERT_THAT(Pm()->currentPopup, ElementsAre(Pm()->Pop_Rate));
    Tap(Pm()->Pop_Rate, "Card/Button_Close");
    EXPECT_EQ(User()->GetReviewState(), 1);
    ClearFromLobby();
    EXPECT_TRUE(Pm()->currentPopup.empty()) << "asked once";
}

// ---- stage list ---------------------------------------------------------------------------

TEST_F(PopupsTest, StageListTabsAndACellStartsItsStage) {
    BootToPlayableLobby();
    TapLobby("Button_StageList");
    UIPopup_StageList* list = Pm()->Pop_StageList;
    // Both lists are expected to fit in a single group, which is why the item counts below can be
    // compared with the stage manager's totals and why index 0 is used for the groups.
    ASSERT_EQ(list->groupListNormal.size(), 1u);
    ASSERT_EQ(list->groupListADS.size(), 1u);
    EXPECT_EQ(list->groupListNormal[0]->itemList.size(), static_cast<size_t>(StageManager::instance()->GetStageCount()));
    EXPECT_EQ(list->groupListADS[0]->itemList.size(), static_cast<size_t>(StageManager::instance()->GetADSStageCount()));
    EXPECT_TRUE(Shown(list->groupListNormal[0]));
    EXPECT_FALSE(Shown(list->groupListADS[0]));
    // Of each tab's two looks, entry 0 is the open tab and entry 1 the closed one that can be
    // tapped. After this tap the bonus tab shows entry 0 and the normal tab entry 1.
    Tap(list->tabADS[1]);
    EXPECT_TRUE(Shown(list->groupListADS[0]));
    EXPECT_FALSE(Shown(list->groupListNormal[0]));
    EXPECT_TRUE(Shown(list->tabADS[0]));
    EXPECT_TRUE(Shown(list->tabNormal[1]));
    Tap(list->tabNormal[1]);
    // Cells are indexed from 0 and stages from 1, so item 2 starts stage 3.
    Tap(&list->groupListNormal[0]->itemList[2]->gameObject());
    EXPECT_FALSE(Shown(list)) << "play closes the popup";
    Advance(0.5);
    EXPECT_TRUE(Play()->IsStartPlay());
    EXPECT_EQ(Play()->GetCurrentStageNo(), 3);
}

// ---- character inventory ------------------------------------------------------------------

class InventoryTest : public PopupsTest {
protected:
    UIPopup_Inventory* Inv() { return Pm()->Pop_Inventory; }
    // The list is in sort order, not in order of skin number, so a cell has to be searched for.
    // The result is null for a number that has no cell, and State uses it without a check, so pass
    // it numbers that are in the shop.
    UI_ItemInventoryCharacter* Cell(int no) {
        for (auto* c : Inv()->characterList)
            if (c->GetCharacterNo() == no) return c;
        return nullptr;
    }
    // Which state a cell shows: exactly one of its four looks.
    std::string State(int no) {
        UI_ItemInventoryCharacter* c = Cell(no);
        // Each bool adds 0 or 1. Counting first means that a cell with two looks on, or none, is
        // reported with its count, where testing the looks one by one would return the first match
        // and hide the fault.
        const int shown = Shown(c->BG_Unlock) + Shown(c->BG_Lock) + Shown(c->BG_Selectable) + Shown(c->BG_Selected);
        if (shown != 1) return "looks shown: " + std::to_string(shown);
        return Shown(c->BG_Unlock) ? "unlock" : Shown(c->BG_Lock) ? "lock" : Shown(c->BG_Selectable) ? "selectable" : "selected";
    }
    void TapCell(int no) { Tap(Cell(no), "Button_Select"); }
};

TEST_F(InventoryTest, CellsInSortOrderEachInOneState) {
    // This save gives every state a cell to appear on: skin 1 is in use from the start, 4 is owned
    // but not in use, 3 is unlocked but not bought, and 5 is left locked. Skin 2 needs no entry,
    // since shop skins are for sale from the beginning.
    PrepareSave([](UserDataManager& u) {
        u.AddCharacter(4);
        u.AddUnlockCharacter(3);
    });
    BootToPlayableLobby();
    TapLobby("Button_Inventory");
    std::vector<int> order;
    for (auto* c : Inv()->characterList) order.push_back(c->tableInfo.sortOrder);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(State(1), "selected");
    EXPECT_TRUE(Shown(Cell(1)->outline_Selected));
    EXPECT_TRUE(Shown(Cell(1)->selectFrame)) << "the skin shown in the detail area";
    EXPECT_EQ(State(2), "unlock") << "a shop skin is for sale";
    EXPECT_EQ(Cell(2)->text_Price->text, "500");
    EXPECT_EQ(State(3), "unlock") << "unlocked on the stage road";
    EXPECT_EQ(State(4), "selectable");
    EXPECT_EQ(State(5), "lock") << "a stage-road skin not reached yet";
    EXPECT_EQ(Inv()->text_selectName->text, "Rookie");
    EXPECT_FALSE(Shown(Inv()->unlock));
    EXPECT_FALSE(Shown(Inv()->locked));
    // Adds up the three grade badges of a cell and accepts exactly one, so neither a missing badge
    // nor a double one passes.
    for (int no : {1, 5, 9}) EXPECT_TRUE(Shown(Cell(no)->Grade_Rare) + Shown(Cell(no)->Grade_Epic) + Shown(Cell(no)->Grade_Legend) == 1);
    EXPECT_TRUE(Inv()->create3DInstance) << "the preview of the skin shown";

    // Tapping a skin that is not owned changes just the detail area: the locked note for 5, the
    // price and buy area for 3. The skin in use stays as it was.
    TapCell(5);
    EXPECT_TRUE(Shown(Inv()->locked));
    EXPECT_FALSE(Shown(Inv()->unlock));
    TapCell(3);
    EXPECT_TRUE(Shown(Inv()->unlock));
    EXPECT_EQ(Inv()->text_Price->text, "800");
    EXPECT_EQ(User()->GetSelectCharacterNo(), 1) << "looking is not choosing";
}

TEST_F(InventoryTest, TappingAnOwnedSkinPutsItInUseAndTheNoticeKeyGoesOnlyOnItsTap) {
    PrepareSave([](UserDataManager& u) {
        u.AddCharacter(4);
        // A skin's notice key is 1000 plus its number, so 1004 belongs to skin 4 and 1002, used in
        // the next test, to skin 2.
        u.AddNotifyKey(1004);
    });
    BootToPlayableLobby();
    TapLobby("Button_Inventory");
    EXPECT_TRUE(User()->IsNotifyKey(1004)) << "opening leaves the key";
    TapCell(4);
    EXPECT_EQ(User()->GetSelectCharacterNo(), 4);
    EXPECT_FALSE(User()->IsNotifyKey(1004));
    EXPECT_EQ(State(4), "selected");
    EXPECT_EQ(State(1), "selectable");
    EXPECT_TRUE(Shown(Cell(4)->selectFrame));
    EXPECT_FALSE(Shown(Cell(1)->selectFrame));
    TapCell(4);  // the one shown: nothing
    EXPECT_EQ(User()->GetSelectCharacterNo(), 4);
    // Nothing between the tap and this restart saves explicitly, so the choice survives just
    // because the tap itself stored it.
    Restart();
    BootToPlayableLobby();
    EXPECT_EQ(User()->GetSelectCharacterNo(), 4) << "saved at once";
}

TEST_F(InventoryTest, BuyingWithTooLittleGoldChangesNothingAndWithTheExactPriceOpensTheNewSkin) {
    PrepareSave([](UserDataManager& u) {
        // One gold short of skin 2's price of 500. A fresh save starts with no gold, so the single
        // coin added later makes the exact price and leaves 0 after the purchase.
        u.AddGold(499);
        u.AddUnlockCharacter(3);
        u.AddNotifyKey(1002);
    });
    BootToPlayableLobby();
    TapLobby("Button_Inventory");
    // The buy button acts on the skin shown in the detail area, so the cell has to be tapped
    // first.
    TapCell(2);
    Tap(Inv()->button_Buy);
    EXPECT_EQ(User()->Gold(), 499);
    EXPECT_FALSE(User()->IsCharacter(2));
    EXPECT_TRUE(Shown(Ui()->GetGlobalUI()->goldNotEnough));
    // A refused purchase must leave the stack as it was, with no new-skin popup on top of the
    // shop.
    EXPECT_THAT(Pm()->currentPopup, ElementsAre(Inv()));

    User()->AddGold(1);
    Tap(Inv()->button_Buy);
    EXPECT_EQ(User()->Gold(), 0);
    EXPECT_TRUE(User()->IsCharacter(2));
    EXPECT_EQ(User()->GetSelectCharacterNo(), 2);
    EXPECT_FALSE(User()->IsNotifyKey(1002));
    EXPECT_EQ(State(2), "selected");
    EXPECT_FALSE(Shown(Inv()->unlock));
    Step(20);
    ASSERT_THAT(Pm()->currentPopup, ElementsAre(Inv(), Pm()->Pop_GetCharacter));
    EXPECT_EQ(Pm()->Pop_GetCharacter->text_Name->text, "Knight");
    Tap(Pm()->Pop_GetCharacter, "Card/Button_Next");
    EXPECT_THAT(Pm()->currentPopup, ElementsAre(Inv()));
    EXPECT_FALSE(Shown(Inv()->button_Buy));
    User()->AddGold(500);
    // Called directly because the button is hidden by now and Tap refuses hidden elements. The 500
    // gold would cover the price again, so the unchanged sum shows that owning the skin is what
    // stops the payment.
    Inv()->OnBuy();  // owned now: a second buy pays nothing
    EXPECT_EQ(User()->Gold(), 500);
}

TEST_F(InventoryTest, NewCharacterOfferByGoldOrByAWatchedVideo) {
    // Skin 3 costs 800, skin 5 1500; both unlocked on the stage road.
    for (auto [no, video, goldAfter] : {std::tuple{3, false, 100}, std::tuple{5, true, 900}}) {
        SCOPED_TRACE(video ? "video" : "gold");
        Restart();
        // The init capture makes a copy under the same name, as a structured binding cannot be
        // captured plainly before C++20.
        PrepareSave([no = no](UserDataManager& u) {
            // Brings the total to 900 whatever the save holds. The first pass pays 800 and ends
            // with 100, and if that is carried over the second adds 800. The second skin costs
            // 1500, more than 900, so there the video is the one way to get it.
            u.AddGold(900 - u.Gold());
            u.AddUnlockCharacter(no);
        });
        BootToPlayableLobby();
        bool after = false;
        Pm()->OpenPopup_NewCharacter(no, [&after] { after = true; });
        Step(20);
        UIPopup_NewCharacter* offer = Pm()->Pop_NewCharacter;
        EXPECT_EQ(offer->text_Price->text, no == 3 ? "800" : "1500");
        EXPECT_TRUE(offer->create3DInstance);
        if (video) {
            Tap(offer, "Card/Button_GetAds");
            WatchVideo();
        } else {
            Tap(offer, "Card/Button_GetGold");
        }
        EXPECT_EQ(User()->Gold(), goldAfter);
        EXPECT_TRUE(User()->IsCharacter(no));
        // Unlocked means on offer and not yet owned, so the mark has to go once the skin is taken.
        EXPECT_FALSE(User()->IsUnlockCharacter(no));
        EXPECT_EQ(User()->GetSelectCharacterNo(), no);
        Step(20);
        // The offer has left the stack by the time the new skin is presented. The callback waits
        // longer, until that second popup is closed as well.
        ASSERT_THAT(Pm()->currentPopup, ElementsAre(Pm()->Pop_GetCharacter));
        EXPECT_FALSE(after);
        Tap(Pm()->Pop_GetCharacter, "Card/Button_Next");
        EXPECT_TRUE(after) << "the offer's caller hears back once the new skin is seen";
        EXPECT_TRUE(Pm()->currentPopup.empty());
    }
}

TEST_F(InventoryTest, NewCharacterOfferWithoutAVideoShowsTheAdsNotice) {
    PrepareSave([](UserDataManager& u) { u.AddUnlockCharacter(3); });
    // Makes the SDK find no video to show. It is set before the boot so that no earlier load can
    // have one ready.
    AdSdk::Instance().behaviour().fill = false;
    BootToPlayableLobby();
    // A null callback is allowed. Nothing is acquired in this test, so its end is never reached.
    Pm()->OpenPopup_NewCharacter(3, nullptr);
    Step(20);
    Tap(Pm()->Pop_NewCharacter, "Card/Button_GetGold");
    EXPECT_TRUE(Shown(Ui()->GetGlobalUI()->goldNotEnough));
    Tap(Pm()->Pop_NewCharacter, "Card/Button_GetAds");
    // Covers the time the game keeps waiting for a video before it gives up. Afterwards the
    // loading cover must be gone and the offer still open, so that the player can try again.
    Advance(7);
    EXPECT_TRUE(Shown(Ui()->GetGlobalUI()->notifyAdsFail));
    EXPECT_FALSE(User()->IsCharacter(3));
    EXPECT_FALSE(Shown(Pm()->Pop_Loading));
    EXPECT_THAT(Pm()->currentPopup, ElementsAre(Pm()->Pop_NewCharacter));
}

// ---- collections --------------------------------------------------------------------------

class CollectionTest : public PopupsTest {
protected:
    UIPopup_StuffInventory* Inv() { return Pm()->Pop_StuffInventory; }
    // Looks the row up by collection number because its place changes: a finished row moves to the
    // end when the popup is opened again.
    UI_ItemStageStuff* Row(int no) {
        for (auto* r : Inv()->itemList)
            if (r->GetInvenNo() == no) return r;
        return nullptr;
    }
    std::string State(int no) {
        UI_ItemStageStuff* r = Row(no);
        // The four flags must exclude one another, so their sum has to be 1. After that the flag
        // is held against the button on screen, and a question mark tells that the data and the
        // display disagree.
        const int flags = r->IsLock() + r->IsRewardFinish() + r->GetRewardEnable() + r->IsUnlock();
        if (flags != 1) return "flags set: " + std::to_string(flags);
        if (r->IsLock()) return Shown(r->Button_Lock) ? "lock" : "?";
        if (r->IsRewardFinish()) return Shown(r->Button_Clear) ? "clear" : "?";
        if (r->IsUnlock()) return Shown(r->Button_Unlock) ? "unlock" : "?";
        return Shown(r->Button_Get) ? "get" : Shown(r->Button_GetAds) ? "get_ads" : "?";
    }
    std::vector<int> Order() {
        std::vector<int> out;
        for (auto* r : Inv()->itemList) out.push_back(r->GetInvenNo());
        return out;
    }
};

struct CollectionCase {
    // Used as the suffix of the generated test's name, so it must be unique among the cases and
    // made of letters, digits and underscores.
    const char* name;
    // The stage to play next, so the stages before it count as passed. In a later loop all of them
    // have been passed once, whatever this number is.
    int playStage;
    int stageLoop;
    std::vector<int> found;
    std::vector<std::string> states;  // collections 1, 2, 3
    std::vector<int> order;
};

class CollectionStates : public CollectionTest, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(CollectionStates, RowStatesAndListOrder) {
    const CollectionCase& c = GetParam();
    PrepareSave([&c](UserDataManager& u) {
        u.SaveStage(c.playStage);
        // The loop count has no setter here, so it is raised one step at a time.
        for (int i = 0; i < c.stageLoop; ++i) u.IncStageLoop();
        for (int item : c.found) u.AddStageStuff(item);
    });
    BootToPlayableLobby();
    TapLobby("Button_Stuff");
    EXPECT_EQ(State(1), c.states[0]);
    EXPECT_EQ(State(2), c.states[1]);
    EXPECT_EQ(State(3), c.states[2]);
    EXPECT_EQ(Order(), c.order);
}

// An act has ten stages and collection n holds act n's three items, so stage 15 means act 1
// passed, act 2 under way and act 3 locked. A full collection is claimed for free, even in the act
// under way, and one with misses needs a video once its act is passed. In the last case one full
// loop has passed every act, and item 9 alone completes none of them.
INSTANTIATE_TEST_SUITE_P(
    Collections, CollectionStates,
    ::testing::Values(
        CollectionCase{"ActOneAllFound", 15, 0, {1, 2, 3}, {"get", "unlock", "lock"}, {1, 2, 3}},
        CollectionCase{"ActOnePassedWithAMiss", 15, 0, {1, 3}, {"get_ads", "unlock", "lock"}, {1, 2, 3}},
        CollectionCase{"CurrentActAlreadyComplete", 15, 0, {4, 5, 6}, {"get_ads", "get", "lock"}, {1, 2, 3}},
        CollectionCase{"FirstAct", 1, 0, {}, {"unlock", "lock", "lock"}, {1, 2, 3}},
        CollectionCase{"EveryStagePassedOnce", 1, 1, {9}, {"get_ads", "get_ads", "get_ads"}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionTest, SlotsOfTheCurrentActShowFoundMissedAndNotYetReached) {
    PrepareSave([](UserDataManager& u) {
        u.SaveStage(15);
        u.AddStageStuff(4);  // act 2, position 2: stage 12
    });
    BootToPlayableLobby();
    TapLobby("Button_Stuff");
    // A slot's stage is ten for each act before it plus its position: act 2, position 5 is 10 + 5
    // = 15. That is the stage still to be played, so its item counts as locked and not as missed.
    const auto& slots = Row(2)->items;  // items 4, 5, 6 at act positions 2, 5, 8: stages 12, 15, 18
    EXPECT_EQ(slots[0]->totalStageNo, 12);
    EXPECT_TRUE(Shown(slots[0]->State_Clear));
    EXPECT_FALSE(slots[0]->isLock);
    EXPECT_TRUE(slots[1]->isLock) << "stage 15 is the one to play";
    EXPECT_FALSE(Shown(slots[1]->State_Pass));
    EXPECT_TRUE(slots[2]->isLock);
    for (auto* s : Row(3)->items) {
        EXPECT_FALSE(s->selectable);
        EXPECT_TRUE(Shown(s->Icon_Lock));
        // Asks for the image's own switch, not for its visibility, so the check cannot pass merely
        // because some parent is hidden.
        EXPECT_FALSE(s->image->gameObject().activeSelf());
    }
    // A missed item of act 1.
    EXPECT_TRUE(Shown(Row(1)->items[0]->State_Pass));
}

TEST_F(CollectionTest, ClaimPaysOnceTurnsTheRowClearAndReopeningMovesItLast) {
    PrepareSave([](UserDataManager& u) {
        u.SaveStage(15);
        // Items 1 to 3 complete collection 1, which makes its reward free to claim, without a
        // video.
        for (int item : {1, 2, 3}) u.AddStageStuff(item);
        u.AddNotifyKey(3002);
    });
    BootToPlayableLobby();
    TapLobby("Button_Stuff");
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    Tap(Row(1)->Button_Get);
    EXPECT_EQ(User()->Gold(), 500);
    EXPECT_TRUE(User()->IsAccuireStuffAct(1));
    EXPECT_EQ(State(1), "clear");
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3})) << "the row keeps its place until reopened";
    // Checked right after the tap, while the coins are still on their way. The gold itself is
    // booked at once and does not wait for them to land.
    EXPECT_GT(UIGoldThrow::instance()->IconsInFlight(), 0) << "coins fly to the counter";
    Tap(Row(1)->Button_Clear);
    EXPECT_EQ(User()->Gold(), 500) << "paid once";

    // A slot tap removes its notice key.
    EXPECT_TRUE(User()->IsNotifyKey(3002));
    // Index 1 of the first row is item 2, whose key is 3000 plus 2. The method is called directly,
    // so this covers what the selection does and not the touch that leads to it.
    Row(1)->items[1]->SelectItem();
    EXPECT_FALSE(User()->IsNotifyKey(3002));

    Tap(Inv(), "Card/Button_Close");
    TapLobby("Button_Stuff");
    // The rows are sorted when the popup opens: 2 and 3 keep their order and the finished 1 goes
    // behind them. Sorting at the claim would pull the row away under the player's finger.
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
}

TEST_F(CollectionTest, ClaimWithAVideoPaysWhenWatched) {
    // Act 1 is passed without any of its items found, so its reward is to be had by video.
    PrepareSave([](UserDataManager& u) { u.SaveStage(15); });
    BootToPlayableLobby();
    TapLobby("Button_Stuff");
    ASSERT_EQ(State(1), "get_ads");
    Tap(Row(1)->Button_GetAds);
    // The loading cover stays up from the tap until the video has been dealt with, and has to be
    // gone again at the end of the test.
    EXPECT_TRUE(Shown(Pm()->Pop_Loading));
    WatchVideo();
    EXPECT_EQ(User()->Gold(), 500);
    EXPECT_EQ(State(1), "clear");
    EXPECT_FALSE(Shown(Pm()->Pop_Loading));
}

// ---- what a player meets in play: the skin thrown, bonus stages, restarts, taps ----------------

class PlayFeelTest : public InventoryTest {
protected:
    // The seat's centre in screen pixels (y up), from the report's design pixels (y down).
    Vec2 Seat(int i) {
        // The fixture sets the screen to 1080 by 1920, the same as the design size, so turning y
        // over is all that is needed: a design y of 1500 becomes a touch at 420. A seat that the
        // report does not hold makes at() throw.
        const Vec2 d = RunReport::Get().seats.at(static_cast<size_t>(i)).design;
        return Vec2(d.x, 1920 - d.y);
    }
    // A finger down on seat `i`, dragged by `drag` pixels over a few frames (none: a tap), up.
    PlayerThrow* Throw(int i, Vec2 drag) {
        const Vec2 from = Seat(i);
        // The count before the gesture tells a new throw from older ones. Anything but exactly one
        // more gives null, so a gesture that threw nothing cannot be mistaken for the throw before
        // it.
        const size_t before = RunReport::Get().throws.size();
        TouchDown(from);
        Step();
        // Moves in quarters of the drag: for (60, 500) the finger passes (15, 125), (30, 250) and
        // (45, 375) before the full distance. A zero drag skips the loop, so no move event is sent
        // and the touch stays a tap.
        for (int k = 1; k <= 4 && drag != Vec2(0); ++k) {
            TouchMove(from + drag * (static_cast<float>(k) / 4));
            Step();
        }
        TouchUp(from + drag);
        Step(2);
        if (RunReport::Get().throws.size() != before + 1) return nullptr;
        const Handle thrown = RunReport::Get().throws.back().character;
        // The report holds a handle, not a pointer, so the figure is looked up among the stage's
        // players. Entries may be empty and are skipped; null is returned if the figure is no
        // longer in the list.
        for (const auto& r : StageManager::instance()->GetCurrentStage()->playerList)
            if (r.get() && r->handle() == thrown) return r.get();
        return nullptr;
    }
    void StartFromLobby() {
        TapLobby("Button_StartPlay");
        Advance(0.3);
        ASSERT_TRUE(Play()->IsStartPlay());
    }
    // Clears the stage as ClearFromLobby does but stays on the result screen, so that a test can
    // go on with one of its buttons.
    void ClearPlaying() {
        Stage* stage = StageManager::instance()->GetCurrentStage();
        const std::vector<Enemy*> enemies = stage->enemyList;
        for (Enemy* e : enemies) stage->RemoveEnemy(e);
        Advance(3.5);
        ASSERT_TRUE(Shown(Ui()->GetPlayUI()->gameResult)) << "the result is up";
    }
};

TEST_F(PlayFeelTest, ASkinBoughtAndSelectedDressesTheNextThrow) {
    PrepareSave([](UserDataManager& u) { u.AddGold(500); });
    BootToPlayableLobby();
    TapLobby("Button_Inventory");
    TapCell(2);
    Tap(Inv()->button_Buy);
    ASSERT_EQ(User()->GetSelectCharacterNo(), 2);
    Step(20);
    // The new-skin popup lies over the shop, so it has to be closed first for the shop's own
    // button to be reached.
    Tap(Pm()->Pop_GetCharacter, "Card/Button_Next");
    Tap(Inv(), "Card/Button_Close");
    Step(2);
    // The seats on the lobby's stage wear it already, and so does what the next throw takes.
    Stage* stage = StageManager::instance()->GetCurrentStage();
    ASSERT_FALSE(stage->slotList.empty());
    PlayerThrow* seated = stage->slotList[0]->GetPlayer();
    ASSERT_NE(seated, nullptr);
    // The seated figure was there before the purchase, so this shows that the lobby's stage is
    // dressed again without the stage being started.
    EXPECT_EQ(seated->skinNo, 2);
    StartFromLobby();
    for (int seat : {0, 1}) {  // a swordsman and an archer: every seat, instanced crowds too
        PlayerThrow* thrown = Throw(seat, Vec2(60, 500));
        ASSERT_NE(thrown, nullptr) << "seat " << seat;
        EXPECT_EQ(thrown->skinNo, 2);
        const Player* fighter = thrown->GetComponent<Player>();
        ASSERT_NE(fighter, nullptr);
        // Drawn by the crowd renderer, it is the skin's crowd kind; drawn as itself, its body
        // wears the skin's colour (the Knight's steel, 8fa3b8).
        if (!fighter->crowdKind.empty()) {
            // Seat i holds character i + 1 on this stage, so seat 0 expects character_1_skin2 and
            // seat 1 expects character_2_skin2.
            EXPECT_EQ(fighter->crowdKind, "character_" + std::to_string(seat + 1) + "_skin2");
        }
        const Character* look = thrown->gameObject().GetComponentInChildren<Character>(true);
        ASSERT_TRUE(look && look->renderer);
        // The hex bytes divided by 255 give about (0.56, 0.64, 0.72). The distance over the three
        // channels may be up to 0.02, which leaves room for rounding but not for another skin's
        // colour.
        EXPECT_NEAR(glm::distance(Vec3(look->renderer->sharedMaterial()->color), Vec3(0x8f, 0xa3, 0xb8) / 255.0f), 0, 0.02f);
    }
}

TEST_F(PlayFeelTest, ARopeBoughtAndSelectedIsOnTheLauncher) {
    // Exactly the price of rope 2 and half that of rope 3, so the same purse serves for the
    // refused purchase and for the one that goes through.
    PrepareSave([](UserDataManager& u) { u.AddGold(300); });
    BootToPlayableLobby();
    ASSERT_EQ(User()->GetSelectWebNo(), 1);
    TapLobby("Button_Inventory");
    Tap(Inv()->ropeTab[1]);
    ASSERT_EQ(Inv()->ropeList.size(), 6u);
    auto rope = [&](int no) {
        for (UI_ItemInventoryRope* c : Inv()->ropeList)
            if (c->GetRopeNo() == no) return c;
        // The cast gives both returns the same type; a bare nullptr has a type of its own and the
        // lambda's return type could not be deduced.
        return static_cast<UI_ItemInventoryRope*>(nullptr);
    };
    EXPECT_TRUE(Shown(rope(1)->Button_Selected));
    EXPECT_TRUE(Shown(rope(2)->Button_Unlock));
    EXPECT_EQ(rope(2)->text_Price->text, "300");
    Tap(rope(3), "Button_Select");
    Tap(Inv()->button_Buy);  // 600: not enough
    EXPECT_FALSE(User()->IsWeb(3));
    EXPECT_EQ(User()->Gold(), 300);
    Tap(rope(2), "Button_Select");
    EXPECT_EQ(Inv()->text_selectName->text, "Sky");
    Tap(Inv()->button_Buy);
    EXPECT_EQ(User()->Gold(), 0);
    EXPECT_TRUE(User()->IsWeb(2));
    EXPECT_EQ(User()->GetSelectWebNo(), 2);
    EXPECT_TRUE(Shown(rope(2)->Button_Selected));
    EXPECT_TRUE(Shown(rope(1)->Button_Selectable));
    Tap(Inv(), "Card/Button_Close");
    Step(2);
    Stage* stage = StageManager::instance()->GetCurrentStage();
    ASSERT_NE(stage->sllingshot, nullptr);
    EXPECT_EQ(stage->sllingshot->GetRopeNo(), 2) << "the lobby's launcher wears it at once";
    StartFromLobby();
    // Fetched again, since starting play may have put another stage in place of the lobby's.
    stage = StageManager::instance()->GetCurrentStage();
    const Slingshot* sling = stage->sllingshot;
    EXPECT_EQ(sling->GetRopeNo(), 2);
    ASSERT_FALSE(sling->bandParts.empty());
    ASSERT_FALSE(sling->stripeParts.empty());
    // The Sky rope: a blue band (3a7bd5) with white stripes.
    EXPECT_NEAR(glm::distance(Vec3(sling->bandParts[0]->sharedMaterial()->color), Vec3(0x3a, 0x7b, 0xd5) / 255.0f), 0, 0.02f);
    EXPECT_NEAR(glm::distance(Vec3(sling->stripeParts[0]->sharedMaterial()->color), Vec3(1)), 0, 0.02f);
    // Going back to the old rope is a tap, and the next stage load keeps it.
    Play()->ExitPlay(true);
    Advance(2);
    TapLobby("Button_Inventory");
    Tap(Inv()->ropeTab[1]);
    Tap(rope(1), "Button_Select");
    EXPECT_EQ(User()->GetSelectWebNo(), 1);
    Tap(Inv(), "Card/Button_Close");
    Step(2);
    // Read without starting a stage: the lobby's launcher has to follow the choice in this
    // direction too.
    EXPECT_EQ(StageManager::instance()->GetCurrentStage()->sllingshot->GetRopeNo(), 1);
}

TEST_F(PlayFeelTest, TheBonusTabPlaysTheSecondListUnderItsOwnNameAndLeavesTheProgress) {
    BootToPlayableLobby();
    TapLobby("Button_StageList");
    UIPopup_StageList* list = Pm()->Pop_StageList;
    Tap(list->tabADS[1]);
    Tap(&list->groupListADS[0]->itemList[2]->gameObject());
    Advance(0.5);
    ASSERT_TRUE(Play()->IsStartPlay());
    // The two lists have separate numbers, and the one not in use is 0. Item 2 of the bonus list
    // is its stage 3, which must not be taken for stage 3 of the main list.
    EXPECT_EQ(StageManager::instance()->loadedADSStageNo, 3);
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 0);
    EXPECT_EQ(Ui()->GetPlayUI()->stageText->text, "Bonus 3");
    ASSERT_FALSE(RunReport::Get().stages.empty());
    EXPECT_EQ(RunReport::Get().stages.back().name, "Bonus 3");
    EXPECT_EQ(RunReport::Get().stages.back().list, "bonus");
    // Taken before the clear and compared after the result has been left with Next, so it covers
    // the reward at whatever point in between it is paid.
    const int gold = User()->Gold();
    ClearPlaying();
    EXPECT_EQ(User()->PlayStage(), 1) << "the main progress stays";
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    EXPECT_EQ(User()->GetStageRewardStep(), 0) << "the reward road stays";
    Tap(Ui()->GetPlayUI()->gameResult->button_Next);
    Advance(3);
    EXPECT_GT(User()->Gold(), gold) << "the bonus stage pays";
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 1) << "the lobby shows the main stage again";
}

TEST_F(PlayFeelTest, TheStageListAndTheLobbyShowTheProgressAndTheLoop) {
    struct Case {
        int playStage, loops;
        std::vector<StageProgress> first5;
        const char* loopText;  // "" when the loop is not shown
    };
    using P = StageProgress;
    // The third case is the telling one: in the second loop with stage 2 next, stages 3 to 5 still
    // show as cleared from the first loop. The text counts the loop being played, so one finished
    // loop reads Loop 2.
    const Case cases[] = {
        {1, 0, {P::next, P::unplayed, P::unplayed, P::unplayed, P::unplayed}, ""},
        {4, 0, {P::cleared, P::cleared, P::cleared, P::next, P::unplayed}, ""},
        {2, 1, {P::cleared, P::next, P::cleared, P::cleared, P::cleared}, "Loop 2"},
    };
    for (const Case& c : cases) {
        // The save outlives a restart and IncStageLoop adds to the count instead of setting it, so
        // the case with a loop stands last in the table.
        Restart();
        PrepareSave([&](UserDataManager& u) {
            u.SaveStage(c.playStage);
            for (int k = 0; k < c.loops; ++k) u.IncStageLoop();
        });
        BootToPlayableLobby();
        UILobby* lobby = Ui()->GetLobbyUI();
        EXPECT_EQ(Shown(lobby->loopBadge), c.loops > 0) << c.playStage;
        if (c.loops > 0) { EXPECT_EQ(lobby->loopText->text, c.loopText); }
        TapLobby("Button_StageList");
        UIPopup_StageList* list = Pm()->Pop_StageList;
        for (size_t i = 0; i < c.first5.size(); ++i)
            EXPECT_EQ(list->groupListNormal[0]->itemList[i]->GetProgress(), c.first5[i]) << c.playStage << " cell " << i + 1;
        EXPECT_EQ(Shown(list->text_Loop), c.loops > 0);
        if (c.loops > 0) { EXPECT_EQ(list->text_Loop->text, c.loopText); }
        EXPECT_EQ(list->groupListADS[0]->itemList[0]->GetProgress(), P::unplayed) << "bonus stages keep no clears";
    }
    // Every stage stays playable: a cleared one starts as any other.
    Tap(&Pm()->Pop_StageList->groupListNormal[0]->itemList[0]->gameObject());
    Advance(0.5);
    // The save is still that of the last case, where stage 2 is next, so getting stage 1 shows
    // that the cell decided and not the progress.
    EXPECT_TRUE(Play()->IsStartPlay());
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
}

TEST_F(PlayFeelTest, RestartAfterClearingTheLastStageReplaysIt) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(30); });
    BootToPlayableLobby();
    // The test depends on 30 being the last stage. If the shipped data grows, it stops here
    // instead of failing further down for a reason that is harder to see.
    ASSERT_EQ(StageManager::instance()->GetStageCount(), 30);
    StartFromLobby();
    ClearPlaying();
    // The clear has already moved the progress into the next loop before the retry button is
    // tapped. The replay therefore has to go by the stage just played, or it would load another
    // one than stage 30.
    EXPECT_EQ(User()->StageLoop(), 1) << "the pass is complete";
    Tap(Ui()->GetPlayUI()->gameResult->button_ReTry);
    Advance(2.5);
    ASSERT_TRUE(Play()->IsStartPlay());
    EXPECT_EQ(Play()->GetCurrentStageNo(), 30);
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 30);
    EXPECT_EQ(RunReport::Get().stages.back().stage, 30);
    EXPECT_EQ(Ui()->GetPlayUI()->stageText->text, "Stage 30");
}

TEST_F(PlayFeelTest, ATapOnAReadySeatThrowsAtTheDefaultAimPoint) {
    BootToPlayableLobby();
    StartFromLobby();
    Stage* stage = StageManager::instance()->GetCurrentStage();
    ASSERT_NE(stage->throwPos, nullptr);
    // Read before the throw, so that the comparison uses the point as it was when the finger went
    // down.
    const Vec3 aim = stage->throwPos->transform().position();
    ASSERT_NE(Throw(0, Vec2(0)), nullptr);
    EXPECT_NEAR(glm::distance(RunReport::Get().throws.back().target, aim), 0, 0.01f) << "a tap";
    // A drag moves the aim off it.
    ASSERT_NE(Throw(1, Vec2(80, 300)), nullptr);
    EXPECT_GT(glm::distance(RunReport::Get().throws.back().target, aim), 0.5f) << "a drag";
}

}  // namespace
}  // namespace sk::game

namespace sk::game {
namespace {

// ---- 3D previews and portraits ----------------------------------------------------------------

// The camera that draws into render target `texture`, or null.
Camera* CameraDrawing(Scene& s, uint32_t texture) {
    // A camera that draws to the screen has 0 as its target, so ask for a real texture; with 0
    // this would return one of those.
    for (Camera* c : s.FindObjectsOfType<Camera>())
        if (c->targetTexture == texture) return c;
    return nullptr;
}

TEST_F(InventoryTest, TheShopPreviewIsTheAnimatedModelDrawnIntoATexture) {
    BootToPlayableLobby();
    TapLobby("Button_Inventory");
    GameObject* preview = Inv()->create3DInstance.get();
    ASSERT_NE(preview, nullptr);
    // Two different objects are called Model here. This one is the UI image that shows the
    // texture; the one found further down, beside the camera, is the 3D figure drawn into it.
    Transform* view = preview->transform().Find("Model");
    ASSERT_NE(view, nullptr);
    const uint32_t texture = view->gameObject().GetComponent<ui::Image>()->texture;
    ASSERT_TRUE(RenderTargets::IsTarget(texture)) << "the popup shows a render target";
    Camera* cam = CameraDrawing(scene(), texture);
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->isActiveAndEnabled());
    // The model the camera looks at: the play model under its animator, in "Idle".
    Transform* model = cam->transform().parent()->Find("Model");
    ASSERT_NE(model, nullptr);
    auto* anim = model->gameObject().GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    Step(2);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
    EXPECT_GT(model->gameObject().GetComponentsInChildren<MeshRenderer>().size(), 5u);
    // Out of the stage camera's reach, so the lane never shows it.
    Camera* stageCam = StageManager::instance()->GetCurrentStage()->GetCamera()->GetComponent<Camera>();
    EXPECT_GT(glm::distance(model->position(), stageCam->transform().position()), stageCam->farClipPlane);

    // Another skin replaces the preview; the old one's camera and texture go with it.
    TapCell(2);
    // The frame lets the exchange finish before it is checked. The texture's number is kept from
    // before, so the test can tell that the old target was released and not just covered by the
    // new one.
    Step();
    EXPECT_FALSE(RenderTargets::IsTarget(texture));
    EXPECT_EQ(CameraDrawing(scene(), texture), nullptr);
    ASSERT_TRUE(Inv()->create3DInstance.get());
    const uint32_t second = Inv()->create3DInstance.get()->transform().Find("Model")->gameObject().GetComponent<ui::Image>()->texture;
    EXPECT_TRUE(RenderTargets::IsTarget(second));
    // Closed, the popup keeps no preview drawing.
    Pm()->ClosePopup(false);
    Step();
    EXPECT_EQ(CameraDrawing(scene(), second), nullptr);
}

// In play no preview draws: the shop's and the new-skin popups' previews are built hidden and
// wait for their popup; the HUD's portraits stand down once taken.
TEST_F(InventoryTest, NoPreviewCameraDrawsDuringPlay) {
    ASSERT_NE(BootAndStartPlay(), nullptr);
    Step(10);
    // Counts cameras that are active and have a texture as target. The stage's own camera draws to
    // the screen, has target 0 and is left out.
    int drawing = 0;
    for (Camera* c : scene().FindObjectsOfType<Camera>())
        if (c->targetTexture != 0 && c->isActiveAndEnabled()) ++drawing;
    EXPECT_EQ(drawing, 0);
}

TEST_F(PopupsTest, TheHudStripShowsEachCharactersPortrait) {
    BootToPlayableLobby();
    CharacterList* list = CharacterList::instance();
    ASSERT_GT(list->CharacterAmount(), 0);
    // A set drops duplicates, so its size equals the number of characters just when no two of them
    // share a texture.
    std::set<uint32_t> seen;
    for (int no = 1; no <= list->CharacterAmount(); ++no) {
        const uint32_t t = list->GetUIImage(no);
        EXPECT_TRUE(RenderTargets::IsTarget(t)) << no;
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(list->CharacterAmount())) << "one portrait per character";
    // Character numbers run from 1 to the amount, and one past the end gives 0, the value for no
    // texture.
    EXPECT_EQ(list->GetUIImage(list->CharacterAmount() + 1), 0u);
    // The portraits were drawn at start; their cameras stand down after, the pictures stay.
    for (uint32_t t : seen) EXPECT_EQ(CameraDrawing(scene(), t), nullptr);
    ASSERT_TRUE(Play()->StartPlay());
    UIManager::instance()->StartPlay();
    Advance(0.3);
    UICharacterSlot* strip = UIManager::instance()->GetPlayUI()->characterSlot;
    ASSERT_FALSE(strip->itemList.empty());
    for (UICharacterSlotInfo* cell : strip->itemList) {
        EXPECT_EQ(cell->iamge->texture, list->GetUIImage(cell->characterNo));
        // White leaves the texture's colours as they are, so the portrait is shown untinted and
        // fully opaque.
        EXPECT_EQ(cell->iamge->color, Vec4(1));
    }
}

}  // namespace
}  // namespace sk::game
