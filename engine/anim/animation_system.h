// The animation system: advances every enabled animator and clip player once per frame, in
// the frame loop's AfterUpdate (after Update and routines, before LateUpdate), by the frame
// time times each component's speed. Components join in OnEnable and leave in OnDisable, so
// only active ones are walked. Owned by the Runtime; Install adds it once.
#pragma once

#include <vector>

#include "engine/scene/runtime.h"

namespace sk {

class Animator;
class ClipPlayer;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Runtime& runtime) : runtime_(&runtime) {}
    ~AnimationSystem() override;
    // Adds the system to `runtime` unless it already has one; returns it.
    static AnimationSystem* Install(Runtime& runtime);
    // The current runtime's system, or null.
    static AnimationSystem* Current();

    void AfterUpdate() override;

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(ClipPlayer* p);
    void Remove(ClipPlayer* p);

    int animatorCount() const;
    int clipPlayerCount() const;

private:
    template <class T> void Compact(std::vector<T*>& list);
    template <class T> void Join(std::vector<T*>& list, T* c);
    template <class T> void Leave(std::vector<T*>& list, T* c);

    Runtime* runtime_;
    std::vector<Animator*> animators_;
    std::vector<ClipPlayer*> players_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace sk
