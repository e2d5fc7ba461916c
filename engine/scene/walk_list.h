// A list of pointers that is walked once per frame while its entries may join and leave: the
// scene's update lists and the engine systems' member lists (system_members.h) are all one.
//
// - Each entry keeps a slot per list it can be in, so joining and leaving are O(1) and leaving
//   needs no search: a ListIndex (its index) when the slot serves one list only, as a
//   component's place in one of its scene's update lists does; a ListSlot (which list, at what
//   index) when it may be in any one of several, as a system member is (LeaveList finds the
//   list through it). An entry is in one list per slot at a time.
// - A walk (Walk) calls fn for the entries listed when it began. An entry that leaves during a
//   walk leaves a hole, which the walk skips; one that joins during a walk waits for the next.
//   Holes are closed in order when the outermost walk ends (or at Compact).
// - Outside a walk the order policy decides what leaving does:
//     ListOrder::Any     the last entry moves into the gap (the order is not kept; no holes);
//     ListOrder::Joined  a hole, closed at the next Compact or walk end: entries stay in the
//                        order they joined in (the scene runs Update in start order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/assert.h"

namespace sk {

// Where an entry sits in the one list this slot serves: its index there (-1 when not in it).
struct ListIndex {
    int32_t index = -1;
    bool joined() const { return index >= 0; }
};

// Where an entry sits when the slot may serve any one of several lists: the list it is in
// (null when in none) and its index there.
struct ListSlot {
    const void* list = nullptr;
    int32_t index = -1;
    bool joined() const { return list != nullptr; }
};

enum class ListOrder { Any, Joined };

template <class T, ListOrder Order, class Slot = ListSlot>
class WalkList {
public:
    // `slot` names the entry's slot field for this list.
    explicit WalkList(Slot T::*slot) : slot_(slot) {}
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;
    // Entries still listed (they may outlive the list's owner) are let go, so they never reach
    // back into a list that is gone.
    ~WalkList() {
        SK_ASSERT(walking_ == 0, "a list destroyed while it is walked");
        for (T* t : items_)
            if (t) t->*slot_ = Slot{};
    }

    // Adds `t` unless it is in this list already; whether it was added. An entry listed
    // elsewhere through the same slot is an error: a slot holds one place.
    bool Join(T& t) {
        Slot& s = t.*slot_;
        if (InThis(s)) return false;
        SK_ASSERT(!s.joined(), "an entry joins a second list through the same slot");
        if (s.joined()) return false;
        if constexpr (kNamesList) s.list = this;
        s.index = static_cast<int32_t>(items_.size());
        items_.push_back(&t);
        return true;
    }

    // Removes `t` if it is in this list; whether it was.
    bool Leave(T& t) {
        Slot& s = t.*slot_;
        if (!InThis(s)) return false;
        const auto i = static_cast<size_t>(s.index);
        SK_ASSERT(i < items_.size() && items_[i] == &t, "a list entry's slot names another entry's place");
        s = Slot{};
        if (Order == ListOrder::Joined || walking_ > 0) {
            items_[i] = nullptr;
            holes_ = true;
            return true;
        }
        T* last = items_.back();
        items_.pop_back();
        if (last != &t) {
            items_[i] = last;
            (last->*slot_).index = static_cast<int32_t>(i);
        }
        return true;
    }

    bool Contains(const T& t) const { return InThis(t.*slot_); }

    // Calls fn(T&) for each entry listed when the walk began and still listed when its turn
    // comes (see the top of this file). Walks may nest.
    template <class Fn> void Walk(Fn&& fn) {
        ++walking_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            // Entries lie apart in the heap: ask for one a few turns ahead of its call.
            if (i + kAhead < n) __builtin_prefetch(items_[i + kAhead]);
            if (T* t = items_[i]) fn(*t);
        }
        if (--walking_ == 0 && holes_) Compact();
    }

    // Closes the holes, in order; nothing during a walk (the walk's end does it).
    void Compact() {
        if (walking_ > 0 || !holes_) return;
        size_t w = 0;
        for (T* t : items_) {
            if (!t) continue;
            (t->*slot_).index = static_cast<int32_t>(w);
            items_[w++] = t;
        }
        items_.resize(w);
        holes_ = false;
    }

    bool walking() const { return walking_ > 0; }
    // Entries may be null (holes) during a walk, and in a ListOrder::Joined list until the next
    // Compact; a ListOrder::Any list has none outside a walk.
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return items_[i]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void reserve(size_t n) { items_.reserve(n); }

private:
    static constexpr size_t kAhead = 4;
    static constexpr bool kNamesList = requires(Slot s) { s.list; };
    bool InThis(const Slot& s) const {
        if constexpr (kNamesList) return s.list == this;
        else return s.joined();
    }

    Slot T::*slot_;
    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace sk
