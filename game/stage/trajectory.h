// The aim preview: a row of small dots along the ballistic arc from the selected seat to the aim
// point, and a target marker at the aim point. One per scene, reached by type. The dots are its
// own children: 100 are made at creation, idle ones wait inactive in the pool, and a preview
// that needs more makes them on demand; those join the pool when returned and stay.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"

namespace sk::game {

class Trajectory : public SceneboundSingleton<Trajectory> {
public:
    static constexpr int kPoolSize = 100;
    static constexpr int kMaxDots = 1000;

    // ---- authored ----
    GameObject* targetUI = nullptr;  // the target marker, hidden at start
    float width = 0.6f;              // ground distance between two dots, world units
    Template ball;                   // one dot

    // ---- runtime ----
    std::vector<GameObject*> ballPoolList;  // idle dots: inactive children of this object
    std::vector<GameObject*> ballUseList;   // dots of the preview on show
    Vec3 lastTargetPos{0};

    void Awake() override;
    void Start() override;

    // Redraws the preview of a throw from `startPos` to `endPos` at horizontal speed `throwSpeed`
    // under vertical acceleration `gravity`; the marker faces along `targetUIRot`. Returns the
    // marker's position, which is `endPos`.
    Vec3 SetTrajectory(const Vec3& startPos, const Vec3& endPos, float throwSpeed, float gravity,
                       const Vec3& targetUIRot);
    // Hides the dots and the marker.
    void ClearTrajectory();

private:
    GameObject* TakeBall();
    void ReturnBall(GameObject* dot);
    void ReturnAll();
};

}  // namespace sk::game
