/*
 * Builds the lobby screen and connects it to its UILobby component. BuildLobby creates the layer
 * and the component first, then adds the title, the stage strip, the main button, the row of menu
 * buttons, the corner buttons and the debug panel, storing in the component the parts it has to
 * update later. Button callbacks hold a Ref to the lobby and check it before each call. The strip
 * gets a step template instead of finished steps, and each step carries three looks with three
 * states, all built up front so that showing a stage only means switching objects.
 */
#include "game/content/lobby_layout.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_stage_progress.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// The badge clips: a steady pulse while something new waits, and a still pose otherwise.
void addBadgeClips(ClipPlayer& clips) {
    // Both clips are made anew for each badge, so the badges do not share them. The lobby picks
    // between the two by name, so the names must match the ones it plays.
    auto pulse = std::make_shared<AnimationClip>("UI_BackPack_Available_01");
    BoneTrack& t = pulse->Track("", Interpolation::Smooth);
    // The first and last keys are equal, so the loop repeats without a jump.
    t.scale = {{0, Vec3(1)}, {0.35f, Vec3(1.22f)}, {0.7f, Vec3(1)}};
    pulse->length = 0.7f;
    pulse->wrapMode = WrapMode::Loop;
    // Nothing new: the badge is tucked away.
    auto idle = std::make_shared<AnimationClip>("UI_BackPack_Idle_01");
    // A single key at scale 0 makes the badge vanish without switching its object off, so its clip
    // player stays active and can start the pulse later.
    idle->Track("").scale = {{0, Vec3(0)}};
    idle->length = 0.1f;
    idle->wrapMode = WrapMode::ClampForever;
    clips.AddClip(idle);
    clips.AddClip(pulse);
    clips.playAutomatically = true;
}

// A badge in the top-right corner of an inventory button: a red dot with "!".
ClipPlayer* badge(Scene& s, GameObject& button) {
    // The dot is a child of the button, so it moves with it, and it ignores raycasts so that a tap
    // on the corner still presses the button.
    RectTransform* rt = Element(s, "Icon_Badge", button, Vec2(64), Vec2(1, 1), Vec2(-14, -14));
    auto* dot = rt->gameObject().AddComponent<ui::Image>();
    dot->shape = ui::ImageShape::Circle;
    dot->color = Palette::Danger();
    dot->outlineWidth = 5;
    dot->outlineColor = Vec4(1);
    dot->raycastTarget = false;
    Label(s, rt->gameObject(), "Text", "!", 44, Vec4(1));
    auto* clips = rt->gameObject().AddComponent<ClipPlayer>();
    addBadgeClips(*clips);
    // The player is returned, not the object, because the caller changes the badge by changing its
    // clip.
    return clips;
}

// One state of a step: a disc in the state's colour, the stage number on it, and a mark.
struct StepState {
    // Also the name of the object made for this state.
    const char* name;
    Vec4 color;
    Vec4 numberColor;
    // Share of the look's side length that the disc takes: at 84 a scale of 0.86 gives a disc
    // about 72 wide, so the current step at 1.0 stands out.
    float scale;
    // Small icon at the disc's lower right; None adds no icon.
    ui::Icon mark;
};

// Builds one look of a step, with all three state discs stacked on the same centre. The emblem and
// the side length are what tell the normal, reward and boss looks apart.
UIStageStepInfo* stepLook(Scene& s, GameObject& step, const char* name, ui::Icon emblem, float side) {
    RectTransform* rt = Fill(s, name, step);
    auto* info = rt->gameObject().AddComponent<UIStageStepInfo>();
    // The order matters: index 1 is tested below as the current state, and the assignments after
    // the loop read 0, 1 and 2 as passed, current and unplayed.
    const StepState states[] = {
        {"State_Passed", Hex(0x4cc36a), Vec4(1), 0.86f, ui::Icon::Check},
        {"State_Current", Palette::Accent(), Vec4(1), 1.0f, ui::Icon::None},
        {"State_Unplayed", Hex(0xe7eaf2), Hex(0x8a93a8), 0.86f, ui::Icon::None},
    };
    ui::Text* numbers[3] = {};
    GameObject* objects[3] = {};
    for (int i = 0; i < 3; ++i) {
        const StepState& st = states[i];
        RectTransform* srt = Element(s, st.name, rt->gameObject(), Vec2(side * st.scale), Vec2(0.5f), Vec2(0));
        auto* disc = srt->gameObject().AddComponent<ui::Image>();
        disc->shape = ui::ImageShape::Circle;
        disc->color = st.color;
        // The current step gets a thicker, solid white edge; the others a thin, faint dark one.
        disc->outlineWidth = i == 1 ? 7 : 4;
        disc->outlineColor = i == 1 ? Vec4(1) : Hex(0x000000, 0.18f);
        disc->raycastTarget = false;
        // An emblem takes the top of the disc, so the number below gives way to it. In the boss
        // look, with a side of 110, the number moves down by 15.4 and its size drops from 41.8 to
        // 33.
        if (emblem != ui::Icon::None)
            IconImage(s, srt->gameObject(), "Icon", emblem, Vec2(side * st.scale * 0.5f), Vec2(0.5f, 1),
                      Vec2(0, -side * st.scale * 0.02f));
        RectTransform* box = Element(s, "Text_StageNo", srt->gameObject(), Vec2(side * st.scale, side * 0.5f),
                                     Vec2(0.5f), Vec2(0, emblem != ui::Icon::None ? -side * 0.14f : 0));
        ui::Text* no = Label(s, box->gameObject(), "Text", "1", side * (emblem != ui::Icon::None ? 0.3f : 0.38f),
                             st.numberColor);
        if (st.mark != ui::Icon::None)
            IconImage(s, srt->gameObject(), "Icon_Mark", st.mark, Vec2(side * 0.38f), Vec2(1, 0), Vec2(-4, 10));
        numbers[i] = no;
        objects[i] = &srt->gameObject();
        // Only the current step's disc has an appear animation, and it starts by itself.
        if (i == 1) AddAppear(srt->gameObject(), 0.8f)->autoPlay = true;
    }
    info->passed = objects[0];
    info->current = objects[1];
    info->unplayed = objects[2];
    // One text per state: whichever shows carries the number.
    info->stageNoText01 = numbers[0];
    // The number has to be written to all three texts, or a step that changes state could show an
    // old one.
    info->stageNoText02 = numbers[1];
    info->stageNoText03 = numbers[2];
    return info;
}

// The three looks fill the same cell, so a step should show one of them. The boss disc, at 110, is
// wider than the 96 cell and reaches 7 past it on each side; the gap of 4 and the smaller
// neighbouring discs leave room for that.
Template stepTemplate() {
    return Template{"UIStageStep", [](GameObject& root) {
                        Scene& s = root.scene();
                        auto* rt = root.AddComponent<RectTransform>();
                        rt->sizeDelta = Vec2(96, 120);
                        root.layer = 5;
                        auto* step = root.AddComponent<UIStageStep>();
                        step->stepInfoNormal = stepLook(s, root, "StepInfo_Normal", ui::Icon::None, 84);
                        step->stepInfoReward = stepLook(s, root, "StepInfo_Reward", ui::Icon::Gift, 96);
                        step->stepInfoBoss = stepLook(s, root, "StepInfo_Boss", ui::Icon::Crown, 110);
                    }};
}

// Makes the scrolling strip without any steps. The strip component gets the content to put steps
// under, the template to make them from, and the view they are seen through.
UIScrollViewStageProgress* buildStrip(Scene& s, GameObject& lobby) {
    RectTransform* view = Element(s, "ProgressInfo", lobby, Vec2(1040, 170), Vec2(0.5f, 1), Vec2(0, -520));
    auto* bg = Panel(view->gameObject(), Hex(0x1f2a44, 0.55f), 85);
    // Lets a drag that starts between the steps scroll the strip.
    bg->raycastTarget = true;
    view->gameObject().AddComponent<ui::Mask>();
    auto* scroll = view->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    RectTransform* content = ui::CreateElement(s, "Content", &view->transform(), Vec2(0, 170));
    // Anchored and pivoted at its centre, the content widens evenly to both sides, so a short row
    // sits in the middle of the view.
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f);
    auto* grid = content->gameObject().AddComponent<ui::GridLayoutGroup>();
    // Must match the size the step template gives its root. Each step takes 96 plus a gap of 4, so
    // n steps need 100 * n - 4 + 24: ten take 1020 and fit in the 1040 view, eleven take 1120 and
    // have to scroll.
    grid->cellSize = Vec2(96, 120);
    grid->spacing = Vec2(4, 0);
    grid->paddingLeft = grid->paddingRight = 12;
    // Centres the row in height: 25 above and 120 for the cell leave 25 of the 170 below.
    grid->paddingTop = 25;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    grid->fitWidth = true;
    scroll->content = content;
    auto* strip = view->gameObject().AddComponent<UIScrollViewStageProgress>();
    strip->itemBase = &content->transform();
    strip->item = stepTemplate();
    strip->viewPort = &view->gameObject();
    return strip;
}

// Gives the debug buttons one look. The position counts from the panel's top-left corner, so y is
// negative.
ui::Button* debugButton(Scene& s, GameObject& panel, const char* name, const char* text, const char* key, Vec2 pos) {
    return MakeButton(s, panel, ButtonDef{.name = name, .size = Vec2(300, 120), .anchor = Vec2(0, 1), .pos = pos,
                                          .color = Hex(0x5b6478), .text = text, .keyword = key, .fontSize = 38,
                                          .radius = 24});
}

// Adds the debug panel and stores its live parts in the lobby, which must not be null. The panel
// itself is returned for the caller to keep, and it is not hidden here.
GameObject* buildDebug(Scene& s, GameObject& lobby, UILobby* l) {
    RectTransform* panel = Element(s, "DebugUI", lobby, Vec2(1000, 440), Vec2(0.5f, 0), Vec2(0, 1180));
    Panel(panel->gameObject(), Hex(0x000000, 0.6f), 30);
    GameObject& p = panel->gameObject();
    Ref<UILobby> lobbyRef(l);
    // The listener captures copies of the Ref and the function, because it outlives this call. The
    // function only runs if the Ref still gives a lobby, so the actions below can take a plain
    // reference.
    auto bind = [lobbyRef](ui::Button* b, std::function<void(UILobby&)> fn) {
        b->onClick.AddListener([lobbyRef, fn] {
            if (UILobby* x = lobbyRef.get()) fn(*x);
        });
    };
    // The buttons stand in a grid of three columns, 325 apart, and three rows, 140 apart. At 300 x
    // 120 each, that leaves gaps of 25 across and 20 down. The frame rate text takes the last
    // place.
    bind(debugButton(s, p, "Button_PrevStage", "Prev stage", "Label_Debug_PrevStage", Vec2(175, -80)),
         [](UILobby& x) { x.OnDebugStage(-1); });
    bind(debugButton(s, p, "Button_NextStage", "Next stage", "Label_Debug_NextStage", Vec2(500, -80)),
         [](UILobby& x) { x.OnDebugStage(1); });
    bind(debugButton(s, p, "Button_DebugOff", "Debug off", "Label_DebugOff", Vec2(825, -80)),
         [](UILobby& x) { x.OnDebugOff(); });
    // Kept in a variable, as is the HUD button below, because a marker is attached to it at the
    // end.
    ui::Button* ads = debugButton(s, p, "Button_Ads", "Ads", "Label_Debug_Ads", Vec2(175, -220));
    bind(ads, [](UILobby& x) { x.OnDebugAds(); });
    bind(debugButton(s, p, "Button_Color1", "Colour 1", "Label_Debug_Color1", Vec2(500, -220)),
         [](UILobby& x) { x.OnDebugColor(1); });
    bind(debugButton(s, p, "Button_Color2", "Colour 2", "Label_Debug_Color2", Vec2(825, -220)),
         [](UILobby& x) { x.OnDebugColor(2); });
    ui::Button* hide = debugButton(s, p, "Button_HidePlayUI", "Hide HUD", "Label_Debug_HideHUD", Vec2(175, -360));
    bind(hide, [](UILobby& x) { x.OnDebugHidePlayUI(); });
    bind(debugButton(s, p, "Button_AllCharacter", "All skins", "Label_Debug_AllSkins", Vec2(500, -360)),
         [](UILobby& x) { x.OnDebugAllCharacter(); });
    RectTransform* fps = Element(s, "Text_Fps", p, Vec2(300, 100), Vec2(0, 1), Vec2(825, -360));
    l->debugFps = Label(s, fps->gameObject(), "Text", "", 40, Palette::Gold());
    // Markers: a cross on the ads switch while ads are off, a check on the HUD switch while
    // the HUD is hidden.
    l->debugAdsOff = &IconImage(s, ads->gameObject(), "State_AdsOff", ui::Icon::Cross, Vec2(56), Vec2(1, 1),
                                Vec2(-10, -10))->gameObject();
    l->debugPlayUIHidden = &IconImage(s, hide->gameObject(), "State_PlayUIHidden", ui::Icon::Check, Vec2(56),
                                      Vec2(1, 1), Vec2(-10, -10))->gameObject();
    return &p;
}

}  // namespace

// The component has to exist before the rest is built, since the steps below write into its fields
// and bind callbacks to it.
UILobby* BuildLobby(Scene& s, GameObject& root) {
    RectTransform* layer = Fill(s, "LobbyUI", root);
    GameObject& g = layer->gameObject();
    UILobby* lobby = g.AddComponent<UILobby>();
    lobby->appear = AddFadeIn(g);

    // A soft shade behind the title keeps it readable over any sky.
    RectTransform* shade = Element(s, "BG_Top", g, Vec2(1080, 760), Vec2(0.5f, 1), Vec2(0, 0));
    // Stretches the shade across the layer. With the anchors at x 0 and 1, a sizeDelta x of 0
    // means the full width on any screen, while both y anchors at 1 keep the height at 760. This
    // replaces the fixed 1080 width given above.
    shade->anchorMin = Vec2(0, 1);
    shade->anchorMax = Vec2(1, 1);
    shade->sizeDelta = Vec2(0, 760);
    // The panel colour and the top of the gradient have the same rgb and differ only in alpha, 0
    // against 0.55, so the shade fades without changing its hue.
    auto* shadeImg = Panel(shade->gameObject(), Hex(0x1c2a4a, 0), 0);
    shadeImg->gradient = true;
    shadeImg->gradientTop = Hex(0x1c2a4a, 0.55f);
    shadeImg->raycastTarget = false;

    // Title: "Stage 17" over the act/stage label, then the act's strip.
    RectTransform* title = Element(s, "Text_StageTitle", g, Vec2(900, 150), Vec2(0.5f, 1), Vec2(0, -300));
    ui::Text* titleText = Label(s, title->gameObject(), "Text", "Stage 1", 120, Vec4(1));
    titleText->outlineWidth = 7;
    titleText->outlineColor = Hex(0x1c3f7a);
    lobby->stageTitle = titleText;
    RectTransform* info = Element(s, "StageInfo", g, Vec2(240, 72), Vec2(0.5f, 1), Vec2(0, -438));
    Panel(info->gameObject(), Hex(0x1f2a44, 0.7f), 36);
    lobby->StageInfoText = Label(s, info->gameObject(), "Text", "1_1", 44, Palette::Gold());
    RectTransform* loop = Element(s, "LoopBadge", g, Vec2(220, 72), Vec2(0.5f, 1), Vec2(250, -438));
    Panel(loop->gameObject(), Hex(0x2e7d4f, 0.85f), 36);
    lobby->loopText = Label(s, loop->gameObject(), "Text", "Loop 2", 40, Vec4(1));
    lobby->loopBadge = &loop->gameObject();
    // Starts hidden; the lobby has both the badge and its text, so it can fill in the loop and
    // show it.
    loop->gameObject().SetActive(false);
    lobby->progressInfo = buildStrip(s, g);

    Ref<UILobby> ref(lobby);
    // Takes a member function of the lobby, so each button below needs only one line. As in the
    // debug panel, the Ref is tested on every click and a null one makes the click do nothing.
    auto on = [ref](ui::Button* b, void (UILobby::*fn)()) {
        b->onClick.AddListener([ref, fn] {
            if (UILobby* l = ref.get()) (l->*fn)();
        });
    };

    // The main action, in the accent colour, breathing gently.
    ui::Button* start = MakeButton(s, g, ButtonDef{.name = "Button_StartPlay", .size = Vec2(760, 210),
                                                   .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 560),
                                                   .color = Palette::Accent(), .text = "Tap to play",
                                                   .keyword = "Label_TapToPlay", .fontSize = 76,
                                                   .icon = ui::Icon::Play, .radius = 60});
    // The button is also stored in the lobby, which can then reach it after the build.
    on(start, &UILobby::OnStartPlay);
    lobby->startPlayButton = start;
    WidgetId(start, "lobby.start");
    {
        auto* breathe = start->gameObject().AddComponent<ClipPlayer>();
        auto clip = std::make_shared<AnimationClip>("Breathe");
        // Grows by 5 percent and back over 1.6 s. Equal first and last keys keep the loop smooth.
        clip->Track("", Interpolation::Smooth).scale = {{0, Vec3(1)}, {0.8f, Vec3(1.05f)}, {1.6f, Vec3(1)}};
        clip->length = 1.6f;
        clip->wrapMode = WrapMode::Loop;
        breathe->AddClip(clip);
    }

    // The row of inventories and the stage list, calmer colours.
    const float rowY = 300;
    ui::Button* list = MakeButton(s, g, ButtonDef{.name = "Button_StageList", .size = Vec2(300, 200),
                                                  .anchor = Vec2(0.5f, 0), .pos = Vec2(-330, rowY),
                                                  .color = Palette::Calm(), .text = "Stages",
                                                  .keyword = "Label_StageList", .fontSize = 44,
                                                  .icon = ui::Icon::Star, .vertical = true});
    on(list, &UILobby::OnShowStageList);
    ui::Button* skins = MakeButton(s, g, ButtonDef{.name = "Button_Inventory", .size = Vec2(300, 200),
                                                   .anchor = Vec2(0.5f, 0), .pos = Vec2(0, rowY),
                                                   .color = Palette::Calm(), .text = "Skins",
                                                   .keyword = "Label_Skins", .fontSize = 44,
                                                   .icon = ui::Icon::Bag, .vertical = true});
    on(skins, &UILobby::OnInventory);
    // The badge is attached to the finished button, and its player is kept so the lobby can switch
    // between the pulse and the idle clip.
    lobby->characterIcon = badge(s, skins->gameObject());
    ui::Button* stuff = MakeButton(s, g, ButtonDef{.name = "Button_Stuff", .size = Vec2(300, 200),
                                                   .anchor = Vec2(0.5f, 0), .pos = Vec2(330, rowY),
                                                   .color = Palette::Calm(), .text = "Collection",
                                                   .keyword = "Label_Collection", .fontSize = 44,
                                                   .icon = ui::Icon::Gift, .vertical = true});
    on(stuff, &UILobby::OnStuffInven);
    lobby->buttonStuff = stuff;
    lobby->stuffIcon = badge(s, stuff->gameObject());

    // Settings and remove-ads in the top-left corner, clear of the gold counter.
    ui::Button* settings = MakeButton(s, g, ButtonDef{.name = "Button_Setting", .size = Vec2(130, 130),
                                                      .anchor = Vec2(0, 1), .pos = Vec2(100, -100),
                                                      .color = Hex(0x5b6478), .text = {}, .keyword = {},
                                                      .icon = ui::Icon::Gear, .radius = 34});
    on(settings, &UILobby::OnSetting);
    ui::Button* removeAds = MakeButton(s, g, ButtonDef{.name = "Button_RemoveAds", .size = Vec2(200, 150),
                                                       .anchor = Vec2(0, 1), .pos = Vec2(290, -100),
                                                       .color = Hex(0x5b6478), .text = "Remove Ads",
                                                       .keyword = "Label_RemoveAds", .fontSize = 30,
                                                       .icon = ui::Icon::Video, .radius = 30, .vertical = true});
    on(removeAds, &UILobby::OnBuyRemoveAds);
    // Stored so that the lobby can reach the button later, while the settings button needs no
    // field because nothing but its click is used.
    lobby->buttonRemoveAds = removeAds;

    // The collection notice (kept hidden: the badge tells the same).
    RectTransform* notify = Element(s, "StuffNotify", stuff->gameObject(), Vec2(60), Vec2(0, 1), Vec2(10, -10));
    notify->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Star;
    lobby->StuffNotify = &notify->gameObject();

    // Comes last, so the panel is added after the rest of the lobby and lies over it.
    lobby->debugUI = buildDebug(s, g, lobby);
    return lobby;
}

}  // namespace sk::game
