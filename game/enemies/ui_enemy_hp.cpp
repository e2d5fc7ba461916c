#include "game/enemies/ui_enemy_hp.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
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

void UIEnemyHPStack::Arrange(ui::RectTransform& self) {
    bars_.clear();
    for (Transform* child : self.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || !o.GetComponent<UIEnemyHP>()) continue;
        auto* rt = o.GetComponent<ui::RectTransform>();
        if (!rt) continue;
        const Vec3 scale = child->localScale();
        const Vec2 size = rt->sizeDelta * Vec2(std::abs(scale.x), std::abs(scale.y));
        // The bar's centre in the parent's units (the pivot may sit anywhere).
        const Vec2 centre = Vec2(child->localPosition()) + (Vec2(0.5f) - rt->pivot) * size;
        bars_.push_back({child, centre, size * 0.5f});
    }
    if (bars_.size() < 2) return;
    // Lowest first; equal heights keep the children's order.
    std::stable_sort(bars_.begin(), bars_.end(), [](const Bar& a, const Bar& b) { return a.centre.y < b.centre.y; });
    for (size_t i = 1; i < bars_.size(); ++i) {
        Bar& b = bars_[i];
        const float startY = b.centre.y;
        // Up past every placed bar it covers, until it covers none (each step only goes up,
        // so this ends after at most one step per placed bar).
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t k = 0; k < i; ++k) {
                const Bar& p = bars_[k];
                const bool overlapX = std::abs(b.centre.x - p.centre.x) < b.half.x + p.half.x;
                const bool overlapY = std::abs(b.centre.y - p.centre.y) < b.half.y + p.half.y + gap;
                if (overlapX && overlapY) {
                    b.centre.y = p.centre.y + p.half.y + b.half.y + gap;
                    moved = true;
                }
            }
        }
        if (b.centre.y != startY) {
            Vec3 lp = b.t->localPosition();
            lp.y += b.centre.y - startY;
            b.t->SetLocalPosition(lp);
        }
    }
}

}  // namespace sk::game
