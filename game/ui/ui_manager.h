// The root of the user interface: owns the screen layers (lobby, play HUD, global overlay,
// popup layer) and the UI camera, and switches between the lobby and play modes. The rest of
// the UI reaches the other layers through its accessors.
#pragma once

#include <utility>

#include "game/core/singleton.h"

namespace sk::ui {
class CanvasScaler;
class UiCamera;
class Image;
}  // namespace sk::ui

namespace sk::game {

class UIGlobal;
class UIPopupManager;

class UIManager : public SceneboundSingleton<UIManager> {
public:
    void Awake() override;

    ui::UiCamera* GetCamera() const { return camera; }
    UIGlobal* GetGlobalUI() const { return GlobalUI; }
    UIPopupManager* GetPopupManager() const { return PopupManager; }
    std::pair<float, float> GetResoltuion() const;

    void ShowInitLoading();
    void LoadInit();
    void InitUI();
    void StartPlay();
    void SetStuffInfo(int no);
    void ShowStuffInfo(bool show);
    void GetStuff();
    void SetHidePlayUI(bool enable) { hidePlayUI = enable; }

    ui::CanvasScaler* canvasScale = nullptr;
    ui::UiCamera* camera = nullptr;
    UIGlobal* GlobalUI = nullptr;
    UIPopupManager* PopupManager = nullptr;
    GameObject* stuffInfo = nullptr;
    ui::Image* stuffImage = nullptr;
    GameObject* stuffGet = nullptr;
    bool hidePlayUI = false;
};

}  // namespace sk::game
