// How the house ads of the ad SDK look on screen: a full-screen overlay above every other canvas
// (the ad card, a countdown, and a close button that appears when the ad may be closed; a
// rewarded ad can be closed early and then gives no reward) and a white banner at the bottom
// centre. A kept scene object made by the ad wrapper when a player watches a window; headless
// runs have no presenter and their ads close by themselves.
#pragma once

#include "engine/platform/ad_sdk.h"
#include "engine/scene/component.h"

namespace sk::ui {
class Button;
class Text;
}  // namespace sk::ui

namespace sk::game {

class AdOverlay : public Component, public AdPresenter {
public:
    // Makes the overlay object and hands it to the ad SDK.
    static AdOverlay* Install(Scene& scene);
    // The banner's line, in the player's language (the game sets it once its strings are read):
    // kept for overlays made later and written into the one of `scene` if there is one.
    static void SetBannerText(Scene& scene, const std::string& text);
    static inline std::string bannerText = "Sling Keep  -  new skins every act!";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void BeginFullScreen(const ShownAd& ad) override;
    void EndFullScreen() override;
    void SetBanner(bool visible, BannerPosition position, const AdColor& background) override;

    // The text the countdown shows for `ad` ("Reward in 12", "Close in 3", or empty).
    static std::string CountdownText(const ShownAd& ad);

    GameObject* fullScreen = nullptr;
    GameObject* banner = nullptr;
    ui::Text* countdown = nullptr;
    ui::Button* closeButton = nullptr;
};

}  // namespace sk::game
