#include "game/enemies/ui_enemy_hp.h"

#include "engine/scene/object.h"
#include "engine/ui/slider.h"

namespace sk::game {
namespace {

EnemyHPBars installed;

}  // namespace

void EnemyHPBars::Install(const EnemyHPBars& bars) { installed = bars; }

UIEnemyHP* EnemyHPBars::Lend() { return installed.lend ? installed.lend() : nullptr; }

void EnemyHPBars::GiveBack(UIEnemyHP* bar) {
    if (installed.giveBack) installed.giveBack(bar);
}

ui::UiCamera* EnemyHPBars::Camera() { return installed.camera ? installed.camera() : nullptr; }

void UIEnemyHP::Awake() {
    if (!gauge) gauge = gameObject().GetComponentInChildren<ui::Slider>(true);
}

void UIEnemyHP::SetHP(float value) {
    if (gauge) gauge->SetValue(value);
}

}  // namespace sk::game
