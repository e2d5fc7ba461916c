// The three ways a scene-wide service of the game is reached by type:
//   SceneboundSingleton<T>  a component on a scene object; found, or created, on first look-up;
//   Immortal<T>             the same, kept across scene loads;
//   Singleton<T>            a plain object created on first use and kept for the whole run.
// T derives from the base instantiated on itself (class GameManager : public
// SceneboundSingleton<GameManager>), so the static state below exists once per service.
#pragma once

#include <mutex>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/runtime.h"
#include "game/core/type_name.h"

namespace sk::game {

// Static state of every singleton base, reset by tests between runs.
namespace SingletonStatics {
void RegisterReset(void (*reset)());
void ResetAll();
}  // namespace SingletonStatics

template <class T>
class SceneboundSingleton : public Component {
public:
    // The look-up: the registered instance if it still exists; else the first active one in
    // the scene; else a new object named after T (unless the application is quitting).
    static T* instance();
    // An instance is registered and alive; never searches or creates.
    static bool IsInstance() { return alive(); }

    Transform* transformS() const { return transformS_; }
    GameObject* gameObjectS() const { return gameObjectS_; }
    int32_t InstanceID = 0;

    // The creation step: registers. A service that defines its own Awake without calling this
    // one registers only at its first look-up.
    void Awake() override { Init(); }
    void OnDestroy() override {
        if (m_Instance == static_cast<Component*>(this)) clear();
    }
    void OnApplicationQuit() override {
        canCreate = false;
        clear();
    }

protected:
    // Registration: first come keeps the place; a second copy destroys its object at once.
    virtual void Init();

private:
    static bool alive() {
        return m_Instance && Scene::Current() && Scene::Current()->ResolveComponent(m_Handle) == m_Instance;
    }
    static void clear() {
        m_Instance = nullptr;
        m_Handle = {};
    }
    static void set(Component* c) {
        m_Instance = c;
        m_Handle = c ? c->handle() : Handle{};
    }
    static void reset() {
        clear();
        canCreate = true;
    }
    static inline Component* m_Instance = nullptr;
    static inline Handle m_Handle{};
    static inline bool canCreate = true;
    static inline bool resetRegistered = false;

    Transform* transformS_ = nullptr;
    GameObject* gameObjectS_ = nullptr;

    template <class> friend class SingletonLookup;
};

template <class T>
class Immortal : public Component {
public:
    static T* instance();
    static bool IsInstance() { return alive(); }
    Transform* transformPtr() const { return transform_; }
    GameObject* gameObjectPtr() const { return gameObject_; }
    int32_t InstanceID = 0;

    void Awake() override { Init(); }
    void OnDestroy() override {
        if (m_Instance == static_cast<Component*>(this)) {
            m_Instance = nullptr;
            m_Handle = {};
        }
    }
    // Only stops creation; the instance stays registered.
    void OnApplicationQuit() override { canCreate = false; }

protected:
    virtual void Init();
    virtual void OnInit() {}

private:
    static bool alive() {
        return m_Instance && Scene::Current() && Scene::Current()->ResolveComponent(m_Handle) == m_Instance;
    }
    static void reset() {
        m_Instance = nullptr;
        m_Handle = {};
        canCreate = true;
    }
    static inline Component* m_Instance = nullptr;
    static inline Handle m_Handle{};
    static inline bool canCreate = true;
    static inline bool resetRegistered = false;

    Transform* transform_ = nullptr;
    GameObject* gameObject_ = nullptr;
};

template <class T>
class Singleton {
public:
    static T* instance() {
        if (!m_instance) {
            std::lock_guard lock(_syncobj);
            if (!m_instance) m_instance = new T();  // kept until the process ends
        }
        return m_instance;
    }

private:
    static inline std::mutex _syncobj;
    static inline T* m_instance = nullptr;
};

// ---- implementation ----------------------------------------------------------------------

template <class T>
T* SceneboundSingleton<T>::instance() {
    if (!resetRegistered) {
        resetRegistered = true;
        SingletonStatics::RegisterReset(&reset);
    }
    if (alive()) return static_cast<T*>(m_Instance);
    Scene* scene = Scene::Current();
    T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
    set(found);
    if (found) {
        static_cast<SceneboundSingleton<T>*>(found)->Init();
        return found;
    }
    if (canCreate && scene) {
        GameObject* o = scene->CreateObject(TypeName<T>());
        T* created = o->AddComponent<T>();
        if (!created->IsDestroyed()) set(created);
    }
    if (!alive()) {
        Log::Error("SceneboundSingleton Instance Init ERROR - " + TypeName<T>());
        return nullptr;
    }
    return static_cast<T*>(m_Instance);
}

template <class T>
void SceneboundSingleton<T>::Init() {
    if (!alive()) {
        transformS_ = &transform();
        gameObjectS_ = &gameObject();
        InstanceID = GetInstanceID();
        set(this);
    } else if (m_Instance != static_cast<Component*>(this)) {
        scene().DestroyImmediate(&gameObject());
    }
}

template <class T>
T* Immortal<T>::instance() {
    if (!resetRegistered) {
        resetRegistered = true;
        SingletonStatics::RegisterReset(&reset);
    }
    if (alive()) return static_cast<T*>(m_Instance);
    Scene* scene = Scene::Current();
    T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
    m_Instance = found;
    m_Handle = found ? found->handle() : Handle{};
    if (found) {
        static_cast<Immortal<T>*>(found)->Init();
        return found;
    }
    if (canCreate && scene) {
        GameObject* o = scene->CreateObject(TypeName<T>());
        T* created = o->AddComponent<T>();
        if (!created->IsDestroyed()) {
            m_Instance = created;
            m_Handle = created->handle();
        }
    }
    if (!alive()) {
        Log::Error("Immortal Instance Init ERROR - " + TypeName<T>());
        return nullptr;
    }
    return static_cast<T*>(m_Instance);
}

template <class T>
void Immortal<T>::Init() {
    if (!alive()) {
        transform_ = &transform();
        gameObject_ = &gameObject();
        InstanceID = GetInstanceID();
        m_Instance = this;
        m_Handle = handle();
        if (!transform().parent()) scene().DontDestroyOnLoad(&gameObject());
        OnInit();
    } else if (m_Instance != static_cast<Component*>(this)) {
        scene().DestroyImmediate(&gameObject());
    }
}

}  // namespace sk::game
