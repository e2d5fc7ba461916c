/*
 * Moves a stage's camera with routines that write its position step by step. The zooms go through
 * one shared interpolation in world space, while the shake adds offsets to a remembered local
 * position. Zoom-in and zoom-out also share a routine handle, so starting either ends the other;
 * the shake and the viewport move have their own.
 */
#include "game/stage/camera_controller.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "game/core/time_manager.h"

namespace sk::game {
namespace {
// The short wait between two steps of a framing move: a fraction of a frame, so in practice the
// next frame.
float StepWait() { return Time::deltaTime() * 0.016666f; }
}  // namespace

void CameraController::Awake() {
    // The generator's state runs from 1 to 2147483646, so this range can seed each of them; a seed
    // of 0 would be replaced by 1.
    shakeRandom_.seed(static_cast<std::minstd_rand::result_type>(Random::RangeInclusive(1, 0x7ffffffe)));
    camera = GetComponent<Camera>();
    initPos = transform().position();
    targetPoint = initPos;
}

void CameraController::Start() {
    if (auto* setting = GetComponent<CameraSetting>()) scene().Destroy(setting);
}

void CameraController::OnEnable() {
    // A shake cut short by deactivation (its routine ended with the object) gives the camera
    // back its place, and the next call may shake again.
    if (shake && !shakeCo_.IsRunning()) {
        transform().SetLocalPosition(shakeOrigin_);
        shake = false;
    }
}

double CameraController::GameClock() {
    TimeManager* tm = TimeManager::instance();
    return tm ? tm->GetScaledGameTime() : Time::time();
}

Vec3 CameraController::TargetPosition() const {
    GameObject* t = target.get();
    return t ? t->transform().position() : transform().position();
}

// A call during a shake is dropped, so shakeOrigin_ is not taken from a camera that is already
// displaced.
void CameraController::Shake() {
    if (shake && shakeCo_.IsRunning()) return;
    shake = true;
    shakeCo_ = StartRoutine(ShakeRoutine());
    if (!shakeCo_.IsRunning()) shake = false;  // an inactive camera does not shake
}

Routine CameraController::ShakeRoutine() {
    shakeOrigin_ = transform().localPosition();
    float timer = 0;
    // The offset is drawn before time is added, so even a duration of 0 gives one frame of shake;
    // 0.2 s at 0.0625 s a frame gives four.
    while (timer <= shakeDuration) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        glm::vec2 r;
        // Draws again until the point lies in the unit circle, which spreads the offsets evenly
        // over a disc: (0.9, 0.9) has a squared length of 1.62 and is rejected, while (0.5, 0.5)
        // is kept.
        do r = glm::vec2(unit(shakeRandom_), unit(shakeRandom_));
        while (glm::dot(r, r) > 1.0f);
        transform().SetLocalPosition(shakeOrigin_ + Vec3(r.x * shakeAmount, r.y * shakeAmount, 0));
        timer += Time::deltaTime();
        co_await NextFrame{};
    }
    transform().SetLocalPosition(shakeOrigin_);
    shake = false;
}

// Interpolates from a fixed start to a goal that follows the target, so k = 1 lands on its latest
// place. With 0.05 s of 0.2 s gone k is 0.25; a duration of 0 jumps at the first step.
Routine CameraController::LerpTo(Vec3 offset, float duration) {
    const Vec3 start = transform().position();
    const double begin = GameClock();
    while (true) {
        const float elapsed = static_cast<float>(GameClock() - begin);
        const float k = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        const Vec3 goal = target ? TargetPosition() + offset : start;  // read anew at every step
        transform().SetPosition(Math::LerpUnclamped(start, goal, k));
        if (elapsed >= duration) break;
        co_await WaitForSeconds{StepWait()};
    }
}

void CameraController::SetZoom() {
    zoom = true;
    zoomOut = false;
    cameraZoomCo.Stop();
    cameraZoomCo = StartRoutine(ZoomRoutine());
}

Routine CameraController::ZoomRoutine() {
    co_await LerpTo(distanceZoom, zoomeinTime);
    const double holdStart = GameClock();
    while (GameClock() - holdStart < zoomeTime) co_await WaitForSeconds{StepWait()};
    co_await LerpTo(distance, zoomeoutTime);
    cameraZoomCo = {};
    zoom = false;
}

void CameraController::StartZoomOut(std::function<void()> finish) {
    cameraZoomCo.Stop();
    cameraZoomCo = StartRoutine(ZoomOutRoutine(std::move(finish)));
}

Routine CameraController::ZoomOutRoutine(std::function<void()> finish) {
    co_await LerpTo(distance, startZoomoutTime);
    zoomOut = false;
    startPlay = true;
    // The handle is cleared before `finish` runs, so a move that `finish` starts keeps its own
    // handle.
    cameraZoomCo = {};
    if (finish) finish();
}

void CameraController::ReadyPlay(const Vec3& stageDistance) {
    transform().SetPosition(stageDistance);
    startPlay = false;
}

void CameraController::StartPlay(const std::function<void()>& finish) {
    zoom = false;
    zoomOut = true;
    if (finish) finish();
}

bool CameraController::StopZoomout() {
    if (!zoomOut) return false;
    cameraZoomCo.Stop();
    cameraZoomCo = {};
    zoomOut = false;
    startPlay = true;
    if (target) transform().SetPosition(TargetPosition() + distance);
    return true;
}

void CameraController::MoveTarget(const Vec2& viewport) {
    cameraMoveCo.Stop();
    cameraMoveCo = StartRoutine(MoveRoutine(viewport));
}

Routine CameraController::MoveRoutine(Vec2 viewport) {
    if (!camera || !target) co_return;
    moveState = 1;
    // Where the camera must stand for the target to appear at the viewport point.
    const Vec3 t = TargetPosition();
    const float depth = t.z - transform().position().z;
    const Vec3 w = camera->ViewportToWorldPoint(Vec3(viewport, depth));
    // With the target at x = 4 and the viewport point now showing x = 1, the camera shifts by 3.
    // The goal is worked out once, so later movement of the target is not followed.
    const Vec3 goal = t - w + transform().position();
    const float moveTime = 1.0f;
    float elapsed = 0;
    double last = GameClock();
    while (true) {
        const double now = GameClock();
        elapsed += static_cast<float>(now - last);
        last = now;
        // Closes a growing share of what is left at each step.
        transform().SetPosition(Math::LerpUnclamped(transform().position(), goal, std::clamp(elapsed / moveTime, 0.0f, 1.0f)));
        if (elapsed >= moveTime) break;
        co_await WaitForSeconds{1.0f / 60.0f};
    }
    const Vec3 p = camera->WorldToViewportPoint(TargetPosition());
    moveState = 0;
    cameraMoveCo = {};
    const Vec3 c = transform().position();
    // A target right of centre puts the rest position left of the camera: p.x = 0.7 with a range
    // of 10 gives c.x - 2.
    initPos = Vec3(c.x - (p.x - 0.5f) * range.x, c.y - (p.y - 0.5f) * range.y, c.z);
}

}  // namespace sk::game
