/*
 * Turns a camera's pose, field of view and rectangle into matrices, and converts points between
 * world, viewport and screen space. Screen conversions go through viewport space and pixelRect(),
 * which scales the rectangle by the running Input's size. No result is stored here, so a call
 * reflects the transform and screen size of that moment. Cameras and lights also enter and leave
 * the render system's member lists here.
 */
#include "engine/render/camera.h"

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {

// On equal depth the strict comparison keeps the camera met first in the list. Without a render
// system the current scene is searched instead, and depth plays no part.
Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        Scene* s = Scene::Current();
        return s ? s->FindObjectOfType<Camera>() : nullptr;
    }
    Camera* best = nullptr;
    for (Camera* c : rs->cameras)
        if (!best || c->depth < best->depth) best = c;
    return best;
}

Vec2 Camera::screenSize() const {
    const Input* in = Input::Current();
    if (!in) return Vec2(540, 960);
    return Vec2(static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight()));
}

Vec4 Camera::pixelRect() const {
    const Vec2 s = screenSize();
    return Vec4(rect.x * s.x, rect.y * s.y, rect.z * s.x, rect.w * s.y);
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
    return Math::PerspectiveLH(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    // The view ignores scale: only the pose of the camera object counts.
    const Transform& t = transform();
    const Mat4 pose = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

// The ray starts on the near plane, not at the camera; two points one unit apart in depth give its
// direction.
Ray Camera::ViewportPointToRay(const Vec2& v) const {
    const Vec3 nearP = ViewportToWorldPoint(Vec3(v, nearClipPlane));
    const Vec3 farP = ViewportToWorldPoint(Vec3(v, nearClipPlane + 1.0f));
    return Ray{nearP, Math::NormalizedOrZero(farP - nearP)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Vec3 v = ScreenToViewportPoint(Vec3(screen, 0));
    return ViewportPointToRay(Vec2(v));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 viewP = worldToCameraMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * viewP;
    // For a point in the camera's own plane w is near zero, so the viewport centre is returned
    // instead of dividing. Behind the camera z comes out negative while x and y still look valid,
    // so callers must check z.
    if (std::abs(clip.w) < Math::Epsilon) return Vec3(0.5f, 0.5f, viewP.z);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return Vec3(ndc * 0.5f + 0.5f, viewP.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    // Point at distance v.z along the forward axis, through viewport point (v.x, v.y).
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 90 degree field, aspect 1 and v = (1, 0.5, 10), ndc is (1, 0) and the view-space
    // point (10, 0, 10).
    const Vec2 ndc = Vec2(v) * 2.0f - 1.0f;
    const Vec3 viewP(ndc.x * tanHalf * aspect() * v.z, ndc.y * tanHalf * v.z, v.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * viewP;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    const Vec4 r = pixelRect();
    return Vec3(r.z > 0 ? (s.x - r.x) / r.z : 0, r.w > 0 ? (s.y - r.y) / r.w : 0, s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    const Vec4 r = pixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::JoinSystems() {
    if (auto* rs = SystemOf<RenderSystem>(*this)) rs->cameras.Join(*this);
}
void Camera::LeaveSystems() { LeaveList<Camera>(*this, &Camera::renderSlot_); }

Vec3 Light::forward() const { return transform().forward(); }
void Light::JoinSystems() {
    if (auto* rs = SystemOf<RenderSystem>(*this)) rs->lights.Join(*this);
}
void Light::LeaveSystems() { LeaveList<Light>(*this, &Light::renderSlot_); }

}  // namespace sk
