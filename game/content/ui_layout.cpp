#include "game/content/ui_layout.h"

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/property_binding.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "game/content/shapes.h"
#include "game/data/ui_localize_text.h"
#include "game/ui/rolling_number.h"
#include "engine/time/clock.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_global.h"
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

RectTransform* element(Scene& s, const std::string& name, GameObject& parent, Vec2 size, Vec2 anchor, Vec2 pos) {
    RectTransform* rt = ui::CreateElement(s, name, &parent.transform(), size);
    rt->SetAnchor(anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

ui::Image* panel(GameObject& o, const Vec4& color, float radius, float edge = 0) {
    auto* img = o.AddComponent<ui::Image>();
    img->shape = radius > 0 ? ui::ImageShape::RoundedRect : ui::ImageShape::Rect;
    img->cornerRadius = radius;
    img->color = color;
    img->edgeHeight = edge;
    return img;
}

// A text filling its parent; with a `keyword` it shows that entry of the strings file in the
// device language (the English `text` stands until then).
ui::Text* label(Scene& s, GameObject& parent, const std::string& name, const std::string& text, float size,
                const Vec4& color, const std::string& keyword = {}, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                bool bold = true) {
    RectTransform* rt = ui::CreateElement(s, name, &parent.transform(), Vec2(100));
    rt->Stretch(0);
    auto* t = rt->gameObject().AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    t->wrap = false;
    t->bestFit = true;
    t->minSize = size * 0.5f;
    if (!keyword.empty()) rt->gameObject().AddComponent<UILocalizeText>()->keyword = keyword;
    return t;
}

// A notice: a rounded dark pill with a white line of text, shown near the top.
GameObject* notice(Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                   const std::string& keyword, float y) {
    RectTransform* rt = element(s, name, parent, Vec2(760, 120), Vec2(0.5f, 1.0f), Vec2(0, y));
    panel(rt->gameObject(), Hex(0x1f2a44, 0.92f), 60);
    label(s, rt->gameObject(), "Text", text, 46, Vec4(1), keyword);
    // Grows in with an ease-out each time it is shown (0.25 s).
    auto* pop = rt->gameObject().AddComponent<TweenCurveScale>();
    pop->From = Vec3(0.6f);
    pop->To = Vec3(1.0f);
    pop->animationCurve = AnimationCurve({Keyframe{0, 0, 0, 2.5f}, Keyframe{1, 1, 0, 0}});
    pop->curveSpeed = 4;
    return &rt->gameObject();
}

std::shared_ptr<AnimationClip> alphaClip(const std::string& name, float from, float to, float length) {
    auto clip = std::make_shared<AnimationClip>(name);
    PropertyTrack track;
    track.type = "CanvasGroup";
    track.property = "alpha";
    track.curve = AnimationCurve::EaseInOut(0, from, length, to);
    clip->properties.push_back(track);
    clip->length = length;
    clip->wrapMode = WrapMode::ClampForever;
    return clip;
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
    RectTransform* gold = element(s, "GoldUI", g, Vec2(330, 104), Vec2(1, 1), Vec2(-200, -90));
    panel(gold->gameObject(), Hex(0x24304f, 0.85f), 52);
    RectTransform* coin = element(s, "Icon_Gold", gold->gameObject(), Vec2(92, 92), Vec2(0, 0.5f), Vec2(56, 0));
    coin->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Coin;
    RectTransform* amount = element(s, "text_GoldAmount", gold->gameObject(), Vec2(210, 90), Vec2(1, 0.5f), Vec2(-125, 0));
    auto* amountText = amount->gameObject().AddComponent<ui::Text>();
    amountText->text = "0";
    amountText->fontSize = 54;
    amountText->bold = true;
    amountText->alignment = ui::TextAnchor::MiddleRight;
    amountText->outlineWidth = 3;
    amountText->outlineColor = Hex(0x1a1f33);
    amountText->wrap = false;
    amount->gameObject().AddComponent<RollingNumber>()->m_numberText = amountText;

    RectTransform* flyIcon = element(s, "GoldIcon", g, Vec2(80, 80), Vec2(0.5f, 0.5f), Vec2(0));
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

    RectTransform* debug = element(s, "DebugUI", g, Vec2(420, 140), Vec2(0, 0), Vec2(240, 110));
    panel(debug->gameObject(), Hex(0x000000, 0.55f), 20);
    label(s, debug->gameObject(), "Text", "DEBUG", 40, Hex(0xffd54a));
    global->debugUI = &debug->gameObject();
    return global;
}

UIPopupManager* buildPopups(Scene& s, GameObject& root) {
    RectTransform* layer = ui::CreateElement(s, "PopupManager", &root.transform(), Vec2(100));
    layer->Stretch(0);
    GameObject& p = layer->gameObject();

    RectTransform* bg = ui::CreateElement(s, "PopupBG", &p.transform(), Vec2(100));
    bg->Stretch(0);
    panel(bg->gameObject(), Hex(0x0b1020, 0.6f), 0);

    // Screen transition: a full cover that fades in ("UI_Loading_01") and out ("UI_Loading_02").
    RectTransform* tr = ui::CreateElement(s, "Pop_Transition", &p.transform(), Vec2(100));
    tr->Stretch(0);
    GameObject& trObj = tr->gameObject();
    auto* cover = panel(trObj, Hex(0x2b6fd6), 0);
    cover->gradient = true;
    cover->gradientTop = Hex(0x58b7ff);
    trObj.AddComponent<ui::CanvasGroup>()->alpha = 0;
    RectTransform* spin = element(s, "Icon", trObj, Vec2(180, 180), Vec2(0.5f, 0.5f), Vec2(0, 0));
    spin->gameObject().AddComponent<ui::Image>()->icon = ui::Icon::Star;
    auto* clips = trObj.AddComponent<ClipPlayer>();
    clips->playAutomatically = false;
    clips->AddClip(alphaClip("UI_Loading_01", 0, 1, 0.3f), "UI_Loading_01");
    clips->AddClip(alphaClip("UI_Loading_02", 1, 0, 0.3f), "UI_Loading_02");
    auto* transition = trObj.AddComponent<UIPopup_Transition>();
    transition->clips = clips;

    // Initial loading screen: title on a sky gradient.
    RectTransform* init = ui::CreateElement(s, "Pop_InitLoading", &p.transform(), Vec2(100));
    init->Stretch(0);
    auto* sky = panel(init->gameObject(), Hex(0xbfe6ff), 0);
    sky->gradient = true;
    sky->gradientTop = Hex(0x3f8fe8);
    RectTransform* title = element(s, "Title", init->gameObject(), Vec2(900, 220), Vec2(0.5f, 0.7f), Vec2(0));
    ui::Text* titleText = label(s, title->gameObject(), "Text", "Sling Keep", 150, Vec4(1));
    titleText->outlineWidth = 8;
    titleText->outlineColor = Hex(0x1c3f7a);
    RectTransform* loading = element(s, "Loading", init->gameObject(), Vec2(600, 90), Vec2(0.5f, 0.22f), Vec2(0));
    label(s, loading->gameObject(), "Text", "Loading...", 54, Hex(0x1c3f7a), "Label_Loading");

    // Loading overlay for pending network actions: a small dark card with a spinner.
    RectTransform* load = ui::CreateElement(s, "Pop_Loading", &p.transform(), Vec2(100));
    load->Stretch(0);
    panel(load->gameObject(), Hex(0x000000, 0.2f), 0);
    RectTransform* card = element(s, "Card", load->gameObject(), Vec2(260, 260), Vec2(0.5f, 0.5f), Vec2(0));
    panel(card->gameObject(), Hex(0x1f2a44, 0.95f), 40);
    RectTransform* ring = element(s, "Spinner", card->gameObject(), Vec2(150, 150), Vec2(0.5f, 0.5f), Vec2(0));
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
    manager->Pop_Loading = &load->gameObject();
    return manager;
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
                        scaler->matchWidthOrHeight = 0.5f;
                        GameObject* camObj = scene.CreateObject("UICamera", &root.transform());
                        ui::UiCamera* cam = camObj->AddComponent<ui::UiCamera>();
                        UIManager* manager = root.AddComponent<UIManager>();
                        manager->canvasScale = scaler;
                        manager->camera = cam;
                        manager->GlobalUI = buildGlobal(scene, root);
                        manager->PopupManager = buildPopups(scene, root);
                    }};
    GameObject* root = scene.Instantiate(layout);
    return root->GetComponent<UIManager>();
}

}  // namespace sk::game
