// What happened in play, as facts: gameplay emits them into one queue, and whoever follows
// them (the run report, sound, analytics) subscribes instead of being called from gameplay.
// The queue is drained once per frame, at its end (see "A frame" in docs/ARCHITECTURE.md):
// every event emitted during the frame reaches its subscribers in the order it was emitted,
// and an event emitted by a subscriber during the drain is delivered in the same drain.
// Events carry what they need by value (times, positions, handles), never a raw pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/handle.h"

namespace sk::game {

// Ends a subscription when it goes: hold one as a member of the subscriber and the
// subscription ends with its owner. Moving hands the subscription over; destroying it after
// the source is gone does nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> source, void (*remove)(void*, uint64_t), uint64_t id)
        : source_(std::move(source)), remove_(remove), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset();
    bool active() const { return id_ != 0 && !source_.expired(); }

private:
    std::weak_ptr<void> source_;
    void (*remove_)(void*, uint64_t) = nullptr;
    uint64_t id_ = 0;
};

namespace events {

// Play of a stage began (the launcher takes touches), at game time `time`: its number in its
// list ("main", or "bonus" for the stage list's second tab) and its name as the HUD shows it.
struct StageStarted {
    int stage = 0;
    double time = 0;
    std::string list = "main";
    std::string name;
};
// The stage being played ended: "clear", "fail" or "none" (left, skipped); `skipped` for a
// stage passed by watching a video, which has no fanfare.
struct StageEnded {
    std::string result;
    double time = 0;
    bool skipped = false;
};
// A step of the stage's progression as analytics counts it (start, complete, fail) under its
// level name; `debug` for a debug session, which is not counted.
struct Progression {
    int status = 0;  // GAProgressionStatus
    std::string level;
    bool debug = false;
};
// The seats a finger can drag from, in design pixels, once the stage's camera is placed.
struct SeatsPlaced {
    struct Seat {
        int no = 0;
        Vec2 design{0};
    };
    std::vector<Seat> seats;
};
struct Thrown {
    double time = 0;
    int seat = 0;     // the seat's character number
    Vec3 target{0};   // the aim point at release
    Handle character;  // the thrown character's PlayerThrow
};
// A flight (a thrown character or a gate copy) ended on the floor, an enemy or a pad.
struct Landed {
    Handle character;
    Vec3 position{0};
};
struct Copied {};           // a gate made one copy of a flying character
struct GatePassed {};       // a flying character went through a gate
struct CharactersInPlay {   // the stage's fighter count changed
    int count = 0;
};
struct CharacterDied {};
struct EnemyHit {};
struct EnemyDied {};
struct CastleLost {};
struct BlockBroken {};      // a castle's block range broke
struct GoldPaid {           // the result screen paid the player
    int gold = 0;
};
// The run ends: what the save holds as of now (the loaded record, or before boot has loaded
// it, the stored one).
struct ProgressHeld {
    int gold = 0;
    int playStage = 0;
    int stageLoop = 0;
    int pendingGold = 0;
};
// A global notice came on screen (by its element name, "NotifyNotSaving").
struct NoticeShown {
    std::string name;
};
// The run ends before boot has taken the initial loading screen away: that is all it has shown.
struct EndedWhileLoading {};
// A screen or popup was shown ("lobby", "play", "result_clear", "result_fail", popups by class
// name). The list of what was shown drops its last entry when `replacesLast` (a screen that
// replaced another in the same frame), then adds `name` unless it is a screen already last.
struct ScreenShown {
    std::string name;
    bool popup = false;
    bool replacesLast = false;
};

}  // namespace events

using GameEvent = std::variant<events::StageStarted, events::StageEnded, events::Progression, events::SeatsPlaced,
                               events::Thrown, events::Landed, events::Copied, events::GatePassed,
                               events::CharactersInPlay, events::CharacterDied, events::EnemyHit, events::EnemyDied,
                               events::CastleLost, events::BlockBroken, events::GoldPaid, events::ProgressHeld,
                               events::NoticeShown, events::EndedWhileLoading, events::ScreenShown>;

class GameEvents {
public:
    // The one queue of the process. Tests start every run from an empty queue; subscriptions
    // stay (each ends with its owner).
    static GameEvents& Get();
    // Queues `event` for the end of the frame (and makes sure the current runtime drains it).
    static void Emit(GameEvent event);

    // Calls `fn` for every event of type E, from the next drain on, until the returned
    // handle goes.
    template <class E>
    [[nodiscard]] Subscription On(std::function<void(const E&)> fn) {
        return Add([fn = std::move(fn)](const GameEvent& e) {
            if (const E* typed = std::get_if<E>(&e)) fn(*typed);
        });
    }
    // Every event, whatever its type.
    [[nodiscard]] Subscription OnAny(std::function<void(const GameEvent&)> fn) { return Add(std::move(fn)); }

    // Delivers every queued event, oldest first, to the subscribers in subscription order.
    // A subscriber added during the drain hears from the next event on; one removed no longer
    // hears. Called by the frame's drain; tests and the app's exit call it too.
    void Drain();
    size_t pending() const { return queue_.size(); }
    size_t subscribers() const;

private:
    GameEvents();
    // Shared so a drain can keep a subscriber's function alive while it runs (it may remove
    // itself) without copying the function, which would allocate for every event.
    struct Listener {
        uint64_t id = 0;
        std::shared_ptr<const std::function<void(const GameEvent&)>> fn;
    };
    struct Listeners {
        std::vector<Listener> list;
        uint64_t next = 1;
    };
    Subscription Add(std::function<void(const GameEvent&)> fn);
    static void Remove(void* listeners, uint64_t id);
    void Reset() { queue_.clear(); }

    std::shared_ptr<Listeners> listeners_;
    std::vector<GameEvent> queue_;
    bool draining_ = false;
};

}  // namespace sk::game
