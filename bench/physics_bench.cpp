// Cost of one physics step and of ray casts in a throw-heavy scene (and, below, of a step full of
// ragdolls): a floor, 20 static
// blocks, 200 kinematic body parts that move every step, and N trigger spheres (radius 0.25)
// in ballistic flight, each relaunched when it comes down. allocs_per_step counts every
// operator new during the timed steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

namespace {

using namespace sk;

constexpr float kStep = 0.02f;
constexpr float kGravity = -8;
// Height above the start is 4t - 4t², which peaks at 1 after half a second and returns to 0 at t =
// 1. The numbers depend on kGravity, so change the two together.
const Vec3 kLaunch(0, 4, 10);  // one second of flight, 10 units down the lane

// Counts the trigger events a flyer's object receives.
class Landing : public Component {
public:
    // The counter belongs to the scene that creates this component and must outlive it; all flyers
    // of a scene add to the same one.
    explicit Landing(double* n) : n_(n) {}
    void OnTriggerEnter(Collider&) override { ++*n_; }

private:
    double* n_;
};

// The body is not owned here; start is where Step puts the flyer back after each landing.
struct Flyer {
    Rigidbody* body;
    Vec3 start;
};

struct Part {
    Transform* t;
    Vec3 home;
    float phase;
};

// The constructor builds everything and runs the scene in, then each benchmark either times Step
// or casts rays into the scene as it stands.
class ThrowScene {
public:
    explicit ThrowScene(int flyers) : world(PhysicsWorld::Install(rt)) {
        Log::SetStderr(false);
        world.SetGravity(Vec3(0, kGravity, 0));
        Scene& s = rt.scene();
        GameObject* floor = s.CreateObject("floor");
        floor->layer = Layers::Floor;
        floor->transform().SetPosition(Vec3(30, -0.25f, 120));
        // The floor is 0.5 thick and centred at -0.25, so its top is at height 0. The landing test
        // in Step relies on that.
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(100, 0.5f, 300));
        for (int i = 0; i < 20; ++i) {
            GameObject* b = s.CreateObject("block");
            b->layer = Layers::Structure;
            // The integer division is intended: i % 5 picks one of five columns and i / 5 one of
            // four rows, at z = 30, 90, 150 and 210.
            b->transform().SetPosition(Vec3(float(i % 5) * 14 + 3, 1, float(i / 5) * 60 + 30));
            b->AddComponent<BoxCollider>()->SetSize(Vec3(2, 2, 2));
        }
        for (int i = 0; i < 200; ++i) {
            GameObject* p = s.CreateObject("part");
            p->layer = Layers::Enemy;
            const Vec3 home(float(i % 20) * 3 + 1, 1.2f, float(i / 20) * 24 + 8);
            p->transform().SetPosition(home);
            p->AddComponent<Rigidbody>()->SetKinematic(true);
            auto* c = p->AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.2f);
            parts.push_back({&p->transform(), home, float(i) * 0.37f});
        }
        // One flyer per lane cell (1.2 wide, 12 long), at a spread of flight phases.
        for (int i = 0; i < flyers; ++i) {
            GameObject* f = s.CreateObject("flyer");
            f->layer = Layers::Player;
            const Vec3 start(float(i % 50) * 1.2f, 0.5f, float(i / 50) * 12);
            const float t = float(i % 47) / 47.0f;
            // Places the flyer where it would be t seconds after launch, and the velocity set
            // below matches that moment. For i = 23, t is 0.49: about 1.0 above the start, 4.9
            // down the lane and almost at the top of its arc. Without this spread all flyers would
            // land and be relaunched in the same step.
            f->transform().SetPosition(start + kLaunch * t + Vec3(0, 0.5f * kGravity * t * t, 0));
            auto* rb = f->AddComponent<Rigidbody>();
            auto* sphere = f->AddComponent<SphereCollider>();
            sphere->SetRadius(0.25f);
            sphere->SetTrigger(true);
            f->AddComponent<Landing>(&enters);
            rb->SetVelocity(kLaunch + Vec3(0, kGravity * t, 0));
            flyersList.push_back({rb, start});
        }
        // These 100 steps are 2 s of game time, about two flights, so each flyer has landed and
        // been relaunched before timing starts.
        for (int i = 0; i < 100; ++i) Step();  // settle into the steady state
    }

    // What the game does around one physics step: body parts animate, landed throws go again.
    void Step() {
        ++steps;
        for (Part& p : parts) {
            // Each part circles its home at radius 0.5, turning 0.1 radians a step, so a full turn
            // takes about 63 steps and no part rests between steps.
            const float a = float(steps) * 0.1f + p.phase;
            p.t->SetPosition(p.home + Vec3(std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f));
        }
        for (Flyer& f : flyersList) {
            Transform& t = f.body->transform();
            // A sphere of radius 0.25 reaches the floor when its centre is at 0.25, and it falls
            // roughly 0.09 a step by then. Waiting until 0.1 leaves at least one step in which it
            // overlaps the floor, so the landing can raise its trigger event; a threshold above
            // 0.25 would relaunch it too early.
            if (t.position().y < 0.1f && f.body->velocity().y < 0) {
                t.SetPosition(f.start);
                f.body->SetVelocity(kLaunch);
            }
        }
        // The step comes last so that it sees the new part positions and relaunches.
        world.FixedStep(kStep);
    }

    // Must stay the first member: world is a reference obtained from it in the constructor's
    // initialiser list. It is also destroyed last, after the lists that point into its scene.
    Runtime rt;
    PhysicsWorld& world;
    std::vector<Part> parts;
    std::vector<Flyer> flyersList;
    int steps = 0;
    double enters = 0;
};

void BM_FlightBodies(benchmark::State& state) {
    ThrowScene scene(static_cast<int>(state.range(0)));
    const uint64_t before = bench::AllocationCount();
    // The settling steps in the constructor have already counted landings, so the count restarts
    // here.
    scene.enters = 0;
    for (auto _ : state) scene.Step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - before) / steps;
    state.counters["colliders"] = scene.world.colliderCount();
    state.counters["enters_per_step"] = scene.enters / steps;
}
BENCHMARK(BM_FlightBodies)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The first argument is the number of rays in a round, the second the number of flyers. The scene
// is not stepped while timing, so every round casts the same rays into the same poses.
void BM_RayCasts(benchmark::State& state) {
    ThrowScene scene(static_cast<int>(state.range(1)));
    const int n = static_cast<int>(state.range(0));
    // Aim rays from the launcher's camera down onto the lane, as the aim does while dragging.
    std::vector<Vec3> dirs;
    const Vec3 eye(30, 12, -8);
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // The fixed seed repeats the same sequence in each run. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so the result is at least 0 and below 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < n; ++i) dirs.push_back(glm::normalize(Vec3(next() * 60, 0, next() * 240) - eye));
    // The flyers' Player layer is left out, so comparing the runs with 1000 and 0 flyers shows
    // what colliders outside the mask cost a ray.
    const uint32_t mask = LayerMask::GetMask({"Floor", "Structure", "Enemy"});
    int hits = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (const Vec3& d : dirs) {
            RaycastHit hit;
            // The farthest aim point is about 250 from the eye and all of them lie over the floor,
            // so a reach of 400 takes each ray at least that far.
            hits += Physics::Raycast(eye, d, 400, mask, hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["allocs_per_cast"] = static_cast<double>(bench::AllocationCount() - before) / (rounds * n);
    state.counters["hit_ratio"] = static_cast<double>(hits) / (rounds * n);
}
BENCHMARK(BM_RayCasts)->Args({1000, 1000})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

// N ragdolls of eleven capsule bodies on ten joints (fixed at the waist, cone-twist at the
// neck, shoulders and hips, hinges at the elbows and knees), thrown in a staggered loop: each flies, lands on the floor,
// tumbles and is thrown again from where it started 1.5 s later. allocs_per_step counts every
// operator new during the timed steps.
class RagdollScene {
public:
    struct Part {
        Rigidbody* body;
        Vec3 offset;  // from the ragdoll's start
    };
    struct Doll {
        std::vector<Part> parts;
        Vec3 start;
        // Steps added to the scene's counter, so that dolls are thrown at different times.
        int phase;
    };

    explicit RagdollScene(int dolls) : world(PhysicsWorld::Install(rt)) {
        Log::SetStderr(false);
        world.SetGravity(Vec3(0, kGravity, 0));
        Scene& s = rt.scene();
        GameObject* floor = s.CreateObject("floor");
        floor->layer = Layers::Floor;
        floor->transform().SetPosition(Vec3(40, -0.25f, 60));
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(200, 0.5f, 300));
        for (int i = 0; i < dolls; ++i) {
            Doll d;
            d.start = Vec3(float(i % 10) * 8, 1.5f, float(i / 10) * 20);
            // Because 7 and 75 share no factor, the first 75 dolls get different phases and no two
            // of them are thrown in the same step. Doll 1 has phase 7 and is first thrown at step
            // 68. Start and phase are set before Build, since Limb reads the start.
            d.phase = (i * 7) % kPeriod;
            Build(s, d);
            dollList.push_back(std::move(d));
        }
        // More than one period of 75 steps, so every doll has been thrown at least once before
        // timing.
        for (int i = 0; i < 100; ++i) Step();
    }

    void Step() {
        ++steps;
        for (Doll& d : dollList)
            if ((steps + d.phase) % kPeriod == 0)
                for (Part& p : d.parts) {
                    // All parts return to their built pose together, upright and without spin, so
                    // the joints are not pulled apart by the jump.
                    p.body->transform().SetPositionAndRotation(d.start + p.offset, Quat(1, 0, 0, 0));
                    p.body->SetVelocity(kLaunch);
                    p.body->SetAngularVelocity(Vec3(0));
                }
        world.FixedStep(kStep);
    }

    Runtime rt;
    PhysicsWorld& world;
    std::vector<Doll> dollList;
    int steps = 0;
    // 75 steps of 0.02 s are the 1.5 s between throws.
    static constexpr int kPeriod = 75;

private:
    // Records the offset beside the body, because Step needs it to put the doll back together.
    Rigidbody* Limb(Scene& s, Doll& d, const Vec3& offset, float radius, float height, float mass) {
        GameObject* o = s.CreateObject("part");
        o->layer = Layers::Player;
        o->transform().SetPosition(d.start + offset);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        d.parts.push_back({rb, offset});
        return rb;
    }
    // The joint sits on the child, and the anchor is given from the child's centre. Returning the
    // concrete joint type lets the caller chain its own kind of limits.
    template <class J>
    J* Join(Rigidbody* child, Rigidbody* parent, const Vec3& anchor) {
        auto* j = child->gameObject().AddComponent<J>();
        j->SetConnectedBody(parent);
        j->SetAnchor(anchor);
        return j;
    }
    // Parents are made before the limbs that hang from them. Anchors sit at the limb ends: the
    // shin's centre at -0.8 plus 0.2 gives -0.6, the lower end of the thigh. The feet reach 1.0
    // below the start, which at height 1.5 leaves them 0.5 above the floor.
    void Build(Scene& s, Doll& d) {
        Rigidbody* pelvis = Limb(s, d, Vec3(0, 0, 0), 0.15f, 0.4f, 3);
        Rigidbody* torso = Limb(s, d, Vec3(0, 0.45f, 0), 0.18f, 0.5f, 4);
        Rigidbody* head = Limb(s, d, Vec3(0, 0.9f, 0), 0.12f, 0.24f, 1);
        Join<FixedJoint>(torso, pelvis, Vec3(0, -0.25f, 0));
        Join<ConeTwistJoint>(head, torso, Vec3(0, -0.12f, 0))->SetLimits(30, 30, 20);
        for (float side : {-1.0f, 1.0f}) {
            Rigidbody* upper = Limb(s, d, Vec3(side * 0.3f, 0.45f, 0), 0.06f, 0.3f, 0.8f);
            Rigidbody* lower = Limb(s, d, Vec3(side * 0.3f, 0.15f, 0), 0.05f, 0.3f, 0.6f);
            Join<ConeTwistJoint>(upper, torso, Vec3(0, 0.15f, 0))->SetLimits(80, 80, 30);
            Join<HingeJoint>(lower, upper, Vec3(0, 0.15f, 0))->SetLimits({.min = 0, .max = 130});
            Rigidbody* thigh = Limb(s, d, Vec3(side * 0.1f, -0.4f, 0), 0.08f, 0.4f, 1.5f);
            Rigidbody* shin = Limb(s, d, Vec3(side * 0.1f, -0.8f, 0), 0.06f, 0.4f, 1);
            Join<ConeTwistJoint>(thigh, pelvis, Vec3(0, 0.2f, 0))->SetLimits(60, 30, 20);
            // The knee's range is the elbow's mirrored, so the two bend in opposite directions.
            Join<HingeJoint>(shin, thigh, Vec3(0, 0.2f, 0))->SetLimits({.min = -130, .max = 0});
        }
    }
};

void BM_Ragdolls(benchmark::State& state) {
    RagdollScene scene(static_cast<int>(state.range(0)));
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) scene.Step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - before) / steps;
    state.counters["bodies"] = scene.world.bodyCount();
    state.counters["joints"] = scene.world.jointCount();
}
// Fifty dolls make 550 limb bodies and 500 joints.
BENCHMARK(BM_Ragdolls)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
