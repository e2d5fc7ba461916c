// A component: behaviour attached to one scene object, owned by it and destroyed with it.
//
// Lifecycle, in the order the scene calls it (the frame loop: docs/ARCHITECTURE.md, "A frame"):
//   Awake        once, when the component is added (or instantiated) while its object is active
//                in the hierarchy; otherwise at the object's first activation.
//   OnEnable     after Awake, and whenever the component or its object becomes enabled/active.
//   Start        once, before the component's first Update (also when it never updates).
//   FixedUpdate  once per physics step (0.02 s of scaled time), before the physics step.
//   Update       once per frame, after input is polled.
//   LateUpdate   once per frame, after Update and the timed routines.
//   OnDisable    when the component is disabled, its object deactivated, or before OnDestroy.
//   OnDestroy    when it is destroyed (end of frame, or at once with DestroyImmediate); only
//                for components that had their Awake.
//   OnTriggerEnter, OnApplicationPause, OnApplicationQuit, OnAnimationEvent: notices.
// Engine systems: a component that an engine system keeps (a renderer, a body, an animator)
// joins it in JoinSystems, which the scene calls just before OnEnable, and leaves it in
// LeaveSystems, just after OnDisable. It joins the systems of its own scene's runtime
// (SystemOf, system_members.h), whichever runtime is current; a system installed later calls
// JoinSystems again on every enabled component, so joining must do nothing when already in.
// Tricky cases: a component added during a callback gets its Awake at once and its Start at the
// next start point (before the next FixedUpdate or Update round), never in the middle of the
// round that created it. Destroying during any callback is safe: lists are never changed while
// they are walked (WalkList, walk_list.h); removed entries are skipped and compacted afterwards.
// Timed routines (StartRoutine) belong to the object: deactivating or destroying it ends them;
// disabling only the component does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/walk_list.h"
#include "engine/time/routine.h"

namespace sk {

class GameObject;
class Transform;
class Scene;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    // Unique for the life of the process; never reused.
    int32_t GetInstanceID() const { return instanceId_; }
    Handle handle() const { return handle_; }
    bool IsDestroyed() const { return destroyed_; }

    template <class T> T* GetComponent() const;

    // Starts a routine owned by this component's object. It runs at once up to its first wait.
    // Starting on an inactive object logs a warning and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle: public so that any component can override it, but only the scene calls it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // An animation event ("OnStep", "OnAttack") reached by the object's animator or clip player.
    virtual void OnAnimationEvent(const std::string& /*name*/) {}
    // The object, or one of its parents, moved to another parent.
    virtual void OnTransformParentChanged() {}
    // Joining and leaving the engine systems (see the top of this file).
    virtual void JoinSystems() {}
    virtual void LeaveSystems() {}

private:
    friend class Scene;
    friend class GameObject;
    friend class Transform;

    GameObject* object_ = nullptr;
    Handle handle_;
    int32_t instanceId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;        // OnEnable delivered and not yet OnDisable
    bool destroyed_ = false;   // destroy requested or done
    // Which per-frame lists this component's type takes part in (set by AddComponent).
    bool hasFixedUpdate_ = false, hasUpdate_ = false, hasLateUpdate_ = false;
    ListIndex fixedSlot_, updateSlot_, lateSlot_;  // places in the scene's per-frame lists
    int32_t startSlot_ = -1;
};

}  // namespace sk
