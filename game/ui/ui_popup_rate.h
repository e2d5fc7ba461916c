// The rating popup: five stars, a rate button that turns on once a star is chosen, and a
// thank-you panel. Four or five stars open the store page; closing the popup stores that the
// request was made, so the game asks once.
#pragma once

#include <vector>

#include "game/ui/ui_popup.h"

namespace sk::game {

class UIPopup_Rate : public UIPopup {
public:
    void Open() override;
    void OnRate(int rate);
    void OnRateComplete();
    void ClosePopup() override;

    std::vector<GameObject*> rates;
    GameObject* btn_Rate = nullptr;
    GameObject* btn_Rate_Dis = nullptr;
    GameObject* rate = nullptr;
    GameObject* thanks = nullptr;
    int rateCount = 0;
};

}  // namespace sk::game
