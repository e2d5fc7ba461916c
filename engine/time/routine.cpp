#include "engine/time/routine.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {

namespace {
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;  // up to 4 KiB
constexpr std::size_t kFirstBlock = 8;     // frames a class makes at its first take

// The frames of one size class: the free ones, and how many were ever made. Frames are made
// in blocks of half as many as exist (at least kFirstBlock), so a crowd whose routines run a
// little past their busiest moment so far takes from room made at the last growth, and the
// list has room for every frame of its class, so giving one back never grows it.
struct FrameClassList {
    std::vector<void*> free;
    std::size_t made = 0;
};
// Never destroyed: routines owned by objects in statics may still finish during exit.
FrameClassList& frameClassList(std::size_t cls) {
    static auto* lists = new FrameClassList[kFrameClasses];
    return lists[cls];
}
std::size_t frameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

void growFrames(FrameClassList& list, std::size_t cls) {
    const std::size_t bytes = cls * kFrameClass;
    const std::size_t n = std::max(kFirstBlock, list.made / 2);
    list.free.reserve(list.made + n);
    auto* block = static_cast<std::byte*>(::operator new(n * bytes));
    for (std::size_t i = n; i-- > 0;) list.free.push_back(block + i * bytes);
    list.made += n;
}
}  // namespace

void* RoutineFrames::Take(std::size_t size) {
    const std::size_t cls = frameClass(size);
    if (cls >= kFrameClasses) return ::operator new(size);
    FrameClassList& list = frameClassList(cls);
    if (list.free.empty()) growFrames(list, cls);
    void* frame = list.free.back();
    list.free.pop_back();
    return frame;
}

void RoutineFrames::Give(void* frame, std::size_t size) noexcept {
    const std::size_t cls = frameClass(size);
    if (cls >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    frameClassList(cls).free.push_back(frame);  // within the room made with it
}

std::size_t RoutineFrames::Kept() {
    std::size_t n = 0;
    for (std::size_t c = 0; c < kFrameClasses; ++c) n += frameClassList(c).free.size();
    return n;
}
RoutineScheduler* RoutineScheduler::OfScene(uint32_t sceneId) {
    Scene* s = sceneId ? Scene::WithId(sceneId) : nullptr;
    return s ? &s->routines() : nullptr;
}

bool RoutineHandle::IsRunning() const {
    auto* s = h_ ? RoutineScheduler::OfScene(scene_) : nullptr;
    return s && s->IsRunning(h_);
}

void RoutineHandle::Stop() {
    if (auto* s = h_ ? RoutineScheduler::OfScene(scene_) : nullptr) s->Stop(h_);
    h_ = {};
}

void WaitForSeconds::await_suspend(Routine::CoHandle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::ScaledSeconds;
    p.until = (p.scheduler ? p.scheduler->nowScaled : 0) + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::CoHandle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::RealSeconds;
    p.until = (p.scheduler ? p.scheduler->nowReal : 0) + seconds;
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

int32_t RoutineScheduler::Allocate() {
    if (!free_.empty()) {
        int32_t s = free_.back();
        free_.pop_back();
        return s;
    }
    records_.push_back({});
    return static_cast<int32_t>(records_.size() - 1);
}

void RoutineScheduler::Free(int32_t slot) {
    Record& r = records_[slot];
    r.alive = false;
    r.owner = nullptr;
    r.co = {};
    r.parent = -1;
    ++r.generation;
    if (r.generation == 0) r.generation = 1;
    free_.push_back(slot);
    --live_;
    orderHoles_ = true;
}

bool RoutineScheduler::IsRunning(Handle h) const {
    if (!h || h.index >= records_.size()) return false;
    const Record& r = records_[h.index];
    return r.alive && r.generation == h.generation && !r.stopRequested;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine) return {};
    GameObject& obj = owner.gameObject();
    if (!obj.activeInHierarchy() || owner.IsDestroyed()) {
        Log::Warning("Routine not started: object \"" + obj.name + "\" is inactive");
        return {};  // the routine's frame is freed with `routine`
    }
    const int32_t slot = Allocate();
    Record& r = records_[slot];
    r.co = routine.Release();
    r.co.promise().scheduler = this;
    r.owner = &owner;
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    r.startFrame = nowFrame;
    r.parent = -1;
    // Link at the head of the object's list.
    r.object = &obj;
    r.prevInObject = -1;
    r.nextInObject = obj.routineHead_;
    if (obj.routineHead_ >= 0) records_[obj.routineHead_].prevInObject = slot;
    obj.routineHead_ = slot;
    ++live_;
    const Handle h{static_cast<uint32_t>(slot), r.generation};
    order_.push_back(h);
    RunUntilSuspended(slot);
    return RoutineHandle(h, owner.scene().id());
}

void RoutineScheduler::RunUntilSuspended(int32_t slot) {
    {
        Record& r = records_[slot];
        r.running = true;
        r.co.promise().wait = RoutineWait::None;
        r.co.resume();  // may start routines: `records_` may grow, so re-read below
    }
    Record& r = records_[slot];
    r.running = false;
    if (r.stopRequested || r.co.done()) {
        Finish(slot);
        return;
    }
    auto& p = r.co.promise();
    if (p.wait == RoutineWait::Child && p.pendingChild) {
        Routine child = std::move(*p.pendingChild);
        p.pendingChild = nullptr;
        Component* owner = r.owner;
        const uint32_t gen = r.generation;
        RoutineHandle ch = Start(*owner, std::move(child));
        Record& again = records_[slot];
        if (!again.alive || again.generation != gen) return;
        again.co.promise().child = ch.raw();
        if (IsRunning(ch.raw())) records_[ch.raw().index].parent = slot;
    }
}

void RoutineScheduler::Unlink(int32_t slot) {
    Record& r = records_[slot];
    if (!r.object) return;
    if (r.prevInObject >= 0) records_[r.prevInObject].nextInObject = r.nextInObject;
    else r.object->routineHead_ = r.nextInObject;
    if (r.nextInObject >= 0) records_[r.nextInObject].prevInObject = r.prevInObject;
    r.prevInObject = r.nextInObject = -1;
    r.object = nullptr;
}

void RoutineScheduler::Finish(int32_t slot) {
    Record& r = records_[slot];
    if (!r.alive) return;
    // A routine that ends while it waits for a child takes the child with it.
    if (r.co && r.co.promise().wait == RoutineWait::Child) {
        const Handle child = r.co.promise().child;
        r.co.promise().wait = RoutineWait::None;
        Stop(child);
    }
    if (!r.alive) return;
    Unlink(slot);
    auto co = r.co;
    r.co = {};
    Free(slot);
    co.destroy();  // destructors of the routine's locals run after it is unlinked
}

void RoutineScheduler::Stop(Handle h) {
    if (!IsRunning(h)) return;
    Record& r = records_[h.index];
    if (r.running) {
        r.stopRequested = true;  // it is on the stack: end it when it suspends
        return;
    }
    Finish(static_cast<int32_t>(h.index));
}

void RoutineScheduler::StopAllOf(int32_t& objectHead) {
    // Unlink first: a routine that is on the stack ends later, when its object may be gone.
    while (objectHead >= 0) {
        const int32_t s = objectHead;
        Unlink(s);
        Stop(Handle{static_cast<uint32_t>(s), records_[s].generation});
    }
}

void RoutineScheduler::StopAllOfComponent(Component& c, int32_t& objectHead) {
    int32_t s = objectHead;
    while (s >= 0) {
        const int32_t next = records_[s].nextInObject;
        if (records_[s].owner == &c) {
            Unlink(s);
            Stop(Handle{static_cast<uint32_t>(s), records_[s].generation});
        }
        s = next;
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].alive) Stop(Handle{static_cast<uint32_t>(i), records_[i].generation});
}

bool RoutineScheduler::Due(const Record& r, uint64_t frame, double time, double realTime) const {
    if (!r.alive || r.running || r.stopRequested || r.startFrame >= frame) return false;
    const auto& p = r.co.promise();
    switch (p.wait) {
        case RoutineWait::None:
        case RoutineWait::Frame: return true;
        // The tolerance absorbs float rounding of summed frame times (3 x 0.1f vs 0.3f).
        case RoutineWait::ScaledSeconds: return time >= p.until - 1e-6;
        case RoutineWait::RealSeconds: return realTime >= p.until - 1e-6;
        case RoutineWait::Until: return !p.predicate || (*p.predicate)();
        case RoutineWait::Child: return !IsRunning(p.child);
    }
    return true;
}

void RoutineScheduler::ResumeDue(uint64_t frame, double time, double realTime) {
    nowFrame = frame;
    nowScaled = time;
    nowReal = realTime;
    // In start order. Routines started during this walk are appended with startFrame == frame
    // and wait for the next one; ended ones are dropped from the order afterwards, in place.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        const Handle h = order_[i];
        if (h.index < records_.size() && records_[h.index].generation == h.generation &&
            Due(records_[h.index], frame, time, realTime))
            RunUntilSuspended(static_cast<int32_t>(h.index));
    }
    if (!orderHoles_) return;
    orderHoles_ = false;
    size_t j = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        const Handle h = order_[i];
        if (records_[h.index].alive && records_[h.index].generation == h.generation) order_[j++] = h;
    }
    order_.resize(j);
}

}  // namespace sk
