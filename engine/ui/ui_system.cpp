/*
 * Flattens the trees of the root canvases into one list of nodes in draw order, then draws,
 * hit-tests and routes touches from that list. Layout sorts the roots; LayoutCanvas, Visit and
 * Place walk each tree, hand matrix, clip and group state down, and store in the nodes the values
 * they read. Changed compares those stored values with the live ones, and EnsureLayout runs Layout
 * again when they differ. Nodes hold index ranges into graphics_ and watched_, so the three lists
 * must be cleared and refilled together. Raw pointers in them may outlive their objects, so
 * handles are resolved first.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace sk::ui {
namespace {

// The nearest object from `o` up whose live, enabled components implement I.
template <class I>
GameObject* FindHandler(GameObject* o) {
    // Starts at `o` itself, and a null `o` gives null. An object whose matching component is
    // disabled is passed over, so an ancestor may answer in its place.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return &t->gameObject();
    }
    return nullptr;
}

// Calls fn on every component of `ref`'s object that implements I. Walks by index and checks
// the object each time, since a handler may add components or destroy the object.
template <class I, class Fn>
void Send(const ObjectRef& ref, Fn&& fn) {
    // The component count is read again on each turn, so a component that a handler appends is
    // reached by the same call.
    for (size_t i = 0;; ++i) {
        GameObject* o = ref.get();
        if (!o || o->IsDestroyed() || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) fn(h);
    }
}

// Stable insertion sort: lists are short and nearly always in order already, and unlike
// std::stable_sort it needs no temporary buffer (no allocation per element per frame).
template <class T, class Less>
void StableSort(std::vector<T>& v, Less less) {
    // Only a strictly smaller item moves left, which keeps equal items in order. With keys 0, 2, 1
    // the last item lifts out, 2 shifts right and 1 lands between them.
    for (size_t i = 1; i < v.size(); ++i) {
        T item = v[i];
        size_t j = i;
        while (j > 0 && less(item, v[j - 1])) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = item;
    }
}

// Boxes are (min x, min y, max x, max y). Disjoint boxes give an inverted result, not a zero one:
// (0, 0, 10, 10) with (20, 0, 30, 10) yields (20, 0, 10, 10).
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    return Vec4(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

// Bitwise equality: a value that has not been written since the layout read it compares equal
// even when it is not a number.
template <class T>
bool Same(const T& a, const T& b) {
    // Zero and negative zero differ here although == calls them equal; the cost is one extra
    // layout.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

int DepthOf(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Whether `a` comes before `b` in scene order: roots in the scene's order, each tree depth
// first in sibling order (the order canvases of equal sort order draw in).
bool SceneOrderBefore(const Scene& scene, const Transform* a, const Transform* b) {
    // The deeper transform is lifted to the level of the other. If they then meet, one contains
    // the other; otherwise both climb together until they are siblings or two roots. A transform
    // is not before itself, as the sort needs.
    const int da = DepthOf(a), db = DepthOf(b);
    const Transform* x = a;
    const Transform* y = b;
    for (int d = da; d > db; --d) x = x->parent();
    for (int d = db; d > da; --d) y = y->parent();
    if (x == y) return da < db;  // an ancestor comes first
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    if (x->parent()) return x->GetSiblingIndex() < y->GetSiblingIndex();
    const auto& roots = scene.roots();
    return std::find(roots.begin(), roots.end(), &x->gameObject()) < std::find(roots.begin(), roots.end(), &y->gameObject());
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), scene_(&runtime.scene()) {}

// The hook set in Install holds a raw pointer to this system, so it must go before the system
// does. The runtime's input therefore has to be alive still at this point.
UiSystem::~UiSystem() { runtime_.input().overWidget = nullptr; }

UiSystem* UiSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<UiSystem>()) return existing;
    UiSystem* sys = InstallSystem<UiSystem>(runtime, runtime);
    runtime.input().overWidget = [sys](int finger) { return sys->IsOverWidget(finger); };
    return sys;
}

UiSystem* UiSystem::Current() { return CurrentSystem<UiSystem>(); }

UiSystem* UiSystem::For(const Scene& scene) {
    return scene.runtime() ? scene.runtime()->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::MarkDirtyFor(const Scene& scene) {
    if (UiSystem* s = For(scene)) s->dirty_ = true;
}

// The handle is resolved before the pointer is handed out, because `n.rt` may point to an element
// destroyed since the layout. Callers must expect null.
RectTransform* UiSystem::Live(const Node& n) const { return scene_->ResolveComponent(n.handle) ? n.rt : nullptr; }

// ---- layout ----------------------------------------------------------------------------------

void UiSystem::Layout(int w, int h) {
    // Counted before the work starts. IsOverWidget compares this number to tell whether its kept
    // answers belong to the current layout.
    ++layoutCount_;
    roots_.clear();
    for (Canvas* c : canvases_) {
        if (!c || !c->isActiveAndEnabled()) continue;
        // A canvas below another one is an ordinary element of it.
        bool skip = c->gameObject().IsDestroyed();
        for (Transform* p = c->transform().parent(); p && !skip; p = p->parent())
            skip = p->gameObject().IsDestroyed() || p->gameObject().GetComponent<Canvas>() != nullptr;
        if (skip) continue;
        Root r{};
        r.canvas = c;
        r.handle = c->handle();
        roots_.push_back(r);
    }
    // canvases_ has no set order, so ties on sortOrder need a second key to give a fixed result.
    // Changed tests neighbours with the same rule; the two must stay in step.
    StableSort(roots_, [this](const Root& a, const Root& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return SceneOrderBefore(*scene_, &a.canvas->transform(), &b.canvas->transform());
    });
    // The first pass gives the controllers finished rectangles to react to. If one of them moves
    // something, everything is laid out once more, and the second pass ends without asking again,
    // which bounds the work at two passes.
    for (int pass = 0; pass < 2; ++pass) {
        nodes_.clear();
        graphics_.clear();
        watched_.clear();
        controllers_.clear();
        for (Root& r : roots_) LayoutCanvas(r, w, h);
        if (pass == 1) break;
        bool moved = false;
        // The call stands left of the ||, so each controller is asked even after an earlier one
        // has reported a move.
        for (auto& [rt, lc] : controllers_) moved = lc->AfterLayout(*rt) || moved;
        if (!moved) break;
    }
    // Graphics shaped by their rectangle (a text's lines) follow the layout now, so that the
    // next look sees them current.
    for (const Node& n : nodes_)
        for (uint32_t i = n.firstGraphic; i < n.firstGraphic + n.graphicCount; ++i)
            if (Graphic* g = graphics_[i].graphic; g->isActiveAndEnabled()) g->OnLayout(*n.rt);
    // Cleared at the end, so marks set by the layout's own writes to the scene do not ask for
    // another run.
    dirty_ = false;
    layoutW_ = w, layoutH_ = h;
}

void UiSystem::Scan(const RectTransform& rt, Node& node) {
    // The ranges work because this element's entries are appended in one go, before its children
    // are scanned: start index here, count as the difference below.
    node.firstController = static_cast<uint32_t>(watched_.size());
    node.firstGraphic = static_cast<uint32_t>(graphics_.size());
    for (const auto& owned : rt.gameObject().components()) {
        Component* c = owned.get();
        if (c == &rt || c->IsDestroyed()) continue;
        // A graphic is recorded only as a graphic; the `continue` below keeps it out of the
        // controller, group and mask tests.
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            graphics_.push_back({g, c->handle()});
            continue;
        }
        if (auto* lc = dynamic_cast<LayoutController*>(c)) watched_.push_back({lc, {c, c->handle(), c->isActiveAndEnabled()}});
        // The first group and the first mask on the object win. A disabled one is recorded too,
        // with `on` false, so that Changed notices when it is switched on.
        if (!node.group.component)
            if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
                node.group = {c, c->handle(), g->enabled()};
                node.groupAlpha = g->alpha;
                node.groupInteractable = g->interactable;
                node.groupBlocks = g->blocksRaycasts;
            }
        if (!node.mask.component)
            if (auto* m = dynamic_cast<Mask*>(c)) node.mask = {c, c->handle(), m->enabled()};
    }
    node.controllerCount = static_cast<uint32_t>(watched_.size()) - node.firstController;
    node.graphicCount = static_cast<uint32_t>(graphics_.size()) - node.firstGraphic;
}

void UiSystem::LayoutCanvas(Root& r, int w, int h) {
    Canvas& canvas = *r.canvas;
    GameObject& o = canvas.gameObject();
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    float scale = 1;
    auto* scaler = o.GetComponent<CanvasScaler>();
    // The scaler's settings are kept even while it is disabled, but only an enabled one sets the
    // scale.
    r.scaler = scaler ? Part{scaler, scaler->handle(), scaler->enabled()} : Part{};
    if (scaler) {
        r.scaleMode = static_cast<int>(scaler->uiScaleMode);
        r.matchMode = static_cast<int>(scaler->screenMatchMode);
        r.referenceResolution = scaler->referenceResolution;
        r.match = scaler->matchWidthOrHeight;
        r.constantScale = scaler->scaleFactor;
        if (scaler->enabled()) scale = scaler->ComputeScale(w, h);
    }
    // Written as a negation so that a scale that is not a number also falls back to 1, along with
    // zero and negatives. The next lines divide by it.
    if (!(scale > 0)) scale = 1;
    canvas.scaleFactor_ = scale;
    // The canvas size is in canvas units: a 540×960 screen at scale 0.5 gives a canvas of
    // 1080×1920.
    canvas.size_ = Vec2(static_cast<float>(w), static_cast<float>(h)) / scale;
    r.sortOrder = canvas.sortOrder;
    r.planeDistance = canvas.planeDistance;

    // Where the canvas sits in the UI world, and how that world maps to the screen.
    View view;
    float worldPerPixel = 1;
    Vec3 centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0);
    UiCamera* cam = canvas.worldCamera.get();
    r.camera = cam ? cam->handle() : Handle{};
    if (cam) {
        // The screen size must be set first, because world units per pixel depend on it.
        cam->SetScreenSize(w, h);
        worldPerPixel = cam->WorldPerPixel();
        const Vec3 cp = cam->transform().position();
        r.cameraPosition = cp;
        r.cameraSize = cam->orthographicSize;
        if (cam->orthographicSize > 0) {
            centre = Vec3(cp.x, cp.y, cp.z + canvas.planeDistance);
            // The offset is the world point at the bottom-left pixel. At 0.01 world units per
            // pixel on a 500×1000 screen it lies (2.5, 5) left of and below the camera, so the
            // camera's own position maps to pixel (250, 500).
            view.offset = Vec2(cp.x, cp.y) - Vec2(static_cast<float>(w), static_cast<float>(h)) * 0.5f * worldPerPixel;
        } else {
            centre.z = cp.z + canvas.planeDistance;
        }
        view.pixelsPerWorld = 1 / worldPerPixel;
    }
    Transform& t = o.transform();
    const Vec3 worldScale(scale * worldPerPixel, scale * worldPerPixel, 1);
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != Math::Identity()) t.SetRotation(Math::Identity());
    if (t.lossyScale() != worldScale) t.SetLocalScale(worldScale);
    // Read back from the transform instead of copied from `centre`: Changed compares bit by bit,
    // and the transform may return a slightly rounded value.
    r.position = t.position();
    r.rotation = t.rotation();

    // The root covers the screen: its rectangle is the canvas, centred on its pivot.
    rt->pivot = Vec2(0.5f);
    rt->anchorMin = rt->anchorMax = Vec2(0.5f);
    rt->sizeDelta = canvas.size_;
    rt->anchorRef_ = Vec2(t.localPosition());
    rt->size_ = canvas.size_;
    Node node{};
    node.rt = rt;
    node.handle = rt->handle();
    node.sibling = -1;
    Scan(*rt, node);
    for (uint32_t i = node.firstController; i < node.firstController + node.controllerCount; ++i) {
        if (!watched_[i].part.on) continue;
        LayoutController* lc = watched_[i].controller;
        lc->Arrange(*rt);
        controllers_.emplace_back(rt, lc);
    }
    // Set again after the controllers ran, so the root keeps the full canvas size whatever Arrange
    // did.
    rt->size_ = canvas.size_;
    Parent top;
    const Mat4 m = glm::translate(Mat4(1), centre) * glm::scale(Mat4(1), worldScale);
    Place(*rt, node, m, top, view);
}

void UiSystem::Visit(RectTransform& rt, const Parent& parent, const View& view, int sibling) {
    GameObject& o = rt.gameObject();
    Transform& t = o.transform();

    // Anchors take a share of the parent's size and sizeDelta adds to it: a parent 1000 wide,
    // anchors 0.25 to 0.75 and a sizeDelta of -20 give 480.
    auto sizeFor = [&] { return parent.size * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta; };
    // The point in the parent's space that the element's position is measured from. With rectMin
    // -500, width 1000, anchors 0.25 to 0.75 and pivot 0.5 it is -500 + 1000 × 0.5 = 0.
    const Vec2 ref = parent.rectMin + parent.size * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
    if (ref != rt.anchorRef_) {
        // The parent's rectangle or the anchors moved: keep the anchored position.
        const Vec3& lp = t.localPosition();
        // Shifts the element by as much as its reference point moved: if that went from 0 to 50, a
        // local x of 10 becomes 60. Storing the new reference keeps the next layout from shifting
        // it again.
        t.SetLocalPosition(Vec3(Vec2(lp.x, lp.y) + ref - rt.anchorRef_, lp.z));
        rt.anchorRef_ = ref;
    }
    rt.size_ = sizeFor();
    Node node{};
    node.rt = &rt;
    node.handle = rt.handle();
    node.sibling = sibling;
    Scan(rt, node);
    for (uint32_t i = node.firstController; i < node.firstController + node.controllerCount; ++i) {
        if (!watched_[i].part.on) continue;
        LayoutController* lc = watched_[i].controller;
        lc->Arrange(rt);
        // Arrange may have written the anchors or sizeDelta, so the size is worked out again
        // before the next controller sees it.
        rt.size_ = sizeFor();
        controllers_.emplace_back(&rt, lc);
    }
    // Clamped only after the last controller: a stretched element in a parent 100 wide with
    // sizeDelta -150 comes to -50 and ends as 0.
    rt.size_ = glm::max(rt.size_, Vec2(0));

    Mat4 m = parent.matrix * glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
             glm::scale(Mat4(1), t.localScale());
    Place(rt, node, m, parent, view);
}

void UiSystem::Place(RectTransform& rt, Node& node, Mat4 m, const Parent& parent, const View& view) {
    GameObject& o = rt.gameObject();
    Transform& t = o.transform();
    // The visual scale goes into the matrix only. It shows on the element and, through
    // `me.matrix`, on its children, while the transform's scale and the laid-out size stay as they
    // are.
    if (rt.visualScale != 1) m = m * glm::scale(Mat4(1), Vec3(rt.visualScale, rt.visualScale, 1));
    rt.origin_ = view.ToScreen(m * Vec4(0, 0, 0, 1));
    // The axes are the screen images of one local unit, so they carry scale and rotation together:
    // scale 2 turned 90 degrees counter-clockwise at one pixel per world unit gives axisX (0, 2).
    rt.axisX_ = view.ToScreen(m * Vec4(1, 0, 0, 1)) - rt.origin_;
    rt.axisY_ = view.ToScreen(m * Vec4(0, 1, 0, 1)) - rt.origin_;
    const Vec2 mn = rt.rectMin(), s = rt.size_;
    rt.corners_[0] = rt.LocalToScreen(mn);
    rt.corners_[1] = rt.LocalToScreen(mn + Vec2(s.x, 0));
    rt.corners_[2] = rt.LocalToScreen(mn + s);
    rt.corners_[3] = rt.LocalToScreen(mn + Vec2(0, s.y));
    // Taken from the x axis alone; a different scale along y does not enter it.
    rt.pixelScale_ = glm::length(rt.axisX_);

    Parent me;
    me.matrix = m;
    me.rectMin = mn;
    me.size = s;
    me.alpha = parent.alpha;
    me.interactable = parent.interactable;
    me.blocksRaycasts = parent.blocksRaycasts;
    me.clip = parent.clip;
    // Groups multiply down the tree: alpha 0.5 inside alpha 0.5 shows at 0.25. The two flags can
    // only be turned off on the way down, so a child group cannot re-enable what an ancestor
    // disabled.
    if (node.group.component && node.group.on) {
        me.alpha *= std::clamp(node.groupAlpha, 0.0f, 1.0f);
        me.interactable = me.interactable && node.groupInteractable;
        me.blocksRaycasts = me.blocksRaycasts && node.groupBlocks;
    }
    // The element keeps its parent's clip, so a mask cuts its descendants and not itself. Group
    // state differs: it applies to the element that carries the group as well.
    rt.clip_ = parent.clip;
    rt.alpha_ = me.alpha;
    rt.interactable_ = me.interactable;
    rt.blocksRaycasts_ = me.blocksRaycasts;
    rt.laidOut_ = true;

    // What this layout read of the element, to tell later whether it must run again.
    node.anchorMin = rt.anchorMin;
    node.anchorMax = rt.anchorMax;
    node.pivot = rt.pivot;
    node.sizeDelta = rt.sizeDelta;
    node.depth = rt.depth;
    node.visualScale = rt.visualScale;
    node.localPosition = t.localPosition();
    node.localRotation = t.localRotation();
    node.localScale = t.localScale();
    node.components = static_cast<uint32_t>(o.components().size());
    // Added before the children, which makes a parent draw beneath them and lets the backward hit
    // test meet them first. This is a copy, so the node must be complete by now.
    nodes_.push_back(node);

    if (node.mask.component && node.mask.on) {
        // The clip is the upright box around the four corners. A mask 100 pixels square turned by
        // 45 degrees therefore clips to a box about 141 pixels wide.
        Vec4 box(rt.corners_[0], rt.corners_[0]);
        for (const Vec2& c : rt.corners_) box = Vec4(glm::min(Vec2(box), c), glm::max(Vec2(box.z, box.w), c));
        me.clip = Intersect(me.clip, box);
    }

    // Children: active ones with a rectangle, by depth, then sibling order.
    if (static_cast<int>(childScratch_.size()) <= depth_) childScratch_.resize(static_cast<size_t>(depth_) + 1);
    std::vector<std::pair<RectTransform*, int>>& kids = childScratch_[static_cast<size_t>(depth_)];
    kids.clear();
    const auto& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& co = children[i]->gameObject();
        if (!co.activeInHierarchy() || co.IsDestroyed()) continue;
        // The index counts inactive children and those without a rectangle too, because Changed
        // looks it up with GetChild. A child without a rectangle is left out together with its
        // subtree.
        if (auto* crt = co.GetComponent<RectTransform>()) kids.emplace_back(crt, static_cast<int>(i));
    }
    // Depth comes first and ties keep sibling order: children A, B, C with depths 1, 0, 1 are
    // visited as B, A, C.
    StableSort(kids, [](const auto& a, const auto& b) { return a.first->depth < b.first->depth; });
    ++depth_;
    // Index loop: a deeper Visit may grow childScratch_ and move this level's vector.
    for (size_t i = 0; i < childScratch_[static_cast<size_t>(depth_ - 1)].size(); ++i) {
        // The pair is copied, not referenced, since the Visit below may move the list it came
        // from.
        const auto [child, sibling] = childScratch_[static_cast<size_t>(depth_ - 1)][i];
        Visit(*child, me, view, sibling);
    }
    --depth_;
}

// A part that was absent reports no change here; one added later shows in the component count.
bool UiSystem::PartChanged(const Part& p) const { return p.component && !scene_->ResolveComponent(p.handle); }

bool UiSystem::Changed() const {
    const Scene& scene = *scene_;
    // Canvases of equal sort order draw in scene order, which a move among the roots changes.
    for (size_t i = 1; i < roots_.size(); ++i) {
        // Checking neighbours is enough: if each adjacent pair is still in order, so is the whole
        // list. Both handles are resolved before the canvas pointers are followed.
        const Root& a = roots_[i - 1];
        const Root& b = roots_[i];
        if (!scene.ResolveComponent(a.handle) || !scene.ResolveComponent(b.handle)) return true;
        if (a.canvas->sortOrder == b.canvas->sortOrder &&
            !SceneOrderBefore(scene, &a.canvas->transform(), &b.canvas->transform()))
            return true;
    }
    for (const Root& r : roots_) {
        if (!scene.ResolveComponent(r.handle)) return true;
        const Canvas& c = *r.canvas;
        if (!c.isActiveAndEnabled() || c.sortOrder != r.sortOrder || !Same(c.planeDistance, r.planeDistance)) return true;
        if (!Same(c.transform().position(), r.position) || !Same(c.transform().rotation(), r.rotation)) return true;
        const UiCamera* cam = c.worldCamera.get();
        // Handles are compared, so a camera that was set, cleared or exchanged for another counts
        // as a change.
        if ((cam ? cam->handle() : Handle{}) != r.camera) return true;
        if (cam && (!Same(cam->orthographicSize, r.cameraSize) || !Same(cam->transform().position(), r.cameraPosition)))
            return true;
        if (r.scaler.component) {
            // Must come before the cast pointer is used, as the scaler may have been destroyed.
            if (PartChanged(r.scaler)) return true;
            const auto* s = static_cast<const CanvasScaler*>(r.scaler.component);
            if (s->enabled() != r.scaler.on || static_cast<int>(s->uiScaleMode) != r.scaleMode ||
                static_cast<int>(s->screenMatchMode) != r.matchMode ||
                !Same(s->referenceResolution, r.referenceResolution) || !Same(s->matchWidthOrHeight, r.match) ||
                !Same(s->scaleFactor, r.constantScale))
                return true;
        }
    }
    for (const Node& n : nodes_) {
        if (!scene.ResolveComponent(n.handle)) return true;
        const RectTransform& rt = *n.rt;
        const GameObject& o = rt.gameObject();
        const Transform& t = o.transform();
        // The component count catches a group, mask, graphic or controller added since. Exchanging
        // one for another keeps the count, but the old one's handle then fails to resolve.
        if (!o.activeInHierarchy() || o.IsDestroyed() || o.components().size() != n.components) return true;
        if (!Same(rt.anchorMin, n.anchorMin) || !Same(rt.anchorMax, n.anchorMax) || !Same(rt.pivot, n.pivot) ||
            !Same(rt.sizeDelta, n.sizeDelta) || rt.depth != n.depth || !Same(rt.visualScale, n.visualScale))
            return true;
        if (!Same(t.localPosition(), n.localPosition) || !Same(t.localRotation(), n.localRotation) ||
            !Same(t.localScale(), n.localScale))
            return true;
        // A single lookup asks whether this element still sits at its recorded index. It catches
        // moves and insertions in front of it; a child appended behind shifts nobody and relies on
        // the dirty mark.
        if (n.sibling >= 0) {
            const Transform* p = t.parent();
            if (!p || n.sibling >= p->childCount() || p->GetChild(n.sibling) != &t) return true;
        }
        if (n.group.component) {
            if (PartChanged(n.group)) return true;
            const auto* g = static_cast<const CanvasGroup*>(n.group.component);
            if (g->enabled() != n.group.on || !Same(g->alpha, n.groupAlpha) || g->interactable != n.groupInteractable ||
                g->blocksRaycasts != n.groupBlocks)
                return true;
        }
        if (n.mask.component && (PartChanged(n.mask) || n.mask.component->enabled() != n.mask.on)) return true;
        for (uint32_t i = n.firstGraphic; i < n.firstGraphic + n.graphicCount; ++i) {
            const GraphicPart& g = graphics_[i];
            if (!scene.ResolveComponent(g.handle)) return true;
            if (g.graphic->isActiveAndEnabled() && g.graphic->NeedsLayout(rt)) return true;
        }
        for (uint32_t i = n.firstController; i < n.firstController + n.controllerCount; ++i) {
            const ControllerPart& c = watched_[i];
            // Controllers record active and enabled together, whereas groups and masks record
            // enabled alone, so each comparison has to use its own test.
            if (PartChanged(c.part) || c.part.component->isActiveAndEnabled() != c.part.on) return true;
            if (c.part.on && c.controller->NeedsArrange(rt)) return true;
        }
    }
    return false;
}

void UiSystem::EnsureLayout(int w, int h) {
    // The cheap tests come first; Changed walks the whole list and runs only when they find
    // nothing.
    if (dirty_ || w != layoutW_ || h != layoutH_ || Changed()) Layout(w, h);
}

void UiSystem::EnsureLayout() {
    const Input& in = runtime_.input();
    EnsureLayout(in.screenWidth(), in.screenHeight());
}

// ---- hits and pointer events -----------------------------------------------------------------

GameObject* UiSystem::Raycast(Vec2 screen) { return RaycastLaidOut(screen); }

GameObject* UiSystem::RaycastLaidOut(Vec2 screen) {
    EnsureLayout();
    // Backwards through the draw order, so the first match is the one drawn last, on top. One
    // active raycast-target graphic is enough to make the element count.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        RectTransform* rt = Live(*it);
        if (!rt || !rt->blocksRaycasts_ || !rt->gameObject().activeInHierarchy()) continue;
        bool target = false;
        for (uint32_t i = it->firstGraphic; i < it->firstGraphic + it->graphicCount && !target; ++i) {
            const Graphic* g = graphics_[i].graphic;
            target = g->raycastTarget && g->isActiveAndEnabled();
        }
        if (target && rt->ContainsScreenPoint(screen)) return &rt->gameObject();
    }
    return nullptr;
}

bool UiSystem::IsOverWidget(int fingerId) {
    const Input& in = runtime_.input();
    Vec2 at;
    if (fingerId < 0) {
        at = in.mousePosition();
    } else {
        const Touch* touch = nullptr;
        for (const Touch& t : in.touches())
            if (t.fingerId == fingerId && !touch) touch = &t;
        // A finger without a current touch is over nothing.
        if (!touch) return false;
        at = touch->position;
    }
    const uint64_t frame = runtime_.clock().frameCount;
    // Kept answers hold for one frame and one layout; either number moving on drops them.
    if (frame != overFrame_ || overLayout_ != layoutCount_) {
        overAnswers_.clear();
        overFrame_ = frame;
    }
    for (const OverAnswer& a : overAnswers_)
        if (a.at == at) return a.over;
    const bool over = RaycastLaidOut(at) != nullptr;
    // The hit test may itself have run a layout, which raises layoutCount_. Answers gathered
    // before that describe the old layout and must not sit beside the new one.
    if (overLayout_ != layoutCount_) overAnswers_.clear();  // the hit test laid out again
    overLayout_ = layoutCount_;
    overAnswers_.push_back({at, over});
    return over;
}

UiSystem::Finger* UiSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void UiSystem::AfterInput() {
    // Done before the early return, so the layout is brought up to date even when there are no
    // touches.
    EnsureLayout();
    const Input& in = runtime_.input();
    if (in.touches().empty()) return;
    // A copy: handlers may feed the input more events, which must not move this list.
    touchScratch_ = in.touches();
    for (const Touch& t : touchScratch_) Process(t);
}

void UiSystem::Process(const Touch& t) {
    PointerEventData e;
    e.fingerId = t.fingerId;
    e.position = t.position;
    e.delta = t.deltaPosition;

    if (t.phase == TouchPhase::Began) {
        // A record left over under the same id is dropped, so FindFinger has a single match.
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.fingerId; }),
                       fingers_.end());
        Finger f;
        f.id = t.fingerId;
        f.pressPosition = t.position;
        e.pressPosition = t.position;
        e.hit = RaycastLaidOut(t.position);
        GameObject* down = FindHandler<IPointerDownHandler>(e.hit);
        GameObject* click = FindHandler<IPointerClickHandler>(e.hit);
        // Without a pointer-down handler the click handler's object counts as pressed, so it can
        // still receive the pointer-up.
        f.press = down ? down : click;
        f.click = click;
        f.drag = FindHandler<IDragHandler>(e.hit);
        f.eligibleForClick = true;
        const ObjectRef downRef = down;
        // Stored before the handler is called, so the finger is already known if the handler feeds
        // in more input.
        fingers_.push_back(f);
        if (down) Send<IPointerDownHandler>(downRef, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
        return;
    }

    Finger* fp = FindFinger(t.fingerId);
    if (!fp) return;  // pressed before the UI was watching
    Finger f = *fp;   // handlers may start or end other fingers
    e.pressPosition = f.pressPosition;

    // Distance is measured from the press, not from the last event: with the default threshold of
    // 10, moving from (0, 0) to (6, 8) is exactly enough. A release may also start a drag, and
    // then begin, move and end are sent in this one call.
    if (!f.dragging && f.drag && glm::length(t.position - f.pressPosition) >= dragThreshold &&
        t.phase != TouchPhase::Canceled) {
        f.dragging = true;
        e.hit = RaycastLaidOut(t.position);
        Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnBeginDrag(e); });
        // When the same object handles press and drag it keeps the press, and releasing over it
        // can still click.
        if (f.press && f.press != f.drag) {
            // The drag takes the press over: the pressed widget lets go and will not click.
            Send<IPointerUpHandler>(f.press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
            // Emptied so that the release below does not send a second pointer-up.
            f.press = ObjectRef();
            f.eligibleForClick = false;
        }
    }
    // Not an else branch: the event that starts a drag also delivers its movement.
    if (f.dragging && t.deltaPosition != Vec2(0) && t.phase != TouchPhase::Canceled) {
        e.hit = RaycastLaidOut(t.position);
        Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnDrag(e); });
    }

    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        e.hit = RaycastLaidOut(t.position);
        if (f.press) Send<IPointerUpHandler>(f.press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
        // The release must resolve to the same click handler as the press. Letting go over a label
        // inside the pressed button still clicks; sliding onto another widget does not.
        if (t.phase == TouchPhase::Ended && f.eligibleForClick && f.click && FindHandler<IPointerClickHandler>(e.hit) == f.click.get())
            Send<IPointerClickHandler>(f.click, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
        if (f.dragging) Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnEndDrag(e); });
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.id == t.fingerId; }),
                       fingers_.end());
        return;
    }
    // Looked up again because handlers may have removed the finger or moved the list, which leaves
    // `fp` stale. A finger that is gone is not brought back.
    if (Finger* again = FindFinger(t.fingerId)) *again = f;
}

// ---- drawing ---------------------------------------------------------------------------------

void UiSystem::BuildOverlay(UiDrawList& out, int w, int h) {
    // A size other than the input's screen size makes the next event pass or hit test lay out
    // again for its own.
    EnsureLayout(w, h);
    for (const Node& n : nodes_) {
        RectTransform* rt = Live(n);
        if (!rt) continue;
        // Hides the mask element's own graphics only. Its children are separate nodes, so they are
        // still drawn, clipped by the mask.
        if (const auto* mask = static_cast<const Mask*>(n.mask.component); mask && mask->enabled() && !mask->showMaskGraphic)
            continue;
        for (uint32_t i = n.firstGraphic; i < n.firstGraphic + n.graphicCount; ++i) {
            Graphic* g = graphics_[i].graphic;
            if (g->isActiveAndEnabled()) g->Emit(out, *rt);
        }
    }
}

}  // namespace sk::ui
