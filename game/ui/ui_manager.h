// The root of the user interface: owns the screen layers (lobby, play HUD, global overlay,
// popup layer), the UI camera and the character preview builder, and switches between the
// lobby and play modes. The rest of the UI reaches the other layers through its accessors.
//
// It also keeps the one record of what the player was shown, in order: "lobby", "play",
// "result_clear", "result_fail" and each popup by its class name (the run report lists it).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/core/singleton.h"

namespace sk::ui {
class CanvasScaler;
class UiCamera;
class Image;
}  // namespace sk::ui

namespace sk::game {

class UICharacter;
class UIGlobal;
class UILobby;
class UIPlay;
class UIPopupManager;

class UIManager : public SceneboundSingleton<UIManager> {
public:
    void Awake() override;
    // A run that ends under the initial loading screen has shown only that.
    void OnApplicationQuit() override;

    ui::UiCamera* GetCamera() const { return camera; }
    UILobby* GetLobbyUI() const { return LobbyUI; }
    // Whether the lobby is the screen in front (for the flow, which knows no screen types).
    bool LobbyShown() const;
    UIPlay* GetPlayUI() const { return PlayUI; }
    UIGlobal* GetGlobalUI() const { return GlobalUI; }
    UIPopupManager* GetPopupManager() const { return PopupManager; }
    UICharacter* GetUICharacter() const { return uiCharacter; }
    std::pair<float, float> GetResoltuion() const;

    void ShowInitLoading();
    void LoadInit();
    void InitUI();
    void StartPlay();
    void SetStuffInfo(int no);
    void ShowStuffInfo(bool show);
    void GetStuff();
    void SetHidePlayUI(bool enable) { hidePlayUI = enable; }

    // Records that `name` came on screen. Two screens shown within one frame count as the
    // last one (a replay passes through the lobby under the transition's cover), and a screen
    // shown again while it is the latest entry is not repeated.
    void NoteScreen(const std::string& name, bool popup = false);
    const std::vector<std::string>& GetShownScreens() const { return shownScreens; }

    ui::CanvasScaler* canvasScale = nullptr;
    ui::UiCamera* camera = nullptr;
    UILobby* LobbyUI = nullptr;
    UIPlay* PlayUI = nullptr;
    UIGlobal* GlobalUI = nullptr;
    UIPopupManager* PopupManager = nullptr;
    UICharacter* uiCharacter = nullptr;
    GameObject* stuffInfo = nullptr;
    ui::Image* stuffImage = nullptr;
    GameObject* stuffGet = nullptr;
    bool hidePlayUI = false;
    std::vector<std::string> shownScreens;

private:
    uint64_t lastScreenFrame_ = 0;
    bool lastWasPopup_ = true;
};

}  // namespace sk::game
