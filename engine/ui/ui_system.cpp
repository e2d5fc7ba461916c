#include "engine/ui/ui_system.h"

#include <algorithm>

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
    for (size_t i = 0;; ++i) {
        GameObject* o = ref.get();
        if (!o || o->IsDestroyed() || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) fn(h);
    }
}

// Stable insertion sort by key: lists are short and nearly always in order already, and unlike
// std::stable_sort it needs no temporary buffer (no allocation per element per frame).
template <class T, class Key>
void StableSortBy(std::vector<T*>& v, Key key) {
    for (size_t i = 1; i < v.size(); ++i) {
        T* item = v[i];
        size_t j = i;
        while (j > 0 && key(v[j - 1]) > key(item)) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = item;
    }
}

Vec4 Intersect(const Vec4& a, const Vec4& b) {
    return Vec4(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {}

UiSystem::~UiSystem() { runtime_.input().overWidget = nullptr; }

UiSystem* UiSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<UiSystem>()) return existing;
    UiSystem* sys = runtime.AddSystem(std::make_unique<UiSystem>(runtime));
    runtime.input().overWidget = [sys](int finger) { return sys->IsOverWidget(finger); };
    return sys;
}

UiSystem* UiSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<UiSystem>() : nullptr;
}

RectTransform* UiSystem::Live(const Node& n) const {
    return runtime_.scene().ResolveComponent(n.handle) ? n.rt : nullptr;
}

// ---- layout ----------------------------------------------------------------------------------

void UiSystem::Layout(int w, int h) {
    nodes_.clear();
    canvases_.clear();
    runtime_.scene().FindObjectsOfType(found_);
    for (Canvas* c : found_) {
        if (!c->isActiveAndEnabled()) continue;
        bool nested = false;
        for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
            nested = p->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) canvases_.push_back(c);
    }
    StableSortBy(canvases_, [](const Canvas* c) { return c->sortOrder; });
    for (int pass = 0; pass < 2; ++pass) {
        nodes_.clear();
        controllers_.clear();
        for (Canvas* c : canvases_) LayoutCanvas(*c, w, h);
        if (pass == 1) break;
        bool moved = false;
        for (auto& [rt, lc] : controllers_) moved = lc->AfterLayout(*rt) || moved;
        if (!moved) break;
    }
    layoutValid_ = true;
    layoutW_ = w, layoutH_ = h;
}

void UiSystem::LayoutCanvas(Canvas& canvas, int w, int h) {
    GameObject& o = canvas.gameObject();
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    float scale = 1;
    if (auto* scaler = o.GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scale = scaler->ComputeScale(w, h);
    if (!(scale > 0)) scale = 1;
    canvas.scaleFactor_ = scale;
    canvas.size_ = Vec2(static_cast<float>(w), static_cast<float>(h)) / scale;

    // Where the canvas sits in the UI world, and how that world maps to the screen.
    View view;
    float worldPerPixel = 1;
    Vec3 centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0);
    if (UiCamera* cam = canvas.worldCamera.get()) {
        cam->SetScreenSize(w, h);
        worldPerPixel = cam->WorldPerPixel();
        const Vec3 cp = cam->transform().position();
        if (cam->orthographicSize > 0) {
            centre = Vec3(cp.x, cp.y, cp.z + canvas.planeDistance);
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

    // The root covers the screen: its rectangle is the canvas, centred on its pivot.
    rt->pivot = Vec2(0.5f);
    rt->anchorMin = rt->anchorMax = Vec2(0.5f);
    rt->sizeDelta = canvas.size_;
    rt->anchorRef_ = Vec2(t.localPosition());
    rt->size_ = canvas.size_;
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled())
            if (auto* lc = dynamic_cast<LayoutController*>(c.get())) {
                lc->Arrange(*rt);
                controllers_.emplace_back(rt, lc);
            }
    rt->size_ = canvas.size_;
    Parent top;
    const Mat4 m = glm::translate(Mat4(1), centre) * glm::scale(Mat4(1), worldScale);
    Place(*rt, m, top, view);
}

void UiSystem::Visit(RectTransform& rt, const Parent& parent, const View& view) {
    GameObject& o = rt.gameObject();
    Transform& t = o.transform();

    auto sizeFor = [&] { return parent.size * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta; };
    const Vec2 ref = parent.rectMin + parent.size * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
    if (ref != rt.anchorRef_) {
        // The parent's rectangle or the anchors moved: keep the anchored position.
        const Vec3& lp = t.localPosition();
        t.SetLocalPosition(Vec3(Vec2(lp.x, lp.y) + ref - rt.anchorRef_, lp.z));
        rt.anchorRef_ = ref;
    }
    rt.size_ = sizeFor();
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled())
            if (auto* lc = dynamic_cast<LayoutController*>(c.get())) {
                lc->Arrange(rt);
                rt.size_ = sizeFor();
                controllers_.emplace_back(&rt, lc);
            }
    rt.size_ = glm::max(rt.size_, Vec2(0));

    Mat4 m = parent.matrix * glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
             glm::scale(Mat4(1), t.localScale());
    Place(rt, m, parent, view);
}

void UiSystem::Place(RectTransform& rt, Mat4 m, const Parent& parent, const View& view) {
    GameObject& o = rt.gameObject();
    Transform& t = o.transform();
    if (rt.visualScale != 1) m = m * glm::scale(Mat4(1), Vec3(rt.visualScale, rt.visualScale, 1));
    rt.origin_ = view.ToScreen(m * Vec4(0, 0, 0, 1));
    rt.axisX_ = view.ToScreen(m * Vec4(1, 0, 0, 1)) - rt.origin_;
    rt.axisY_ = view.ToScreen(m * Vec4(0, 1, 0, 1)) - rt.origin_;
    const Vec2 mn = rt.rectMin(), s = rt.size_;
    rt.corners_[0] = rt.LocalToScreen(mn);
    rt.corners_[1] = rt.LocalToScreen(mn + Vec2(s.x, 0));
    rt.corners_[2] = rt.LocalToScreen(mn + s);
    rt.corners_[3] = rt.LocalToScreen(mn + Vec2(0, s.y));
    rt.pixelScale_ = glm::length(rt.axisX_);

    Parent me;
    me.matrix = m;
    me.rectMin = mn;
    me.size = s;
    me.alpha = parent.alpha;
    me.interactable = parent.interactable;
    me.blocksRaycasts = parent.blocksRaycasts;
    me.clip = parent.clip;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        me.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        me.interactable = me.interactable && g->interactable;
        me.blocksRaycasts = me.blocksRaycasts && g->blocksRaycasts;
    }
    rt.clip_ = parent.clip;
    rt.alpha_ = me.alpha;
    rt.interactable_ = me.interactable;
    rt.blocksRaycasts_ = me.blocksRaycasts;
    rt.laidOut_ = true;
    nodes_.push_back({&rt, rt.handle()});

    if (auto* mask = o.GetComponent<Mask>(); mask && mask->enabled()) {
        Vec4 box(rt.corners_[0], rt.corners_[0]);
        for (const Vec2& c : rt.corners_) box = Vec4(glm::min(Vec2(box), c), glm::max(Vec2(box.z, box.w), c));
        me.clip = Intersect(me.clip, box);
    }

    // Children: active ones with a rectangle, by depth, then sibling order.
    if (static_cast<int>(childScratch_.size()) <= depth_) childScratch_.resize(static_cast<size_t>(depth_) + 1);
    std::vector<RectTransform*>& kids = childScratch_[static_cast<size_t>(depth_)];
    kids.clear();
    for (Transform* child : t.children()) {
        GameObject& co = child->gameObject();
        if (!co.activeInHierarchy() || co.IsDestroyed()) continue;
        if (auto* crt = co.GetComponent<RectTransform>()) kids.push_back(crt);
    }
    StableSortBy(kids, [](const RectTransform* k) { return k->depth; });
    ++depth_;
    // Index loop: a deeper Visit may grow childScratch_ and move this level's vector.
    for (size_t i = 0; i < childScratch_[static_cast<size_t>(depth_ - 1)].size(); ++i)
        Visit(*childScratch_[static_cast<size_t>(depth_ - 1)][i], me, view);
    --depth_;
}

void UiSystem::EnsureLayout() {
    const Input& in = runtime_.input();
    if (!layoutValid_ || layoutW_ != in.screenWidth() || layoutH_ != in.screenHeight())
        Layout(in.screenWidth(), in.screenHeight());
}

// ---- hits and pointer events -----------------------------------------------------------------

GameObject* UiSystem::Raycast(Vec2 screen) {
    // Callers outside the event pass may have changed the tree since the last layout.
    layoutValid_ = false;
    return RaycastLaidOut(screen);
}

GameObject* UiSystem::RaycastLaidOut(Vec2 screen) {
    EnsureLayout();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        RectTransform* rt = Live(*it);
        if (!rt || !rt->blocksRaycasts_ || !rt->gameObject().activeInHierarchy()) continue;
        bool target = false;
        for (const auto& c : rt->gameObject().components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroyed() && g->raycastTarget && g->isActiveAndEnabled()) {
                target = true;
                break;
            }
        if (target && rt->ContainsScreenPoint(screen)) return &rt->gameObject();
    }
    return nullptr;
}

bool UiSystem::IsOverWidget(int fingerId) {
    const Input& in = runtime_.input();
    if (fingerId < 0) return Raycast(in.mousePosition()) != nullptr;
    for (const Touch& t : in.touches())
        if (t.fingerId == fingerId) return Raycast(t.position) != nullptr;
    return false;
}

UiSystem::Finger* UiSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void UiSystem::AfterInput() {
    const Input& in = runtime_.input();
    Layout(in.screenWidth(), in.screenHeight());
    // A copy: handlers may feed the input more events, which must not move this list.
    const std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) Process(t);
}

void UiSystem::Process(const Touch& t) {
    PointerEventData e;
    e.fingerId = t.fingerId;
    e.position = t.position;
    e.delta = t.deltaPosition;

    if (t.phase == TouchPhase::Began) {
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.fingerId; }),
                       fingers_.end());
        Finger f;
        f.id = t.fingerId;
        f.pressPosition = t.position;
        e.pressPosition = t.position;
        e.hit = RaycastLaidOut(t.position);
        GameObject* down = FindHandler<IPointerDownHandler>(e.hit);
        GameObject* click = FindHandler<IPointerClickHandler>(e.hit);
        f.press = down ? down : click;
        f.click = click;
        f.drag = FindHandler<IDragHandler>(e.hit);
        f.eligibleForClick = true;
        const ObjectRef downRef = down;
        fingers_.push_back(f);
        if (down) Send<IPointerDownHandler>(downRef, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
        layoutValid_ = false;
        return;
    }

    Finger* fp = FindFinger(t.fingerId);
    if (!fp) return;  // pressed before the UI was watching
    Finger f = *fp;   // handlers may start or end other fingers
    e.pressPosition = f.pressPosition;

    if (!f.dragging && f.drag && glm::length(t.position - f.pressPosition) >= dragThreshold &&
        t.phase != TouchPhase::Canceled) {
        f.dragging = true;
        e.hit = RaycastLaidOut(t.position);
        Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnBeginDrag(e); });
        if (f.press && f.press != f.drag) {
            // The drag takes the press over: the pressed widget lets go and will not click.
            Send<IPointerUpHandler>(f.press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
            f.press = ObjectRef();
            f.eligibleForClick = false;
        }
        layoutValid_ = false;
    }
    if (f.dragging && t.deltaPosition != Vec2(0) && t.phase != TouchPhase::Canceled) {
        e.hit = RaycastLaidOut(t.position);
        Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnDrag(e); });
        layoutValid_ = false;
    }

    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        e.hit = RaycastLaidOut(t.position);
        if (f.press) Send<IPointerUpHandler>(f.press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
        if (t.phase == TouchPhase::Ended && f.eligibleForClick && f.click && FindHandler<IPointerClickHandler>(e.hit) == f.click.get())
            Send<IPointerClickHandler>(f.click, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
        if (f.dragging) Send<IDragHandler>(f.drag, [&](IDragHandler* h) { h->OnEndDrag(e); });
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.id == t.fingerId; }),
                       fingers_.end());
        layoutValid_ = false;
        return;
    }
    if (Finger* again = FindFinger(t.fingerId)) *again = f;
}

// ---- drawing ---------------------------------------------------------------------------------

void UiSystem::BuildOverlay(UiDrawList& out, int w, int h) {
    Layout(w, h);
    for (const Node& n : nodes_) {
        RectTransform* rt = Live(n);
        if (!rt) continue;
        GameObject& o = rt->gameObject();
        if (auto* mask = o.GetComponent<Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) continue;
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c)) g->Emit(out, *rt);
        }
    }
}

}  // namespace sk::ui
