// The popup layer: the stack of open popups above a dimming background, and three overlays
// off the stack: the initial loading screen of boot, the loading overlay of a pending network
// action (it hides itself after 10 s), and the screen transition.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "game/ui/ui_popup.h"

namespace sk::game {

class UIPopupManager : public Component {
public:
    void Awake() override;

    void LoadInit();
    void InitUI();
    void OpenPopup(UIPopup* popup);
    bool ClosePopup(bool backButton);
    void ClosePopupAll();
    void ShowTransition(std::function<void(std::function<void()>)> ready, std::function<void()> finish);
    void ShowLoadingUI(bool enable);
    void HideInitLoading();
    void OpenPopup_Rating();
    // Calls `callback` after `time` seconds of game time (a routine on this object).
    RoutineHandle ShowWait(float time, std::function<void()> callback);

    GameObject* PopupBG = nullptr;
    // The stacked popups; each screen of the game sets its own when it is built.
    UIPopup* Pop_StageList = nullptr;
    UIPopup* Pop_Setting = nullptr;
    UIPopup* Pop_Inventory = nullptr;
    UIPopup* Pop_StuffInventory = nullptr;
    UIPopup* Pop_StuffNotify = nullptr;
    UIPopup* Pop_GetCharacter = nullptr;
    UIPopup* Pop_NewCharacter = nullptr;
    UIPopup* Pop_Rate = nullptr;
    UIPopup_Transition* Pop_Transition = nullptr;
    GameObject* Pop_InitLoading = nullptr;
    GameObject* Pop_Loading = nullptr;
    std::vector<UIPopup*> currentPopup;
    RoutineHandle loadingCo;

private:
    void PlaceBackgroundUnder(UIPopup* popup);
};

}  // namespace sk::game
