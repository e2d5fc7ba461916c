// How components and engine systems find each other, written once for every system.
//
// - A system is installed in a runtime with InstallSystem<S>(runtime, args...): one per runtime
//   (installing again returns the one there), and components already enabled in the runtime's
//   scene join it at once, through their JoinSystems, the same way they join on enable.
// - CurrentSystem<S>() is the current runtime's S; SystemOf<S>(component) is the S of the
//   component's own runtime, the one it joins whichever runtime is current.
// - A system keeps each kind of member in a MemberList<C>, a WalkList (walk_list.h) whose order
//   is not kept: the member holds a SystemSlot (which list, at what index), so joining and
//   leaving are O(1). Leaving swaps the last member into the gap; while the list is walked
//   (Walk), the gap becomes a hole instead, closed in order when the walk ends, and members
//   that join during the walk wait for the next one.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/walk_list.h"

namespace sk {

// A system's members of one kind: a walk list whose order is not kept (walk_list.h); the member
// holds its SystemSlot.
using SystemSlot = ListSlot;
template <class C> using MemberList = WalkList<C, ListOrder::Any>;

// The system of type S in the runtime of `c`'s scene, or null.
template <class S> S* SystemOf(const Component& c) {
    Runtime* rt = c.scene().runtime();
    return rt ? rt->GetSystem<S>() : nullptr;
}

// The current runtime's system of type S, or null.
template <class S> S* CurrentSystem() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<S>() : nullptr;
}

// Adds an S made from `args` to `runtime`, unless it has one; returns the one it has. The
// components already enabled in the runtime's scene join a new one at once.
template <class S, class... Args> S* InstallSystem(Runtime& runtime, Args&&... args) {
    if (S* existing = runtime.template GetSystem<S>()) return existing;
    S* system = runtime.AddSystem(std::make_unique<S>(std::forward<Args>(args)...));
    runtime.scene().JoinSystems();
    return system;
}

// Leaves whichever MemberList<C> `c` is in, if any: what a member's LeaveSystems calls.
template <class C> bool LeaveList(C& c, SystemSlot C::*slot) {
    const SystemSlot& s = c.*slot;
    if (!s.joined()) return false;
    return static_cast<MemberList<C>*>(const_cast<void*>(s.list))->Leave(c);
}

}  // namespace sk
