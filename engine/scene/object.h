// A scene object: name, layer, active flag, one transform and a list of components that it
// owns. Objects are owned by the Scene and created through it; raw pointers to them are
// non-owning and must not be kept past the object's destruction: keep an ObjectRef instead.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace sk {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;  // 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Handle handle() const { return handle_; }
    int32_t GetInstanceID() const { return instanceId_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Destroy requested (it goes at the end of the frame) or done.
    bool IsDestroyed() const { return destroyRequested_; }

    // Adds a component. Its Awake (and OnEnable) run inside this call when the object is
    // active in the hierarchy and not being built from a template.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    // Depth-first, this object first, then children in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class RoutineScheduler;
    friend class Component;
    Component* AttachComponent(std::unique_ptr<Component> c, bool fixedUpd, bool upd, bool lateUpd);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Handle handle_;
    int32_t instanceId_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool persistent_ = false;   // survives a scene load
    bool building_ = false;     // assembled by a template, not yet awake
    bool dying_ = false;        // inside its destruction
    int32_t routineHead_ = -1;  // first routine owned by this object (RoutineScheduler list)
};

// Look-ups in the current scene (null when the handle is stale or there is no scene).
GameObject* ResolveCurrentObject(Handle h);
Component* ResolveCurrentComponent(Handle h);
// Look-ups in the scene of that id (null when the handle is stale or the scene is gone).
GameObject* ResolveObject(uint32_t sceneId, Handle h);
Component* ResolveComponent(uint32_t sceneId, Handle h);
uint32_t SceneIdOf(const GameObject& o);
uint32_t SceneIdOf(const Component& c);

// A reference to an object that knows when the object has died. It resolves in the object's
// own scene, whichever scene is current, and never to another object that took its slot.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* o)  // NOLINT: implicit on purpose
        : h_(o ? o->handle() : Handle{}), scene_(o ? SceneIdOf(*o) : 0) {}
    GameObject* get() const { return ResolveObject(scene_, h_); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

private:
    Handle h_;
    uint32_t scene_ = 0;
};

// A reference to a component that knows when the component (or its object) has died; like
// ObjectRef, it resolves only in the component's own scene.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c)  // NOLINT: implicit on purpose
        : h_(c ? static_cast<const Component*>(c)->handle() : Handle{}),
          scene_(c ? SceneIdOf(*static_cast<const Component*>(c)) : 0), ptr_(c) {}
    T* get() const {
        const Component* found = ResolveComponent(scene_, h_);
        return found && found == static_cast<const Component*>(ptr_) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    bool operator==(const Ref& o) const { return h_ == o.h_ && scene_ == o.scene_; }

private:
    Handle h_;
    uint32_t scene_ = 0;
    T* ptr_ = nullptr;
};

// ---- templates ---------------------------------------------------------------------------

namespace detail {
template <class T>
constexpr bool overrides_update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr bool overrides_fixed = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
constexpr bool overrides_late = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from sk::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), detail::overrides_fixed<T>, detail::overrides_update<T>,
                    detail::overrides_late<T>);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children())
        child->gameObject().CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace sk
