// The coin fly-out: gold icons that burst from a point of the screen and fly on into the gold
// counter of the global overlay, which starts rolling to the saved gold as the first icon ends
// its burst. A scene-wide service; it owns a pool of icons (30 made at start, more on demand,
// every icon back in the pool when it lands).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"

namespace sk::game {

class TweenCurvePosition;

class UIGoldThrow : public SceneboundSingleton<UIGoldThrow> {
public:
    static constexpr int kPoolSize = 30;
    static constexpr int kMaxIcons = 30;

    void Start() override;

    // One icon per 5 gold, at most 30; under 5 gold shows nothing. `viewPoint` is where the
    // burst starts, in viewport coordinates of the UI camera.
    void StartGoldThrow(int amount, const Vec3& viewPoint);
    GameObject* GetIcon();
    void ReturnIcon(GameObject* icon);
    // Burst leg toward `target`, then on into `target2`; `finish` runs when the burst ends.
    void StartAttach3(const Vec3& target, const Vec3& target2, TweenCurvePosition* curve, GameObject* item,
                      std::function<void()> finish);
    void StartAttach2(float waitTime, const Vec3& target, TweenCurvePosition* curve, GameObject* item,
                      std::function<void()> finish);
    Vec3 GetVectorFromDegree(float degree) const { return GetVectorFromDegreeZ(degree); }
    // The screen-up direction turned `degree` degrees about the view axis.
    static Vec3 GetVectorFromDegreeZ(float degree);
    // Seconds from the burst until an icon lands on the counter (both legs of the flight).
    float FlightTime() const;
    // Icons in flight right now.
    int IconsInFlight() const { return inFlight_; }

    // Mean burst radius, in design units of the canvas (the UI world is screen pixels, so the
    // radius is scaled by the canvas scale).
    float distance = 1.2f;
    // The authored flight: every icon's tween copies its curve and speed.
    TweenCurvePosition* curve01 = nullptr;
    // How one icon is built (a copy of the overlay's gold icon), and where the icons live.
    Template iconTemplate;
    Transform* iconParent = nullptr;
    std::vector<GameObject*> goldIconList;

private:
    GameObject* MakeIcon();
    void Fly(GameObject* item, const Vec3& target, TweenCurvePosition* curve, std::function<void()> stop);
    RoutineHandle ShowWait(float time, std::function<void()> callback);
    int inFlight_ = 0;
    bool started_ = false;
};

}  // namespace sk::game
