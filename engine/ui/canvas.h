// The root of a UI tree and the components that shape a subtree: Canvas (a root with a sort
// order and the camera it is seen through), CanvasScaler (reference-resolution scaling),
// CanvasGroup (alpha and input switches for a subtree) and Mask (clips descendants to the
// element's rectangle). All are plain components on scene objects of the UI tree.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_members.h"

namespace sk::ui {

class UiCamera;
class UiSystem;

// A canvas is laid out over the whole screen. Canvases draw in ascending sort order (equal
// orders in scene order). A Canvas on an object below another canvas is an ordinary element.
// Without a camera the canvas's world space is screen pixels; with one it is the camera's.
// While active and enabled it is a member of the UI system of its own scene's runtime.
class Canvas : public Component {
public:
    int sortOrder = 0;
    Ref<UiCamera> worldCamera;
    float planeDistance = 100;  // in front of the camera, world units

    // From the last layout: canvas units per side, and screen pixels per canvas unit.
    Vec2 size() const { return size_; }
    float scaleFactor() const { return scaleFactor_; }

    void JoinSystems() override;
    void LeaveSystems() override;
    void OnTransformParentChanged() override;

private:
    friend class UiSystem;
    Vec2 size_{0};
    float scaleFactor_ = 1;
    SystemSlot uiSlot_;  // in its UI system's canvas list, while live
};

// How the canvas scales with the screen. With ScaleWithScreenSize the design (reference)
// resolution is fitted by width (match 0), by height (match 1) or a logarithmic blend; with
// the Expand match mode it is fitted inside the screen whatever its shape, so the canvas is
// at least the design size on both sides and nothing anchored to opposite edges overlaps.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0..1 (MatchWidthOrHeight)
    float scaleFactor = 1;         // ConstantPixelSize

    // Screen pixels per canvas unit for a screen of w×h pixels.
    float ComputeScale(int w, int h) const;
};

// Multiplies the alpha of a subtree and can make it inert or transparent to the pointer.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the element's descendants (drawing and hits) to its rectangle's screen bounds. The
// element's own graphic draws unless showMaskGraphic is off (it is still hit either way).
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

}  // namespace sk::ui
