#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"

namespace sk::test {
namespace {

class TriggerTest : public PhysicsFixture {
protected:
    using Strings = std::vector<std::string>;
};

// Runs an action from inside a trigger callback.
class OnEnter : public Component {
public:
    explicit OnEnter(std::function<void(Collider&)> fn) : fn_(std::move(fn)) {}
    void OnTriggerEnter(Collider& other) override { fn_(other); }

private:
    std::function<void(Collider&)> fn_;
};

TEST_F(TriggerTest, WhichPairsReport) {
    enum Kind { Static, Kinematic, Dynamic };
    const struct {
        Kind a;
        bool aTrigger;
        Kind b;
        bool bTrigger;
        bool reports;
    } cases[] = {
        {Kinematic, true, Static, false, true},   // kinematic trigger against a static floor
        {Kinematic, true, Static, true, true},
        {Dynamic, true, Static, false, true},
        {Dynamic, true, Kinematic, true, true},
        {Kinematic, false, Static, true, true},   // a body entering a static trigger volume
        {Static, true, Static, false, false},     // no rigid body
        {Static, true, Static, true, false},
        {Kinematic, false, Static, false, false},  // no trigger
        {Kinematic, false, Kinematic, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        events.clear();
        const float x = 100.0f * n++;
        auto make = [&](const char* name, Kind k, bool trigger, float y) {
            GameObject* o = Object(name, Vec3(x, y, 0));
            if (k != Static) Body(o, k == Kinematic, false);
            Box(o, Vec3(1), trigger);
            Record(o);
            return o;
        };
        make("a", c.a, c.aTrigger, 0);
        make("b", c.b, c.bTrigger, 0.5f);
        FixedSteps();
        const std::string what = "case " + std::to_string(n);
        if (c.reports)
            EXPECT_EQ(events, (Strings{"a<-b", "b<-a"})) << what;
        else
            EXPECT_TRUE(events.empty()) << what;
    }
}

TEST_F(TriggerTest, EnterOncePerOverlapBegin) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(10, 0.5f, 10));
    Record(floor);
    GameObject* probe = Object("probe", Vec3(0, 3, 0));
    Body(probe, true);
    Sphere(probe, 0.5f, true);
    Record(probe);
    const struct {
        float y;
        Strings expect;
    } path[] = {
        {3, {}},
        {0.2f, {"floor<-probe", "probe<-floor"}},  // begins to overlap
        {0.1f, {}},                                // stays
        {0.3f, {}},
        {2, {}},                                   // separates
        {0, {"floor<-probe", "probe<-floor"}},     // meets again
    };
    for (const auto& p : path) {
        events.clear();
        probe->transform().SetPosition(Vec3(0, p.y, 0));
        FixedSteps();
        EXPECT_EQ(events, p.expect) << "at y " << p.y;
    }
}

TEST_F(TriggerTest, EventArrivesInTheStepTheOverlapBegins) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(10, 0.5f, 10));
    GameObject* drop = Object("drop", Vec3(0, 1, 0));
    Rigidbody* rb = Body(drop, false, false);
    Sphere(drop, 0.25f, true);
    float yAtEvent = 0;
    drop->AddComponent<OnEnter>([&](Collider&) { yAtEvent = drop->transform().position().y; });
    rb->SetVelocity(Vec3(0, -5, 0));  // 0.1 per step: touches at y <= 0.25
    for (int i = 0; i < 20 && yAtEvent == 0; ++i) FixedSteps();
    EXPECT_LE(yAtEvent, 0.25f);
    EXPECT_GT(yAtEvent, 0.25f - 0.1f - 1e-4f);
}

TEST_F(TriggerTest, EveryComponentOfBothObjectsAndOfTheBodyObjectHears) {
    GameObject* root = Object("root", Vec3(0, 5, 0));
    Body(root, true);
    Record(root);
    GameObject* part = Object("part", Vec3(0, 0, 0), &root->transform());
    Sphere(part, 0.5f, true);
    Record(part);
    part->AddComponent<TriggerLog>(&events);  // a second listener on the same object
    GameObject* wall = Object("wall", Vec3(0, 0, 0));
    Box(wall, Vec3(1));
    Record(wall);
    root->transform().SetPosition(Vec3(0, 0.2f, 0));
    FixedSteps();
    EXPECT_EQ(events, (Strings{"part<-wall", "part<-wall", "root<-wall", "wall<-part"}));
}

TEST_F(TriggerTest, SwitchingAndDeactivatingTakeCollidersOutAtOnce) {
    enum Action { DisableCollider, DeactivateObject, DestroyObject };
    for (Action action : {DisableCollider, DeactivateObject, DestroyObject}) {
        events.clear();
        GameObject* pad = Object("pad", Vec3(0, 0, 0));
        BoxCollider* padBox = Box(pad, Vec3(2), true);
        Record(pad);
        GameObject* unit = Object("unit", Vec3(10, 0, 0));
        Body(unit, true);
        Box(unit, Vec3(1));
        Record(unit);
        FixedSteps();
        if (action == DisableCollider) padBox->SetEnabled(false);
        if (action == DeactivateObject) pad->SetActive(false);
        if (action == DestroyObject) scene().DestroyImmediate(pad);
        unit->transform().SetPosition(Vec3(0, 0, 0));
        FixedSteps(3);
        EXPECT_TRUE(events.empty()) << "action " << action;
        if (action == DisableCollider) padBox->SetEnabled(true);
        if (action == DeactivateObject) pad->SetActive(true);
        if (action != DestroyObject) {
            // Back in the world while overlapping: a new enter.
            FixedSteps();
            EXPECT_EQ(events, (Strings{"pad<-unit", "unit<-pad"})) << "action " << action;
            // Staying in: no more. Out and in again, even between two steps: one more each time.
            events.clear();
            FixedSteps(2);
            EXPECT_TRUE(events.empty()) << "action " << action;
            padBox->SetEnabled(false);
            padBox->SetEnabled(true);
            FixedSteps();
            EXPECT_EQ(events, (Strings{"pad<-unit", "unit<-pad"})) << "action " << action;
            events.clear();
            padBox->SetEnabled(false);
            FixedSteps();
            padBox->SetEnabled(true);
            FixedSteps();
            EXPECT_EQ(events, (Strings{"pad<-unit", "unit<-pad"})) << "action " << action;
            scene().DestroyImmediate(pad);
        }
        scene().DestroyImmediate(unit);
        EXPECT_EQ(world->colliderCount(), 0);
    }
}

TEST_F(TriggerTest, IgnoredLayerPairsStaySilent) {
    GameObject* a = Object("a", Vec3(0));
    a->layer = Layers::Player;
    Body(a, true);
    Sphere(a, 0.5f, true);
    Record(a);
    GameObject* b = Object("b", Vec3(0.5f, 0, 0));
    b->layer = Layers::Gate;
    Box(b, Vec3(1), true);
    Record(b);
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Gate, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Gate, Layers::Player));
    FixedSteps();
    EXPECT_TRUE(events.empty());
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Gate, false);
    FixedSteps();
    EXPECT_EQ(events, (Strings{"a<-b", "b<-a"}));
    // Kept apart again, then one of them moves to a layer that meets the other.
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Gate, true);
    b->transform().SetPosition(Vec3(5, 0, 0));
    FixedSteps();
    b->transform().SetPosition(Vec3(0.5f, 0, 0));
    FixedSteps();
    events.clear();
    a->layer = Layers::Default;
    FixedSteps();
    EXPECT_EQ(events, (Strings{"a<-b", "b<-a"}));
}

TEST_F(TriggerTest, FastSmallTriggersDoNotTunnel) {
    // A trigger sphere of radius 0.15 at 20 units/s moves 0.4 per step, more than its size.
    const struct {
        const char* name;
        Vec3 boxPos;
        Vec3 boxSize;
        bool trigger;
        Vec3 start;
        Vec3 velocity;
        bool gravity;
    } cases[] = {
        {"floor", Vec3(0, -0.25f, 0), Vec3(40, 0.5f, 40), false, Vec3(0, 3.13f, 0), Vec3(0, -20, 0), false},
        {"floor", Vec3(0, -0.25f, 0), Vec3(40, 0.5f, 40), false, Vec3(-10, 3, 0), Vec3(20, -20, 0), true},
        // Fast enough that no pose of a step overlaps: only the sweep sees these.
        {"floor", Vec3(0, -0.25f, 0), Vec3(40, 0.5f, 40), false, Vec3(0, 3.9f, 0), Vec3(0, -60, 0), false},
        {"wall", Vec3(0, 0, 5.05f), Vec3(10, 10, 0.3f), false, Vec3(0, 0, 0), Vec3(0, 0, 20), false},
        {"wall", Vec3(0, 0, 5.05f), Vec3(10, 10, 0.3f), false, Vec3(0, 0, 0.4f), Vec3(0, 0, 50), false},
        {"gate", Vec3(0, 1, 5.1f), Vec3(2, 2, 0.2f), true, Vec3(0, 1, 0), Vec3(0, 0, 20), false},
        {"gate", Vec3(0, 1, 5.1f), Vec3(2, 2, 0.05f), true, Vec3(0, 1, 0), Vec3(0, 0, 40), false},
    };
    for (const auto& c : cases) {
        events.clear();
        GameObject* target = Object(c.name, c.boxPos);
        Box(target, c.boxSize, c.trigger);
        Record(target);
        GameObject* shot = Object("shot", c.start);
        Rigidbody* rb = Body(shot, false, c.gravity);
        Sphere(shot, 0.15f, true);
        Record(shot);
        rb->AddForce(c.velocity, ForceMode::VelocityChange);
        FixedSteps(40);
        EXPECT_EQ(events, (Strings{std::string(c.name) + "<-shot", std::string("shot<-") + c.name}))
            << c.name << " from z " << c.start.z;
        scene().DestroyImmediate(target);
        scene().DestroyImmediate(shot);
    }
}

// A layer that never meets its own layer (the thrown characters' crowd) still meets every
// other layer: while its collider moves or rests, against another such layer, and when it goes
// so fast that only the sweep between two steps sees the thin box it crosses.
TEST_F(TriggerTest, LayersThatIgnoreThemselvesStillMeetTheOthers) {
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Player);
    Physics::IgnoreLayerCollision(Layers::Arrow, Layers::Arrow);
    const struct {
        int stillLayer;
        bool stillBody;  // on a kinematic body (else on none, as a floor is)
        bool stillTrigger;
        int moverLayer;
        bool moverTrigger;
        float speed;  // along x; at 60 no pose of a step overlaps the still box
        bool reports;
    } cases[] = {
        {Layers::Player, true, true, Layers::Default, false, 5, true},
        {Layers::Floor, false, false, Layers::Player, true, 5, true},
        {Layers::Floor, false, false, Layers::Player, true, 60, true},
        {Layers::Arrow, true, true, Layers::Player, true, 5, true},
        {Layers::Arrow, true, true, Layers::Player, true, 60, true},
        {Layers::Player, true, true, Layers::Arrow, true, 60, true},
        {Layers::Player, true, true, Layers::Player, true, 5, false},
        {Layers::Player, true, true, Layers::Player, true, 60, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        events.clear();
        GameObject* still = Object("still", Vec3(0, 0, 0));
        still->layer = c.stillLayer;
        if (c.stillBody) Body(still, true, false);
        Box(still, Vec3(0.05f, 2, 2), c.stillTrigger);
        Record(still);
        FixedSteps(3);  // at rest before anything comes near
        GameObject* mover = Object("mover", Vec3(-3, 0, 0));
        mover->layer = c.moverLayer;
        Rigidbody* rb = Body(mover, false, false);
        if (c.moverTrigger) Sphere(mover, 0.15f, true);
        else Box(mover, Vec3(0.3f));
        Record(mover);
        rb->AddForce(Vec3(c.speed, 0, 0), ForceMode::VelocityChange);
        FixedSteps(40);
        const std::string what = "case " + std::to_string(++n);
        if (c.reports)
            EXPECT_EQ(events, (Strings{"still<-mover", "mover<-still"})) << what;
        else
            EXPECT_TRUE(events.empty()) << what;
        scene().DestroyImmediate(still);
        scene().DestroyImmediate(mover);
    }
}

// A flyer of such a layer passes through a box and back, turning just past it: each pass is
// a new overlap, though the box stays close the whole time.
TEST_F(TriggerTest, FlyerPassingBackAndForthEntersEachTime) {
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Player);
    GameObject* box = Object("box");
    Box(box, Vec3(0.4f, 2, 2));
    Record(box);
    GameObject* flyer = Object("flyer", Vec3(-1, 0, 0));
    flyer->layer = Layers::Player;
    Rigidbody* rb = Body(flyer, false, false);
    Sphere(flyer, 0.15f, true);
    Record(flyer);
    for (int pass = 0; pass < 4; ++pass) {
        events.clear();
        rb->SetVelocity(Vec3(pass % 2 ? -5.0f : 5.0f, 0, 0));
        FixedSteps(15);  // 1.5 units: through the box to 0.3 clear of it
        EXPECT_EQ(events, (Strings{"box<-flyer", "flyer<-box"})) << "pass " << pass;
    }
}

TEST_F(TriggerTest, SleepingBodiesStillReport) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(10, 0.5f, 10));
    GameObject* crate = Object("crate", Vec3(0, 0.5f, 0));
    Rigidbody* rb = Body(crate);
    Box(crate, Vec3(1));
    Record(crate);
    FixedSteps(200);
    ASSERT_TRUE(rb->IsSleeping());
    // A static trigger switched on around the sleeping crate.
    GameObject* zone = Object("zone", Vec3(0, 0.5f, 0));
    Box(zone, Vec3(3), true);
    Record(zone);
    FixedSteps();
    EXPECT_EQ(events, (Strings{"crate<-zone", "zone<-crate"}));
}

TEST_F(TriggerTest, CallbacksMayDestroyDeactivateAndReparentMidDispatch) {
    // Three probes enter the same trigger in one step; the first callback on the trigger
    // destroys one of the others, deactivates another and re-parents itself.
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(4), true);
    GameObject* holder = Object("holder", Vec3(50, 0, 0));
    std::vector<GameObject*> probes;
    for (const char* name : {"p1", "p2", "p3"}) {
        GameObject* p = Object(name, Vec3(30, 0, 0));
        Body(p, true);
        Sphere(p, 0.3f);
        Record(p);
        probes.push_back(p);
    }
    int calls = 0;
    zone->AddComponent<OnEnter>([&](Collider& other) {
        ++calls;
        if (calls == 1) {
            scene().DestroyImmediate(probes[1]);
            probes[2]->SetActive(false);
            zone->transform().SetParent(&holder->transform(), true);
            scene().Destroy(holder);  // deferred: the zone lives to the end of the frame
        }
        events.push_back("zone<-" + other.gameObject().name);
    });
    for (GameObject* p : probes) p->transform().SetPosition(Vec3(0));
    FixedSteps();
    EXPECT_EQ(events, (Strings{"zone<-p1", "p1<-zone"}));
    EXPECT_EQ(calls, 1);
    // The zone went with its new parent at the end of the frame; p1 alone is left.
    EXPECT_EQ(world->colliderCount(), 1);
}

TEST_F(TriggerTest, CallbackDestroyingItsOwnObjectStopsFurtherDeliveries) {
    GameObject* mine = Object("mine", Vec3(0));
    Body(mine, true);
    Sphere(mine, 0.5f, true);
    mine->AddComponent<OnEnter>([&](Collider&) { scene().DestroyImmediate(mine); });
    Record(mine);  // after the destroyer on the same object: never hears it
    GameObject* rock = Object("rock", Vec3(0.5f, 0, 0));
    Box(rock, Vec3(1));
    Record(rock);
    FixedSteps();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(world->colliderCount(), 1);
}

TEST_F(TriggerTest, OrderIsStableAcrossRuns) {
    auto run = [this]() {
        events.clear();
        GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
        Box(floor, Vec3(30, 0.5f, 30));
        Record(floor);
        for (int i = 0; i < 6; ++i) {
            GameObject* o = Object("s" + std::to_string(i), Vec3(float(i * 2) - 5, 0.5f + 0.05f * float(5 - i), 0));
            Rigidbody* rb = Body(o, false, true);
            rb->SetVelocity(Vec3(0, -1, 0));
            Sphere(o, 0.25f, true);
        }
        FixedSteps(30);
        Strings out = events;
        scene().UnloadAll();
        return out;
    };
    const Strings first = run();
    EXPECT_EQ(first.size(), 6u);
    // The lowest sphere lands first; spheres that land in the same step come in creation order.
    EXPECT_EQ(first.front(), "floor<-s5");
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace sk::test
