/*
 * Moves animators and clip players on by one frame's time, with a separate member list for each
 * kind. Components enter these lists through JoinSystems and leave them through LeaveSystems, and
 * AfterUpdate walks the animators before it starts on the clip players. Both lists are built
 * around the animSlot_ field of their components, which the constructor hands to them.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"

namespace sk {

AnimationSystem::AnimationSystem(Runtime& runtime)
    : runtime_(&runtime), animators_(&Animator::animSlot_), players_(&ClipPlayer::animSlot_) {}

AnimationSystem::~AnimationSystem() = default;

AnimationSystem* AnimationSystem::Install(Runtime& runtime) { return InstallSystem<AnimationSystem>(runtime, runtime); }

AnimationSystem* AnimationSystem::Current() { return CurrentSystem<AnimationSystem>(); }

// An entry can be null, so the size of the list is not the count.
int AnimationSystem::animatorCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(),
                                          [](const Animator* a) { return a != nullptr; }));
}

int AnimationSystem::clipPlayerCount() const {
    return static_cast<int>(std::count_if(players_.begin(), players_.end(),
                                          [](const ClipPlayer* p) { return p != nullptr; }));
}

void AnimationSystem::AfterUpdate() {
    const Clock& clock = runtime_->clock();
    // Components that join during the walk (from an event) start next frame.
    animators_.Walk([&clock](Animator& a) { a.Advance(clock.deltaTime); });
    // The clock is picked afresh each frame, so useUnscaledTime may change while a clip plays.
    players_.Walk([&clock](ClipPlayer& p) { p.Advance(p.useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime); });
}

// ---- joining -------------------------------------------------------------------------------

void Animator::JoinSystems() {
    if (AnimationSystem* sys = SystemOf<AnimationSystem>(*this)) sys->animators_.Join(*this);
}
void Animator::LeaveSystems() { LeaveList<Animator>(*this, &Animator::animSlot_); }

void ClipPlayer::JoinSystems() {
    if (AnimationSystem* sys = SystemOf<AnimationSystem>(*this)) sys->players_.Join(*this);
}
void ClipPlayer::LeaveSystems() { LeaveList<ClipPlayer>(*this, &ClipPlayer::animSlot_); }

}  // namespace sk
