// The new-character offer shown when the result screen's reward gauge completes: the skin's
// name, grade and preview, a buy button for its gold price, a rewarded-video button that grants
// it when the video is watched, and a button that declines for now.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/object.h"
#include "game/data/table_manager.h"
#include "game/ui/ui_popup.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class UIPopup_NewCharacter : public UIPopup {
public:
    void OnDisable() override;

    using UIPopup::Open;  // the plain form stays callable beside this one
    void Open(int characterNo, std::function<void()> closeCallback);
    void OnNext();
    void OnGetCharacterGold();
    void OnGetCharacterAds();

    ui::Text* text_Name = nullptr;
    Transform* characterPos = nullptr;
    ui::Text* text_Price = nullptr;
    std::vector<GameObject*> grade;
    int characterNo = 0;
    ObjectRef create3DInstance;
    Table_CharacterInfo tableInfo;
    std::function<void()> closeCallback;

private:
    // Gives the skin to the player and moves on to the get-character popup.
    void Grant();
    void OnRewardVideo(int result);
    bool waitingVideo_ = false;
};

}  // namespace sk::game
