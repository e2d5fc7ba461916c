#include "game/ui/ui_popup.h"

#include "engine/anim/clip_player.h"
#include "engine/scene/object.h"
#include "game/core/game_manager.h"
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
    Ref<UIPopup_Transition> self(this);
    GameManager::instance()->Delay(length("UI_Loading_01"), [self, length, ready = std::move(ready), finish = std::move(finish)] {
        if (!self.get() || !ready) return;
        ready([self, length, finish] {
            if (!self.get()) return;
            GameManager::instance()->Delay(length("UI_Loading_02"), [finish] {
                if (finish) finish();
            });
        });
    });
}

}  // namespace sk::game
