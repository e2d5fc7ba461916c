/*
 * Fills the strip with numbered cells and runs each cell's refill countdown. A bound seat is
 * polled every frame: when it turns from ready to not ready, Use fills the gauge, and the same
 * Update then starts draining it until the cell is ready.
 */
#include "game/ui/ui_character_slot.h"

#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/stage/stage_character_slot.h"
#include "game/throw/character_list.h"

namespace sk::game {

void UICharacterSlotInfo::Start() {
    if (gauge) gauge->SetValue(0);
    ready = true;
}

void UICharacterSlotInfo::SetInfo(int no) {
    characterNo = no;
    // Numbers other than 1 and 2 keep the current time; BindSeat replaces it with the seat's spawn
    // time.
    if (no == 1) refreshTime = 3;
    else if (no == 2) refreshTime = 6;
    if (disc && no >= 1 && no <= static_cast<int>(portraitColors.size())) disc->color = portraitColors[no - 1];
    if (iamge) {
        CharacterList* list = CharacterList::instance();
        iamge->texture = list ? list->GetUIImage(no) : 0;
        iamge->color = iamge->texture ? Vec4(1) : Vec4(0);
    }
}

void UICharacterSlotInfo::BindSeat(StageCharacterSlot* seat) {
    seat_ = Ref<StageCharacterSlot>(seat);
    // A seat already refilling at binding is recorded as not ready, so it starts no drain until
    // its next throw.
    seatWasReady_ = !seat || seat->ready;
    // A cell that mirrors a seat drains over the seat's own refill time, so both agree.
    if (seat)
        if (CharacterList* list = CharacterList::instance()) refreshTime = list->GetSpawnTime(seat->GetCharacterNo());
}

void UICharacterSlotInfo::Use() {
    use = true;
    ready = false;
    checkTime = refreshTime;
    if (gauge) gauge->SetValue(refreshTime > 0 ? 1.0f : 0.0f);
}

void UICharacterSlotInfo::Update() {
    if (StageCharacterSlot* seat = seat_.get()) {
        if (seatWasReady_ && !seat->ready) Use();
        seatWasReady_ = seat->ready;
    }
    if (!use || ready) return;
    checkTime -= Time::deltaTime();
    // The zero test also keeps the division below valid: with 1.5 of 6 seconds left the gauge
    // shows 0.25.
    if (checkTime <= 0 || refreshTime <= 0) {
        if (gauge) gauge->SetValue(0);
        ready = true;
        return;
    }
    if (gauge) gauge->SetValue(checkTime / refreshTime);
}

void UICharacterSlot::SetList(const std::vector<int>& list) {
    if (!contentsBase) return;
    Scene& s = gameObject().scene();
    for (Transform* child : contentsBase->children()) s.Destroy(&child->gameObject());
    itemList.clear();
    if (!item) return;
    for (size_t k = 0; k < list.size(); ++k) {
        GameObject* cell = s.Instantiate(item, contentsBase);
        auto* info = cell->GetComponent<UICharacterSlotInfo>();
        // A cell without the info component stays in the strip but is not listed.
        if (!info) continue;
        info->SetInfo(static_cast<int>(k) + 1);
        itemList.push_back(info);
    }
}

}  // namespace sk::game
