// The rig on a stage's camera: a short screen shake (heavy enemy steps, castle blocks breaking)
// and framing moves relative to a target: a zoom-in-and-back, a zoom-out to the play framing,
// and a move that brings the target to a chosen point of the view. There is no per-frame
// follow: the camera holds its place between moves. Each stage's camera carries its own rig,
// which lives and dies with the stage; callers reach it as the component on the loaded stage's
// camera, not through the type look-up (its creation step does not register it).
//
// The shake works on the local position and puts back the local position it saw at its start;
// the framing moves work on the world position and measure their time on the game clock, so
// both stop while the game clock stops.
#pragma once

#include <functional>
#include <random>

#include "engine/base/math.h"
#include "engine/scene/object.h"
#include "game/core/singleton.h"

namespace sk {
class Camera;
}

namespace sk::game {

// An empty marker that the rig removes from its own object at start.
class CameraSetting : public Component {};

class CameraController : public SceneboundSingleton<CameraController> {
public:
    // ---- authored ----
    ObjectRef target;               // the framed object
    Vec2 range{10, 10};             // view-space extent used to derive initPos after a move
    float lerpTime = 0.5f;          // kept for the scene; no move reads it
    Vec3 distance{0};               // play framing: camera = target + distance
    Vec3 distanceZoom{0};           // zoomed framing offset
    Vec3 distanceZoomOut{0};        // kept for the scene; no move reads it
    float zoomeinTime = 0.2f;       // into the zoomed framing, s
    float zoomeTime = 0.2f;         // hold in the zoomed framing, s
    float zoomeoutTime = 0.2f;      // back to the play framing, s
    float startZoomoutTime = 0.5f;  // the zoom-out to the play framing, s
    float shakeAmount = 3;          // radius of the shake offset, world units
    float shakeDuration = 0.2f;     // s of game time

    // ---- runtime ----
    Camera* camera = nullptr;  // the camera on the same object
    Vec3 initPos{0};           // rest position, moved by a framing move
    bool startPlay = false;    // the play framing has been reached
    bool zoom = false;         // a zoom-in is running
    bool zoomOut = false;      // a zoom-out is pending or running
    bool shake = false;        // a shake is running
    int moveState = 0;         // 1 while a framing move runs
    RoutineHandle cameraMoveCo, cameraZoomCo;
    Vec3 targetPoint{0};       // set by SetTarget; no move reads it

    // Creation without registering: every stage camera has its own rig.
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    // Starts a shake unless one is running.
    void Shake();
    // Zooms in to target + distanceZoom, holds, and returns to target + distance.
    void SetZoom();
    // Puts the camera at `stageDistance` (a world position); the play framing is not reached.
    void ReadyPlay(const Vec3& stageDistance);
    // Marks a zoom-out as pending and calls `finish` at once.
    void StartPlay(const std::function<void()>& finish);
    // Ends a pending zoom-out by jumping to the play framing; false when none was pending.
    bool StopZoomout();
    void SetTarget(const Vec3& point) { targetPoint = point; }
    void SetTarget(GameObject* /*target*/, float /*lerpTime*/) {}
    Camera* GetCamera() const { return camera; }

    // The two moves nothing in the stage starts today, ready for a caller: the zoom-out to the
    // play framing over startZoomoutTime (then `finish`), and the move that brings the target to
    // viewport point `viewport` in one second.
    void StartZoomOut(std::function<void()> finish);
    void MoveTarget(const Vec2& viewport);

private:
    Routine ShakeRoutine();
    Routine ZoomRoutine();
    Routine ZoomOutRoutine(std::function<void()> finish);
    Routine MoveRoutine(Vec2 viewport);
    // Moves from the current position to target + `offset` over `duration` of game time.
    Routine LerpTo(Vec3 offset, float duration);
    Vec3 TargetPosition() const;
    static double GameClock();

    RoutineHandle shakeCo_;
    Vec3 shakeOrigin_{0};
    // The shake draws a point every frame, so it has a stream of its own (seeded once from the
    // game's generator): how many frames a shake lasts never shifts the draws of the game.
    std::minstd_rand shakeRandom_;
};

}  // namespace sk::game
