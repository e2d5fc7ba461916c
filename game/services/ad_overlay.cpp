/*
 * Builds the screen objects for the ad SDK's ads and turns its presenter calls into showing and
 * hiding them. Install makes the canvas, adds the component and registers it; Awake builds both
 * the full-screen panel and the banner, hidden. Taps on the card, the close button and the banner
 * go to the SDK singleton and change nothing here directly. While the panel is open, Update reads
 * the shown ad for the countdown and the close button.
 */
#include "game/services/ad_overlay.h"

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace sk::game {
namespace {

// Leaves the new text where the factory puts it; callers that need another place set the anchored
// position on the returned object.
ui::Text* label(Scene& scene, const char* name, Transform* parent, Vec2 size, const std::string& text, float fontSize,
                Vec4 color) {
    auto* t = ui::CreateWith<ui::Text>(scene, name, parent, size);
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->color = color;
    t->alignment = ui::TextAnchor::MiddleCenter;
    return t;
}

}  // namespace

AdOverlay* AdOverlay::Install(Scene& scene) {
    ui::Canvas* canvas = ui::CreateCanvas(scene, "AdOverlay", 32000);
    // The object has to outlive scene changes, because the SDK is handed a pointer to its
    // component.
    scene.DontDestroyOnLoad(&canvas->gameObject());
    auto* overlay = canvas->gameObject().AddComponent<AdOverlay>();
    AdSdk::Instance().SetPresenter(overlay);
    return overlay;
}

void AdOverlay::SetBannerText(Scene& scene, const std::string& text) {
    bannerText = text;
    // Without an overlay, a built banner or its text child, only the stored string changes. The
    // name looked up must match the one Awake gives the label.
    if (AdOverlay* o = scene.FindObjectOfType<AdOverlay>(); o && o->banner)
        if (Transform* t = o->banner->transform().Find("Text_Banner"))
            if (auto* line = t->gameObject().GetComponent<ui::Text>()) line->SetText(text);
}

void AdOverlay::Awake() {
    Scene& s = scene();
    // Full screen: a dark backdrop that takes every touch, the ad card, countdown and close.
    auto* backdrop = ui::CreateWith<ui::Image>(s, "FullScreenAd", &transform(), Vec2(1080, 1920));
    // The size given at creation is only a start; stretching makes the backdrop cover its parent
    // at other screen shapes too.
    backdrop->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    backdrop->color = Vec4(0.05f, 0.06f, 0.1f, 0.94f);
    backdrop->raycastTarget = true;
    fullScreen = &backdrop->gameObject();

    auto* card = ui::CreateWith<ui::Image>(s, "Card", &backdrop->transform(), Vec2(860, 1180));
    card->shape = ui::ImageShape::RoundedRect;
    card->cornerRadius = 60;
    card->gradient = true;
    card->color = Vec4(0.16f, 0.42f, 0.86f, 1);
    card->gradientTop = Vec4(0.45f, 0.78f, 1.0f, 1);
    card->edgeHeight = 16;
    auto* cardButton = card->gameObject().AddComponent<ui::Button>();
    // The whole card is the tap target. The handler captures nothing and reaches the SDK through
    // its singleton, so it holds no pointer to this overlay.
    cardButton->onClick.AddListener([] { AdSdk::Instance().ClickShownAd(); });
    auto* crown = ui::CreateWith<ui::Image>(s, "Icon", &card->transform(), Vec2(320, 320));
    crown->icon = ui::Icon::Crown;
    crown->gameObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition(Vec2(0, 230));
    label(s, "Title", &card->transform(), Vec2(800, 140), "SLING KEEP", 110, Vec4(1))
        ->gameObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition(Vec2(0, -20));
    label(s, "Tagline", &card->transform(), Vec2(780, 200), "Fling your heroes.\nSave the keep!", 64, Vec4(1, 0.95f, 0.75f, 1))
        ->gameObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition(Vec2(0, -220));

    // A child of the backdrop, not of the card, so it is hidden with the panel but laid out
    // against the screen's edges.
    countdown = label(s, "Countdown", &backdrop->transform(), Vec2(600, 100), "", 52, Vec4(1));
    auto* crt = countdown->gameObject().GetComponent<ui::RectTransform>();
    // Anchored to the top edge, so it keeps its distance of 150 from there when the stretched
    // backdrop is taller than 1920.
    crt->SetAnchor(Vec2(0.5f, 1));
    crt->SetAnchoredPosition(Vec2(0, -150));

    auto* closeImage = ui::CreateWith<ui::Image>(s, "Button_Close", &backdrop->transform(), Vec2(140, 140));
    closeImage->shape = ui::ImageShape::Circle;
    closeImage->color = Vec4(1, 1, 1, 0.92f);
    closeImage->edgeHeight = 8;
    auto* rt = closeImage->gameObject().GetComponent<ui::RectTransform>();
    // Anchored to the top right corner; the negative offsets below move it left and down into the
    // screen.
    rt->SetAnchor(Vec2(1, 1));
    rt->SetAnchoredPosition(Vec2(-110, -150));
    auto* cross = ui::CreateWith<ui::Image>(s, "Icon_Close", &closeImage->transform(), Vec2(80, 80));
    cross->icon = ui::Icon::Cross;
    cross->color = Vec4(0.2f, 0.2f, 0.25f, 1);
    closeButton = closeImage->gameObject().AddComponent<ui::Button>();
    rt->id = "ad.close";
    closeButton->onClick.AddListener([] { AdSdk::Instance().CloseShownAd(); });
    // Hidden until BeginFullScreen; Update also tests this state and does nothing while the panel
    // is off.
    fullScreen->SetActive(false);

    // The banner: white, bottom centre, above the game but below the full-screen ad.
    auto* bannerImage = ui::CreateWith<ui::Image>(s, "Banner", &transform(), Vec2(1080, 170));
    auto* brt = bannerImage->gameObject().GetComponent<ui::RectTransform>();
    brt->SetAnchor(Vec2(0.5f, 0));
    bannerImage->color = Vec4(1);
    bannerImage->raycastTarget = true;
    bannerImage->gameObject().AddComponent<ui::Button>()->onClick.AddListener([] { AdSdk::Instance().ClickBanner(); });
    ui::Text* line = label(s, "Text_Banner", &bannerImage->transform(), Vec2(1000, 150), bannerText, 50,
                           Vec4(0.15f, 0.3f, 0.7f, 1));
    // Translated lines differ in length, so the text stays on one line and shrinks from 50 to no
    // less than 28 to fit.
    line->wrap = false;
    line->bestFit = true;
    line->minSize = 28;
    banner = &bannerImage->gameObject();
    banner->SetActive(false);
    // The banner was created after the panel, so without this move it would lie over an open ad.
    fullScreen->transform().SetAsLastSibling();
}

void AdOverlay::OnDestroy() {
    // Without a presenter an ad that has played closes by itself.
    AdSdk::Instance().SetPresenter(nullptr);
}

std::string AdOverlay::CountdownText(const ShownAd& ad) {
    // Rounded up so that the text lasts until the time is really over: 2.1 seconds left shows 3
    // and 0.4 shows 1. Rounding down would blank it up to a second early.
    int seconds = static_cast<int>(std::ceil(ad.remaining()));
    if (seconds <= 0) return "";
    return (ad.format == AdFormat::Rewarded ? "Reward in " : "Close in ") + std::to_string(seconds);
}

void AdOverlay::Update() {
    const auto& shown = AdSdk::Instance().shown();
    // Also guards the dereference below, since there may be no shown ad.
    if (!shown || !fullScreen || !fullScreen->activeSelf()) return;
    countdown->text = CountdownText(*shown);
    // Asked anew on each update, because the answer can change while the ad plays.
    closeButton->gameObject().SetActive(AdSdk::Instance().CanClose());
}

void AdOverlay::BeginFullScreen(const ShownAd& ad) {
    // A call that comes before Awake has built the panel does nothing.
    if (!fullScreen) return;
    fullScreen->SetActive(true);
    countdown->text = CountdownText(ad);
    // Sets the button's state at once, so none is left over from the previous ad: a rewarded ad
    // starts with it, another format only if already finished. Update then follows CanClose.
    closeButton->gameObject().SetActive(ad.format == AdFormat::Rewarded || ad.finished());
}

void AdOverlay::EndFullScreen() {
    if (fullScreen) fullScreen->SetActive(false);
}

void AdOverlay::SetBanner(bool visible, BannerPosition position, const AdColor& background) {
    if (!banner) return;
    auto* image = banner->GetComponent<ui::Image>();
    image->color = Vec4(background.r, background.g, background.b, background.a);
    auto* rt = banner->GetComponent<ui::RectTransform>();
    // A position other than BottomCenter goes to the top edge. Colour and anchor are set before
    // the banner is switched on, so it does not appear with its former look or place.
    rt->SetAnchor(Vec2(0.5f, position == BannerPosition::BottomCenter ? 0.f : 1.f));
    banner->SetActive(visible);
}

}  // namespace sk::game
