// Refs and ObjectRefs resolve in the scene they were made in, to the very thing they named.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/runtime.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::RuntimeFixture;

class Mark : public Component {};

// Both scenes are fresh, so their first objects and components take the same slots with the
// same generations: a handle alone cannot tell them apart.
class RefTest : public RuntimeFixture {
protected:
    Mark* MakeIn(Scene& s) { return s.CreateObject("marked")->AddComponent<Mark>(); }
};

TEST_F(RefTest, ResolvesInItsOwnSceneOnly) {
    enum class Then { Nothing, DestroyMine, DestroyMyRuntime };
    const struct {
        const char* what;
        Then then;
        bool resolves;
    } cases[] = {
        {"alive, another runtime current", Then::Nothing, true},
        {"destroyed, the same slot alive in the current scene", Then::DestroyMine, false},
        {"its runtime gone, the same slot alive in the current scene", Then::DestroyMyRuntime, false},
    };
    for (const auto& c : cases) {
        auto mine = std::make_unique<Runtime>();
        Mark* mark = MakeIn(mine->scene());
        const Ref<Mark> ref(mark);
        const ObjectRef objRef(&mark->gameObject());
        auto current = std::make_unique<Runtime>();  // now current
        Mark* lookalike = MakeIn(current->scene());
        ASSERT_EQ(lookalike->handle(), mark->handle()) << c.what;
        if (c.then == Then::DestroyMine) mine->scene().DestroyImmediate(&mark->gameObject());
        if (c.then == Then::DestroyMyRuntime) mine.reset();
        EXPECT_EQ(ref.get(), c.resolves ? mark : nullptr) << c.what;
        EXPECT_EQ(objRef.get(), c.resolves ? &mark->gameObject() : nullptr) << c.what;
        current.reset();
        mine.reset();
    }
}

// Runtimes may go in any order; the current one is then the newest still alive, never one
// already destroyed.
TEST_F(RefTest, RuntimesDestroyedOutOfOrderLeaveALiveOneCurrent) {
    auto middle = std::make_unique<Runtime>();
    auto newest = std::make_unique<Runtime>();
    middle.reset();
    EXPECT_EQ(Runtime::Current(), newest.get());
    EXPECT_EQ(Scene::Current(), &newest->scene());
    newest.reset();
    EXPECT_EQ(Runtime::Current(), &runtime());
    EXPECT_EQ(Scene::Current(), &scene());
}

TEST_F(RefTest, AnOldGenerationResolvesToNone) {
    Mark* first = MakeIn(scene());
    const Ref<Mark> ref(first);
    const ObjectRef objRef(&first->gameObject());
    const Handle old = first->gameObject().handle();
    scene().DestroyImmediate(&first->gameObject());
    Step();
    Mark* second = MakeIn(scene());  // reuses the freed slots
    ASSERT_EQ(second->gameObject().handle().index, old.index);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(objRef.get(), nullptr);
    EXPECT_FALSE(ref == Ref<Mark>(second));
    EXPECT_EQ(Ref<Mark>(second).get(), second);
}

}  // namespace
}  // namespace sk
