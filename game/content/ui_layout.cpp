#include "game/content/ui_layout.h"

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/property_binding.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/platform/platform.h"
#include "game/content/character_preview.h"
#include "game/content/get_character_layout.h"
#include "game/content/inventory_layout.h"
#include "game/content/new_character_layout.h"
#include "game/content/lobby_layout.h"
#include "game/content/rate_layout.h"
#include "game/content/setting_layout.h"
#include "game/content/stage_list_layout.h"
#include "game/content/stuff_inventory_layout.h"
#include "game/content/stuff_notify_layout.h"
#include "game/content/play_layout.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/data/ui_localize_text.h"
#include "game/ui/rolling_number.h"
#include "engine/time/clock.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// Turns its element steadily (a loading spinner), on unscaled time so a paused game still spins.
class Spinner : public Component {
public:
    float degreesPerSecond = -360;
    void Update() override { transform().Rotate(Vec3(0, 0, degreesPerSecond * Time::unscaledDeltaTime())); }
};

// A notice: a rounded dark pill with a white line of text, shown near the top.
GameObject* notice(Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                   const std::string& keyword, float y) {
    RectTransform* rt = Element(s, name, parent, Vec2(760, 120), Vec2(0.5f, 1.0f), Vec2(0, y));
    Panel(rt->gameObject(), Hex(0x1f2a44, 0.92f), 60);
    Label(s, rt->gameObject(), "Text", text, 46, Vec4(1), keyword);
    // Grows in with an ease-out each time it is shown (0.25 s).
    auto* pop = rt->gameObject().AddComponent<TweenCurveScale>();
    pop->From = Vec3(0.6f);
    pop->To = Vec3(1.0f);
    pop->animationCurve = AnimationCurve({Keyframe{0, 0, 0, 2.5f}, Keyframe{1, 1, 0, 0}});
    pop->curveSpeed = 4;
    return &rt->gameObject();
}

void registerBindings() {
    if (!PropertyBindings::IsRegistered("CanvasGroup", "alpha"))
        PropertyBindings::Register<ui::CanvasGroup>("CanvasGroup", "alpha", [](ui::CanvasGroup& g, float v) { g.alpha = v; });
}

UIGlobal* buildGlobal(Scene& s, GameObject& root) {
    RectTransform* layer = ui::CreateElement(s, "GlobalUI", &root.transform(), Vec2(100));
    layer->Stretch(0);
    GameObject& g = layer->gameObject();
    UIGlobal* global = g.AddComponent<UIGlobal>();

    // Gold counter, top right: a pill with a coin and a bold number.
    RectTransform* gold = Element(s, "GoldUI", g, Vec2(330, 104), Vec2(1, 1), Vec2(-200, -90));
    // The pivot sits on the coin, so flying coins land on it (the counter's world position).
    gold->pivot = Vec2(102.0f / 330.0f, 0.5f);
    gold->SetAnchoredPosition(Vec2(-200 - 330 + 102, -90 - 52));
    Panel(gold->gameObject(), Hex(0x24304f, 0.85f), 52);
    RectTransform* coin = Element(s, "Icon_Gold", gold->gameObject(), Vec2(92, 92), Vec2(0, 0.5f), Vec2(56, 0));
    coin->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Coin;
    // The number starts clear of the coin and shrinks to fit the pill, so seven digits with
    // their separators never reach the coin.
    RectTransform* amount = Element(s, "text_GoldAmount", gold->gameObject(), Vec2(152, 90), Vec2(1, 0.5f), Vec2(-20, 0));
    auto* amountText = amount->gameObject().AddComponent<ui::Text>();
    amountText->text = "0";
    amountText->fontSize = 54;
    amountText->bold = true;
    amountText->alignment = ui::TextAnchor::MiddleLeft;
    amountText->bestFit = true;
    amountText->minSize = 24;
    amountText->outlineWidth = 3;
    amountText->outlineColor = Hex(0x1a1f33);
    amountText->wrap = false;
    amount->gameObject().AddComponent<RollingNumber>()->m_numberText = amountText;

    RectTransform* flyIcon = Element(s, "GoldIcon", g, Vec2(80, 80), Vec2(0.5f, 0.5f), Vec2(0));
    flyIcon->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Coin;

    GameObject* notEnough = notice(s, gold->gameObject(), "GoldNotEnough", "Not enough gold", "Label_NotEnoughGold", -110);
    notEnough->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(-200, -120));

    global->goldUI = &gold->gameObject();
    global->text_GoldAmount = amountText;
    global->goldIcon = &flyIcon->gameObject();
    global->goldNotEnough = notEnough;
    global->notifyAdsFail = notice(s, g, "NotifyAdsFail", "No video available right now", "Label_AdsFail", -260);
    global->notifyInternetFail = notice(s, g, "NotifyInternetFail", "No internet connection", "Label_InternetFail", -260);
    global->notifyNotEnoughGold = notice(s, g, "NotifyNotEnoughGold", "Not enough gold", "Label_NotEnoughGold", -260);
    global->notifyNotSaving = notice(s, g, "NotifyNotSaving", "Progress will not be saved", "Label_NotSaving", -260);
    global->notifySaveFailed = notice(s, g, "NotifySaveFailed", "Progress could not be saved", "Label_SaveFailed", -260);
    global->notifySaveResumed = notice(s, g, "NotifySaveResumed", "Progress is saved again", "Label_SaveResumed", -260);

    RectTransform* debug = Element(s, "DebugUI", g, Vec2(420, 140), Vec2(0, 0), Vec2(240, 110));
    Panel(debug->gameObject(), Hex(0x000000, 0.55f), 20);
    Label(s, debug->gameObject(), "Text", "DEBUG", 40, Hex(0xffd54a));
    global->debugUI = &debug->gameObject();
    return global;
}

// The popup layer holds the dimming background and the stacked popups; the overlays off the
// stack (transition, initial loading screen, loading card) sit in a layer of their own that the
// root draws last, above the global overlay, whose gold counter and notices stay visible over
// an open popup.
UIPopupManager* buildPopups(Scene& s, GameObject& root, GameObject*& overlays) {
    RectTransform* layer = ui::CreateElement(s, "PopupManager", &root.transform(), Vec2(100));
    layer->Stretch(0);
    GameObject& p = layer->gameObject();

    RectTransform* bg = ui::CreateElement(s, "PopupBG", &p.transform(), Vec2(100));
    bg->Stretch(0);
    Panel(bg->gameObject(), Hex(0x0b1020, 0.6f), 0);

    // The stacked popups, hidden until opened; the overlays below stay above them.
    UIPopup_StageList* stageList = BuildStageListPopup(s, p);
    UIPopup_Setting* setting = BuildSettingPopup(s, p);
    UIPopup_Inventory* inventory = BuildInventoryPopup(s, p);
    UIPopup_StuffInventory* stuffInventory = BuildStuffInventoryPopup(s, p);
    UIPopup_StuffNotify* stuffNotify = BuildStuffNotifyPopup(s, p);
    UIPopup_NewCharacter* newCharacter = BuildNewCharacterPopup(s, p);
    UIPopup_GetCharacter* getCharacter = BuildGetCharacterPopup(s, p);
    UIPopup_Rate* rate = BuildRatePopup(s, p);

    // Screen transition: a full cover that fades in ("UI_Loading_01") and out ("UI_Loading_02").
    RectTransform* over = ui::CreateElement(s, "Overlays", &root.transform(), Vec2(100));
    over->Stretch(0);
    overlays = &over->gameObject();
    RectTransform* tr = ui::CreateElement(s, "Pop_Transition", &over->transform(), Vec2(100));
    tr->Stretch(0);
    GameObject& trObj = tr->gameObject();
    auto* cover = Panel(trObj, Hex(0x2b6fd6), 0);
    cover->gradient = true;
    cover->gradientTop = Hex(0x58b7ff);
    trObj.AddComponent<ui::CanvasGroup>()->alpha = 0;
    RectTransform* spin = Element(s, "Icon", trObj, Vec2(180, 180), Vec2(0.5f, 0.5f), Vec2(0, 0));
    spin->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Star;
    auto* clips = trObj.AddComponent<ClipPlayer>();
    clips->playAutomatically = false;
    clips->AddClip(AlphaClip("UI_Loading_01", 0, 1, 0.3f), "UI_Loading_01");
    clips->AddClip(AlphaClip("UI_Loading_02", 1, 0, 0.3f), "UI_Loading_02");
    auto* transition = trObj.AddComponent<UIPopup_Transition>();
    transition->clips = clips;

    // Initial loading screen: title on a sky gradient.
    RectTransform* init = ui::CreateElement(s, "Pop_InitLoading", &over->transform(), Vec2(100));
    init->Stretch(0);
    auto* sky = Panel(init->gameObject(), Hex(0xbfe6ff), 0);
    sky->gradient = true;
    sky->gradientTop = Hex(0x3f8fe8);
    RectTransform* title = Element(s, "Title", init->gameObject(), Vec2(900, 220), Vec2(0.5f, 0.7f), Vec2(0));
    ui::Text* titleText = Label(s, title->gameObject(), "Text", "Sling Keep", 150, Vec4(1));
    titleText->outlineWidth = 8;
    titleText->outlineColor = Hex(0x1c3f7a);
    RectTransform* loading = Element(s, "Loading", init->gameObject(), Vec2(600, 90), Vec2(0.5f, 0.22f), Vec2(0));
    Label(s, loading->gameObject(), "Text", "Loading...", 54, Hex(0x1c3f7a), "Label_Loading");

    // Loading overlay for pending network actions: a small dark card with a spinner.
    RectTransform* load = ui::CreateElement(s, "Pop_Loading", &over->transform(), Vec2(100));
    load->Stretch(0);
    Panel(load->gameObject(), Hex(0x000000, 0.2f), 0);
    RectTransform* card = Element(s, "Card", load->gameObject(), Vec2(260, 260), Vec2(0.5f, 0.5f), Vec2(0));
    Panel(card->gameObject(), Hex(0x1f2a44, 0.95f), 40);
    RectTransform* ring = Element(s, "Spinner", card->gameObject(), Vec2(150, 150), Vec2(0.5f, 0.5f), Vec2(0));
    auto* ringImg = ring->gameObject().AddComponent<ui::Image>();
    ringImg->shape = ui::ImageShape::Ring;
    ringImg->ringWidth = 16;
    ringImg->color = Hex(0x54c6ff);
    ringImg->fillMethod = ui::FillMethod::Radial360;
    ringImg->fillAmount = 0.7f;
    ring->gameObject().AddComponent<Spinner>();

    // Inside a template the manager's creation step runs after the build, with its fields set.
    UIPopupManager* manager = p.AddComponent<UIPopupManager>();
    manager->PopupBG = &bg->gameObject();
    manager->Pop_Transition = transition;
    manager->Pop_InitLoading = &init->gameObject();
    init->id = "loading";
    manager->Pop_Loading = &load->gameObject();
    manager->Pop_StageList = stageList;
    manager->Pop_Setting = setting;
    manager->Pop_Inventory = inventory;
    manager->Pop_StuffInventory = stuffInventory;
    manager->Pop_StuffNotify = stuffNotify;
    manager->Pop_NewCharacter = newCharacter;
    manager->Pop_GetCharacter = getCharacter;
    manager->Pop_Rate = rate;
    return manager;
}

// The collectible panel of the play screen: a card under the stage label with the item's
// picture and a check that shows once it is picked up; it slides in from the top.
void buildStuffInfo(Scene& s, GameObject& root, UIManager* manager) {
    RectTransform* rt = Element(s, "StuffInfo", root, Vec2(300, 140), Vec2(0.5f, 1), Vec2(0, -380));
    GameObject& o = rt->gameObject();
    Panel(o, Hex(0x1f2a44, 0.85f), 40)->raycastTarget = false;
    RectTransform* pic = Element(s, "StuffImage", o, Vec2(110), Vec2(0.5f), Vec2(-50, 0));
    auto* image = pic->gameObject().AddComponent<ui::Image>();
    image->icon = ui::Icon::Star;
    image->raycastTarget = false;
    RectTransform* got = Element(s, "StuffGet", o, Vec2(90), Vec2(0.5f), Vec2(70, 0));
    auto* check = got->gameObject().AddComponent<ui::Image>();
    check->icon = ui::Icon::Check;
    check->raycastTarget = false;
    auto* clips = o.AddComponent<ClipPlayer>();
    auto clip = std::make_shared<AnimationClip>("UI_StuffInfo_In");
    PropertyTrack y;
    y.type = "Transform";
    y.property = "localPosition.y";
    const float shown = rt->transform().localPosition().y;
    y.curve = AnimationCurve({Keyframe{0, shown + 260, 0, 0}, Keyframe{0.3f, shown, 0, 0}});
    clip->properties.push_back(y);
    clip->length = 0.3f;
    clip->wrapMode = WrapMode::ClampForever;
    clips->AddClip(clip);
    o.SetActive(false);
    manager->stuffInfo = &o;
    manager->stuffImage = image;
    manager->stuffGet = &got->gameObject();
}

// The coin fly-out: its icons are copies of the overlay's gold icon under the same parent,
// each flying with an ease-in-out over about half a second per leg.
void buildGoldThrow(Scene& s, GameObject& root, UIGlobal* global) {
    GameObject* o = s.CreateObject("UIGoldThrow", &root.transform());
    auto* fly = o->AddComponent<UIGoldThrow>();
    GameObject* curveObj = s.CreateObject("Curve01", &o->transform());
    auto* curve = curveObj->AddComponent<TweenCurvePosition>();
    curve->animationCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    curve->curveSpeed = 2.2f;
    fly->curve01 = curve;
    fly->distance = 240;  // design units; scaled with the canvas
    fly->iconParent = global->goldIcon ? global->goldIcon->transform().parent() : &global->transform();
    fly->iconTemplate = Template{"GoldIcon", [](GameObject& icon) {
                                     icon.layer = 5;
                                     icon.AddComponent<RectTransform>()->sizeDelta = Vec2(80, 80);
                                     auto* img = icon.AddComponent<ui::Image>();
                                     img->icon = ui::Icon::Coin;
                                     img->raycastTarget = false;
                                     icon.AddComponent<TweenCurvePosition>();
                                 }};
}

}  // namespace

UIManager* BuildGameUI(Scene& scene) {
    registerBindings();
    Template layout{"UIRoot", [&scene](GameObject& root) {
                        root.layer = 5;  // "UI"
                        root.AddComponent<ui::RectTransform>();
                        ui::CanvasScaler* scaler = root.AddComponent<ui::CanvasScaler>();
                        ui::Canvas* canvas = root.AddComponent<ui::Canvas>();
                        canvas->sortOrder = 10;
                        scaler->referenceResolution = Vec2(1080, 1920);
                        // The whole design canvas fits any window: wider or taller screens
                        // get more room between the edges, never less.
                        scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
                        GameObject* camObj = scene.CreateObject("UICamera", &root.transform());
                        ui::UiCamera* cam = camObj->AddComponent<ui::UiCamera>();
                        UIManager* manager = root.AddComponent<UIManager>();
                        manager->canvasScale = scaler;
                        manager->camera = cam;
                        manager->uiCharacter = BuildCharacterPreviews(root, Platform::AssetsDir());
                        manager->LobbyUI = BuildLobby(scene, root);
                        manager->PlayUI = BuildPlayHUD(scene, root);
                        buildStuffInfo(scene, root, manager);
                        manager->GlobalUI = buildGlobal(scene, root);
                        GameObject* overlays = nullptr;
                        manager->PopupManager = buildPopups(scene, root, overlays);
                        manager->GlobalUI->transform().SetAsLastSibling();
                        overlays->transform().SetAsLastSibling();
                        buildGoldThrow(scene, root, manager->GlobalUI);
                    }};
    GameObject* root = scene.Instantiate(layout);
    return root->GetComponent<UIManager>();
}

}  // namespace sk::game
