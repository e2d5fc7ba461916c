/*
 * Keeps the life cycle of scene objects and components: creation, waking, enabling, per-frame
 * calls and destruction. Objects and components share one slot table, and a handle resolves while
 * its generation matches the slot's. Activation marks a whole subtree first and then runs Awake
 * and OnEnable; enabling joins the update lists and queues a Start, which RunStarts delivers.
 * Destroy only queues handles, and FlushDestroys carries them out and then frees the memory.
 * Callbacks may re-enter nearly any of this, so flags are set before callbacks run and checked
 * again afterwards.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/base/assert.h"
#include "engine/base/log.h"

namespace sk {
namespace {
Scene* g_scene = nullptr;
int32_t g_nextInstanceId = 1;
// Starts at 1 because a default ObjectRef or Ref carries scene id 0, which must match no scene.
uint32_t g_nextSceneId = 1;
// Every live scene, for resolving a handle through the scene it came from. Never destroyed:
// scenes may outlive static destruction order.
std::vector<Scene*>& liveScenes() {
    static auto* all = new std::vector<Scene*>();
    return *all;
}
}  // namespace

Scene* Scene::Current() { return g_scene; }

GameObject* ResolveCurrentObject(Handle h) { return g_scene ? g_scene->Resolve(h) : nullptr; }
Component* ResolveCurrentComponent(Handle h) { return g_scene ? g_scene->ResolveComponent(h) : nullptr; }
GameObject* ResolveObject(uint32_t sceneId, Handle h) {
    // A null handle skips the search through the live scenes.
    Scene* s = h ? Scene::WithId(sceneId) : nullptr;
    return s ? s->Resolve(h) : nullptr;
}
Component* ResolveComponent(uint32_t sceneId, Handle h) {
    Scene* s = h ? Scene::WithId(sceneId) : nullptr;
    return s ? s->ResolveComponent(h) : nullptr;
}
uint32_t SceneIdOf(const GameObject& o) { return o.scene().id(); }
uint32_t SceneIdOf(const Component& c) { return c.scene().id(); }
void Scene::SetCurrent(Scene* scene) { g_scene = scene; }

Scene::Scene()
    : fixedList_(&Component::fixedSlot_),
      updateList_(&Component::updateSlot_),
      lateList_(&Component::lateSlot_),
      id_(g_nextSceneId++) {
    slots_.push_back({});  // slot 0 is never used: a zero index means "none"
    liveScenes().push_back(this);
    if (!g_scene) SetCurrent(this);
}

Scene::~Scene() {
    // Runs first, while the scene is still listed in liveScenes, so references used in an
    // OnDestroy can still resolve here.
    Clear();
    routines_.StopEverything();
    if (g_scene == this) SetCurrent(nullptr);
    auto& all = liveScenes();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Scene* Scene::WithId(uint32_t id) {
    // The current scene is tried first to spare the common look-up a walk over all scenes.
    if (g_scene && g_scene->id_ == id) return g_scene;
    for (Scene* s : liveScenes())
        if (s->id_ == id) return s;
    return nullptr;
}

// ---- component and object plumbing -------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}
GameObject::~GameObject() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag alone is enough here: when the object becomes active, Activate reads enabled_ and
    // does the enabling then.
    if (destroyed_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (on) object_->scene().EnableComponent(this);
    else object_->scene().DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return object_->scene().routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle& h) { h.Stop(); }
void Component::StopAllRoutines() { object_->scene().routines().StopAllOfComponent(*this, object_->routineHead_); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->RefreshActive(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, bool fixedUpd, bool upd, bool lateUpd) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->hasFixedUpdate_ = fixedUpd;
    raw->hasUpdate_ = upd;
    raw->hasLateUpdate_ = lateUpd;
    raw->instanceId_ = g_nextInstanceId++;
    raw->handle_ = scene_->AllocSlot(raw, false);
    // Handle and list entry are in place before ComponentAttached, because Awake may run inside it
    // and look the component up. The raw pointer stays good when components_ grows, as only the
    // unique_ptrs move.
    components_.push_back(std::move(c));
    scene_->ComponentAttached(raw);
    return raw;
}

// ---- slots -----------------------------------------------------------------------------------

Handle Scene::AllocSlot(void* ptr, bool isObject) {
    uint32_t index;
    // Freed slots are reused newest first. The slot keeps the generation FreeSlot gave it: after
    // {5, 1} is freed, the next owner gets {5, 2}, and old copies of {5, 1} resolve to null.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.ptr = ptr;
    s.isObject = isObject;
    return Handle{index, s.generation};
}

void Scene::FreeSlot(Handle h) {
    if (!h || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    // A handle that was already freed no longer matches, so freeing twice neither disturbs the
    // slot's new owner nor puts the index on the free list twice.
    if (s.generation != h.generation) return;
    s.ptr = nullptr;
    // Generation 0 marks the null handle, so a counter that wraps around skips it.
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(h.index);
}

GameObject* Scene::Resolve(Handle h) const {
    if (!h || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    // The isObject test guards the cast from void*: a component's handle passed here gives null,
    // not a wrongly typed pointer.
    return s.generation == h.generation && s.isObject ? static_cast<GameObject*>(s.ptr) : nullptr;
}

Component* Scene::ResolveComponent(Handle h) const {
    if (!h || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation && !s.isObject ? static_cast<Component*>(s.ptr) : nullptr;
}

void Scene::AddRoot(GameObject* o) { roots_.push_back(o); }
void Scene::RemoveRoot(GameObject* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }

// ---- creation --------------------------------------------------------------------------------

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* Scene::NewObject(std::string name, Transform* parent, bool templateRoot) {
    if (parent && parent->gameObject().dying_) {
        Log::Warning("CreateObject: \"" + name + "\" cannot go under \"" + parent->gameObject().name +
                     "\", which is being destroyed; it is made at the root");
        parent = nullptr;
    }
    // Held by raw pointer, in the parent's child list or in roots_, until DestroyObjectNow passes
    // it to graveyard_.
    auto* o = new GameObject(*this, std::move(name));
    o->handle_ = AllocSlot(o, true);
    o->instanceId_ = g_nextInstanceId++;
    // Inside a template's build only the tree being built waits; anything else wakes as usual.
    o->building_ = templateRoot || (parent && parent->gameObject().building_);
    ++objectCount_;
    o->transform_.parent_ = parent;
    if (parent) parent->children_.push_back(&o->transform_);
    else AddRoot(o);
    // Activates the object while it has no components yet, so each later AddComponent finds it
    // active and runs Awake at once. An object being built stays inactive, which delays those
    // Awakes until Wake.
    RefreshActive(o);
    return o;
}

GameObject* Scene::Build(const Template& t, Transform* parent) {
    GameObject* root = NewObject(t.name, parent, true);
    // Runs with the root asleep, so everything it adds and sets up is complete before the first
    // Awake.
    if (t.build) t.build(*root);
    return root;
}

void Scene::Wake(GameObject* root) {
    // Nested in another template's build: the outer one wakes the whole tree.
    if (Transform* p = root->transform_.parent_; p && p->gameObject().building_) return;
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    // The whole tree is cleared before the refresh, since MarkActive passes over children still
    // marked as building. Under an inactive parent the refresh changes nothing, and the tree wakes
    // when that parent is activated.
    for (GameObject* o : tree) o->building_ = false;
    RefreshActive(root);
}

GameObject* Scene::Instantiate(const Template& t, Transform* parent) {
    GameObject* root = Build(t, parent);
    Wake(root);
    return root;
}

GameObject* Scene::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    GameObject* root = Build(t, parent);
    // The pose is set between Build and Wake so that an Awake already sees the final position and
    // rotation.
    root->transform().SetPositionAndRotation(position, rotation);
    Wake(root);
    return root;
}

std::vector<GameObject*>& Scene::BorrowScratch() {
    // Works as a stack, so nested walks get lists of their own: an Activate using scratch_[0]
    // whose Awake switches another object off leaves that Deactivate scratch_[1]. Each borrow
    // needs one ReturnScratch, in reverse order. Outer callers hold references across this growth,
    // so the container must not move its elements when one is added at the back.
    if (scratchDepth_ == scratch_.size()) scratch_.emplace_back();
    std::vector<GameObject*>& v = scratch_[scratchDepth_++];
    v.clear();
    return v;
}

void Scene::CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    // Parents come before their children; DestroyObjectNow relies on this order when it walks the
    // list backwards.
    out.push_back(o);
    for (Transform* c : o->transform_.children_) CollectSubtree(&c->gameObject(), out);
}

// ---- activation ------------------------------------------------------------------------------

void Scene::RefreshActive(GameObject* o) {
    if (o->dying_) return;
    const Transform* p = o->transform_.parent_;
    // Active means switched on itself, not under construction, and below an active parent or at
    // the root. Switching on a child of an inactive parent therefore only records activeSelf_.
    const bool should = o->activeSelf_ && !o->building_ && (!p || p->gameObject().activeInHierarchy_);
    if (should == o->activeInHierarchy_) return;
    if (should) Activate(o);
    else Deactivate(o);
}

void Scene::ComponentAttached(Component* c) {
    GameObject* o = c->object_;
    if (!o->activeInHierarchy_) return;  // woken at its first activation
    // Set before the call, so that an activation triggered from inside Awake does not run Awake a
    // second time.
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled or destroyed the component, or switched its object off. It may also
    // have toggled enabled, in which case SetEnabled has made the component live already.
    if (c->enabled_ && !c->live_ && !c->destroyed_ && !o->dying_ && o->activeInHierarchy_) EnableComponent(c);
}

void Scene::MarkActive(GameObject* o, std::vector<GameObject*>& woke) {
    o->activeInHierarchy_ = true;
    o->transform_.OnActivated();
    woke.push_back(o);
    for (Transform* c : o->transform_.children_) {
        GameObject* child = &c->gameObject();
        // A child that is switched off keeps its whole subtree out, even descendants whose own
        // flag is on.
        if (child->activeSelf_ && !child->building_ && !child->dying_ && !child->activeInHierarchy_)
            MarkActive(child, woke);
    }
}

void Scene::Activate(GameObject* o) {
    // The whole subtree is active before any callback runs, so an Awake sees its children as
    // active (GetComponentsInChildren finds them) even though theirs has not run yet.
    std::vector<GameObject*>& woke = BorrowScratch();
    MarkActive(o, woke);
    for (size_t k = 0; k < woke.size(); ++k) {
        GameObject* t = woke[k];
        // An earlier callback in this walk may have switched this object off or destroyed it. The
        // pointer can still be read, because destroyed objects stay in graveyard_ until it is
        // released.
        if (t->dying_ || !t->activeInHierarchy_) continue;
        // Index loop: an Awake may add components.
        for (size_t i = 0; i < t->components_.size(); ++i) {
            Component* c = t->components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // A callback may have switched the object off again or destroyed it.
            if (t->dying_ || !t->activeInHierarchy_) break;
            if (c->enabled_ && !c->live_ && !c->destroyed_) EnableComponent(c);
            if (t->dying_ || !t->activeInHierarchy_) break;
        }
    }
    ReturnScratch();
}

void Scene::Deactivate(GameObject* o) {
    // Cleared before any OnDisable runs, so a component that enables itself again there only
    // changes its flag and does not go live on an inactive object.
    o->activeInHierarchy_ = false;
    routines_.StopAllOf(o->routineHead_);
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->live_) DisableComponent(c);
    }
    // Over a copy of the children: an OnDisable below may destroy or re-parent one of them (its
    // own object, say), which must not make the walk pass over the sibling after it. A child
    // that left meanwhile is no longer this object's to switch off.
    std::vector<GameObject*>& children = BorrowScratch();
    for (Transform* t : o->transform_.children_) children.push_back(&t->gameObject());
    for (GameObject* child : children)
        if (child->activeInHierarchy_ && child->transform_.parent_ == &o->transform_) Deactivate(child);
    ReturnScratch();
}

void Scene::EnableComponent(Component* c) {
    if (c->live_) return;
    // Set before the callbacks, so enabling again from inside JoinSystems or OnEnable returns at
    // once.
    c->live_ = true;
    Register(c);
    // Start runs once in a component's life. One that is disabled and enabled again while still
    // queued keeps its place and is not added twice.
    if (!c->started_ && c->startSlot_ < 0) {
        c->startSlot_ = static_cast<int32_t>(pendingStarts_.size());
        pendingStarts_.push_back(c);
    }
    c->JoinSystems();
    c->OnEnable();
}

void Scene::DisableComponent(Component* c) {
    if (!c->live_) return;
    // A queued Start is left in the queue; RunStarts skips it if the component is still not live
    // by then.
    c->live_ = false;
    Unregister(c);
    c->OnDisable();
    if (!c->live_) c->LeaveSystems();  // unless OnDisable enabled it again
}

// ---- per-frame lists -------------------------------------------------------------------------

void Scene::Register(Component* c) {
    if (c->hasFixedUpdate_) fixedList_.Join(*c);
    if (c->hasUpdate_) updateList_.Join(*c);
    if (c->hasLateUpdate_) lateList_.Join(*c);
}

void Scene::Unregister(Component* c) {
    fixedList_.Leave(*c);
    updateList_.Leave(*c);
    lateList_.Leave(*c);
}

void Scene::Walk(UpdateList& list, void (Component::*fn)()) {
    list.Walk([fn](Component& c) {
        // A component enabled during Update joins the list at once, but has not had its Start.
        // This test holds back its first Update until a RunStarts has reached it.
        if (c.started_) (c.*fn)();
    });
}

void Scene::RunStarts() {
    // Starts may enable further components; they queue and run in the same call.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // ForgetStart leaves a null where a destroyed component was waiting.
        if (!c) continue;
        // Cleared even if the component is skipped below, so one that is disabled now can queue
        // again when it is next enabled.
        c->startSlot_ = -1;
        if (c->started_ || !c->live_) continue;
        // Set before Start, so a component that disables and enables itself inside Start is not
        // queued for another.
        c->started_ = true;
        c->Start();
    }
    pendingStarts_.clear();
}

// A component waiting for its Start knows its place in the queue: leaving it is one step, however
// many are queued (a stage of thousands of objects destroyed at once).
void Scene::ForgetStart(Component* c) {
    if (c->startSlot_ < 0) return;
    // The entry is nulled, not erased, because the others store their own indices: with three
    // queued, forgetting the one at 1 leaves those at 0 and 2 where they are.
    if (static_cast<size_t>(c->startSlot_) < pendingStarts_.size() && pendingStarts_[c->startSlot_] == c)
        pendingStarts_[c->startSlot_] = nullptr;
    c->startSlot_ = -1;
}

void Scene::RunFixedUpdate() { Walk(fixedList_, &Component::FixedUpdate); }
void Scene::RunUpdate() { Walk(updateList_, &Component::Update); }
void Scene::RunLateUpdate() { Walk(lateList_, &Component::LateUpdate); }

// ---- destruction -----------------------------------------------------------------------------

void Scene::Destroy(GameObject* o) {
    if (!o || o->destroyRequested_) return;
    // Makes repeated requests count once. The object itself stays active and keeps running until
    // the flush.
    o->destroyRequested_ = true;
    pendingDestroyObjects_.push_back(o->handle_);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // destroyed_ is not set yet, so the same component may be queued twice; the first destroy
    // frees its slot and the second handle then resolves to null.
    pendingDestroyComponents_.push_back(c->handle_);
}

void Scene::DestroyImmediate(GameObject* o) {
    if (o) DestroyObjectNow(o);
}

void Scene::DestroyImmediate(Component* c) {
    if (c) DestroyComponentNow(c);
}

void Scene::FlushDestroys() {
    // An OnDestroy may request more destroys. Each round swaps the queues out, so new requests go
    // into fresh vectors and are handled in the next round, within the same flush.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        std::vector<Handle> comps;
        comps.swap(pendingDestroyComponents_);
        for (Handle h : comps)
            if (Component* c = ResolveComponent(h)) DestroyComponentNow(c);
        std::vector<Handle> objs;
        objs.swap(pendingDestroyObjects_);
        for (Handle h : objs)
            if (GameObject* o = Resolve(h)) DestroyObjectNow(o);
    }
    for (UpdateList* l : {&fixedList_, &updateList_, &lateList_}) l->Compact();
    // Memory is released last, once the callbacks of this flush are over and no loop here still
    // holds a raw pointer.
    ReleaseGraveyard();
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    GameObject* o = c->object_;
    routines_.StopAllOfComponent(*c, o->routineHead_);
    if (c->live_) DisableComponent(c);
    // Set after OnDisable and before OnDestroy: GetComponent still finds the component in the
    // first and no longer in the second.
    c->destroyed_ = true;
    // A component whose object was never active had no Awake, so it gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    ForgetStart(c);
    // Freed after the callbacks, so a Ref to this component still resolves while its own OnDestroy
    // runs.
    FreeSlot(c->handle_);
    // It stays in its object's list, marked destroyed, until the end of the frame: loops that
    // walk the list by index (activation, destruction, events) must not see it shift.
    sweep_.push_back(o->handle_);
}

void Scene::ReleaseGraveyard() {
    // An object may be listed once for each component it lost; later passes find nothing more to
    // erase. If the object has died too, its handle is stale and the components go with it.
    for (Handle h : sweep_)
        if (GameObject* o = Resolve(h)) {
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->destroyed_; }), list.end());
        }
    sweep_.clear();
    graveyard_.clear();
}

void Scene::DestroyObjectNow(GameObject* o) {
    if (o->dying_) return;
    std::vector<GameObject*> tree;
    CollectSubtree(o, tree);
    // The whole tree is marked first: a callback below cannot destroy, re-parent or add to it
    // a second time (those calls refuse or return early on a dying object).
    for (GameObject* t : tree) {
        t->destroyRequested_ = true;
        t->dying_ = true;
    }
    // Switches the tree off from the top, with its OnDisable calls, before the OnDestroy calls
    // below begin.
    if (o->activeInHierarchy_) Deactivate(o);
    for (GameObject* t : tree) routines_.StopAllOf(t->routineHead_);
    for (GameObject* t : tree)
        for (size_t i = 0; i < t->components_.size(); ++i) {
            Component* c = t->components_[i].get();
            if (c->destroyed_) continue;
            if (c->live_) DisableComponent(c);
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    // Done after the OnDestroy calls, so they still see the parent. For a root this must also take
    // it out of roots_, because Clear loops until that list is empty.
    o->transform_.DetachFromParent();
    for (GameObject* t : tree) {
        routines_.StopAllOf(t->routineHead_);  // anything an OnDestroy started
        for (auto& c : t->components_) {
            ForgetStart(c.get());
            // Slots are freed only after the whole tree has had its OnDestroy, so references
            // between its objects resolve throughout those callbacks.
            FreeSlot(c->handle_);  // a no-op for components destroyed on their own before
        }
        FreeSlot(t->handle_);
    }
    // Children first, so no transform points at a freed parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->transform_.children_.clear();
        (*it)->transform_.parent_ = nullptr;
        --objectCount_;
        // For a tree collected as A, B, C the graveyard receives C, B, A. The objects stay
        // allocated until ReleaseGraveyard, so walks further up the call stack can still read
        // their flags.
        graveyard_.emplace_back(*it);
    }
}

void Scene::Recycle(GameObject* o) {
    if (!o) return;
    if (o->destroyRequested_) {
        SK_REFUSE("Scene::Recycle: \"" + o->name + "\" is being destroyed; it keeps its handles");
        return;
    }
    const Handle was = o->handle_;
    // Gives a living object a new identity, so references taken before go stale. The slot just
    // freed is the next one handed out, so {7, 3} becomes {7, 4}.
    FreeSlot(was);
    o->handle_ = AllocSlot(o, true);
    // Queued handles must follow the change, or the sweep would miss this object's destroyed
    // components. pendingDestroyObjects_ needs no such step, as an object with a destroy request
    // is refused above.
    for (Handle& h : sweep_)
        if (h == was) h = o->handle_;
    for (auto& c : o->components_) {
        if (c->destroyed_) continue;  // its slot is freed already
        const Handle old = c->handle_;
        FreeSlot(old);
        c->handle_ = AllocSlot(c.get(), false);
        // A destroy requested for this component before the recycle still has to reach it.
        for (Handle& h : pendingDestroyComponents_)
            if (h == old) h = c->handle_;
    }
}

void Scene::DontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    // The mark goes on the root because UnloadAll looks at roots alone; calling this on a child
    // therefore keeps its whole tree.
    o->transform_.root().gameObject().persistent_ = true;
}

void Scene::UnloadAll() {
    // Handles are gathered first, since destroying changes roots_ and an OnDestroy may take
    // another doomed root with it; that one then fails to resolve and is skipped.
    std::vector<Handle> doomed;
    for (GameObject* r : roots_)
        if (!r->persistent_) doomed.push_back(r->handle_);
    for (Handle h : doomed)
        if (GameObject* o = Resolve(h)) DestroyObjectNow(o);
}

void Scene::Clear() {
    while (!roots_.empty()) DestroyObjectNow(roots_.back());
    // The loop above ignores persistent_ and also takes roots that an OnDestroy created meanwhile.
    // Requests still queued then refer to objects already gone.
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();
    pendingStarts_.clear();
    ReleaseGraveyard();
}

// ---- notices ---------------------------------------------------------------------------------

void Scene::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
    // Targets are collected as handles before the first call, so fn may create or destroy freely:
    // components destroyed on the way are skipped, and those added are not visited. Disabled
    // components on active objects are included if they have had their Awake.
    std::vector<Handle> targets;
    for (size_t r = 0; r < roots_.size(); ++r) {
        std::vector<GameObject*> tree;
        CollectSubtree(roots_[r], tree);
        for (GameObject* o : tree)
            if (o->activeInHierarchy_)
                for (auto& c : o->components_)
                    if (c->awoken_ && !c->destroyed_) targets.push_back(c->handle_);
    }
    for (Handle h : targets)
        if (Component* c = ResolveComponent(h)) fn(*c);
}

void Scene::JoinSystems() {
    ForEachActiveComponent([](Component& c) {
        // EnableComponent joins a component when it goes live; this repeats the join for those
        // live already, so they can reach systems added since. The test leaves out the disabled
        // ones the walk also visits.
        if (c.live_) c.JoinSystems();
    });
}

void Scene::NotifyPause(bool paused) {
    ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::NotifyQuit() {
    ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace sk
