/*
 * Passes a popup's close request to the popup manager and runs a screen cover in two clips. The
 * first clip plays for its own length, then the caller gets a continuation; calling that plays the
 * second clip, and the finish callback follows once it has run. Both waits are timed by the game
 * manager.
 */
#include "game/ui/ui_popup.h"

#include "engine/anim/clip_player.h"
#include "engine/scene/object.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {

void UIPopup::OnClosePopup() {
    if (UIManager* ui = UIManager::instance())
        if (UIPopupManager* pm = ui->GetPopupManager()) pm->ClosePopup(false);
}

void UIPopup_Transition::Awake() {
    if (!clips) clips = GetComponent<ClipPlayer>();
}

void UIPopup_Transition::StartTransition(std::function<void(std::function<void()>)> ready,
                                         std::function<void()> finish) {
    auto length = [this](const char* name) {
        if (!clips) return 0.0f;
        clips->Play(name);
        return clips->GetClipLength(name);
    };
    // The caller may continue much later, so the continuation checks this Ref and fetches the
    // manager again; if either is gone, `finish` is not called.
    Ref<UIPopup_Transition> self(this);
    GameManager* gm = GameManager::instance();
    if (!gm) return;  // quitting
    // `length` uses this popup: the first wait names it as its target.
    gm->Delay(length("UI_Loading_01"), this, [self, length, ready = std::move(ready), finish = std::move(finish)] {
        if (!ready) return;
        ready([self, length, finish] {
            GameManager* manager = GameManager::instance();
            if (!self.get() || !manager) return;
            manager->Delay(length("UI_Loading_02"), [finish] {
                if (finish) finish();
            });
        });
    });
}

}  // namespace sk::game
