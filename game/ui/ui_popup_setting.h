// The settings popup: the sound and haptics switches (each drawn in one of two looks, element 0
// while the feature is on, element 1 while it is off), the privacy button, a grid of link
// buttons opened with the platform's URL opener, and the version label. A hidden tap sequence
// on three spots of the card switches the debug mode on. Made once with the layout; shown and
// hidden by the popup manager.
#pragma once

#include <array>
#include <string>

#include "game/ui/ui_popup.h"

namespace sk::ui {
class GridLayoutGroup;
class Text;
}  // namespace sk::ui

namespace sk::game {

class UIPopup_Setting : public UIPopup {
public:
    void Awake() override;
    void Start() override;

    void Open() override;
    void ResizeGrid();
    void OnSoundEnable();
    void OnSoundDisable();
    void OnHapticEnable();
    void OnHapticDisable();
    void Twitter_OnClick();
    void Instagram_OnClick();
    void Facebook_OnClick();
    void Youtube_OnClick();
    void Pemra_OnClick();
    void OnShowPrivacy() {}
    // One tap of the hidden sequence on spot 0, 1 or 2. The spots must come in that order,
    // the whole sequence within `cheatWindow` seconds of its first tap.
    void OnCheatSpot(int spot);

    ui::GridLayoutGroup* grid = nullptr;
    std::array<GameObject*, 2> button_Sound{};
    std::array<GameObject*, 2> button_Haptic{};
    GameObject* button_Privacy = nullptr;
    GameObject* textCheat = nullptr;
    ui::Text* versionInfo = nullptr;
    std::string url_Twitter, url_Instagram, url_Facebook, url_Youtube, url_Pemra;
    float cheatWindow = 3;

private:
    void ShowLooks();
    void ResetCheat() { cheatStep_ = 0; }
    int cheatStep_ = 0;
    double cheatStart_ = 0;
};

}  // namespace sk::game
