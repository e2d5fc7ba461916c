/*
 * Converts points between screen pixels, viewport fractions and world units for an orthographic
 * camera, using its position and one world-per-pixel scale for both axes. The viewport conversions
 * chain through screen space, and a separate function projects through an arbitrary matrix.
 */
#include "engine/ui/ui_camera.h"

#include "engine/input/input.h"
#include "engine/scene/object.h"

namespace sk::ui {

// An explicit positive size wins, then the current input's screen, then a fixed fallback.
int UiCamera::pixelWidth() const {
    if (width_ > 0) return width_;
    return Input::Current() ? Input::Current()->screenWidth() : 540;
}
int UiCamera::pixelHeight() const {
    if (height_ > 0) return height_;
    return Input::Current() ? Input::Current()->screenHeight() : 960;
}

float UiCamera::WorldPerPixel() const {
    if (orthographicSize <= 0) return 1;
    // orthographicSize is half the visible height: 4.8 over 960 pixels gives 9.6 / 960 = 0.01
    // units per pixel.
    return 2 * orthographicSize / static_cast<float>(std::max(1, pixelHeight()));
}

Vec3 UiCamera::ScreenToWorldPoint(Vec3 s) const {
    const Vec3 cam = transform().position();
    // With no positive size, pixels and world units coincide in x and y, and the camera's x and y
    // are ignored.
    if (orthographicSize <= 0) return Vec3(s.x, s.y, cam.z + s.z);
    const float k = WorldPerPixel();
    const Vec2 half(static_cast<float>(pixelWidth()) * 0.5f, static_cast<float>(pixelHeight()) * 0.5f);
    // The screen centre maps to the camera's position. At 540 x 960 and size 4.8, pixel (270, 960)
    // lies 480 * 0.01 = 4.8 above it. s.z is the offset from the camera along z.
    return Vec3(cam.x + (s.x - half.x) * k, cam.y + (s.y - half.y) * k, cam.z + s.z);
}

Vec3 UiCamera::WorldToScreenPoint(Vec3 w) const {
    const Vec3 cam = transform().position();
    if (orthographicSize <= 0) return Vec3(w.x, w.y, w.z - cam.z);
    const float k = WorldPerPixel();
    const Vec2 half(static_cast<float>(pixelWidth()) * 0.5f, static_cast<float>(pixelHeight()) * 0.5f);
    return Vec3((w.x - cam.x) / k + half.x, (w.y - cam.y) / k + half.y, w.z - cam.z);
}

Vec3 UiCamera::ScreenToViewportPoint(Vec3 s) const {
    return Vec3(s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z);
}
Vec3 UiCamera::ViewportToScreenPoint(Vec3 v) const {
    return Vec3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}
Vec3 UiCamera::ViewportToWorldPoint(Vec3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }
Vec3 UiCamera::WorldToViewportPoint(Vec3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }

// Maps NDC -1..1 to 0..w and 0..h, so NDC (0, 0) on 540 x 960 is (270, 480). The returned z is
// clip.w, not a depth-buffer value.
Vec3 ProjectToScreen(const Mat4& viewProjection, Vec3 world, int w, int h) {
    const Vec4 clip = viewProjection * Vec4(world, 1);
    // No perspective divide is possible here; z = -1 marks the result as not in front.
    if (clip.w == 0) return Vec3(0, 0, -1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(w), (ndc.y * 0.5f + 0.5f) * static_cast<float>(h), clip.w);
}

}  // namespace sk::ui
