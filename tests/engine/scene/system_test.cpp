// Engine systems in the frame loop: added while the frame walks them, they start at the end
// of that frame, and the walk goes on undisturbed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

// A system keeping members the shared way, and a member that can act during the walk.
class Member;
struct Keeper : EngineSystem {
    Keeper();
    MemberList<Member> members;
    std::vector<std::string> walked;
    void AfterUpdate() override;
};
class Member : public Component {
public:
    explicit Member(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> duringWalk;
    void JoinSystems() override {
        if (auto* k = SystemOf<Keeper>(*this)) k->members.Join(*this);
    }
    void LeaveSystems() override { LeaveList<Member>(*this, &Member::slot); }
    SystemSlot slot;
};
Keeper::Keeper() : members(&Member::slot) {}
void Keeper::AfterUpdate() {
    walked.clear();
    members.Walk([this](Member& m) {
        walked.push_back(m.name);
        if (m.duringWalk) std::exchange(m.duringWalk, nullptr)();
    });
}

TEST_F(SystemTest, ASystemInstalledLatePicksUpExactlyTheEnabledComponentsOfItsOwnScene) {
    Member* on = scene().CreateObject("on")->AddComponent<Member>("on");
    scene().CreateObject("off")->AddComponent<Member>("off")->SetEnabled(false);
    GameObject* parked = scene().CreateObject("parked");
    parked->AddComponent<Member>("parked");
    parked->SetActive(false);
    auto other = std::make_unique<Runtime>();  // current, with a Keeper of its own
    Keeper* theirs = InstallSystem<Keeper>(*other);
    Keeper* mine = InstallSystem<Keeper>(runtime());
    EXPECT_EQ(InstallSystem<Keeper>(runtime()), mine);
    ASSERT_EQ(mine->members.size(), 1u);
    EXPECT_EQ(mine->members[0], on);
    EXPECT_TRUE(theirs->members.empty());
    parked->SetActive(true);
    EXPECT_EQ(mine->members.size(), 2u);
    scene().DestroyImmediate(&on->gameObject());
    ASSERT_EQ(mine->members.size(), 1u);
    EXPECT_EQ(mine->members[0]->name, "parked");
}

TEST_F(SystemTest, MembersLeavingAndJoiningDuringAWalk) {
    Keeper* k = InstallSystem<Keeper>(runtime());
    std::vector<Member*> m;
    for (const char* n : {"a", "b", "c", "d"}) m.push_back(scene().CreateObject(n)->AddComponent<Member>(n));
    // a switches off c (not walked yet) and itself; b adds e, which waits for the next walk.
    m[0]->duringWalk = [&] {
        m[2]->SetEnabled(false);
        m[0]->SetEnabled(false);
    };
    m[1]->duringWalk = [&] { scene().CreateObject("e")->AddComponent<Member>("e"); };
    Step();
    EXPECT_EQ(k->walked, (std::vector<std::string>{"a", "b", "d"}));
    Step();
    EXPECT_EQ(k->walked, (std::vector<std::string>{"b", "d", "e"}));  // holes closed in order
    // Outside a walk the last member fills the gap.
    m[1]->SetEnabled(false);
    Step();
    EXPECT_EQ(k->walked, (std::vector<std::string>{"e", "d"}));
    Member* first = k->members[0];
    first->SetEnabled(false);
    first->SetEnabled(true);  // leaves and joins again at the back
    Step();
    EXPECT_EQ(k->walked, (std::vector<std::string>{"d", "e"}));
}

}  // namespace
}  // namespace sk
