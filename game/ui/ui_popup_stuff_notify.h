// The collection notice: a card with a collectible's picture and the stage it was found in,
// sliding in with "UI_QuestPopup_In_01" and out with "UI_QuestPopup_Out_01" before it closes.
#pragma once

#include "game/ui/ui_popup.h"

namespace sk {
class ClipPlayer;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace sk

namespace sk::game {

class UIPopup_StuffNotify : public UIPopup {
public:
    using UIPopup::Open;  // the plain form stays callable beside this one
    void Open(int stuffNo);
    // The close buttons: plays the closing clip, then closes the popup on top of the stack.
    void ClosePopupCustom();

    ClipPlayer* contents = nullptr;
    ui::Image* stuffImage = nullptr;
    // The stage the item hides in, and whether it has been found.
    ui::Text* text_Stage = nullptr;
    GameObject* State_Found = nullptr;
    GameObject* State_Missing = nullptr;
    int stuffNo = 0;

private:
    bool closing_ = false;
};

// The picture of collectible `stuffNo`: each item of a collection has its own icon and tint.
void StuffPicture(ui::Image& image, int stuffNo);

}  // namespace sk::game
