// The game-event queue: held until the frame's end and delivered there in the order emitted,
// with events a subscriber emits joining the same drain; and subscriptions (to the queue and
// to the UI bus) that end with the component holding them.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "game/core/game_events.h"
#include "game/core/ui_message.h"
#include "game/ui/ui_global.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

// A component that listens for as long as it lives, as a screen or a service does.
class Listener : public Component {
public:
    std::vector<std::string>* heard = nullptr;
    Subscription events;
    Subscription messages;
    void Listen() {
        events = GameEvents::Get().On<events::CastleLost>([this](const events::CastleLost&) { heard->push_back("castle"); });
        messages = UIMessageProcess::instance()->Subscribe([this](const UIMessage&) { heard->push_back("message"); });
    }
};

// Emits one event during its Update, like gameplay does.
class Emitter : public Component {
public:
    std::string name;
    void Update() override { GameEvents::Emit(events::ScreenShown{name}); }
};

std::string NameOf(const GameEvent& e) {
    if (const auto* s = std::get_if<events::ScreenShown>(&e)) return s->name;
    if (std::holds_alternative<events::EnemyDied>(e)) return "died";
    if (std::holds_alternative<events::CastleLost>(e)) return "castle";
    return "other";
}

class GameEventsTest : public test::GameFixture {};

TEST_F(GameEventsTest, HeldUntilTheFrameEndsThenDeliveredInOrderOnce) {
    std::vector<std::string> heard;
    Subscription all = GameEvents::Get().OnAny([&](const GameEvent& e) { heard.push_back(NameOf(e)); });
    // A subscriber that reacts with an event of its own: it is delivered in the same drain,
    // after everything emitted before it.
    Subscription chain = GameEvents::Get().On<events::EnemyDied>([](const events::EnemyDied&) {
        GameEvents::Emit(events::CastleLost{});
    });
    int typed = 0;
    Subscription screens = GameEvents::Get().On<events::ScreenShown>([&](const events::ScreenShown&) { ++typed; });

    scene().CreateObject("a")->AddComponent<Emitter>()->name = "a";
    scene().CreateObject("b")->AddComponent<Emitter>()->name = "b";
    GameEvents::Emit(events::EnemyDied{});  // before the frame: first in the queue
    EXPECT_TRUE(heard.empty()) << "nothing is delivered at the emit";

    Step();
    EXPECT_THAT(heard, ElementsAre("died", "a", "b", "castle"));
    EXPECT_EQ(typed, 2) << "a typed subscription hears only its type";
    EXPECT_EQ(GameEvents::Get().pending(), 0u);

    heard.clear();
    Step();
    EXPECT_THAT(heard, ElementsAre("a", "b")) << "the next frame delivers only its own events";
}

TEST_F(GameEventsTest, SubscribersAddedOrRemovedDuringADrain) {
    const size_t others = GameEvents::Get().subscribers();  // the run report's, in this program
    std::vector<std::string> heard;
    Subscription late;
    Subscription second;
    // The first subscriber adds one and ends another while the first event is delivered.
    Subscription first = GameEvents::Get().OnAny([&](const GameEvent& e) {
        heard.push_back("first " + NameOf(e));
        if (late.active()) return;
        late = GameEvents::Get().OnAny([&](const GameEvent& x) { heard.push_back("late " + NameOf(x)); });
        second.Reset();
    });
    second = GameEvents::Get().OnAny([&](const GameEvent& e) { heard.push_back("second " + NameOf(e)); });
    GameEvents::Emit(events::EnemyDied{});
    GameEvents::Emit(events::CastleLost{});
    GameEvents::Get().Drain();
    EXPECT_THAT(heard, ElementsAre("first died", "first castle", "late castle"));
    EXPECT_EQ(GameEvents::Get().subscribers(), others + 2);
}

TEST_F(GameEventsTest, SubscriptionsEndWithTheirOwner) {
    const size_t others = GameEvents::Get().subscribers();
    std::vector<std::string> heard;
    GameObject* o = scene().CreateObject("listener");
    auto* l = o->AddComponent<Listener>();
    l->heard = &heard;
    l->Listen();
    UIMessageProcess* bus = UIMessageProcess::instance();
    const size_t busBefore = bus->listenerList.size();
    GameEvents::Emit(events::CastleLost{});
    bus->ProcessMessage({});
    Step();
    EXPECT_THAT(heard, ElementsAre("message", "castle"));

    // Destroyed during a frame, with an event pending: the component is freed at the frame's
    // end-of-frame destroys, before the drain, and hears neither.
    heard.clear();
    GameEvents::Emit(events::CastleLost{});
    scene().Destroy(o);
    Step();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(bus->listenerList.size(), busBefore - 1);
    EXPECT_EQ(GameEvents::Get().subscribers(), others);
    bus->ProcessMessage({});
    EXPECT_TRUE(heard.empty());

    // A handle kept past its source is harmless.
    Subscription kept = bus->Subscribe([](const UIMessage&) {});
    EXPECT_TRUE(kept.active());
    scene().Destroy(&bus->gameObject());
    Step();
    EXPECT_FALSE(kept.active());
    kept.Reset();
}

TEST_F(GameEventsTest, TheGoldOverlayLeavesTheBusWhenItGoes) {
    UIMessageProcess* bus = UIMessageProcess::instance();
    const size_t before = bus->listenerList.size();
    GameObject* o = scene().CreateObject("global");
    GameObject* debug = scene().CreateObject("debug");
    debug->transform().SetParent(&o->transform());
    o->AddComponent<UIGlobal>()->debugUI = debug;  // (Awake ran before the field was set)
    ASSERT_EQ(bus->listenerList.size(), before + 1);
    UIMessage on;
    on.messageID = UIMessageDefine::EnableDebugUI;
    bus->ProcessMessage(on);
    EXPECT_TRUE(debug->activeSelf());
    scene().DestroyImmediate(o);
    EXPECT_EQ(bus->listenerList.size(), before) << "a destroyed overlay is no longer called";
    bus->ProcessMessage(on);  // reached a dangling overlay before
}

}  // namespace
}  // namespace sk::game
