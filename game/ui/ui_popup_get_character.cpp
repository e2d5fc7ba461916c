/*
 * Shows a skin's name and preview, and on the next button closes itself before running the
 * callback given at opening. Disabling the popup destroys the preview.
 */
#include "game/ui/ui_popup_get_character.h"

#include "engine/ui/text.h"
#include "game/data/strings_tolvane.h"
#include "game/ui/ui_character.h"

namespace sk::game {

void UIPopup_GetCharacter::OnDisable() { DestroyPreview(create3DInstance); }

void UIPopup_GetCharacter::Open(int no, std::function<void()> callback) {
    characterNo = no;
    closeCallback = std::move(callback);
    if (text_Name) text_Name->SetText(StringsTolvane::Get("Name_Skin_" + std::to_string(no)));
    ReplacePreview(create3DInstance, no, characterPos);
}

void UIPopup_GetCharacter::OnNext() {
    // The callback may open the next popup; take it before closing.
    std::function<void()> callback = std::move(closeCallback);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
    closeCallback = nullptr;
    OnClosePopup();
    if (callback) callback();
}

}  // namespace sk::game
