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

namespace detail {

// The registration of one scene-object service type: the registered component (checked
// through its handle in its own scene, as a Ref is, so a destroyed one reads as absent whichever
// scene is current) and whether a look-up may create.
struct Registration {
    Component* instance = nullptr;
    Handle handle{};
    uint32_t sceneId = 0;
    bool canCreate = true;
    bool resetRegistered = false;

    bool alive() const { return instance && ResolveComponent(sceneId, handle) == instance; }
    void set(Component* c) {
        instance = c;
        handle = c ? c->handle() : Handle{};
        sceneId = c ? SceneIdOf(*c) : 0;
    }
};

// The look-up both scene-object bases share: the registered instance if it still exists;
// else the first active one in the scene (handed to `init`); else a new object named after T
// carrying a T, unless creation is off; else the error line and nothing.
template <class T, class Init>
T* LookUp(Registration& reg, void (*reset)(), const char* errorLine, Init init) {
    if (!reg.resetRegistered) {
        reg.resetRegistered = true;
        SingletonStatics::RegisterReset(reset);
    }
    if (reg.alive()) return static_cast<T*>(reg.instance);
    Scene* scene = Scene::Current();
    T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
    reg.set(found);
    if (found) {
        init(found);
        return found;
    }
    if (reg.canCreate && scene) {
        GameObject* o = scene->CreateObject(TypeName<T>());
        T* created = o->AddComponent<T>();  // its creation step may register it already
        if (!created->IsDestroyed()) reg.set(created);
    }
    if (!reg.alive()) {
        Log::Error(errorLine + TypeName<T>());
        return nullptr;
    }
    return static_cast<T*>(reg.instance);
}

}  // namespace detail

template <class T>
class SceneboundSingleton : public Component {
public:
    // The look-up: the registered instance if it still exists; else the first active one in
    // the scene; else a new object named after T (unless the application is quitting).
    static T* instance() {
        return detail::LookUp<T>(reg_, &reset, "SceneboundSingleton Instance Init ERROR - ",
                                 [](T* t) { static_cast<SceneboundSingleton<T>*>(t)->Init(); });
    }
    // An instance is registered and alive; never searches or creates.
    static bool IsInstance() { return reg_.alive(); }

    Transform* transformS() const { return transformS_; }
    GameObject* gameObjectS() const { return gameObjectS_; }
    int32_t InstanceID = 0;

    // The creation step: registers. A service that defines its own Awake without calling this
    // one registers only at its first look-up.
    void Awake() override { Init(); }
    void OnDestroy() override {
        if (reg_.instance == static_cast<Component*>(this)) reg_.set(nullptr);
    }
    void OnApplicationQuit() override {
        reg_.canCreate = false;
        reg_.set(nullptr);
    }

protected:
    // Registration: first come keeps the place; a second copy destroys its object at once.
    virtual void Init() {
        if (!reg_.alive()) {
            transformS_ = &transform();
            gameObjectS_ = &gameObject();
            InstanceID = GetInstanceID();
            reg_.set(this);
        } else if (reg_.instance != static_cast<Component*>(this)) {
            scene().DestroyImmediate(&gameObject());
        }
    }

private:
    static void reset() {
        reg_.set(nullptr);
        reg_.canCreate = true;
    }
    static inline detail::Registration reg_{};

    Transform* transformS_ = nullptr;
    GameObject* gameObjectS_ = nullptr;
};

template <class T>
class Immortal : public Component {
public:
    static T* instance() {
        return detail::LookUp<T>(reg_, &reset, "Immortal Instance Init ERROR - ",
                                 [](T* t) { static_cast<Immortal<T>*>(t)->Init(); });
    }
    static bool IsInstance() { return reg_.alive(); }
    Transform* transformPtr() const { return transform_; }
    GameObject* gameObjectPtr() const { return gameObject_; }
    int32_t InstanceID = 0;

    void Awake() override { Init(); }
    void OnDestroy() override {
        if (reg_.instance == static_cast<Component*>(this)) reg_.set(nullptr);
    }
    // Only stops creation; the instance stays registered.
    void OnApplicationQuit() override { reg_.canCreate = false; }

protected:
    // Registration; a root object is kept across scene loads, then OnInit runs once.
    virtual void Init() {
        if (!reg_.alive()) {
            transform_ = &transform();
            gameObject_ = &gameObject();
            InstanceID = GetInstanceID();
            reg_.set(this);
            if (!transform().parent()) scene().DontDestroyOnLoad(&gameObject());
            OnInit();
        } else if (reg_.instance != static_cast<Component*>(this)) {
            scene().DestroyImmediate(&gameObject());
        }
    }
    virtual void OnInit() {}

private:
    static void reset() {
        reg_.set(nullptr);
        reg_.canCreate = true;
    }
    static inline detail::Registration reg_{};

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

}  // namespace sk::game
