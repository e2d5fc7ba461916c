/*
 * Draws the sound and haptics switches from the stored player state, sizes the link grid to the
 * buttons in it, and tracks the hidden tap sequence. Each switch handler changes the state first
 * and then calls ShowLooks, which reads it back, so the picture follows what is stored. Opening
 * the popup or using a switch also throws away a half-done tap sequence.
 */
#include "game/ui/ui_popup_setting.h"

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/services/sound_manager.h"
#include "game/core/ui_message.h"
#include "game/data/user_data_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void openLink(const std::string& url) {
    if (!url.empty()) Device::OpenURL(url);
}
}  // namespace

void UIPopup_Setting::Awake() { show(textCheat, false); }

void UIPopup_Setting::Start() {
    if (!versionInfo) return;
    // The label gets its text here but stays hidden until the tap sequence is completed.
    versionInfo->SetText("v" + Device::Version());
    versionInfo->gameObject().SetActive(false);
}

void UIPopup_Setting::Open() {
    ResetCheat();
    ShowLooks();
    ResizeGrid();
}

void UIPopup_Setting::ShowLooks() {
    UserDataManager* u = UserDataManager::instance();
    // State 0 means on, for sound and haptics alike; without user data both are drawn as on.
    const bool soundOn = !u || u->GetSoundState() == 0;
    const bool hapticOn = !u || u->GetVibState() == 0;
    show(button_Sound[0], soundOn);
    show(button_Sound[1], !soundOn);
    show(button_Haptic[0], hapticOn);
    show(button_Haptic[1], !hapticOn);
}

void UIPopup_Setting::ResizeGrid() {
    if (!grid) return;
    int active = 0;
    Transform& t = grid->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().activeSelf()) ++active;
    switch (active) {
        case 2: grid->cellSize = Vec2(200, 220); break;
        case 3: grid->cellSize = Vec2(200, 200); break;
        case 4: grid->cellSize = Vec2(200, 170); break;
        case 5: grid->cellSize = Vec2(200, 140); break;
        // Other counts keep the cell size the grid already has.
        default: break;
    }
}

void UIPopup_Setting::OnSoundEnable() {
    ResetCheat();
    if (SoundManager* sound = SoundManager::instance()) sound->SetSoundOn(true);
    ShowLooks();
}

void UIPopup_Setting::OnSoundDisable() {
    ResetCheat();
    if (SoundManager* sound = SoundManager::instance()) sound->SetSoundOn(false);
    ShowLooks();
}

void UIPopup_Setting::OnHapticEnable() {
    ResetCheat();
    if (UserDataManager* u = UserDataManager::instance()) u->SetVibState(0);
    ShowLooks();
}

void UIPopup_Setting::OnHapticDisable() {
    ResetCheat();
    if (UserDataManager* u = UserDataManager::instance()) u->SetVibState(1);
    ShowLooks();
}

void UIPopup_Setting::Twitter_OnClick() { openLink(url_Twitter); }
void UIPopup_Setting::Instagram_OnClick() { openLink(url_Instagram); }
void UIPopup_Setting::Facebook_OnClick() { openLink(url_Facebook); }
void UIPopup_Setting::Youtube_OnClick() { openLink(url_Youtube); }
void UIPopup_Setting::Pemra_OnClick() { openLink(url_Pemra); }

void UIPopup_Setting::OnCheatSpot(int spot) {
    // Unscaled time, so the sequence works while the game clock stands.
    const double now = Time::unscaledTime();
    // An expired sequence is dropped before the tap is judged, so a late tap on spot 0 can begin a
    // new one.
    if (cheatStep_ > 0 && now - cheatStart_ > cheatWindow) cheatStep_ = 0;
    if (spot != cheatStep_) {
        // A wrong tap on spot 0 counts as a new first tap: 0, 0, 1, 2 succeeds, timed from the
        // second 0. Any other wrong spot clears the progress.
        cheatStep_ = spot == 0 ? 1 : 0;
        if (cheatStep_ == 1) cheatStart_ = now;
        return;
    }
    if (cheatStep_ == 0) cheatStart_ = now;
    // cheatStep_ is both the number of correct taps and the next spot expected; the third correct
    // tap goes on to switch debug mode on.
    if (++cheatStep_ < 3) return;
    cheatStep_ = 0;
    if (GameManager* gm = GameManager::instance()) gm->DebugMode = true;
    UIMessage m;
    m.messageID = UIMessageDefine::EnableDebugUI;
    if (UIMessageProcess* bus = UIMessageProcess::instance()) bus->ProcessMessage(m);
    if (versionInfo) versionInfo->gameObject().SetActive(true);
    show(textCheat, true);
    // The label is held by reference because the delayed call runs two seconds later, when it may
    // no longer exist.
    ObjectRef cheat(textCheat);
    if (GameManager* gm = GameManager::instance()) gm->Delay(2.0f, [cheat] { show(cheat.get(), false); });
}

}  // namespace sk::game
