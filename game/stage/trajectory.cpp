/*
 * Draws the throw arc with reusable dots. SetTrajectory first returns the dots of the previous
 * preview to the pool, then takes as many as the new arc needs and moves the marker to the aim
 * point. Each dot is in exactly one of ballPoolList and ballUseList between calls, and TakeBall
 * and ReturnBall keep it so together with their callers.
 */
#include "game/stage/trajectory.h"

#include "engine/scene/object.h"

namespace sk::game {

void Trajectory::Awake() {
    SceneboundSingleton<Trajectory>::Awake();
    if (IsDestroyed() || !ball) return;  // a second copy goes away at once
    ballPoolList.reserve(kPoolSize);
    ballUseList.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject* dot = scene().Instantiate(ball, &transform());
        dot->SetActive(false);
        ballPoolList.push_back(dot);
    }
}

void Trajectory::Start() {
    if (targetUI) targetUI->SetActive(false);
}

GameObject* Trajectory::TakeBall() {
    GameObject* dot = nullptr;
    if (ballPoolList.empty()) {
        dot = scene().Instantiate(ball, &transform());
    } else {
        dot = ballPoolList.front();
        ballPoolList.erase(ballPoolList.begin());
    }
    // The dot comes back still inactive if it was pooled; the caller switches it on and records it
    // in ballUseList, or ReturnAll would not find it.
    dot->transform().SetRotation(Math::Identity());
    return dot;
}

void Trajectory::ReturnBall(GameObject* dot) {
    dot->SetActive(false);
    if (dot->transform().parent() != &transform()) dot->transform().SetParent(&transform());
    ballPoolList.push_back(dot);
}

void Trajectory::ReturnAll() {
    for (GameObject* dot : ballUseList) ReturnBall(dot);
    ballUseList.clear();
}

Vec3 Trajectory::SetTrajectory(const Vec3& startPos, const Vec3& endPos, float throwSpeed, float gravity,
                               const Vec3& targetUIRot) {
    ReturnAll();
    const Vec3 flat(endPos.x - startPos.x, 0, endPos.z - startPos.z);
    const float D = glm::length(flat);
    const Vec3 u = D > 0 ? flat / D : Vec3(0);
    lastTargetPos = endPos;

    // A dot every `width` of ground distance, strictly before the end, none at the start.
    if (width > 0 && throwSpeed > 0 && ball) {
        const float T = D / throwSpeed;
        // The vertical start speed that reaches endPos.y exactly at time T. For a level throw with
        // D = 10, speed 5 and gravity -10, T is 2 and v is 10, so the dot at t = 1 stands 5 above
        // the start. With D = 0 the division has no usable result, but the loop then stops before
        // v is read.
        const float v = (endPos.y - startPos.y) / T - (gravity / 2) * T;
        for (int k = 1; k <= kMaxDots; ++k) {
            const float s = static_cast<float>(k) * width;
            // A width of 0.6 over D = 2 gives dots at 0.6, 1.2 and 1.8.
            if (s >= D) break;  // t = s / speed has reached the flight time
            const float t = s / throwSpeed;
            GameObject* dot = TakeBall();
            dot->SetActive(true);
            dot->transform().SetPosition({startPos.x + u.x * throwSpeed * t,
                                          startPos.y + v * t + (gravity / 2) * t * t,
                                          startPos.z + u.z * throwSpeed * t});
            ballUseList.push_back(dot);
        }
    }

    if (!targetUI) return lastTargetPos;
    targetUI->SetActive(true);
    targetUI->transform().SetPositionAndRotation(lastTargetPos, Math::LookRotation(targetUIRot, Math::Up));
    return targetUI->transform().position();
}

void Trajectory::ClearTrajectory() {
    ReturnAll();
    if (targetUI) targetUI->SetActive(false);
}

}  // namespace sk::game
