/*
 * Turns an amount of gold into a shower of coins. StartGoldThrow takes one pooled icon per coin
 * and hands it to StartAttach3, which flies it outward; when that tween stops, its callback starts
 * the second leg through StartAttach2, and the end of that leg puts the icon back in the pool. Fly
 * sets up both legs on the same tween component. The callbacks go through references they test
 * first, since the service, icon or overlay may be gone by then.
 */
#include "game/ui/ui_gold_throw.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_camera.h"
#include "game/services/sound_manager.h"
#include "game/data/user_data_manager.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"

namespace sk::game {
namespace {
// Both parameters are taken by value so that the coroutine keeps its own copies across the wait.
Routine waitThen(float time, std::function<void()> callback) {
    co_await WaitForSeconds{time};
    if (callback) callback();
}
}  // namespace

void UIGoldThrow::Start() {
    // GetIcon may have filled the pool already; a second pass would add another 30 icons.
    if (started_) return;
    started_ = true;
    for (int i = 0; i < kPoolSize; ++i)
        if (GameObject* icon = MakeIcon()) goldIconList.push_back(icon);
}

GameObject* UIGoldThrow::MakeIcon() {
    if (!iconTemplate || !iconParent) return nullptr;
    GameObject* icon = gameObject().scene().Instantiate(iconTemplate, iconParent);
    icon->SetActive(false);
    return icon;
}

GameObject* UIGoldThrow::GetIcon() {
    // A fly-out before the first frame of this service still gets its pool.
    if (!started_) Start();
    // An extra icon made here joins the pool when it is returned, so the pool grows to the largest
    // number used at once.
    if (goldIconList.empty()) return MakeIcon();
    GameObject* icon = goldIconList.front();
    goldIconList.erase(goldIconList.begin());
    return icon;
}

void UIGoldThrow::ReturnIcon(GameObject* icon) {
    if (!icon) return;
    icon->SetActive(false);
    goldIconList.push_back(icon);
}

// Both legs play the same curve, hence the factor 2: a curve ending at 0.5 with speed 2 gives 2 *
// 0.5 / 2 = 0.5 s. A missing curve or a speed of zero or less gives 0, which also avoids the
// division.
float UIGoldThrow::FlightTime() const {
    if (!curve01 || curve01->curveSpeed <= 0) return 0;
    return 2 * curve01->animationCurve.lastTime() / curve01->curveSpeed;
}

// 0 degrees gives (0, 1, 0) and 90 gives (-1, 0, 0), so the angle grows counter-clockwise.
Vec3 UIGoldThrow::GetVectorFromDegreeZ(float degree) {
    const float r = glm::radians(degree);
    return glm::normalize(Vec3(-std::sin(r), std::cos(r), 0));
}

void UIGoldThrow::StartGoldThrow(int amount, const Vec3& viewPoint) {
    UIManager* ui = UIManager::instance();
    UIGlobal* global = ui ? ui->GetGlobalUI() : nullptr;
    const Vec3 goal = global ? global->GetGoldIconPos() : Vec3(0);
    // Integer division drops the rest: 12 gold gives 2 icons, 4 gives none, and 200 gives 40, cut
    // to 30.
    const int count = std::min(amount / 5, kMaxIcons);
    if (count < 1) return;
    ui::UiCamera* cam = ui ? ui->GetCamera() : nullptr;
    const Vec3 start = cam ? cam->ViewportToWorldPoint(viewPoint) : Vec3(0);
    // The UI world is in screen pixels: the burst keeps its size on screen at any window size.
    const ui::Canvas* canvas = ui ? ui->GetComponent<ui::Canvas>() : nullptr;
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    Ref<UIGlobal> globalRef(global);
    for (int i = 0; i < count; ++i) {
        const Vec3 dir = GetVectorFromDegree(Random::Range(0.0f, 360.0f));
        GameObject* icon = GetIcon();
        if (!icon) return;
        icon->SetActive(true);
        // The icon starts at the counter's depth, so both legs stay in one plane.
        icon->transform().SetPosition(Vec3(start.x, start.y, goal.z));
        const Vec3 p = icon->transform().position();
        const float radius = Random::Range(distance * 0.9f, distance * 1.1f) * scale;
        Vec3 target = p + dir * radius;
        target.z = goal.z;
        // This runs once per icon, but it passes the saved total and not a share of it, so
        // repeated calls add nothing up.
        StartAttach3(target, goal, curve01, icon, [globalRef] {
            UIGlobal* g = globalRef.get();
            UserDataManager* u = UserDataManager::instance();
            if (g && u) g->SetGoldAmount(u->Gold());
        });
    }
}

void UIGoldThrow::Fly(GameObject* item, const Vec3& target, TweenCurvePosition* curve, std::function<void()> stop) {
    auto* tween = item->GetComponent<TweenCurvePosition>();
    if (!tween) tween = item->AddComponent<TweenCurvePosition>();
    if (curve) {
        tween->animationCurve = curve->animationCurve;
        tween->curveSpeed = curve->curveSpeed;
    }
    tween->isLocal = false;
    // Reading the current position lets the second leg start where the burst left the icon.
    tween->From = item->transform().position();
    tween->To = target;
    tween->SetStopCallback(std::move(stop));
    tween->Play(true);
}

void UIGoldThrow::StartAttach3(const Vec3& target, const Vec3& target2, TweenCurvePosition* curve, GameObject* item,
                               std::function<void()> finish) {
    if (!item) return;
    ++inFlight_;
    ObjectRef itemRef(item);
    Ref<UIGoldThrow> self(this);
    Fly(item, target, curve, [self, itemRef, target2, finish = std::move(finish)] {
        UIGoldThrow* g = self.get();
        GameObject* icon = itemRef.get();
        if (g && icon)
            g->StartAttach2(0, target2, g->curve01, icon, [self, itemRef] {
                if (UIGoldThrow* g2 = self.get()) {
                    --g2->inFlight_;
                    SoundManager::PlayEffect("coin");  // a coin lands on the counter
                    g2->ReturnIcon(itemRef.get());
                }
            });
        if (finish) finish();
    });
}

void UIGoldThrow::StartAttach2(float /*waitTime*/, const Vec3& target, TweenCurvePosition* curve, GameObject* item,
                               std::function<void()> finish) {
    if (!item) return;
    Fly(item, target, curve, std::move(finish));
}

RoutineHandle UIGoldThrow::ShowWait(float time, std::function<void()> callback) {
    return StartRoutine(waitThen(time, std::move(callback)));
}

}  // namespace sk::game
