// The animation system: advances every enabled animator and clip player once per frame, in
// the frame loop's AfterUpdate (after Update and routines, before LateUpdate), by the frame
// time times each component's speed. Components join while active and enabled (JoinSystems),
// so only those are walked. Owned by the Runtime; Install adds it once.
#pragma once

#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"

namespace sk {

class Animator;
class ClipPlayer;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;
    // Adds the system to `runtime` unless it already has one; returns it.
    static AnimationSystem* Install(Runtime& runtime);
    // The current runtime's system, or null.
    static AnimationSystem* Current();

    void AfterUpdate() override;

    int animatorCount() const;
    int clipPlayerCount() const;

private:
    friend class Animator;
    friend class ClipPlayer;

    Runtime* runtime_;
    MemberList<Animator> animators_;
    MemberList<ClipPlayer> players_;
};

}  // namespace sk
