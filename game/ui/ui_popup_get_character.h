// The popup that shows a skin the player has just obtained: its name, its preview and a next
// button that closes the popup and hands control back to whoever opened it.
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "game/ui/ui_popup.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class UIPopup_GetCharacter : public UIPopup {
public:
    void OnDisable() override;

    using UIPopup::Open;  // the plain form stays callable beside this one
    void Open(int characterNo, std::function<void()> closeCallback);
    void OnNext();

    ui::Text* text_Name = nullptr;
    Transform* characterPos = nullptr;
    ObjectRef create3DInstance;
    std::function<void()> closeCallback;
    int characterNo = 0;
};

}  // namespace sk::game
