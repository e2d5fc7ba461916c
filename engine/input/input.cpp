/*
 * Turns queued finger events into a per-frame touch list. The feeding calls only append to queue_;
 * PollEvents replays them in order onto touches_, and puts what cannot be shown yet into carry_
 * for the next poll. The pointer follows the touch events as they are replayed, and hover moves
 * directly while no touch is held.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace sk {
namespace {
Input* g_input = nullptr;
}

Input* Input::Current() { return g_input; }
void Input::SetCurrent(Input* input) { g_input = input; }

void Input::FingerDown(int finger, Vec2 pos) { queue_.push_back({Kind::Down, finger, pos}); }
void Input::FingerMove(int finger, Vec2 pos) { queue_.push_back({Kind::Move, finger, pos}); }
void Input::FingerUp(int finger, Vec2 pos) { queue_.push_back({Kind::Up, finger, pos}); }
void Input::FingerCancel(int finger) { queue_.push_back({Kind::Cancel, finger, {}}); }
void Input::PointerMove(Vec2 pos) {
    // pointerDown_ dates from the last poll, so a Down still in the queue does not block hover
    // yet.
    if (!pointerDown_) pointer_ = pos;
}

void Input::CancelAll() {
    // Queues cancels instead of erasing, so the next poll can still show the Canceled phase.
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) FingerCancel(t.fingerId);
}

Touch* Input::Find(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void Input::Poll() {
    if (beforePoll) beforePoll();
    PollEvents();
    if (afterPoll) afterPoll();
}

void Input::PollEvents() {
    // Touches that ended last frame are gone; the rest start out stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    std::vector<Event> events;
    // Carried events are older, so they go ahead of the queue; the swap also empties carry_ for
    // refilling below.
    events.swap(carry_);
    events.insert(events.end(), queue_.begin(), queue_.end());
    queue_.clear();
    // A touch shows one phase per frame: an event that would overwrite this frame's Began or
    // Ended/Canceled of its finger waits, with every event after it, for the next poll.
    auto ends = [](const Touch* t) { return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled); };
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        // Looked up afresh for each event, since a push_back may move the touches.
        Touch* t = Find(e.finger);
        const bool lifting = e.kind == Kind::Up || e.kind == Kind::Cancel;
        // With Down, Move, Up in one poll, the first two merge into Began and the Up waits. A new
        // Down after an Up waits too, as the ended touch still holds that finger id.
        if (ends(t) || (t && lifting && t->phase == TouchPhase::Began)) {
            carry_.insert(carry_.end(), events.begin() + static_cast<long>(i), events.end());
            break;
        }
        switch (e.kind) {
            case Kind::Down:
                if (t) break;  // a repeated down for a finger already down
                touches_.push_back({e.finger, e.pos, Vec2(0), TouchPhase::Began});
                pointer_ = e.pos;
                break;
            case Kind::Move:
                if (!t) break;
                // Moves add up within a frame: from x 10 to 14 to 20 gives 4 + 6 = 10.
                t->deltaPosition += e.pos - t->position;
                t->position = e.pos;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                pointer_ = e.pos;
                break;
            case Kind::Up:
                if (!t) break;
                t->deltaPosition += e.pos - t->position;
                t->position = e.pos;
                pointer_ = e.pos;
                t->phase = TouchPhase::Ended;
                break;
            case Kind::Cancel:
                // A cancel carries no position, so the touch and the pointer stay where they were.
                if (t) t->phase = TouchPhase::Canceled;
                break;
        }
    }
    pointerDown_ = std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
}

}  // namespace sk
