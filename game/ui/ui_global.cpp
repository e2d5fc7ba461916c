/*
 * Controls the gold counter, the short notices and the debug panel. Each notice passes through
 * ShowNotice, which reports it, activates it, plays its tween and hides it 2.5 seconds later.
 * Awake hides the notices and the debug panel and subscribes to the message bus, whose messages
 * switch that panel.
 */
#include "game/ui/ui_global.h"

#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/core/game_events.h"
#include "game/flow/game_manager.h"
#include "game/data/user_data_manager.h"
#include "game/ui/rolling_number.h"
#include "game/ui/tween_curve.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIGlobal::Awake() {
    show(goldIcon, false);
    show(goldNotEnough, false);
    show(notifyAdsFail, false);
    show(notifyInternetFail, false);
    show(notifyNotEnoughGold, false);
    for (GameObject* n : {notifyNotSaving, notifySaveFailed, notifySaveResumed}) show(n, false);
    // The handler captures this, so the subscription must not outlive the component; OnDestroy
    // resets it.
    if (UIMessageProcess* bus = UIMessageProcess::instance())
        messages_ = bus->Subscribe([this](const UIMessage& m) { OnMessage(m); });
    show(debugUI, false);
}

void UIGlobal::Start() { show(goldIcon, false); }

// At once: a destroyed overlay is not called again, even before its object is freed.
void UIGlobal::OnDestroy() { messages_.Reset(); }

void UIGlobal::ShowGoldUI(bool on) {
    show(goldUI, on);
    if (!on) {
        show(goldNotEnough, false);
        // Writes the stored total on hiding, so the counter does not keep an outdated figure.
        if (text_GoldAmount)
            if (UserDataManager* u = UserDataManager::instance()) text_GoldAmount->SetInteger(u->Gold());
    }
}

void UIGlobal::SetGoldAmount(int amount) {
    RollingNumber* rolling = text_GoldAmount ? text_GoldAmount->GetComponent<RollingNumber>() : nullptr;
    // The number rolls only while the counter is visible; otherwise it is written at once.
    if (rolling && goldUI && goldUI->activeInHierarchy()) {
        rolling->PlayToTime(amount);
        return;
    }
    if (text_GoldAmount) text_GoldAmount->SetInteger(amount);
}

Vec3 UIGlobal::GetGoldIconPos() const { return goldUI ? goldUI->transform().position() : Vec3(0); }

void UIGlobal::ShowNotice(GameObject* notice) {
    if (!notice) return;
    GameEvents::Emit(events::NoticeShown{notice->name});
    show(notice, true);
    // Played after activation; the overlay argument restarts a tween still running from an earlier
    // showing.
    if (auto* appear = notice->GetComponent<TweenCurve>()) appear->Play(true);
    // The delayed hide holds a reference, so a notice destroyed in the meantime is skipped.
    ObjectRef ref(notice);
    if (GameManager* gm = GameManager::instance()) gm->Delay(2.5f, [ref] { show(ref.get(), false); });
}

void UIGlobal::ShowGoldNotEnough() {
    // A repeat while the notice is up is ignored, so it neither restarts the tween nor schedules a
    // second hide.
    if (goldNotEnough && goldNotEnough->activeSelf()) return;
    ShowNotice(goldNotEnough);
}

void UIGlobal::ShowAdsFail() { ShowNotice(notifyAdsFail); }
void UIGlobal::ShowInternetFail() { ShowNotice(notifyInternetFail); }
void UIGlobal::ShowNotEnoughGold() { ShowNotice(notifyNotEnoughGold); }

void UIGlobal::ShowSaveNotice(int notice) {
    GameObject* notices[] = {notifyNotSaving, notifySaveFailed, notifySaveResumed};
    // 0 is not saving, 1 save failed and 2 save resumed; other values show nothing and leave the
    // current notice up.
    if (notice < 0 || notice > 2) return;
    // One at a time: a newer word about saving replaces the one still showing.
    for (GameObject* n : notices)
        if (n && n != notices[notice]) n->SetActive(false);
    ShowNotice(notices[notice]);
}

void UIGlobal::OnMessage(const UIMessage& message) {
    if (message.messageID == UIMessageDefine::EnableDebugUI) show(debugUI, true);
    else if (message.messageID == UIMessageDefine::DisableDebugUI) show(debugUI, false);
}

}  // namespace sk::game
