// A camera component: a perspective view from its object's transform (looking along +z in a
// left-handed world), a viewport rectangle, a depth order among cameras and a clear mode.
// Screen points are pixels with the origin at the bottom-left; viewport points are 0..1 over
// the camera's rectangle; the z of a point is its distance in front of the camera along its
// forward axis. The screen size is the running Input's (the window's drawable size).
#pragma once

#include "engine/base/math.h"
#include <glm/gtc/matrix_transform.hpp>
#include "engine/render/backend.h"
#include "engine/render/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {

class RenderSystem;

class Camera : public Component {
public:
    float fieldOfView = 60;         // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Vec4 rect{0, 0, 1, 1};          // x, y, w, h in viewport units
    float depth = 0;                // lower draws first
    ClearMode clearFlags = ClearMode::Sky;
    Vec4 backgroundColor{0.2f, 0.25f, 0.3f, 1};
    Vec4 skyTop{0.36f, 0.62f, 0.95f, 1};
    Vec4 skyBottom{0.86f, 0.94f, 1.0f, 1};
    uint32_t cullingMask = 0xffffffffu;   // layers drawn
    // A render target (RenderTargets::Create) to draw into instead of the screen; 0 = the
    // screen. `rect` is then a part of the target, and the target's size sets the aspect.
    uint32_t targetTexture = 0;

    // The first enabled camera of the lowest depth in the current scene, or null.
    static Camera* main();

    // Pixels of the screen this camera draws into (the running input's size).
    Vec2 screenSize() const;
    // x, y, w, h in pixels.
    Vec4 pixelRect() const;
    float aspect() const;
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;

    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

    void JoinSystems() override;
    void LeaveSystems() override;

private:
    friend class RenderSystem;
    SystemSlot renderSlot_;  // in its render system's camera list, while live
};

// The directional light: its object's forward is the direction the light travels.
class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    Vec3 ambientSky{0.58f, 0.66f, 0.82f};
    Vec3 ambientGround{0.40f, 0.36f, 0.32f};

    Vec3 forward() const;
    void JoinSystems() override;
    void LeaveSystems() override;

private:
    friend class RenderSystem;
    SystemSlot renderSlot_;  // in its render system's light list, while live
};

}  // namespace sk
