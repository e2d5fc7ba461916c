// One enemy health bar of the play HUD: a slider from 0 to 1. The HUD owns every bar and lends
// them to enemies while they live (see UIPlay::AllocEnemyHPUI); the borrower shows the bar,
// places it over itself each frame and hands it back when it dies.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/layout_controller.h"

namespace sk::ui {
class Slider;
class UiCamera;
}

namespace sk::game {

class UIEnemyHP : public Component {
public:
    void Awake() override;
    // `value` is the ratio of hit points left, 0 to 1.
    void SetHP(float value);

    ui::Slider* gauge = nullptr;
};

// Where enemies borrow their bars: the play HUD, which UIManager (game/ui) installs when it
// wakes. Without it an enemy shows no bar.
struct EnemyHPBars {
    UIEnemyHP* (*lend)() = nullptr;              // a free bar of the HUD, or none
    void (*giveBack)(UIEnemyHP* bar) = nullptr;  // back to the HUD's pool
    ui::UiCamera* (*camera)() = nullptr;         // the camera the bars are placed with

    static void Install(const EnemyHPBars& bars);
    static UIEnemyHP* Lend();
    static void GiveBack(UIEnemyHP* bar);
    static ui::UiCamera* Camera();
};

// On the parent of the health bars: before each layout, bars that would cover one another
// (enemies crowding round a giant, a wave walking in a column) are stacked upward with a small
// gap, the lowest on screen (the nearest enemy) keeping its place, so each bar stays readable
// instead of a pile of red. Each enemy places its bar again every frame, so the stack follows.
class UIEnemyHPStack : public Component, public ui::LayoutController {
public:
    void Arrange(ui::RectTransform& self) override;

    float gap = 6;  // canvas units between stacked bars

private:
    struct Bar {
        Transform* t;
        Vec2 centre, half;
    };
    std::vector<Bar> bars_;  // scratch
};

}  // namespace sk::game
