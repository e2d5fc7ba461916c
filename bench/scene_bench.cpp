// Per-frame cost of the scene engine: its two hot loops (resuming routines, updating
// components), a whole frame of a crowded scene with every engine system installed, and the
// churn of objects made from a template and destroyed every frame, and many objects destroyed
// at once before their first frame. Each iteration is one full
// runtime frame; allocs_per_frame counts every operator new during the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace sk;

class Host : public Component {};

Routine Spin(uint64_t* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

class Spinner : public Component {
public:
    void Update() override { value = value * 1664525u + 1013904223u; }
    uint32_t value = 1;
};

void BM_RoutineResume(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    uint64_t resumes = 0;
    // Spread over objects as a game would: 100 routines per object.
    for (int i = 0; i < n; ++i) {
        static Host* host = nullptr;
        if (i % 100 == 0) host = rt.scene().CreateObject("host")->AddComponent<Host>();
        host->StartRoutine(Spin(&resumes));
    }
    rt.Frame(1.0f / 60.0f);  // warm-up
    const uint64_t allocsBefore = bench::AllocationCount();
    const uint64_t resumesBefore = resumes;
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) / frames;
    state.counters["resumes_per_frame"] = static_cast<double>(resumes - resumesBefore) / frames;
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ComponentUpdate(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        static GameObject* o = nullptr;
        if (i % 10 == 0) o = rt.scene().CreateObject("o");
        o->AddComponent<Spinner>();
    }
    // Parked objects stay out of the per-frame lists: add as many inactive ones.
    for (int i = 0; i < n / 10; ++i) {
        GameObject* o = rt.scene().CreateObject("parked");
        o->AddComponent<Spinner>();
        o->SetActive(false);
    }
    rt.Frame(1.0f / 60.0f);
    const uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Writes down a bone chain of `n` transforms, root first, as a ragdoll or an animator poses
// it, before anything reads a world pose: each write used to re-mark the whole subtree below.
void BM_TransformChainWrite(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> chain;
    for (int i = 0; i < n; ++i)
        chain.push_back(&rt.scene().CreateObject("Bone", i ? chain.back() : nullptr)->transform());
    float angle = 0;
    for (auto _ : state) {
        angle += 0.5f;
        for (Transform* t : chain) t->SetLocalRotation(Math::Euler(0, 0, angle));
        benchmark::DoNotOptimize(chain.back()->position());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TransformChainWrite)->Arg(64)->Unit(benchmark::kMicrosecond);

// Every engine system, headless: physics, animation, UI (drawn as the render system's overlay)
// and rendering to the null backend, and a camera looking down on the crowd.
struct Systems {
    RenderSystem* render = nullptr;
    ui::UiSystem* ui = nullptr;
    MeshPtr mesh = Primitives::Box();
    MaterialPtr material = std::make_shared<Material>(ShaderKind::Lit, Vec4(0.8f, 0.6f, 0.4f, 1));
    ClipPtr sway;
};

void Install(Runtime& rt, Systems& sys) {
    Log::SetStderr(false);
    rt.input().SetScreenSize(1080, 1920);
    sys.render = RenderSystem::Install(rt, std::make_unique<NullBackend>());
    PhysicsWorld::Install(rt);
    AnimationSystem::Install(rt);
    sys.ui = ui::UiSystem::Install(rt);
    sys.render->AddOverlay(sys.ui);
    auto clip = std::make_shared<AnimationClip>("Sway");
    for (const char* bone : {"Arm", "Hand"}) {
        BoneTrack& t = clip->Track(bone, Interpolation::Linear);
        for (int k = 0; k <= 4; ++k) t.rotation.push_back({0.25f * static_cast<float>(k), Math::Euler(0, 0, k % 2 ? 20.0f : 0.0f)});
    }
    clip->FitLength();
    sys.sway = clip;
    GameObject* camObj = rt.scene().CreateObject("Camera");
    camObj->transform().SetPositionAndRotation(Vec3(0, 120, 0), Math::Euler(90, 0, 0));
    camObj->AddComponent<Camera>();
}

// A box of the crowd: a mesh renderer; a collider when `collider`; a two-bone rig swaying
// under an animator when `animated`.
GameObject* AddBox(Scene& s, const Systems& sys, const Vec3& at, bool collider, bool animated) {
    GameObject* o = s.CreateObject("Box");
    o->transform().SetLocalPosition(at);
    o->AddComponent<MeshFilter>()->mesh = sys.mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(sys.material);
    if (collider) o->AddComponent<BoxCollider>();
    if (animated) {
        GameObject* arm = s.CreateObject("Arm", &o->transform());
        s.CreateObject("Hand", &arm->transform());
        auto* a = o->AddComponent<Animator>();
        a->AddState("Sway", sys.sway);
        a->Play("Sway");
    }
    return o;
}

// One canvas of `widgets` widgets in rows of ten: nine images and a label per row.
void AddCanvas(Scene& s, int widgets) {
    ui::Canvas* canvas = ui::CreateCanvas(s, "Canvas");
    for (int i = 0; i < widgets; ++i) {
        const Vec3 at(-450.0f + 100.0f * static_cast<float>(i % 10), 800.0f - 80.0f * static_cast<float>(i / 10), 0);
        if (i % 10 == 9) {
            auto* t = ui::CreateWith<ui::Text>(s, "Label", &canvas->transform(), Vec2(90, 60));
            t->text = "Row " + std::to_string(i / 10);
            t->transform().SetLocalPosition(at);
        } else {
            ui::CreateWith<ui::Image>(s, "Tile", &canvas->transform(), Vec2(90, 60))->transform().SetLocalPosition(at);
        }
    }
}

// A whole frame of a crowded scene where nothing changes but the animated rigs: fixed steps
// (a physics step most frames), input, UI, update, animation, render submission.
void BM_SceneFrame(benchmark::State& state) {
    Runtime rt;
    Systems sys;
    Install(rt, sys);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const Vec3 at(static_cast<float>(i % 100) * 1.5f - 75, 0, static_cast<float>(i / 100) * 1.5f - 75);
        AddBox(rt.scene(), sys, at, i % 2 == 0, i % 33 == 1);
    }
    AddCanvas(rt.scene(), 100);
    rt.Step(10, 1.0f / 60.0f);  // starts, first layout, glyphs, scratch buffers
    const uint64_t allocsBefore = bench::AllocationCount();
    const uint64_t layoutsBefore = sys.ui->LayoutCount();
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) / frames;
    state.counters["layouts_per_frame"] = static_cast<double>(sys.ui->LayoutCount() - layoutsBefore) / frames;
    state.counters["animators"] = AnimationSystem::Install(rt)->animatorCount();
    state.counters["colliders"] = PhysicsWorld::Install(rt).colliderCount();
    state.counters["instances"] = sys.render->lastFrameStats().instances;
}
BENCHMARK(BM_SceneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Objects made from a template and destroyed again, `n` of each per frame: a root with a mesh
// renderer, a collider and a kinematic body, and a child with a renderer of its own.
void BM_SceneChurn(benchmark::State& state) {
    Runtime rt;
    Systems sys;
    Install(rt, sys);
    const Template shot{"Shot", [&sys](GameObject& root) {
        root.AddComponent<MeshFilter>()->mesh = sys.mesh;
        root.AddComponent<MeshRenderer>()->SetSharedMaterial(sys.material);
        root.AddComponent<SphereCollider>()->SetTrigger(true);
        root.AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* trail = root.scene().CreateObject("Trail", &root.transform());
        trail->AddComponent<MeshFilter>()->mesh = sys.mesh;
        trail->AddComponent<MeshRenderer>()->SetSharedMaterial(sys.material);
    }};
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> made;
    made.reserve(static_cast<size_t>(n));
    auto churn = [&] {
        made.clear();
        for (int i = 0; i < n; ++i)
            made.push_back(rt.scene().Instantiate(shot, Vec3(static_cast<float>(i % 40), 1, static_cast<float>(i / 40)), Quat(1, 0, 0, 0)));
        for (GameObject* o : made) rt.scene().Destroy(o);
        rt.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 5; ++i) churn();
    const uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) churn();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
    state.counters["allocs_per_object"] = static_cast<double>(bench::AllocationCount() - allocsBefore) /
                                          static_cast<double>(state.iterations() * n);
}
BENCHMARK(BM_SceneChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A stage of `n` entries (three components each) made and destroyed again before its first
// frame, so every component is still waiting for its Start when it goes: a stage file of many
// entries loaded and unloaded at once. The cost per entry stays flat from 2,000 to 20,000 when
// destruction is linear.
void BM_DestroyBeforeStart(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* stage = rt.scene().CreateObject("Stage");
        for (int i = 0; i < n; ++i) {
            GameObject* o = rt.scene().CreateObject("entry", &stage->transform());
            o->AddComponent<Spinner>();
            o->AddComponent<Host>();
            o->AddComponent<Spinner>();
        }
        state.ResumeTiming();
        rt.scene().DestroyImmediate(stage);
        state.PauseTiming();
        rt.Frame(1.0f / 60.0f);  // the graveyard goes
        state.ResumeTiming();
    }
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyBeforeStart)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
