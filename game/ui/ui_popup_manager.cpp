/*
 * Keeps the open popups as a stack in currentPopup, with one shared background, and runs the
 * transition and loading screens beside it. Opening pushes a popup and then lets it fill itself;
 * closing tells the last one, hides it and pops it. Transition and loading screens are shown
 * directly, outside the stack, so closing popups does not touch them. LoadInit fills the list
 * popups and has to run before they are opened.
 */
#include "game/ui/ui_popup_manager.h"

#include "engine/scene/object.h"
#include "game/flow/game_manager.h"
#include "game/core/type_name.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_get_character.h"
#include "game/ui/ui_popup_inventory.h"
#include "game/ui/ui_popup_new_character.h"
#include "game/ui/ui_popup_rate.h"
#include "game/ui/ui_popup_setting.h"
#include "game/ui/ui_popup_stage_list.h"
#include "game/ui/ui_popup_stuff_inventory.h"
#include "game/ui/ui_popup_stuff_notify.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void show(Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
}  // namespace

void UIPopupManager::Awake() {
    show(Pop_Transition, false);
    show(Pop_Loading, false);
    show(Pop_InitLoading, true);
    InitUI();
}

void UIPopupManager::InitUI() {
    // The stack is dropped without calling ClosePopup on its popups; they are only hidden below.
    currentPopup.clear();
    gameObject().SetActive(true);
    show(PopupBG, false);
    for (UIPopup* p : std::initializer_list<UIPopup*>{Pop_StageList, Pop_Setting, Pop_Inventory, Pop_StuffInventory,
                                                      Pop_GetCharacter, Pop_NewCharacter, Pop_Rate, Pop_StuffNotify})
        show(p, false);
}

void UIPopupManager::LoadInit() {
    if (Pop_StageList) Pop_StageList->InitList();
    if (Pop_Inventory) Pop_Inventory->InitList();
    if (Pop_StuffInventory) Pop_StuffInventory->InitList();
    // The initial loading screen is left alone here; HideInitLoading takes it down.
    show(Pop_Transition, false);
    show(Pop_Loading, false);
}

void UIPopupManager::OpenPopup(UIPopup* popup) {
    if (!popup) return;
    show(PopupBG, true);
    show(popup, true);
    Transform& t = popup->transform();
    const Vec3 p = t.localPosition();
    // The depth uses the stack size before the push: the first popup sits at z 0, the second at
    // -2000, the third at -4000.
    t.SetLocalPosition(Vec3(p.x, p.y, -2000.0f * static_cast<float>(currentPopup.size())));
    currentPopup.push_back(popup);
    if (UIManager* ui = UIManager::instance()) ui->NoteScreen(TypeName(typeid(*popup)), true);
    // Moving the background last and then the popup last leaves the background directly below the
    // new popup and above the older ones.
    if (PopupBG) PopupBG->transform().SetAsLastSibling();
    t.SetAsLastSibling();
    if (popup->appear) popup->appear->Play(true);
}

void UIPopupManager::PlaceBackgroundUnder(UIPopup* popup) {
    if (!PopupBG || !popup) return;
    // Moving the background up from below shifts the popup down by one. With the background at 2
    // and the popup at 5, it goes to 4 and the popup ends at 5; with the background at 5 and the
    // popup at 2, it takes 2 and the popup moves to 3.
    const int target = popup->transform().GetSiblingIndex();
    const int bg = PopupBG->transform().GetSiblingIndex();
    // Directly before the popup, whichever side of it the background is on now.
    PopupBG->transform().SetSiblingIndex(bg < target ? target - 1 : target);
}

bool UIPopupManager::ClosePopup(bool /*backButton*/) {
    bool closed = false;
    if (!currentPopup.empty()) {
        UIPopup* top = currentPopup.back();
        // The popup is told while it is still active and on the stack.
        top->ClosePopup();
        show(top, false);
        currentPopup.pop_back();
        closed = true;
    }
    if (currentPopup.empty()) show(PopupBG, false);
    else PlaceBackgroundUnder(currentPopup.front());
    // False means the stack was already empty.
    return closed;
}

void UIPopupManager::ClosePopupAll() {
    // The loop runs over a copy, so a ClosePopup that changes the stack cannot invalidate the
    // iteration.
    const std::vector<UIPopup*> open = currentPopup;
    for (UIPopup* p : open) {
        p->ClosePopup();
        show(p, false);
    }
    currentPopup.clear();
    show(PopupBG, false);
}

void UIPopupManager::ShowTransition(std::function<void(std::function<void()>)> ready, std::function<void()> finish) {
    if (!Pop_Transition) {
        // No transition in this layout: run the work at once.
        if (ready) ready([finish] {
            if (finish) finish();
        });
        return;
    }
    show(Pop_Transition, true);
    Ref<UIPopupManager> self(this);
    Pop_Transition->StartTransition(std::move(ready), [self, finish = std::move(finish)] {
        // The cover is hidden before `finish` runs, so a new transition started from `finish` is
        // not hidden by this one.
        if (UIPopupManager* m = self.get()) show(m->Pop_Transition, false);
        if (finish) finish();
    });
}

RoutineHandle UIPopupManager::ShowWait(float time, std::function<void()> callback) {
    return StartRoutine(GameManager::DelayedCall(time, nullptr, std::move(callback)));
}

void UIPopupManager::ShowLoadingUI(bool enable) {
    // Stopping the earlier timer keeps it from hiding a later showing: enabled at 0 and again at 8
    // seconds, the screen times out at 18, not 10.
    loadingCo.Stop();
    if (enable) loadingCo = ShowWait(10.0f, [this] { show(Pop_Loading, false); });
    show(Pop_Loading, enable);
}

void UIPopupManager::HideInitLoading() { show(Pop_InitLoading, false); }
bool UIPopupManager::IsInitLoadingShown() const { return Pop_InitLoading && Pop_InitLoading->activeInHierarchy(); }

namespace {
// Puts `popup` on the stack, then lets it fill itself with `open`.
template <class P, class F>
void openWith(UIPopupManager& m, P* popup, F open) {
    if (!popup) return;
    // The popup is active before `open` runs, which the inventory needs because it plays a clip
    // only on an active cell.
    m.OpenPopup(popup);
    open(*popup);
}
}  // namespace

void UIPopupManager::OpenPopup_SelectStage() { openWith(*this, Pop_StageList, [](auto& p) { p.Open(); }); }
void UIPopupManager::OpenPopup_Inventory() { openWith(*this, Pop_Inventory, [](auto& p) { p.Open(); }); }
void UIPopupManager::OpenPopup_StuffInventory() { openWith(*this, Pop_StuffInventory, [](auto& p) { p.Open(); }); }
void UIPopupManager::OpenPopup_Setting() { openWith(*this, Pop_Setting, [](auto& p) { p.Open(); }); }
void UIPopupManager::OpenPopup_Rating() { openWith(*this, Pop_Rate, [](auto& p) { p.Open(); }); }

void UIPopupManager::OpenPopup_NewCharacter(int characterNo, std::function<void()> closeCallback) {
    // The lambda runs inside openWith, before this call returns, so capturing the parameters by
    // reference is enough.
    openWith(*this, Pop_NewCharacter, [&](UIPopup_NewCharacter& p) { p.Open(characterNo, std::move(closeCallback)); });
}

void UIPopupManager::OpenPopup_GetCharacter(int characterNo, std::function<void()> closeCallback) {
    openWith(*this, Pop_GetCharacter, [&](UIPopup_GetCharacter& p) { p.Open(characterNo, std::move(closeCallback)); });
}

void UIPopupManager::OpenPopup_StuffNotify(int stuffNo) {
    openWith(*this, Pop_StuffNotify, [&](UIPopup_StuffNotify& p) { p.Open(stuffNo); });
}

}  // namespace sk::game
