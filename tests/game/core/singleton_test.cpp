// Singleton bases, pools and the message bus.
#include <gmock/gmock.h>

#include "game/core/object_pool.h"
#include "game/core/ui_message.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

using test::GameFixture;

class Chained : public SceneboundSingleton<Chained> {};

// Replaces the creation step without chaining: registers only at its first look-up.
class Unchained : public SceneboundSingleton<Unchained> {
public:
    void Awake() override {}
};

class Lasting : public Immortal<Lasting> {
public:
    void OnInit() override { ++inits; }
    int inits = 0;
};

struct Plain {
    Plain() { ++made; }
    static inline int made = 0;
};

class SingletonTest : public GameFixture {};

TEST_F(SingletonTest, LookUpFindsAnUnregisteredSceneInstance) {
    GameObject* o = scene().CreateObject("holder");
    auto* u = o->AddComponent<Unchained>();
    EXPECT_FALSE(Unchained::IsInstance());  // its creation step did not register it
    EXPECT_EQ(Unchained::instance(), u);
    EXPECT_TRUE(Unchained::IsInstance());
    EXPECT_EQ(u->gameObjectS(), nullptr);  // found, not registered by itself: caches stay unset
    EXPECT_EQ(scene().roots().size(), 1u);
}

TEST_F(SingletonTest, LookUpCreatesAMissingInstanceNamedAfterTheType) {
    Chained* c = Chained::instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject().name, "Chained");
    EXPECT_EQ(c->gameObject().components().size(), 1u);
    EXPECT_EQ(c->gameObjectS(), &c->gameObject());
    EXPECT_EQ(Chained::instance(), c);
}

TEST_F(SingletonTest, DuplicateThatChainsDestroysItselfAtCreation) {
    Chained* first = Chained::instance();
    GameObject* dup = scene().CreateObject("dup");
    ObjectRef ref(dup);
    dup->AddComponent<Chained>();
    EXPECT_FALSE(ref);  // gone at once, not at the end of the frame
    EXPECT_EQ(Chained::instance(), first);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedOnNextLookUp) {
    Chained* first = Chained::instance();
    scene().DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(Chained::IsInstance());
    Chained* second = Chained::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Chained::IsInstance());
}

// The registration is checked in the instance's own scene, as a Ref is: another runtime made
// current neither hides a live instance nor gets a second one made in its scene.
TEST_F(SingletonTest, TheRegisteredInstanceIsCheckedInItsOwnScene) {
    Chained* mine = Chained::instance();
    auto other = std::make_unique<Runtime>();  // now current
    GameObject* lookalike = other->scene().CreateObject("lookalike");
    EXPECT_TRUE(Chained::IsInstance());
    EXPECT_EQ(Chained::instance(), mine);
    EXPECT_TRUE(other->scene().roots() == std::vector<GameObject*>{lookalike}) << "nothing made there";
    scene().DestroyImmediate(&mine->gameObject());
    EXPECT_FALSE(Chained::IsInstance());
}

TEST_F(SingletonTest, AfterQuitLookUpLogsAndReturnsNothing) {
    Chained* c = Chained::instance();
    Lasting* l = Lasting::instance();
    runtime().Quit();
    EXPECT_FALSE(Chained::IsInstance());
    // A quitting application tears its scene down; a look-up from then on cannot create.
    scene().DestroyImmediate(&c->gameObject());
    EXPECT_EQ(Chained::instance(), nullptr);
    EXPECT_EQ(LogCount("[E] SceneboundSingleton Instance Init ERROR - Chained"), 1);
    // The immortal keeps its instance but will not create another.
    EXPECT_EQ(Lasting::instance(), l);
    scene().DestroyImmediate(&l->gameObject());
    EXPECT_EQ(Lasting::instance(), nullptr);
    EXPECT_EQ(LogCount("[E] Immortal Instance Init ERROR - Lasting"), 1);
}

TEST_F(SingletonTest, ImmortalSurvivesSceneUnloadAndInitsOnce) {
    Lasting* l = Lasting::instance();
    EXPECT_EQ(l->inits, 1);
    scene().CreateObject("level");
    scene().UnloadAll();
    EXPECT_EQ(Lasting::instance(), l);
    EXPECT_EQ(scene().roots().size(), 1u);
}

TEST_F(SingletonTest, PlainSingletonIsMadeOnce) {
    const int before = Plain::made;
    Plain* a = Singleton<Plain>::instance();
    EXPECT_EQ(Singleton<Plain>::instance(), a);
    EXPECT_EQ(Plain::made, before + 1);
}

TEST(ObjectPoolTest, RefillsByCountWhenEmpty) {
    int made = 0;
    ObjectPool<int> pool(3, [&] { return ++made; });
    EXPECT_EQ(made, 3);
    for (int i = 0; i < 4; ++i) pool.pop();
    EXPECT_EQ(made, 6);
    pool.push(42);
    EXPECT_EQ(pool.pop(), 42);
}

TEST(ObjectPoolDictionaryTest, RefineNullKeepsLiveEntries) {
    int live = 1;
    ObjectPoolDictionary<int, int*> d;
    d.Add(1, nullptr);
    d.Add(2, &live);
    d.Add(3, nullptr);
    d.RefineNull();
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d.Find(2), &live);
    EXPECT_EQ(d.Find(1), nullptr);
    EXPECT_TRUE(d.ContainsObject(&live));
    d.Remove(9);  // missing key: ignored
    d.Add(2, nullptr);
    EXPECT_TRUE(d.Contains(2));
    EXPECT_EQ(d.Find(2), nullptr);
}

class MessageBusTest : public GameFixture {};

TEST_F(MessageBusTest, DispatchOrderDuplicatesRemovalAndLateListeners) {
    UIMessageProcess* bus = UIMessageProcess::instance();
    std::vector<std::string> got;
    UIMessage m;
    m.messageID = UIMessageDefine::EnableDebugUI;
    bus->ProcessMessage(m);  // nobody listens: nothing happens
    int tagA = 0, tagB = 0;
    bus->AddListener({&tagA, 1, [&](const UIMessage& msg) {
                          got.push_back("a" + std::to_string(static_cast<int>(msg.messageID)));
                          if (got.size() == 1)
                              bus->AddListener({&tagB, 1, [&](const UIMessage&) { got.push_back("late"); }});
                      }});
    bus->AddListener({&tagA, 1, [&](const UIMessage&) { got.push_back("a-again"); }});
    bus->ProcessMessage(m);
    EXPECT_THAT(got, ::testing::ElementsAre("a2", "a-again", "late"));
    got.clear();
    bus->RemoveListener(&tagA, 1);  // the first registration only
    bus->RemoveListener(&tagA, 7);  // not registered: ignored
    m.messageID = UIMessageDefine::SelectStuff;
    bus->ProcessMessage(m);
    EXPECT_THAT(got, ::testing::ElementsAre("a-again", "late"));
}

}  // namespace
}  // namespace sk::game
