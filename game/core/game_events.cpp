#include "game/core/game_events.h"

#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"
#include "game/core/singleton.h"

namespace sk::game {
namespace {

// The frame's drain point: the last hook of a frame, after the end-of-frame destroys, so a
// subscriber sees everything the frame's fixed steps, updates, routines and UI did.
class GameEventDrain : public EngineSystem {
public:
    void EndFrame() override { GameEvents::Get().Drain(); }
};

}  // namespace

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    Reset();
    source_ = std::move(other.source_);
    remove_ = other.remove_;
    id_ = other.id_;
    other.remove_ = nullptr;
    other.id_ = 0;
    return *this;
}

void Subscription::Reset() {
    if (id_ != 0 && remove_)
        if (std::shared_ptr<void> source = source_.lock()) remove_(source.get(), id_);
    source_.reset();
    remove_ = nullptr;
    id_ = 0;
}

// The queue keeps room for a crowd's frame of events (a gate storm adds hundreds of
// fighters a second, each one an event).
GameEvents::GameEvents() : listeners_(std::make_shared<Listeners>()) { queue_.reserve(512); }

GameEvents& GameEvents::Get() {
    static GameEvents events;
    static const bool registered = (SingletonStatics::RegisterReset([] { GameEvents::Get().Reset(); }), true);
    (void)registered;
    return events;
}

void GameEvents::Emit(GameEvent event) {
    GameEvents& q = Get();
    q.queue_.push_back(std::move(event));
    if (Runtime* rt = Runtime::Current()) InstallSystem<GameEventDrain>(*rt);
}

Subscription GameEvents::Add(std::function<void(const GameEvent&)> fn) {
    const uint64_t id = listeners_->next++;
    listeners_->list.push_back({id, std::make_shared<const std::function<void(const GameEvent&)>>(std::move(fn))});
    return Subscription(std::weak_ptr<void>(std::static_pointer_cast<void>(listeners_)), &GameEvents::Remove, id);
}

void GameEvents::Remove(void* listeners, uint64_t id) {
    // A removal during a drain only empties the slot; the drain compacts the list afterwards.
    auto* l = static_cast<Listeners*>(listeners);
    for (Listener& x : l->list)
        if (x.id == id) {
            x.id = 0;
            x.fn.reset();
            return;
        }
}

size_t GameEvents::subscribers() const {
    size_t n = 0;
    for (const Listener& l : listeners_->list) n += l.id != 0;
    return n;
}

void GameEvents::Drain() {
    if (draining_) return;  // a subscriber's events join the drain in progress
    draining_ = true;
    // Index walks: subscribers may emit (the queue grows) and subscribe (the list grows).
    for (size_t e = 0; e < queue_.size(); ++e) {
        // Taken out of the queue: it may grow (and move) while this one is delivered, and a
        // delivered event is not read again before the queue is cleared.
        const GameEvent event = std::move(queue_[e]);
        const size_t n = listeners_->list.size();  // one added now hears from the next event
        for (size_t i = 0; i < n; ++i) {
            if (listeners_->list[i].id == 0) continue;
            const auto fn = listeners_->list[i].fn;  // held: the subscriber may remove itself
            if (fn && *fn) (*fn)(event);
        }
    }
    queue_.clear();
    auto& list = listeners_->list;
    std::erase_if(list, [](const Listener& l) { return l.id == 0; });
    draining_ = false;
}

}  // namespace sk::game
