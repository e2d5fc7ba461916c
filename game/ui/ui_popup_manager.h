// The popup layer: the stack of open popups above a dimming background, and three overlays
// off the stack: the initial loading screen of boot, the loading overlay of a pending network
// action (it hides itself after 10 s), and the screen transition.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "game/ui/ui_popup.h"

namespace sk::game {

class UIPopup_GetCharacter;
class UIPopup_Inventory;
class UIPopup_NewCharacter;
class UIPopup_Rate;
class UIPopup_Setting;
class UIPopup_StageList;
class UIPopup_StuffInventory;
class UIPopup_StuffNotify;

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
    bool IsInitLoadingShown() const;
    void HideInitLoading();
    void OpenPopup_SelectStage();
    void OpenPopup_Inventory();
    void OpenPopup_StuffInventory();
    void OpenPopup_Setting();
    void OpenPopup_Rating();
    void OpenPopup_NewCharacter(int characterNo, std::function<void()> closeCallback);
    void OpenPopup_GetCharacter(int characterNo, std::function<void()> closeCallback);
    void OpenPopup_StuffNotify(int stuffNo);
    // Calls `callback` after `time` seconds of game time (a routine on this object).
    RoutineHandle ShowWait(float time, std::function<void()> callback);

    GameObject* PopupBG = nullptr;
    // The stacked popups, made once with the layout.
    UIPopup_StageList* Pop_StageList = nullptr;
    UIPopup_Setting* Pop_Setting = nullptr;
    UIPopup_Inventory* Pop_Inventory = nullptr;
    UIPopup_StuffInventory* Pop_StuffInventory = nullptr;
    UIPopup_StuffNotify* Pop_StuffNotify = nullptr;
    UIPopup_GetCharacter* Pop_GetCharacter = nullptr;
    UIPopup_NewCharacter* Pop_NewCharacter = nullptr;
    UIPopup_Rate* Pop_Rate = nullptr;
    UIPopup_Transition* Pop_Transition = nullptr;
    GameObject* Pop_InitLoading = nullptr;
    GameObject* Pop_Loading = nullptr;
    std::vector<UIPopup*> currentPopup;
    RoutineHandle loadingCo;

private:
    void PlaceBackgroundUnder(UIPopup* popup);
};

}  // namespace sk::game
