/*
 * Stacks three dynamic blocks on a floor or pillar, lets them settle, then checks how the stack
 * reacts when something in the scene changes. The table test alters whatever carries the upper
 * blocks and expects the top one to come down awake. The other test removes a distant box and
 * expects no block to wake. Both rely on BuildStack having filled the block list bottom first,
 * before any change is made.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace sk::test {
namespace {

// A stack of unit blocks that has settled long enough to fall asleep, and what happens when
// what holds it up goes away or moves.
class WakeTest : public PhysicsFixture {
protected:
    // Three blocks standing on `baseY`; steps until they sleep.
    void BuildStack(float baseY) {
        // Centres sit half a block above the base, one unit apart: a base of 0 gives 0.5, 1.5 and
        // 2.5, a base of 2 gives 2.5, 3.5 and 4.5.
        for (int i = 0; i < 3; ++i) {
            GameObject* b = Object("block" + std::to_string(i), Vec3(0, baseY + 0.5f + float(i), 0));
            blocks.push_back(Body(b));
            Box(b, Vec3(1));
        }
        FixedSteps(200);  // four seconds: settled and asleep
    }
    // Bottom block first, so front() carries the rest and back() is the top. The pointers do not
    // own the bodies and dangle once a block is destroyed.
    std::vector<Rigidbody*> blocks;
};

TEST_F(WakeTest, StackFallsWhenItsSupportGoesOrMoves) {
    enum Support { Floor, StaticPillar, KinematicPillar };
    enum Change { Deactivate, DestroyNow, DestroyLater, DisableCollider, MoveAway, Tilt, ToIgnoredLayer };
    const struct {
        const char* what;
        Support support;
        Change change;
    } cases[] = {
        {"bottom block deactivated", Floor, Deactivate},
        {"bottom block destroyed at once", Floor, DestroyNow},
        {"bottom block destroyed at the frame's end", Floor, DestroyLater},
        {"bottom block's collider disabled", Floor, DisableCollider},
        {"bottom block moved to a layer the others pass through", Floor, ToIgnoredLayer},
        {"static pillar deactivated", StaticPillar, Deactivate},
        {"static pillar's collider disabled", StaticPillar, DisableCollider},
        {"static pillar moved away", StaticPillar, MoveAway},
        {"static pillar tilted", StaticPillar, Tilt},
        {"static pillar moved to a layer the blocks pass through", StaticPillar, ToIgnoredLayer},
        {"kinematic pillar deactivated", KinematicPillar, Deactivate},
        {"kinematic pillar moved away", KinematicPillar, MoveAway},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
        Box(floor, Vec3(40, 0.5f, 40));
        GameObject* pillar = nullptr;
        if (c.support != Floor) {
            pillar = Object("pillar", Vec3(0, 1, 0));
            if (c.support == KinematicPillar) Body(pillar, true);
            Box(pillar, Vec3(1.5f, 2, 1.5f));
        }
        // The pillar is 2 high and centred at 1, so its top is at 2; without one, the blocks stand
        // on the floor's top at 0.
        BuildStack(pillar ? 2 : 0);
        // A kinematic body keeps what touches it awake in Bullet; everything else has slept.
        if (c.support != KinematicPillar) {
            for (Rigidbody* b : blocks) ASSERT_TRUE(b->IsSleeping()) << b->gameObject().name;
        }
        const float topBefore = blocks.back()->transform().position().y;
        // Handles, not pointers, because the change below may destroy the target before the
        // cleanup gets to it.
        std::vector<Handle> left{floor->handle()};
        if (pillar) left.push_back(pillar->handle());
        for (Rigidbody* b : blocks) left.push_back(b->gameObject().handle());

        // Without a pillar, the bottom block is the support that changes; the floor itself stays
        // put.
        GameObject* target = pillar ? pillar : &blocks.front()->gameObject();
        switch (c.change) {
        case Deactivate: target->SetActive(false); break;
        case DestroyNow: scene().DestroyImmediate(target); break;
        case DestroyLater: scene().Destroy(target); break;
        case DisableCollider: target->GetComponent<BoxCollider>()->SetEnabled(false); break;
        case MoveAway: target->transform().SetPosition(Vec3(10, 1, 0)); break;
        case Tilt: target->transform().SetRotation(glm::angleAxis(0.6f, Vec3(0, 0, 1))); break;
        case ToIgnoredLayer:
            Physics::IgnoreLayerCollision(Layers::Water, Layers::Default);
            target->layer = Layers::Water;
            break;
        }
        FixedSteps(100);
        Physics::IgnoreLayerCollision(Layers::Water, Layers::Default, false);
        // Only the top block is read from here on, since the bottom one may be gone. Losing a unit
        // block lowers it by about 1, well past the 0.5 asked for.
        EXPECT_LT(blocks.back()->transform().position().y, topBefore - 0.5f) << "the top block came down";
        EXPECT_FALSE(blocks.back()->IsSleeping());

        // Cleared before the objects go, so that the next case's front() and back() refer to its
        // own stack.
        blocks.clear();
        for (Handle h : left)
            if (GameObject* o = scene().Resolve(h); o && !o->IsDestroyed()) scene().DestroyImmediate(o);
        FixedSteps();
    }
}

TEST_F(WakeTest, RemovingSomethingElseLeavesTheStackAsleep) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(40, 0.5f, 40));
    GameObject* far = Object("far", Vec3(8, 0.5f, 0));
    Box(far, Vec3(1));
    BuildStack(0);
    // This box spans x 7.5 to 8.5 and the stack -0.5 to 0.5, so they never touch.
    far->SetActive(false);
    FixedSteps();
    for (Rigidbody* b : blocks) EXPECT_TRUE(b->IsSleeping()) << b->gameObject().name;
    EXPECT_NEAR(blocks.back()->transform().position().y, 2.5f, 0.05f);
}

}  // namespace
}  // namespace sk::test
