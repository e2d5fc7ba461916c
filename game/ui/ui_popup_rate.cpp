/*
 * Keeps the chosen star count between the star taps and the rate button, and swaps the rating
 * panel for the thanks.
 */
#include "game/ui/ui_popup_rate.h"

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "game/data/user_data_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIPopup_Rate::Open() {
    for (GameObject* star : rates) show(star, false);
    rateCount = 0;
    show(btn_Rate, false);
    show(btn_Rate_Dis, true);
    show(thanks, false);
    show(rate, true);
}

void UIPopup_Rate::OnRate(int count) {
    // A count of 3 lights elements 0 to 2 and darkens the rest, so a lower second choice also
    // shows correctly.
    for (size_t i = 0; i < rates.size(); ++i) show(rates[i], static_cast<int>(i) < count);
    rateCount = count;
    show(btn_Rate, true);
    show(btn_Rate_Dis, false);
}

void UIPopup_Rate::OnRateComplete() {
    if (rateCount > 3) Device::OpenURL("market://details?id=" + Device::Identifier());
    show(rate, false);
    show(thanks, true);
}

void UIPopup_Rate::ClosePopup() {
    // Stored on closing, whether or not a rating was given.
    if (UserDataManager* u = UserDataManager::instance()) u->SetReviewState(1);
}

}  // namespace sk::game
