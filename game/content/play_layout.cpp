/*
 * Assembles the in-battle screen as one full-screen layer with a UIPlay component on it, and hands
 * that component pointers to the pieces it has to change later. Enemy health bars and character
 * cells are not built here: two templates describe them, and the HUD and the strip receive these
 * along with the parent to use. Buttons reach their targets through handles or singletons looked
 * up at click time, so a click after the target is gone does nothing. Creation order is drawing
 * order, from the health bars at the back to the result screen in front.
 */
#include "game/content/play_layout.h"

#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_factory.h"
#include "game/content/result_layout.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/flow/game_play_manager.h"
#include "game/throw/character_list.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_character_slot.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_play.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// The bar over an enemy: a dark rounded track with a red fill that drains to the left.
Template healthBarTemplate() {
    // The lambda is the recipe for one bar. It works only from the root it is given and captures
    // nothing, so it can be run for any number of enemies.
    return Template{"UIEnemyHP", [](GameObject& root) {
                        Scene& s = root.scene();
                        root.layer = 5;
                        auto* rt = root.AddComponent<RectTransform>();
                        rt->sizeDelta = Vec2(180, 30);
                        auto* track = Panel(root, Hex(0x1a1f33, 0.85f), 15);
                        track->raycastTarget = false;
                        track->outlineWidth = 3;
                        track->outlineColor = Vec4(1, 1, 1, 0.9f);
                        // The fill sits inside its own area rather than directly in the track, so
                        // the slider can resize it within the area's bounds and leave the track's
                        // rim visible.
                        RectTransform* area = Fill(s, "Fill Area", root, 5);
                        RectTransform* fill = Fill(s, "Fill", area->gameObject());
                        auto* red = Panel(fill->gameObject(), Hex(0xf0483e), 10);
                        red->gradient = true;
                        red->gradientTop = Hex(0xff7a5c);
                        red->raycastTarget = false;
                        auto* slider = root.AddComponent<ui::Slider>();
                        // The bar is a display, not a control: the slider ignores input and its
                        // graphics let touches through to the field behind.
                        slider->interactable = false;
                        slider->fillRect = fill;
                        // Set after fillRect so the bar starts full, and without notifying since
                        // this is setup and not a change in health.
                        slider->SetValueWithoutNotify(1);
                        root.AddComponent<UIEnemyHP>()->gauge = slider;
                    }};
}

// Maps a character number, counted from 1, to the colour of its kind. Grey is the answer for a
// kind not listed here, a number out of range, or no CharacterList at all, so callers need no
// checks of their own.
Vec4 kindColor(int no) {
    CharacterList* list = CharacterList::instance();
    // The range test comes before the lookup because the vector counts from 0: number 3 reads
    // entry 2, while 0 or a number above CharacterAmount() gives an empty kind and falls through
    // to grey.
    const std::string kind = list && no >= 1 && no <= list->CharacterAmount() ? list->characterList[no - 1].kind : "";
    if (kind == "sword") return Hex(0xe0584b);
    if (kind == "bow") return Hex(0x4caf50);
    if (kind == "bomb") return Hex(0x39404f);
    if (kind == "log") return Hex(0xa0693a);
    if (kind == "frost") return Hex(0x5ec8f2);
    if (kind == "slow") return Hex(0x9a5fd6);
    return Hex(0x8a93a8);
}

// One cell of the character strip: the character's disc, a number, and the refill shade that
// drains from the top as the seat refills.
Template slotTemplate() {
    return Template{"UICharacterSlotInfo", [](GameObject& root) {
                        Scene& s = root.scene();
                        root.layer = 5;
                        auto* rt = root.AddComponent<RectTransform>();
                        rt->sizeDelta = Vec2(140, 140);
                        auto* frame = Panel(root, Hex(0xfdf6e9), 34, 8);
                        frame->raycastTarget = false;
                        // The portrait added below is a child of this disc and larger, 124 against
                        // 104. With its centre raised by 8 it overhangs the disc by 10 on the left
                        // and right, 18 at the top and 2 at the bottom.
                        RectTransform* pic = Element(s, "Image", root, Vec2(104), Vec2(0.5f), Vec2(0, 4));
                        auto* disc = pic->gameObject().AddComponent<ui::Image>();
                        disc->shape = ui::ImageShape::Circle;
                        disc->raycastTarget = false;
                        // The character's portrait over its disc, head and shoulders.
                        RectTransform* face = Element(s, "Portrait", pic->gameObject(), Vec2(124), Vec2(0.5f), Vec2(0, 8));
                        auto* portrait = face->gameObject().AddComponent<ui::Image>();
                        portrait->raycastTarget = false;
                        // Created after the picture so that the translucent shade lies over the
                        // portrait and darkens it.
                        RectTransform* shade = Fill(s, "Gauge", root, 0);
                        RectTransform* fill = Fill(s, "Fill", shade->gameObject());
                        auto* dark = Panel(fill->gameObject(), Hex(0x0b1020, 0.55f), 34);
                        dark->raycastTarget = false;
                        auto* slider = shade->gameObject().AddComponent<ui::Slider>();
                        slider->interactable = false;
                        slider->direction = ui::Slider::Direction::TopToBottom;
                        slider->fillRect = fill;
                        auto* info = root.AddComponent<UICharacterSlotInfo>();
                        info->iamge = portrait;
                        info->disc = disc;
                        info->gauge = slider;
                        // Colours are pushed in character order, so character 1 is at
                        // portraitColors[0]. The list is looked up when the lambda runs; if there
                        // is none at that moment, portraitColors stays empty, and readers must
                        // check its size.
                        if (CharacterList* list = CharacterList::instance())
                            for (int no = 1; no <= list->CharacterAmount(); ++no)
                                info->portraitColors.push_back(kindColor(no));
                    }};
}

}  // namespace

// Builds the controls back to front, so a new element belongs at the point in this function that
// matches its depth. The pointers stored in the HUD refer to objects under its own layer and are
// valid as long as that layer exists.
UIPlay* BuildPlayHUD(Scene& s, GameObject& root) {
    RectTransform* layer = Fill(s, "PlayUI", root);
    GameObject& g = layer->gameObject();
    UIPlay* hud = g.AddComponent<UIPlay>();
    hud->appear = AddFadeIn(g);
    Ref<UIPlay> ref(hud);
    // Ties a button to a UIPlay method. The listener holds the handle instead of the raw pointer
    // and resolves it on each click, because the HUD may be destroyed before the listener is.
    auto on = [ref](ui::Button* b, void (UIPlay::*fn)()) {
        b->onClick.AddListener([ref, fn] {
            if (UIPlay* h = ref.get()) (h->*fn)();
        });
    };

    // Health bars sit lowest, under every control.
    RectTransform* bars = Fill(s, "EnemyHPBase", g);
    // The bars' parent and their template go to the HUD as a pair; the layer itself starts with no
    // bars.
    bars->gameObject().AddComponent<UIEnemyHPStack>();
    hud->enemyHPBase = &bars->transform();
    hud->enemyHPInfoUI = healthBarTemplate();

    ui::Button* exit = MakeButton(s, g, ButtonDef{.name = "Button_Exit", .size = Vec2(130, 130), .anchor = Vec2(0, 1),
                                                  .pos = Vec2(100, -100), .color = Hex(0x5b6478),
                                                  .text = {}, .keyword = {},
                                                  .icon = ui::Icon::Home, .radius = 34});
    on(exit, &UIPlay::OnExitPlay);
    ui::Button* skip = MakeButton(s, g, ButtonDef{.name = "Button_Skip", .size = Vec2(250, 130), .anchor = Vec2(1, 1),
                                                  .pos = Vec2(-155, -240), .color = Palette::Calm(), .text = "Skip",
                                                  .keyword = "Label_Skip", .fontSize = 44, .icon = ui::Icon::Video,
                                                  .radius = 34});
    on(skip, &UIPlay::OnSkipStage);

    RectTransform* stage = Element(s, "Text_Stage", g, Vec2(290, 96), Vec2(0, 1), Vec2(250, -117));
    // A corner radius of half the height, 48 for 96, gives the label fully rounded ends.
    Panel(stage->gameObject(), Hex(0x1f2a44, 0.7f), 48)->raycastTarget = false;
    hud->stageText = Label(s, stage->gameObject(), "Text", "Stage 1", 52, Vec4(1));

    RectTransform* msg = Element(s, "Text_BattleMsg", g, Vec2(900, 90), Vec2(0.5f, 1), Vec2(0, -250));
    // Starts empty, so nothing shows until a message is set. The dark outline keeps white text
    // readable over a bright field.
    ui::Text* msgText = Label(s, msg->gameObject(), "Text", "", 54, Vec4(1));
    msgText->outlineWidth = 4;
    msgText->outlineColor = Palette::Dark();
    hud->battleMsg = msgText;

    // The character strip along the bottom edge, below the castles; its cells do not take
    // touches, so aiming is never blocked by it.
    RectTransform* strip = Element(s, "CharacterSlot", g, Vec2(1040, 160), Vec2(0.5f, 0), Vec2(0, 110));
    // One fixed row, so extra cells widen the row instead of wrapping. Six cells take 6 * 140 + 5
    // * 22 = 950 of the strip's 1040; a seventh would need 1112 and stick out at the sides.
    auto* grid = strip->gameObject().AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = Vec2(140, 140);
    grid->spacing = Vec2(22, 0);
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    grid->childAlignment = ui::TextAnchor::MiddleCenter;
    auto* slots = strip->gameObject().AddComponent<UICharacterSlot>();
    // Must be the object that carries the grid, since a grid arranges its direct children; cells
    // put under another parent would not be lined up.
    slots->contentsBase = &strip->transform();
    slots->item = slotTemplate();
    hud->characterSlot = slots;

    // The tutorial hand: points at a seat and bobs.
    RectTransform* hand = Element(s, "TutorialUI", g, Vec2(210), Vec2(0.5f), Vec2(0));
    RectTransform* handIcon = Element(s, "Icon_Hand", hand->gameObject(), Vec2(190), Vec2(0.5f), Vec2(40, -90));
    handIcon->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Hand;
    // The hand lies over the very spot the player has to drag from, so it must not catch the touch
    // itself.
    handIcon->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    auto* bob = handIcon->gameObject().AddComponent<TweenCurveScale>();
    bob->From = Vec3(1);
    bob->To = Vec3(0.85f);
    // The curve runs from 0 up to 1 and back to 0 with flat tangents, so the end of one loop meets
    // the start of the next without a jump in size.
    bob->animationCurve = AnimationCurve({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 1, 0, 0}, Keyframe{1, 0, 0, 0}});
    bob->animationCurve.postWrapMode = WrapMode::Loop;
    bob->curveSpeed = 1.4f;
    bob->autoPlay = true;
    RectTransform* tip = Element(s, "Text_Tutorial", hand->gameObject(), Vec2(640, 80), Vec2(0.5f), Vec2(250, 330));
    Panel(tip->gameObject(), Hex(0x1f2a44, 0.85f), 40)->raycastTarget = false;
    Label(s, tip->gameObject(), "Text", "Drag from a seat to aim", 42, Vec4(1), "Label_TutorialAim");
    // The icon and the tip are both children of this object, so switching it on or off takes them
    // together.
    hud->tutorialUI = &hand->gameObject();

    // A joystick in the lower left; nothing reads it, so it stays off unless the debug panel
    // turns it on.
    RectTransform* stick = Element(s, "Joystick", g, Vec2(300), Vec2(0, 0), Vec2(220, 420));
    Panel(stick->gameObject(), Hex(0xffffff, 0.25f), 150);
    RectTransform* knob = Element(s, "Handle", stick->gameObject(), Vec2(130), Vec2(0.5f), Vec2(0));
    auto* knobImg = knob->gameObject().AddComponent<ui::Image>();
    knobImg->shape = ui::ImageShape::Circle;
    knobImg->color = Hex(0xffffff, 0.7f);
    // Touches on the knob pass through to the base, which carries the Joystick component.
    knobImg->raycastTarget = false;
    auto* joystick = stick->gameObject().AddComponent<ui::Joystick>();
    joystick->handle = knob;
    joystick->holdOnRelease = true;
    stick->gameObject().SetActive(false);
    hud->m_joystick = joystick;

    // Debug panel: end the stage at once, or toggle the joystick.
    RectTransform* debug = Element(s, "DebugUI", g, Vec2(640, 150), Vec2(0.5f, 1), Vec2(0, -400));
    Panel(debug->gameObject(), Hex(0x000000, 0.6f), 30);
    // The three debug buttons are 190 wide and placed 210 apart (110, 320, 530), which leaves gaps
    // of 20.
    ui::Button* clear = MakeButton(s, debug->gameObject(),
                                   ButtonDef{.name = "Button_DebugClear", .size = Vec2(190, 120),
                                             .anchor = Vec2(0, 0.5f),
                                             .pos = Vec2(110, 0), .color = Hex(0x4cc36a), .text = "Clear",
                                             .keyword = "Label_Debug_Clear", .fontSize = 40, .radius = 24});
    // The manager is fetched on each click and not captured, so the button does nothing when no
    // stage manager exists.
    clear->onClick.AddListener([] {
        if (GamePlayManager* p = GamePlayManager::instance()) p->StageClear(false, 3);
    });
    WidgetId(clear, "play.debug_clear");
    ui::Button* fail = MakeButton(s, debug->gameObject(),
                                  ButtonDef{.name = "Button_DebugFail", .size = Vec2(190, 120), .anchor = Vec2(0, 0.5f),
                                            .pos = Vec2(320, 0), .color = Palette::Danger(), .text = "Fail",
                                            .keyword = "Label_Debug_Fail", .fontSize = 40, .radius = 24});
    fail->onClick.AddListener([] {
        if (GamePlayManager* p = GamePlayManager::instance()) p->StageFail();
    });
    WidgetId(fail, "play.debug_fail");
    // The toggle listener keeps a handle to the joystick object and flips its own active flag, so
    // the first press turns on what was switched off above.
    ObjectRef stickRef(&stick->gameObject());
    ui::Button* stickToggle = MakeButton(
        s, debug->gameObject(),
        ButtonDef{.name = "Button_DebugJoystick", .size = Vec2(190, 120), .anchor = Vec2(0, 0.5f), .pos = Vec2(530, 0),
                  .color = Hex(0x5b6478), .text = "Joystick", .keyword = "Label_Debug_Joystick", .fontSize = 34,
                  .radius = 24});
    stickToggle->onClick.AddListener([stickRef] {
        if (GameObject* o = stickRef.get()) o->SetActive(!o->activeSelf());
    });
    hud->debugUI = &debug->gameObject();

    // The result screen covers everything else of the HUD.
    hud->gameResult = BuildResultScreen(s, g);
    return hud;
}

}  // namespace sk::game
