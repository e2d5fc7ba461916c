// The global overlay above the lobby and the play HUD: the gold counter (whose icon is where
// flying coins land), the short notices shown for 2.5 s, and the debug panel that the message
// bus switches on and off.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "game/core/ui_message.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class UIGlobal : public Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowGoldUI(bool show);
    void SetGoldAmount(int amount);
    Vec3 GetGoldIconPos() const;
    void ShowGoldNotEnough();
    void ShowAdsFail();
    void ShowInternetFail();
    void ShowNotEnoughGold();
    // The notices about saving: this run saves nothing (0), a save failed (1), saving works
    // again (2); the numbers of UserDataManager::SaveNotice.
    void ShowSaveNotice(int notice);
    void OnMessage(const UIMessage& message);

    GameObject* goldUI = nullptr;
    ui::Text* text_GoldAmount = nullptr;
    GameObject* goldIcon = nullptr;
    GameObject* goldNotEnough = nullptr;
    GameObject* notifyAdsFail = nullptr;
    GameObject* notifyInternetFail = nullptr;
    GameObject* notifyNotEnoughGold = nullptr;
    GameObject* notifyNotSaving = nullptr;
    GameObject* notifySaveFailed = nullptr;
    GameObject* notifySaveResumed = nullptr;
    GameObject* debugUI = nullptr;

private:
    Subscription messages_;  // the bus outlives the screens; this ends the registration with them
    void ShowNotice(GameObject* notice);
};

}  // namespace sk::game
