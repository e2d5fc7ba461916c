#include "game/enemies/ui_enemy_hp.h"

#include "engine/scene/object.h"
#include "engine/ui/slider.h"

namespace sk::game {

void UIEnemyHP::Awake() {
    if (!gauge) gauge = gameObject().GetComponentInChildren<ui::Slider>(true);
}

void UIEnemyHP::SetHP(float value) {
    if (gauge) gauge->SetValue(value);
}

}  // namespace sk::game
