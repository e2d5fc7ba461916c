// The scene: owns every scene object, runs the component lifecycle and the per-frame lists,
// and resolves handles. One scene is current at a time (Scene::Current()); the Runtime drives
// its phases in the frame order of docs/ARCHITECTURE.md ("A frame").
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/walk_list.h"
#include "engine/time/routine.h"

namespace sk {

// A template is a builder that assembles a fresh object tree (the role of an authored prefab).
// `build` receives the new root, already named `name`, and adds components and children to it.
// Creation steps run only after the whole tree is built and parented.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Runtime;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();
    static void SetCurrent(Scene* scene);
    // The runtime this scene belongs to (its systems are the ones its components join), or
    // null for a scene made on its own.
    Runtime* runtime() const { return runtime_; }
    // Never reused in the life of the process; handles are only meaningful with it.
    uint32_t id() const { return id_; }
    // The live scene of that id, or null once it is gone.
    static Scene* WithId(uint32_t id);

    // Creates an empty active object (under `parent`, or at the root).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds `t` under `parent` (local pose from the builder), then runs creation steps.
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; safe to call more than once and from any callback.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // At once. Safe during callbacks: the per-frame lists skip what is gone.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    // An object going back to its pool: it and its components take new handles (their slots'
    // generations move on), so every ObjectRef, Ref and Handle made before resolves to none, as
    // for a destroyed object, and work left from its last use (a delayed call holding a Ref)
    // finds nothing when the object is taken again. Its children keep theirs: the parts of one
    // object (bones, joints, bindings) keep pointing at each other. A destroy already asked for
    // still happens. Refused for an object being destroyed.
    void Recycle(GameObject* object);
    // Destroys every root object that was not kept with DontDestroyOnLoad, at once.
    void UnloadAll();
    // Destroys everything, kept or not (used when the scene itself goes away).
    void Clear();

    // The first (in hierarchy order) component of type T on an active object.
    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType() const;
    // The same into `out` (cleared first), which keeps its storage: no allocation once grown.
    template <class T> void FindObjectsOfType(std::vector<T*>& out) const;
    const std::vector<GameObject*>& roots() const { return roots_; }

    GameObject* Resolve(Handle h) const;
    Component* ResolveComponent(Handle h) const;

    RoutineScheduler& routines() { return routines_; }

    // Phases, called by the Runtime.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();
    void NotifyPause(bool paused);
    void NotifyQuit();
    // Calls fn for every live component of every active object, in hierarchy order.
    void ForEachActiveComponent(const std::function<void(Component&)>& fn);
    // Asks every enabled component of an active object to join its systems (JoinSystems):
    // how a system installed after its components were enabled picks them up.
    void JoinSystems();

    int objectCount() const { return objectCount_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class Runtime;

    struct Slot {
        void* ptr = nullptr;
        uint32_t generation = 1;
        bool isObject = false;
    };
    // Update order is start order: a component that leaves leaves a hole (walk_list.h).
    using UpdateList = WalkList<Component, ListOrder::Joined, ListIndex>;

    Handle AllocSlot(void* ptr, bool isObject);
    void FreeSlot(Handle h);
    void AddRoot(GameObject* o);
    void RemoveRoot(GameObject* o);

    void Register(Component* c);
    void Unregister(Component* c);
    void Walk(UpdateList& list, void (Component::*fn)());

    // Lifecycle plumbing
    void ComponentAttached(Component* c);
    void Activate(GameObject* o);
    void MarkActive(GameObject* o, std::vector<GameObject*>& woke);
    void Deactivate(GameObject* o);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RefreshActive(GameObject* o);
    void DestroyObjectNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* o, std::vector<GameObject*>& out);
    // A cleared list for a subtree walk, kept from walk to walk (walks may nest: a callback
    // during one may start another); give it back with ReturnScratch in reverse order.
    std::vector<GameObject*>& BorrowScratch();
    void ReturnScratch() { --scratchDepth_; }
    void ReleaseGraveyard();
    GameObject* NewObject(std::string name, Transform* parent, bool templateRoot);
    GameObject* Build(const Template& t, Transform* parent);
    void Wake(GameObject* root);
    template <class T> void FindIn(GameObject* o, std::vector<T*>& out, bool firstOnly) const;

    std::deque<std::vector<GameObject*>> scratch_;  // a deque: borrowed lists never move
    size_t scratchDepth_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<GameObject*> roots_;
    UpdateList fixedList_, updateList_, lateList_;
    std::vector<Component*> pendingStarts_;  // a queued component's startSlot_ is its index here
    void ForgetStart(Component* c);
    std::vector<Handle> pendingDestroyObjects_;
    std::vector<Handle> pendingDestroyComponents_;
    // Destroyed objects and components whose memory is released at the end of the frame, so
    // that a callback which destroyed its own object returns into valid memory.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<Handle> sweep_;  // objects holding destroyed components to drop at the end of frame
    RoutineScheduler routines_;
    int objectCount_ = 0;
    Runtime* runtime_ = nullptr;
    uint32_t id_ = 0;
};

// ---- templates ---------------------------------------------------------------------------

template <class T>
void Scene::FindIn(GameObject* o, std::vector<T*>& out, bool firstOnly) const {
    if (!o->activeInHierarchy() || o->IsDestroyed()) return;
    for (const auto& c : o->components())
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) return;
            }
    for (Transform* child : o->transform().children()) {
        if (firstOnly && !out.empty()) return;
        FindIn(&child->gameObject(), out, firstOnly);
    }
}

template <class T>
T* Scene::FindObjectOfType() const {
    std::vector<T*> out;
    for (GameObject* r : roots_) {
        FindIn(r, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out) const {
    out.clear();
    for (GameObject* r : roots_) FindIn(r, out, false);
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
    std::vector<T*> out;
    for (GameObject* r : roots_) FindIn(r, out, false);
    return out;
}

}  // namespace sk
