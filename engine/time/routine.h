// Timed routines: C++20 coroutines started on a component and owned by its scene object.
// A routine's frame is allocated once when it is created; resuming never allocates, and a
// finished routine's frame is kept for the next routine of a like size, so a game that keeps
// starting routines of the same few kinds stops allocating for them.
//
//   Routine Blink(Renderer* r) {
//       while (true) { r->SetVisible(!r->visible()); co_await WaitForSeconds(0.5f); }
//   }
//   handle = StartRoutine(Blink(renderer));
//
// Waits: WaitForSeconds (scaled time; resumes at the first frame at or after the deadline, so a
// wait of 0 resumes on the next frame), WaitForSecondsRealtime (unscaled), NextFrame, WaitUntil
// (predicate checked once per frame), and co_await of another Routine (runs it as a child and
// resumes when it has finished). Routines resume once per frame after Update, in start order.
#pragma once

#include "engine/base/coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"

namespace sk {

class Component;
class GameObject;
class RoutineScheduler;

// The free lists of routine frames, by size class of 64 bytes up to 4 KiB (larger frames go
// straight to the heap). A class makes its frames in blocks that grow with it; kept frames are
// never given back: they are few and reused.
struct RoutineFrames {
    static void* Take(std::size_t size);
    static void Give(void* frame, std::size_t size) noexcept;
    // Frames now kept for reuse, for tests.
    static std::size_t Kept();
};

enum class RoutineWait : uint8_t { None, Frame, ScaledSeconds, RealSeconds, Until, Child };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0;
        const std::function<bool()>* predicate = nullptr;
        Handle child;
        Routine* pendingChild = nullptr;
        RoutineScheduler* scheduler = nullptr;  // the one running it: its clock times the waits

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames come from per-size free lists (routines run on the main thread only).
        static void* operator new(std::size_t size) { return RoutineFrames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Give(frame, size); }
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoHandle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    CoHandle Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // co_await of a routine inside a routine: the child runs on the same object and the parent
    // resumes once it has finished.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(CoHandle parent) noexcept {
        parent.promise().wait = RoutineWait::Child;
        parent.promise().pendingChild = this;
    }
    void await_resume() const noexcept {}

private:
    CoHandle h_;
};

// A handle to a running routine; empty or stale handles are harmless. Like a Ref, it asks the
// scheduler of the scene that started the routine, whichever scene is current, so a handle
// never reaches a routine of another scene that took the same slot.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Handle h, uint32_t sceneId) : h_(h), scene_(sceneId) {}
    bool IsRunning() const;
    void Stop();
    Handle raw() const { return h_; }
    uint32_t sceneId() const { return scene_; }
    explicit operator bool() const { return IsRunning(); }

private:
    Handle h_;
    uint32_t scene_ = 0;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept { h.promise().wait = RoutineWait::Frame; }
    void await_resume() const noexcept {}
};

// Resumes at the first frame on which `predicate` is true (checked from the next frame on).
// The predicate lives in the awaiter, which lives in the suspended frame: no copy per check.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const noexcept {
        h.promise().wait = RoutineWait::Until;
        h.promise().predicate = &predicate;
    }
    void await_resume() const noexcept {}
};

// The routines of one scene. Records live in a slot table with free list, so starting and
// ending routines reuses memory; each object links its routines so deactivation is cheap.
// A routine's waits are timed by the clock of the scheduler that runs it (nowScaled, nowReal).
class RoutineScheduler {
public:
    struct Record {
        Routine::CoHandle co;
        Component* owner = nullptr;
        GameObject* object = nullptr;  // whose list links this record; null once unlinked
        uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
        uint64_t startFrame = 0;
        int32_t prevInObject = -1, nextInObject = -1;
        int32_t parent = -1;  // a child's waiting parent
    };

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(Handle h);
    bool IsRunning(Handle h) const;
    // Ends every routine owned by components of this object.
    void StopAllOf(int32_t& objectHead);
    void StopAllOfComponent(Component& c, int32_t& objectHead);
    // Resumes every routine whose wait is over. `frame` is the frame number, `time` the scaled
    // and `realTime` the unscaled time of this frame.
    void ResumeDue(uint64_t frame, double time, double realTime);
    int LiveCount() const { return live_; }
    void StopEverything();

    // The scheduler of the live scene of that id (null once the scene is gone).
    static RoutineScheduler* OfScene(uint32_t sceneId);

    // Current clock, read by the awaiters when they suspend.
    double nowScaled = 0, nowReal = 0;
    uint64_t nowFrame = 0;

private:
    int32_t Allocate();
    void Free(int32_t slot);
    void RunUntilSuspended(int32_t slot);
    void Finish(int32_t slot);
    void Unlink(int32_t slot);
    bool Due(const Record& r, uint64_t frame, double time, double realTime) const;

    std::vector<Record> records_;
    std::vector<int32_t> free_;
    std::vector<Handle> order_;  // live routines in start order
    bool orderHoles_ = false;    // some entry of order_ has ended
    int live_ = 0;
};

}  // namespace sk
