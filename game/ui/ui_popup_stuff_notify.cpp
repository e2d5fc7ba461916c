/*
 * Shows a card for one collectible: its picture, the stage it hides in, and whether the player has
 * it. Open looks the stage up in the collection tables and the found flag in the user data, then
 * plays the entry clip. ClosePopupCustom plays the exit clip and closes the popup only after that
 * clip's length. The two share closing_, which marks a close still waiting for its clip.
 */
#include "game/ui/ui_popup_stuff_notify.h"

#include "engine/anim/clip_player.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/data/strings_tolvane.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/stage/stage_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Numbers count from 1, and zero or less takes the first look. The icon changes with each number
// and the tint every three, so 5 gives index 4: Heart with the second tint. Number 10 looks like 1
// again.
void StuffPicture(ui::Image& image, int stuffNo) {
    static const ui::Icon icons[] = {ui::Icon::Star, ui::Icon::Heart, ui::Icon::Crown};
    static const Vec4 tints[] = {Vec4(1), Vec4(0.75f, 0.9f, 1, 1), Vec4(1, 0.85f, 0.6f, 1)};
    const int i = stuffNo > 0 ? stuffNo - 1 : 0;
    image.icon = icons[i % 3];
    image.color = tints[(i / 3) % 3];
}

void UIPopup_StuffNotify::Open(int no) {
    stuffNo = no;
    closing_ = false;
    if (stuffImage) StuffPicture(*stuffImage, no);
    // Where the item hides: the collection that lists it names the act and the stage.
    int stage = 0;
    // An item listed nowhere leaves the stage at 0.
    if (TableManager* tables = TableManager::instance())
        for (const auto& [key, row] : tables->stuffInvenList)
            for (size_t i = 0; i < row.items.size() && i < row.stageNo.size(); ++i)
                if (row.items[i] == no)
                    if (StageManager* sm = StageManager::instance()) stage = sm->GetTotalStageNo(row.actNo, row.stageNo[i]);
    UserDataManager* u = UserDataManager::instance();
    const bool found = u && u->IsStageStuff(no);
    if (text_Stage)
        text_Stage->SetText(StringsTolvane::Get(found ? "Label_FoundInStage" : "Label_Stage") + " " + std::to_string(stage));
    show(State_Found, found);
    show(State_Missing, !found);
    if (contents) contents->Play("UI_QuestPopup_In_01");
}

void UIPopup_StuffNotify::ClosePopupCustom() {
    if (closing_) return;
    closing_ = true;
    float length = 0;
    if (contents) {
        contents->Play("UI_QuestPopup_Out_01");
        length = contents->GetClipLength("UI_QuestPopup_Out_01");
    }
    Ref<UIPopup_StuffNotify> self(this);
    GameManager::instance()->Delay(length, [self] {
        UIPopup_StuffNotify* p = self.get();
        // Open clears closing_, so a card reopened during the exit clip and left open stays up.
        if (!p || !p->closing_) return;
        p->closing_ = false;
        p->OnClosePopup();
    });
}

}  // namespace sk::game
