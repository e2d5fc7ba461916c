// How components and engine systems find each other, written once for every system.
//
// - A system is installed in a runtime with InstallSystem<S>(runtime, args...): one per runtime
//   (installing again returns the one there), and components already enabled in the runtime's
//   scene join it at once, through their JoinSystems, the same way they join on enable.
// - CurrentSystem<S>() is the current runtime's S; SystemOf<S>(component) is the S of the
//   component's own runtime, the one it joins whichever runtime is current.
// - A system keeps each kind of member in a MemberList<C>; the member holds a SystemSlot
//   (which list, at what index), so joining and leaving are O(1) and leaving needs no look-up.
//   Leaving swaps the last member into the gap; while the list is walked (Walk), the gap
//   becomes a hole instead, closed in order when the walk ends, and members that join during
//   the walk wait for the next one.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace sk {

// Where a member sits: the list it is in (null when in none) and its index there.
struct SystemSlot {
    const void* list = nullptr;
    int index = -1;
    bool joined() const { return list != nullptr; }
};

template <class C>
class MemberList {
public:
    // `slot` names the member's SystemSlot field.
    explicit MemberList(SystemSlot C::*slot) : slot_(slot) {}
    MemberList(const MemberList&) = delete;
    MemberList& operator=(const MemberList&) = delete;
    // Members still listed (their scene outlives the system) are let go, so they never reach
    // back into a system that is gone.
    ~MemberList() {
        for (C* c : items_)
            if (c) c->*slot_ = SystemSlot{};
    }

    // Adds `c` unless it is in a list already; whether it was added.
    bool Join(C& c) {
        SystemSlot& s = c.*slot_;
        if (s.joined()) return false;
        s.list = this;
        s.index = static_cast<int>(items_.size());
        items_.push_back(&c);
        return true;
    }
    // Removes `c` if it is in this list; whether it was.
    bool Leave(C& c) {
        SystemSlot& s = c.*slot_;
        if (s.list != this) return false;
        const auto i = static_cast<size_t>(s.index);
        s = SystemSlot{};
        if (walking_ > 0) {
            items_[i] = nullptr;
            holes_ = true;
        } else {
            C* last = items_.back();
            items_.pop_back();
            if (last != &c) {
                items_[i] = last;
                (last->*slot_).index = static_cast<int>(i);
            }
        }
        return true;
    }
    bool Contains(const C& c) const { return (c.*slot_).list == this; }

    // Calls fn(C&) for each member in the list when the walk began; members may join and
    // leave meanwhile (see the top of this file).
    template <class Fn> void Walk(Fn&& fn) {
        ++walking_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (C* c = items_[i]) fn(*c);
        if (--walking_ == 0 && holes_) Compact();
    }

    // Outside a walk every entry is a member; inside one, entries may be null (holes).
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    C* operator[](size_t i) const { return items_[i]; }
    C* front() const { return items_.front(); }
    C* back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void reserve(size_t n) { items_.reserve(n); }

private:
    void Compact() {
        size_t w = 0;
        for (C* c : items_) {
            if (!c) continue;
            (c->*slot_).index = static_cast<int>(w);
            items_[w++] = c;
        }
        items_.resize(w);
        holes_ = false;
    }

    SystemSlot C::*slot_;
    std::vector<C*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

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
