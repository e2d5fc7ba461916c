/*
 * Assembles the end-of-stage overlay from UI elements and hands the pieces that change later to
 * UIGameResult and UIGameResultRewardMultiplier as pointers. BuildResultScreen lays a cover in the
 * HUD, puts a holder on it and stacks the clear and fail cards in that holder, so one opening clip
 * scales either card. buildGauge and buildMultiplier fill the clear card. Two clips set the timing
 * through named events: the card's raises StartRewardGauge at its end, the arrow's raises
 * GoldMultiplier with a zone's factor. Both have automatic play switched off, so they wait until
 * the stored clip players are told to play.
 */
#include "game/content/result_layout.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/button.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/ui/ui_game_result.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// The multiplier zones, left to right, and their width in design units.
constexpr int kZones[] = {2, 3, 5, 3, 2};
// Tiles, strip, group and arrow path are all derived from this width and the zone count: five
// zones make a strip of 750 units.
constexpr float kZoneWidth = 150;
// Shared evenly among the zones: 1.3 s over five gives 0.26 s in each.
constexpr float kSweep = 1.3f;  // seconds for one pass over all zones

// Tested from the highest threshold down, because a 5 would also pass the test for 3. With the
// present zones, 5 is red, 3 orange and 2 green.
Vec4 zoneColor(int x) {
    if (x >= 5) return Hex(0xff5f4a);
    if (x >= 3) return Hex(0xffa630);
    return Hex(0x7cc46b);
}

// The arrow runs left to right and back, telling the screen each zone it enters.
std::shared_ptr<AnimationClip> arrowClip() {
    auto clip = std::make_shared<AnimationClip>("UI_Result_Arrow");
    const int n = static_cast<int>(std::size(kZones));
    // Half the strip, 375 units for five zones. The keys below stop 8 units short of it, so the
    // arrow travels between -367 and 367 and turns inside the outer zones. The last key repeats
    // the first position, which lets the loop restart without a jump.
    const float half = kZoneWidth * n * 0.5f;
    PropertyTrack x;
    x.type = "Transform";
    x.property = "localPosition.x";
    x.curve = AnimationCurve({Keyframe{0, -half + 8, 0, 0}, Keyframe{kSweep, half - 8, 0, 0},
                              Keyframe{kSweep * 2, -half + 8, 0, 0}});
    // Straight segments: the arrow moves at an even speed, turning at the ends.
    x.curve.SetLinearTangents();
    // The track is copied into the clip here, so the curve and its tangents have to be finished
    // before this line.
    clip->properties.push_back(x);
    const float perZone = kSweep / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // Events on the way right fall at 0.001, 0.261, 0.521, 0.781 and 1.041 s, a millisecond
        // after each even share of the sweep. The factor travels as the int parameter, so whoever
        // receives the event needs no knowledge of the arrow's position.
        AnimationEvent right{.time = 0.001f + perZone * static_cast<float>(i), .name = "GoldMultiplier",
                             .intParameter = kZones[i], .floatParameter = 0, .stringParameter = {}};
        clip->AddEvent(right);
        // The way back starts at the right end, so the zones are read in reverse: i = 0 gives the
        // last zone at 1.301 s, i = 1 the one before it at 1.561 s. The present factors read the
        // same both ways, but an uneven set would report wrong values without the reversed index.
        // The end zones are announced twice in a row, once before and once after the turn.
        AnimationEvent left{.time = kSweep + 0.001f + perZone * static_cast<float>(i), .name = "GoldMultiplier",
                            .intParameter = kZones[n - 1 - i], .floatParameter = 0, .stringParameter = {}};
        clip->AddEvent(left);
    }
    // There and back, 2.6 s, the time of the last key. A different length would cut the return
    // short or make the arrow pause before the loop.
    clip->length = kSweep * 2;
    clip->wrapMode = WrapMode::Loop;
    return clip;
}

// The card grows in with a small overshoot; at its end the reward gauge starts filling.
std::shared_ptr<AnimationClip> openClip() {
    auto clip = std::make_shared<AnimationClip>("UI_Result_Open");
    clip->Track("", Interpolation::Smooth).scale = {{0, Vec3(0.6f)}, {0.22f, Vec3(1.05f)}, {0.35f, Vec3(1)}};
    // The event, the last scale key and the clip's length share the time 0.35 and have to move
    // together: with a shorter length the event and the final scale would lie beyond the end.
    clip->AddEvent(0.35f, "StartRewardGauge");
    clip->length = 0.35f;
    // Holds the final pose once the clip has run out, so the card rests at scale 1.
    clip->wrapMode = WrapMode::ClampForever;
    return clip;
}

// Hangs a coloured title on the card's top edge, raised by 20 units. The object is returned
// because the clear card holds two banners in the same place, and the screen needs a pointer to
// each to show the right one.
GameObject* banner(Scene& s, GameObject& card, const std::string& name, const Vec4& color, const std::string& text,
                   const std::string& key) {
    RectTransform* rt = Element(s, name, card, Vec2(820, 170), Vec2(0.5f, 1), Vec2(0, 20));
    Panel(rt->gameObject(), color, 50, 14);
    ui::Text* t = Label(s, rt->gameObject(), "Text", text, 84, Vec4(1), key);
    t->outlineWidth = 5;
    t->outlineColor = Hex(0x000000, 0.3f);
    return &rt->gameObject();
}

// Makes a card centred in its parent. The clear and fail cards share one parent and therefore
// overlap; the screen tells them apart through gameResultClear and gameResultFail.
GameObject* card(Scene& s, GameObject& parent, const std::string& name, Vec2 size) {
    RectTransform* rt = Element(s, name, parent, size, Vec2(0.5f), Vec2(0));
    Panel(rt->gameObject(), Palette::Card(), 60, 16)->raycastTarget = true;
    return &rt->gameObject();
}

// Fills the gauge fields of r as it builds: the badge lists, the percentage text, the bar, its
// full width and the group as a whole. It has to run once per screen, since the badge lists are
// appended to and a second run would leave six entries in each.
void buildGauge(Scene& s, GameObject& panel, UIGameResult* r) {
    RectTransform* group = Element(s, "RewardProgress", panel, Vec2(820, 170), Vec2(0.5f, 1), Vec2(0, -430));
    GameObject& g = group->gameObject();
    RectTransform* cap = Element(s, "Text_NextReward", g, Vec2(420, 60), Vec2(0, 1), Vec2(100, -14));
    Label(s, cap->gameObject(), "Text", "Next reward", 42, Palette::Ink(), "Label_NextReward",
          ui::TextAnchor::MiddleLeft);
    // Grade badges: one background and one label per grade, exactly one of each shown.
    const Vec4 gradeColors[] = {Hex(0x8a93a8), Hex(0x3f8fe8), Hex(0xa35be0)};
    // The three badges lie on the same spot. Both lists are filled in the same pass, so an index
    // picks the matching background and label: index 0 is Common, 1 Rare, 2 Epic. Object names and
    // label keys count from 1 instead.
    for (int i = 0; i < 3; ++i) {
        RectTransform* bg = Element(s, "Grade_BG" + std::to_string(i + 1), g, Vec2(230, 64), Vec2(1, 1),
                                    Vec2(-10, -12));
        Panel(bg->gameObject(), gradeColors[i], 32)->raycastTarget = false;
        r->rewardGradeBG.push_back(&bg->gameObject());
        RectTransform* tx = Element(s, "Grade_Text" + std::to_string(i + 1), g, Vec2(210, 60), Vec2(1, 1),
                                    Vec2(-20, -14));
        Label(s, tx->gameObject(), "Text", i == 0 ? "Common" : i == 1 ? "Rare" : "Epic", 38, Vec4(1),
              "Label_Grade_" + std::to_string(i + 1));
        r->rewardGradeText.push_back(&tx->gameObject());
    }
    RectTransform* track = Element(s, "Gauge_BG", g, Vec2(560, 56), Vec2(0, 0), Vec2(100, 30));
    Panel(track->gameObject(), Hex(0x2a3352, 0.9f), 28)->raycastTarget = false;
    // Starts with no width, which is an empty gauge, and is anchored at the track's left so that
    // widening it fills towards the right. The height of 44 leaves 6 units of the 56-unit track
    // above and below.
    RectTransform* bar = Element(s, "Gauge", track->gameObject(), Vec2(0, 44), Vec2(0, 0.5f), Vec2(6, 0));
    auto* barImg = Panel(bar->gameObject(), Hex(0x5ed36f), 22);
    barImg->gradient = true;
    barImg->gradientTop = Hex(0x9bf08f);
    barImg->raycastTarget = false;
    RectTransform* pct = Element(s, "Text_GaugeAmount", g, Vec2(140, 70), Vec2(1, 0), Vec2(-10, 23));
    r->text_GaugeAmount = Label(s, pct->gameObject(), "Text", "0%", 50, Palette::Ink());
    IconImage(s, g, "Icon_Gift", ui::Icon::Gift, Vec2(84), Vec2(0, 0), Vec2(6, 16));
    r->gauge = barImg;
    // The bar's width when full: the 560-unit track less the 6-unit margin at both ends. It has to
    // follow any change to the track's size or the bar's offset.
    r->gaugeWidth = 548;
    r->rewardProgress = &g;
}

// Builds the factor strip, the moving arrow and the claim button under one group, whose own
// component receives the pointers. The group is 40 units wider than the strip, 790 for five zones.
UIGameResultRewardMultiplier* buildMultiplier(Scene& s, GameObject& panel) {
    const int n = static_cast<int>(std::size(kZones));
    RectTransform* group = Element(s, "RewardMultiplier", panel, Vec2(kZoneWidth * n + 40, 440), Vec2(0.5f, 1),
                                   Vec2(0, -630));
    GameObject& g = group->gameObject();
    auto* m = g.AddComponent<UIGameResultRewardMultiplier>();
    RectTransform* zones = Element(s, "Zones", g, Vec2(kZoneWidth * n, 110), Vec2(0.5f, 1), Vec2(0, -20));
    for (int i = 0; i < n; ++i) {
        // Tiles are 8 units narrower than their slot and shifted by 4, which leaves an 8-unit gap
        // between neighbours. The second tile, for example, starts at 154 in the slot from 150 to
        // 300.
        RectTransform* z = Element(s, "Zone" + std::to_string(i + 1), zones->gameObject(), Vec2(kZoneWidth - 8, 100),
                                   Vec2(0, 0.5f), Vec2(kZoneWidth * static_cast<float>(i) + 4, 0));
        Panel(z->gameObject(), zoneColor(kZones[i]), 24, 8)->raycastTarget = false;
        ui::Text* t = Label(s, z->gameObject(), "Text", "x" + std::to_string(kZones[i]), 56, Vec4(1));
        t->outlineWidth = 3;
        t->outlineColor = Hex(0x000000, 0.3f);
    }
    RectTransform* arrow = Element(s, "Arrow", g, Vec2(30, 150), Vec2(0.5f, 1), Vec2(0, 0));
    auto* needle = Panel(arrow->gameObject(), Vec4(1), 12);
    needle->outlineWidth = 5;
    needle->outlineColor = Palette::Dark();
    needle->raycastTarget = false;
    // The player sits on the arrow itself, because the clip moves that object's own local x.
    auto* clips = arrow->gameObject().AddComponent<ClipPlayer>();
    clips->AddClip(arrowClip());
    clips->playAutomatically = false;
    // Goes on the same object as the clip player, as it does on the card holder, the two places
    // where clips with events are played.
    arrow->gameObject().AddComponent<UIGameResultEvent>();
    m->arrow = clips;

    // The claim: the main action, with the multiplied figure beside its coin.
    ui::Button* claim = MakeButton(s, g, ButtonDef{.name = "Button_Claim", .size = Vec2(660, 180),
                                                   .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 20),
                                                   .color = Palette::Accent(), .text = "Claim",
                                                   .keyword = "Label_Claim", .fontSize = 64, .radius = 56});
    // Narrows the caption and moves it left to make room for the coin figure. The figure is 300
    // wide and centred 140 right of the middle, so it spans -10 to 290, within the button's half
    // width of 330. If no child has this name, the caption keeps the layout MakeButton gave it.
    if (auto* cap = claim->transform().Find("Caption")) {
        auto* crt = cap->gameObject().GetComponent<RectTransform>();
        crt->sizeDelta = Vec2(280, 150);
        crt->SetAnchoredPosition(Vec2(-170, 4));
    }
    CoinFigure amount = MakeCoinFigure(s, claim->gameObject(), "RewardAmount", Vec2(300, 110), Vec2(0.5f),
                                       Vec2(140, 4), 72, Vec4(0));
    m->text_RewardAmount = amount.amount;
    RectTransform* ads = Element(s, "Icon_Ads", claim->gameObject(), Vec2(90), Vec2(1, 1), Vec2(-20, -20));
    ads->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Video;
    m->iconAds = &ads->gameObject();
    // The listener may be called long after this function has returned, so it holds a Ref and
    // tests it at each press. A press does nothing once the Ref yields null.
    Ref<UIGameResultRewardMultiplier> ref(m);
    claim->onClick.AddListener([ref] {
        if (auto* x = ref.get()) x->OnGetReward();
    });
    return m;
}

}  // namespace

// Builds both cards in full, with both clear banners and the three grades, and hides none of them
// here. Which parts show for a given result is decided later through the pointers stored in r.
UIGameResult* BuildResultScreen(Scene& s, GameObject& hud) {
    RectTransform* layer = Fill(s, "GameResult", hud);
    GameObject& g = layer->gameObject();
    Panel(g, Hex(0x0b1020, 0.62f), 0)->raycastTarget = true;  // the stage under it takes no touches
    UIGameResult* r = g.AddComponent<UIGameResult>();
    WidgetId(g, "result");
    Ref<UIGameResult> ref(r);
    // Ties a button to a UIGameResult method. The inner listener copies the Ref and the method
    // pointer, since it outlives this helper and the function around it.
    auto on = [ref](ui::Button* b, void (UIGameResult::*fn)()) {
        b->onClick.AddListener([ref, fn] {
            if (UIGameResult* x = ref.get()) (x->*fn)();
        });
    };

    // As large as the clear card; the smaller fail card is centred in it. The opening clip scales
    // this holder and not the cover, so the dimming keeps its full size during the pop.
    RectTransform* holder = Element(s, "Card", g, Vec2(940, 1300), Vec2(0.5f), Vec2(0, -40));
    auto* open = holder->gameObject().AddComponent<ClipPlayer>();
    open->AddClip(openClip());
    open->playAutomatically = false;
    holder->gameObject().AddComponent<UIGameResultEvent>();
    r->openClip = open;

    // ---- clear ----
    GameObject* clear = card(s, holder->gameObject(), "GameResultClear", Vec2(940, 1300));
    WidgetId(*clear, "result.clear");
    r->gameResultClear = clear;
    r->stageComplete = banner(s, *clear, "StageComplete", Hex(0x4cc36a), "Stage Clear!", "Label_StageClear");
    r->actComplete = banner(s, *clear, "ActComplete", Hex(0xa35be0), "Act Complete!", "Label_ActComplete");
    RectTransform* reward = Element(s, "Text_Reward", *clear, Vec2(600, 60), Vec2(0.5f, 1), Vec2(0, -190));
    Label(s, reward->gameObject(), "Text", "Reward", 44, Hex(0x8a93a8), "Label_Reward");
    CoinFigure gold = MakeCoinFigure(s, *clear, "GoldAmount", Vec2(460, 150), Vec2(0.5f, 1), Vec2(0, -250), 110,
                                     Vec4(0));
    // The figure stands on the light card here, so it gets dark ink and no outline, unlike the one
    // on the claim button, which keeps the look MakeCoinFigure gives it.
    gold.amount->color = Palette::Ink();
    gold.amount->outlineWidth = 0;
    r->text_GoldAmount = gold.amount;
    buildGauge(s, *clear, r);
    // Measured from the top of the 1300-unit card, the gauge ends at 600, this group runs from 630
    // to 1070, and the Next button starts at 1100. A taller group would run into the button.
    r->rewardMultiplier = buildMultiplier(s, *clear);
    ui::Button* next = MakeButton(s, *clear, ButtonDef{.name = "Button_Next", .size = Vec2(440, 140),
                                                       .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 60),
                                                       .color = Palette::Calm(), .text = "Next",
                                                       .keyword = "Label_Next", .fontSize = 54,
                                                       .icon = ui::Icon::Arrow});
    on(next, &UIGameResult::OnNext);
    r->button_Next = &next->gameObject();
    WidgetId(next, "result.next");
    ui::Button* retry = MakeButton(s, *clear, ButtonDef{.name = "Button_ReTry", .size = Vec2(140, 140),
                                                        .anchor = Vec2(0, 0), .pos = Vec2(60, 60),
                                                        .color = Hex(0x5b6478), .text = {}, .keyword = {},
                                                        .icon = ui::Icon::Retry});
    // The same handler as the fail card's Restart button, so a change to it affects both cards.
    on(retry, &UIGameResult::OnRestartStage);
    r->button_ReTry = &retry->gameObject();

    // ---- fail ----
    GameObject* fail = card(s, holder->gameObject(), "GameResultFail", Vec2(900, 1000));
    WidgetId(*fail, "result.fail");
    r->gameResultFail = fail;
    banner(s, *fail, "StageFail", Palette::Danger(), "Stage Failed", "Label_StageFail");
    RectTransform* broken = Element(s, "Icon_Fail", *fail, Vec2(240), Vec2(0.5f, 1), Vec2(0, -220));
    auto* heart = broken->gameObject().AddComponent<ui::Image>();
    heart->icon = ui::Icon::Heart;
    heart->color = Vec4(0.75f, 0.75f, 0.8f, 1);
    heart->raycastTarget = false;
    ui::Button* restart = MakeButton(s, *fail, ButtonDef{.name = "Button_Restart", .size = Vec2(640, 180),
                                                         .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 290),
                                                         .color = Palette::Accent(), .text = "Restart",
                                                         .keyword = "Label_Restart", .fontSize = 66,
                                                         .icon = ui::Icon::Retry, .radius = 56});
    on(restart, &UIGameResult::OnRestartStage);
    WidgetId(restart, "result.restart");
    // Its top is at 240 units above the card's lower edge, 50 below the Restart button, which
    // starts at 290.
    ui::Button* skip = MakeButton(s, *fail, ButtonDef{.name = "Button_Skip", .size = Vec2(440, 140),
                                                      .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 100),
                                                      .color = Palette::Calm(), .text = "Skip",
                                                      .keyword = "Label_Skip", .fontSize = 54,
                                                      .icon = ui::Icon::Video});
    on(skip, &UIGameResult::OnSkipStage);
    WidgetId(skip, "result.skip");

    // A promotion area this screen only ever hides.
    RectTransform* promo = Element(s, "CrossPromo", g, Vec2(300, 160), Vec2(1, 0), Vec2(-170, 260));
    // Parented to the cover and not to the card holder, so the opening pop does not scale it.
    Panel(promo->gameObject(), Vec4(1), 24);
    r->crossPromo = &promo->gameObject();
    return r;
}

}  // namespace sk::game
