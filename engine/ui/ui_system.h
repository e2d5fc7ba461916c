// The UI system: lays out every active canvas, routes pointer events from Input's touches to
// widgets (AfterInput), answers the over-widget test, and fills the overlay draw list
// (BuildOverlay: canvases by sort order, elements in hierarchy order, siblings by depth then
// sibling index). Owned by the Runtime; Install adds it and hooks Input::overWidget. The render
// system calls BuildOverlay through its overlay list; headless code may call it directly.
#pragma once

#include <utility>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/events.h"

namespace sk::ui {

class Canvas;
class LayoutController;
class RectTransform;
class UiCamera;

class UiSystem : public EngineSystem, public OverlaySource {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    // Adds the system to `runtime` (once; later calls return the same one) and sets
    // Input::overWidget.
    static UiSystem* Install(Runtime& runtime);
    // The system of the current runtime, if installed.
    static UiSystem* Current();

    // Pixels a finger must move before a drag starts.
    float dragThreshold = 10;

    void AfterInput() override;
    void BuildOverlay(UiDrawList& out, int screenWidth, int screenHeight) override;

    // Lays every canvas out for a w×h screen (done by AfterInput and BuildOverlay).
    void Layout(int screenWidth, int screenHeight);
    // The topmost active raycast-target widget at a screen point, or null.
    GameObject* Raycast(Vec2 screen);
    // Whether the pointer (finger -1) or that finger is over such a widget.
    bool IsOverWidget(int fingerId);

private:
    struct Parent {
        Mat4 matrix{1};   // element local → UI world
        Vec2 rectMin{0}, size{0};
        Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
        float alpha = 1;
        bool interactable = true, blocksRaycasts = true;
    };
    struct Finger {
        int id = 0;
        ObjectRef press, click, drag;
        Vec2 pressPosition{0};
        bool dragging = false;
        bool eligibleForClick = false;
    };

    void LayoutCanvas(Canvas& canvas, int w, int h);
    struct View {  // UI world → screen pixels of one canvas
        Vec2 offset{0};
        float pixelsPerWorld = 1;
        Vec2 ToScreen(const Vec4& w) const { return (Vec2(w.x, w.y) - offset) * pixelsPerWorld; }
    };
    void Visit(RectTransform& rt, const Parent& parent, const View& view);
    // Screen placement, clip, alpha and the children of an element with local→world `m`.
    void Place(RectTransform& rt, Mat4 m, const Parent& parent, const View& view);
    void Process(const Touch& t);
    GameObject* RaycastLaidOut(Vec2 screen);  // on the current layout (redone only when stale)
    Finger* FindFinger(int id);
    void EnsureLayout();

    struct Node {
        RectTransform* rt;
        Handle handle;  // checked before use: a callback may have destroyed the element
    };
    RectTransform* Live(const Node& n) const;

    Runtime& runtime_;
    std::vector<Node> nodes_;   // draw order of the last layout
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> found_;  // scratch of Layout's search, kept to spare an allocation a frame
    std::vector<std::pair<RectTransform*, LayoutController*>> controllers_;  // of the last layout
    std::vector<std::vector<RectTransform*>> childScratch_;  // per depth, reused
    int depth_ = 0;
    std::vector<Finger> fingers_;
    bool layoutValid_ = false;
    int layoutW_ = 0, layoutH_ = 0;
};

}  // namespace sk::ui
