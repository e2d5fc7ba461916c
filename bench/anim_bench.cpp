// Animation costs: a crowd of skeletal animators advanced per frame, the baker's sampling of
// bone matrices, and curve evaluation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/sampling.h"
#include "engine/scene/runtime.h"

namespace {

using namespace sk;

// A chain-and-branch skeleton of `bones` transforms under `root`.
void BuildSkeleton(Scene& scene, GameObject* root, int bones) {
    // Bone i picks its parent from the root and the i bones made before it, so the index (i * 7) %
    // (i + 1) is always in range. Bones 0 to 6 hang from the root, Bone0, Bone1, Bone0, Bone2,
    // Bone4 and the root, which gives both chains and branches.
    std::vector<Transform*> made{&root->transform()};
    for (int i = 0; i < bones; ++i) {
        Transform* parent = made[(i * 7) % made.size()];
        GameObject* b = scene.CreateObject("Bone" + std::to_string(i), parent);
        b->transform().SetLocalPosition({0, 0.2f, 0});
        made.push_back(&b->transform());
    }
}

// The tracks carry the names BuildSkeleton gives its bones, so the two must keep the same naming.
// Each track has nine evenly spaced rotation keys with both ends included, and Bone0 alone also
// moves, between heights 1 and 1.1.
std::shared_ptr<AnimationClip> MakeClip(const std::string& name, int bones, float length, bool smooth) {
    auto c = std::make_shared<AnimationClip>(name);
    for (int i = 0; i < bones; ++i) {
        BoneTrack& t = c->Track("Bone" + std::to_string(i), smooth ? Interpolation::Smooth : Interpolation::Linear);
        for (int k = 0; k <= 8; ++k) {
            const float time = length * k / 8.0f;
            t.rotation.push_back({time, Math::Euler(10.0f * k, 5.0f * i, 0)});
            if (i == 0) t.position.push_back({time, Vec3(0, 1 + 0.1f * (k % 2), 0)});
        }
    }
    c->AddEvent(length * 0.5f, "OnStep");
    c->FitLength();
    return c;
}

void BM_AnimatorCrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int bones = 24;
    Runtime runtime;
    AnimationSystem::Install(runtime);
    auto walk = MakeClip("walk", bones, 1.0f, true);
    // Six tracks against 24 bones: this clip has keys for Bone0 to Bone5 only.
    auto hit = MakeClip("hit", 6, 0.5f, false);
    for (int i = 0; i < count; ++i) {
        GameObject* root = runtime.scene().CreateObject("Character");
        BuildSkeleton(runtime.scene(), root, bones);
        auto* a = root->AddComponent<Animator>();
        a->AddState("Walk", walk);
        a->AddState("Attacked", hit, 1, true, 1);
        a->SetLayerWeight(1, 0.5f);
        a->Play("Attacked");
    }
    // Seventy frames are about 1.17 s, longer than the 1 s walk clip and past its event at 0.5 s.
    // What they allocate falls before the count below is taken.
    runtime.Step(70, 1.0f / 60.0f);  // bind rigs, fill scratch buffers, deliver a first event
    const uint64_t allocs = bench::AllocationCount();
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(state.iterations());
    state.counters["animators"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
// The run with no animators gives the cost of an empty frame, the baseline for the others.
BENCHMARK(BM_AnimatorCrowdFrame)->Arg(0)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_BakeBoneMatrices(benchmark::State& state) {
    const int bones = static_cast<int>(state.range(0));
    Runtime runtime;
    GameObject* root = runtime.scene().CreateObject("Model");
    BuildSkeleton(runtime.scene(), root, bones);
    const Skeleton skeleton = Rig::FromHierarchy(root->transform()).skeleton();
    auto clip = MakeClip("walk", bones, 1.0f, true);
    const ClipBinding binding = ClipBinding::Bind(skeleton, *clip);
    // Both buffers live outside the loop so that samples can reuse their storage. Growth during
    // the first sample is still counted, spread over the iterations.
    std::vector<BonePose> local;
    std::vector<Mat4> model;
    float t = 0;
    const uint64_t allocs = bench::AllocationCount();
    for (auto _ : state) {
        // The time is passed on unwrapped; it goes beyond the 1 s clip after about 30 samples.
        SampleLocalPose(skeleton, binding, t, true, local);
        ComputeModelMatrices(skeleton, local, model);
        benchmark::DoNotOptimize(model.data());
        t += 1.0f / 30.0f;
    }
    state.counters["allocs_per_sample"] =
        static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BakeBoneMatrices)->Arg(24)->Arg(64);

void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve;
    // Keys run from 0 to 1.5, so at 0.013 a call the first pass takes about 115 calls; later calls
    // measure the ping-pong wrapping too.
    for (int k = 0; k < 16; ++k) curve.AddKey(k * 0.1f, static_cast<float>(k % 3));
    curve.SetSmoothTangents();
    curve.postWrapMode = WrapMode::PingPong;
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.013f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveEvaluate);

}  // namespace

BENCHMARK_MAIN();
