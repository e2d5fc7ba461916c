// One enemy health bar of the play HUD: a slider from 0 to 1. The HUD owns every bar and lends
// them to enemies while they live (see UIPlay::AllocEnemyHPUI); the borrower shows the bar,
// places it over itself each frame and hands it back when it dies.
#pragma once

#include "engine/scene/component.h"

namespace sk::ui {
class Slider;
}

namespace sk::game {

class UIEnemyHP : public Component {
public:
    void Awake() override;
    // `value` is the ratio of hit points left, 0 to 1.
    void SetHP(float value);

    ui::Slider* gauge = nullptr;
};

}  // namespace sk::game
