#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"

namespace sk {

AnimationSystem* AnimationSystem::Install(Runtime& runtime) {
    if (AnimationSystem* existing = runtime.GetSystem<AnimationSystem>()) return existing;
    AnimationSystem* sys = runtime.AddSystem(std::make_unique<AnimationSystem>(runtime));
    // Components enabled before the system existed join now.
    for (Animator* a : runtime.scene().FindObjectsOfType<Animator>())
        if (a->isActiveAndEnabled()) sys->Add(a);
    for (ClipPlayer* p : runtime.scene().FindObjectsOfType<ClipPlayer>())
        if (p->isActiveAndEnabled()) sys->Add(p);
    return sys;
}

AnimationSystem* AnimationSystem::Current() {
    Runtime* r = Runtime::Current();
    return r ? r->GetSystem<AnimationSystem>() : nullptr;
}

AnimationSystem::~AnimationSystem() {
    // Components that outlive the system (the runtime normally clears the scene first)
    // must not reach back into it.
    for (Animator* a : animators_) {
        if (!a) continue;
        a->system_ = nullptr;
        a->systemSlot_ = -1;
    }
    for (ClipPlayer* p : players_) {
        if (!p) continue;
        p->system_ = nullptr;
        p->systemSlot_ = -1;
    }
}

template <class T>
void AnimationSystem::Join(std::vector<T*>& list, T* c) {
    if (!c || c->system_) return;
    c->system_ = this;
    c->systemSlot_ = static_cast<int>(list.size());
    list.push_back(c);
}

template <class T>
void AnimationSystem::Leave(std::vector<T*>& list, T* c) {
    if (!c || c->system_ != this) return;
    list[c->systemSlot_] = nullptr;
    c->system_ = nullptr;
    c->systemSlot_ = -1;
    holes_ = true;
    if (!walking_) Compact(list);
}

void AnimationSystem::Add(Animator* a) { Join(animators_, a); }
void AnimationSystem::Remove(Animator* a) { Leave(animators_, a); }
void AnimationSystem::Add(ClipPlayer* p) { Join(players_, p); }
void AnimationSystem::Remove(ClipPlayer* p) { Leave(players_, p); }

template <class T>
void AnimationSystem::Compact(std::vector<T*>& list) {
    size_t w = 0;
    for (T* item : list) {
        if (!item) continue;
        item->systemSlot_ = static_cast<int>(w);
        list[w++] = item;
    }
    list.resize(w);
}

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
    ++walking_;
    // Components that join during the walk (from an event) start next frame.
    const size_t nAnimators = animators_.size();
    for (size_t i = 0; i < nAnimators; ++i)
        if (Animator* a = animators_[i]) a->Advance(clock.deltaTime);
    const size_t nPlayers = players_.size();
    for (size_t i = 0; i < nPlayers; ++i)
        if (ClipPlayer* p = players_[i]) p->Advance(p->useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
    --walking_;
    if (!walking_ && holes_) {
        Compact(animators_);
        Compact(players_);
        holes_ = false;
    }
}

}  // namespace sk
