// Changes to what the scene is walking, made while the walk runs: deferred or refused, never a
// walk that passes over an entry. And a pooled object's release (Scene::Recycle), after which
// nothing from its last use reaches it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/assert.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::RuntimeFixture;

class Hook : public Component {
public:
    void OnDisable() override {
        ++disables;
        if (onDisable) std::exchange(onDisable, nullptr)(*this);
    }
    void Update() override {
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
    std::function<void(Hook&)> onDisable, onUpdate;
    int disables = 0;
};

class WalkTest : public RuntimeFixture {
protected:
    // Runs `call`, which the engine turns down with `message`: where assertions are on that
    // stops the program with the message, elsewhere the message is logged and the call returns.
    void ExpectRefused(const std::function<void()>& call, const std::string& message) {
        if constexpr (kAssertsOn) {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_DEATH(call(), message);
        } else {
            call();
            EXPECT_TRUE(Logged(message)) << message;
        }
    }
};

// A child whose OnDisable destroys its own object leaves its parent's child list while the
// parent's deactivation walks it: the sibling after it is still switched off.
TEST_F(WalkTest, DeactivationReachesTheSiblingsOfAChildThatDestroysItself) {
    GameObject* parent = scene().CreateObject("parent");
    std::vector<Hook*> kids;
    for (const char* n : {"a", "b", "c"}) kids.push_back(scene().CreateObject(n, &parent->transform())->AddComponent<Hook>());
    kids[0]->onDisable = [this](Hook& h) { scene().DestroyImmediate(&h.gameObject()); };
    parent->SetActive(false);
    for (size_t i = 1; i < kids.size(); ++i) {
        EXPECT_FALSE(kids[i]->gameObject().activeInHierarchy()) << kids[i]->gameObject().name;
        EXPECT_EQ(kids[i]->disables, 1) << kids[i]->gameObject().name;
    }
    Step();
    parent->SetActive(true);
    EXPECT_TRUE(kids[1]->gameObject().activeInHierarchy());
}

TEST_F(WalkTest, AFrameAskedForFromInsideAFrameIsRefused) {
    ExpectRefused(
        [this] {
            scene().CreateObject("nested")->AddComponent<Hook>()->onUpdate = [this](Hook&) { runtime().Frame(0.1f); };
            Step();
            EXPECT_EQ(clock().frameCount, 1u);
        },
        "called from inside a frame of the same runtime; ignored");
}

TEST_F(WalkTest, ARecycledObjectIsNewToEveryRefMadeBefore) {
    GameObject* o = scene().CreateObject("pooled");
    Hook* hook = o->AddComponent<Hook>();
    Hook* doomed = o->AddComponent<Hook>();
    GameObject* part = scene().CreateObject("part", &o->transform());
    const ObjectRef objectRef(o), partRef(part);
    const Ref<Hook> hookRef(hook);
    scene().Destroy(doomed);  // asked for before the release: still happens
    o->SetActive(false);
    scene().Recycle(o);
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_EQ(hookRef.get(), nullptr);
    EXPECT_EQ(partRef.get(), part) << "its parts keep their handles";
    EXPECT_EQ(ObjectRef(o).get(), o);
    EXPECT_EQ(Ref<Hook>(hook).get(), hook);
    EXPECT_FALSE(ObjectRef(o) == objectRef);
    const Ref<Hook> doomedNow(doomed);
    Step();
    EXPECT_EQ(doomedNow.get(), nullptr);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Hook>(), hook);
    o->SetActive(true);
    EXPECT_TRUE(hook->isActiveAndEnabled());
}

TEST_F(WalkTest, AnObjectBeingDestroyedIsNotRecycled) {
    GameObject* o = scene().CreateObject("going");
    const ObjectRef ref(o);
    scene().Destroy(o);
    ExpectRefused([&] { scene().Recycle(o); }, "is being destroyed; it keeps its handles");
    EXPECT_EQ(ref.get(), o);
    Step();
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace sk
