// Engine systems in the frame loop: added while the frame walks them, they start at the end
// of that frame, and the walk goes on undisturbed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/system_members.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::RuntimeFixture;

// Counts its calls; `onAfterUpdate` runs inside its AfterUpdate.
struct Counting : EngineSystem {
    int fixed = 0, afterInput = 0, afterUpdate = 0, render = 0, endFrame = 0;
    std::function<void()> onAfterUpdate;
    void FixedStep(float) override { ++fixed; }
    void AfterInput() override { ++afterInput; }
    void AfterUpdate() override {
        ++afterUpdate;
        if (onAfterUpdate) onAfterUpdate();
    }
    void Render() override { ++render; }
    void EndFrame() override { ++endFrame; }
};
struct Late : Counting {};

class AddsInUpdate : public Component {
public:
    std::function<void()> fn;
    void Update() override {
        if (fn) std::exchange(fn, nullptr)();
    }
};

class SystemTest : public RuntimeFixture {};

TEST_F(SystemTest, SystemsAddedDuringAFrameStartAtItsEnd) {
    const struct {
        const char* from;
        bool fromSystem;  // inside a system's AfterUpdate, else a component's Update
    } cases[] = {{"a component's Update", false}, {"a system's AfterUpdate", true}};
    for (const auto& c : cases) {
        Runtime rt;
        auto* first = rt.AddSystem(std::make_unique<Counting>());
        auto* second = rt.AddSystem(std::make_unique<Late>());
        std::vector<Counting*> added;
        auto addMany = [&] {
            // Once, and enough to move the runtime's list of systems in memory.
            if (added.empty())
                for (int i = 0; i < 40; ++i) added.push_back(rt.AddSystem(std::make_unique<Counting>()));
        };
        if (c.fromSystem) first->onAfterUpdate = addMany;
        else rt.scene().CreateObject("adder")->AddComponent<AddsInUpdate>()->fn = addMany;
        rt.Frame(0.02f);
        // The frame went on with the systems it began with.
        EXPECT_EQ(second->afterUpdate, 1) << c.from;
        EXPECT_EQ(second->render, 1) << c.from;
        EXPECT_EQ(second->endFrame, 1) << c.from;
        ASSERT_EQ(added.size(), 40u) << c.from;
        EXPECT_EQ(added.back()->afterUpdate + added.back()->render + added.back()->endFrame, 0) << c.from;
        // Found at once, running from the next frame, in the order added.
        EXPECT_EQ(rt.GetSystem<Late>(), second) << c.from;
        rt.Frame(0.02f);
        for (Counting* s : added) {
            EXPECT_EQ(s->fixed, 1) << c.from;
            EXPECT_EQ(s->afterUpdate, 1) << c.from;
            EXPECT_EQ(s->render, 1) << c.from;
        }
        EXPECT_EQ(first->afterUpdate, 2) << c.from;
    }
}

}  // namespace
}  // namespace sk
