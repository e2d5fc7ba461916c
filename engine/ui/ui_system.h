// The UI system: lays out every active canvas, routes pointer events from Input's touches to
// widgets (AfterInput), answers the over-widget test, and fills the overlay draw list
// (BuildOverlay: canvases by sort order, elements in hierarchy order, siblings by depth then
// sibling index). Owned by the Runtime; Install adds it and hooks Input::overWidget. The render
// system calls BuildOverlay through its overlay list; headless code may call it directly.
//
// Layout runs only when something it reads has changed since the last one: a canvas enabled or
// disabled (canvases are members of their own runtime's UI system, as cameras are of the
// render system), an element shown, hidden, added,
// removed, re-parented or re-ordered, a rectangle, anchor, pose, depth or visual scale, a canvas
// group or mask, a layout controller's settings, a text's string or style, the screen size.
// Before each event pass, hit test and draw it compares what the last layout read with the
// current values (a walk over the laid-out elements, no search of the scene, no allocation)
// and lays out again only when they differ. LayoutCount() counts the layouts that ran.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"

namespace sk::ui {

class Graphic;
class LayoutController;
class RectTransform;
class UiCamera;

class UiSystem : public EngineSystem, public OverlaySource {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    // Adds the system to `runtime` (once; later calls return the same one) and sets
    // Input::overWidget. Canvases already enabled in the runtime's scene join it now.
    static UiSystem* Install(Runtime& runtime);
    // The system of the current runtime, if installed.
    static UiSystem* Current();
    // The system installed in the runtime that owns `scene`, or null.
    static UiSystem* For(const Scene& scene);

    // Pixels a finger must move before a drag starts.
    float dragThreshold = 10;

    void AfterInput() override;
    void BuildOverlay(UiDrawList& out, int screenWidth, int screenHeight) override;

    // Lays every canvas out for a w×h screen now, whether or not anything changed.
    void Layout(int screenWidth, int screenHeight);
    // Makes the next event pass, hit test or draw lay out again (for a change the system cannot
    // see by itself; the widgets of this toolkit never need it).
    void MarkLayoutDirty() { dirty_ = true; }
    // The same for the UI of `scene`'s runtime, if it has one: elements call it as they are
    // shown, hidden, added, removed or re-parented.
    static void MarkDirtyFor(const Scene& scene);
    // Layouts run since the system was made (each Layout, asked for or needed, counts once).
    uint64_t LayoutCount() const { return layoutCount_; }

    // The topmost active raycast-target widget at a screen point, or null, on the current
    // layout (laid out again first only if something changed).
    GameObject* Raycast(Vec2 screen);
    // Whether the pointer (finger -1) or that finger is over such a widget. The answer for a
    // screen point is kept for the rest of the frame (until a layout runs), so asking for the
    // pointer and for the finger under it costs one hit test.
    bool IsOverWidget(int fingerId);

private:
    friend class Canvas;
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
    struct View {  // UI world → screen pixels of one canvas
        Vec2 offset{0};
        float pixelsPerWorld = 1;
        Vec2 ToScreen(const Vec4& w) const { return (Vec2(w.x, w.y) - offset) * pixelsPerWorld; }
    };
    // A component of a laid-out element that layout, hits or drawing depend on, as the layout
    // found it. The handle tells whether it has since been destroyed.
    struct Part {
        Component* component = nullptr;
        Handle handle;
        bool on = false;  // enabled (groups, masks) or active and enabled (controllers)
    };
    struct GraphicPart {
        Graphic* graphic;
        Handle handle;
    };
    struct ControllerPart {
        LayoutController* controller;
        Part part;
    };
    // One laid-out element: draw order, cached components, and what its layout read.
    struct Node {
        RectTransform* rt;
        Handle handle;  // checked before use: a callback may have destroyed the element
        Vec2 anchorMin, anchorMax, pivot, sizeDelta;
        Vec3 localPosition, localScale;
        Quat localRotation;
        float visualScale;
        int depth;
        int sibling;          // index among the parent's children; -1 for a canvas root
        uint32_t components;  // the object's component count
        Part group, mask;
        float groupAlpha = 1;
        bool groupInteractable = true, groupBlocks = true;
        uint32_t firstGraphic = 0, graphicCount = 0;        // into graphics_
        uint32_t firstController = 0, controllerCount = 0;  // into watched_
    };
    // A root canvas as the layout found it.
    struct Root {
        Canvas* canvas;
        Handle handle;
        int sortOrder;
        float planeDistance;
        Vec3 position{0};  // where the layout put the canvas (a parent moving it means again)
        Quat rotation{1, 0, 0, 0};
        Handle camera;
        Vec3 cameraPosition{0};
        float cameraSize = 0;
        Part scaler;
        int scaleMode = 0, matchMode = 0;
        Vec2 referenceResolution{0};
        float match = 0, constantScale = 1;
    };

    void LayoutCanvas(Root& root, int w, int h);
    void Visit(RectTransform& rt, const Parent& parent, const View& view, int sibling);
    // Reads the element's components once into `node` (controllers, group, mask, graphics).
    void Scan(const RectTransform& rt, Node& node);
    // Screen placement, clip, alpha and the children of an element with local→world `m`.
    void Place(RectTransform& rt, Node& node, Mat4 m, const Parent& parent, const View& view);
    void Process(const Touch& t);
    GameObject* RaycastLaidOut(Vec2 screen);
    Finger* FindFinger(int id);
    // Lays out when the screen size or anything the last layout read has changed.
    void EnsureLayout(int w, int h);
    void EnsureLayout();
    bool Changed() const;
    bool PartChanged(const Part& p) const;

    RectTransform* Live(const Node& n) const;

    Runtime& runtime_;
    const Scene* scene_;  // the runtime's scene
    MemberList<Canvas> canvases_{&Canvas::uiSlot_};  // the live canvases (any order)
    std::vector<Root> roots_;        // root canvases of the last layout, in draw order
    std::vector<Node> nodes_;        // draw order of the last layout
    std::vector<GraphicPart> graphics_;
    std::vector<ControllerPart> watched_;
    std::vector<std::pair<RectTransform*, LayoutController*>> controllers_;  // active ones, of the last layout
    std::vector<std::vector<std::pair<RectTransform*, int>>> childScratch_;  // per depth: child, sibling index
    int depth_ = 0;
    std::vector<Finger> fingers_;
    std::vector<Touch> touchScratch_;
    struct OverAnswer {
        Vec2 at;
        bool over;
    };
    std::vector<OverAnswer> overAnswers_;  // this frame's over-widget answers
    uint64_t overFrame_ = ~0ull, overLayout_ = 0;
    bool dirty_ = true;
    int layoutW_ = 0, layoutH_ = 0;
    uint64_t layoutCount_ = 0;
};

}  // namespace sk::ui
