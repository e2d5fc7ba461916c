// Crowd rendering: 1,000 animated characters per frame, instanced and on the standard path
// (every character as ordinary renderers posed on the CPU), on the null backend and, when a
// GL context can be made (a display, or SDL's offscreen EGL), on the GL backend. Each frame
// is a whole runtime frame: animation, render collection and backend submission.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/crowd.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/platform/window.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace {

using namespace sk;

// A character like the game's: seven bones, a dozen primitive parts, a walk cycle.
CrowdCharacterDef Walker() {
    CrowdCharacterDef d;
    d.name = "Walker";
    d.bones = {{"Root", -1, Vec3(0)},          {"Body", 0, Vec3(0, 0.55f, 0)},   {"Head", 1, Vec3(0, 0.42f, 0)},
               {"ArmL", 1, Vec3(-0.3f, 0.3f, 0)}, {"ArmR", 1, Vec3(0.3f, 0.3f, 0)}, {"LegL", 0, Vec3(-0.12f, 0.42f, 0)},
               {"LegR", 0, Vec3(0.12f, 0.42f, 0)}};
    auto at = [](Vec3 p) { return glm::translate(Mat4(1), p); };
    d.parts = {{Primitives::RoundedBox(Vec3(0.46f, 0.5f, 0.34f), 0.1f, 1), 1, at(Vec3(0, 0.18f, 0)), Vec4(1, 0.3f, 0.2f, 1)},
               {Primitives::Sphere(0.3f, 10, 7), 2, at(Vec3(0, 0.2f, 0)), Vec4(1, 0.8f, 0.7f, 1)},
               {Primitives::Sphere(0.32f, 10, 6), 2, at(Vec3(0, 0.26f, -0.06f)), Vec4(0.4f, 0.25f, 0.1f, 1)},
               {Primitives::Sphere(0.05f, 6, 4), 2, at(Vec3(-0.1f, 0.2f, 0.27f)), Vec4(0.1f, 0.1f, 0.15f, 1)},
               {Primitives::Sphere(0.05f, 6, 4), 2, at(Vec3(0.1f, 0.2f, 0.27f)), Vec4(0.1f, 0.1f, 0.15f, 1)}};
    for (int b : {3, 4}) {
        d.parts.push_back({Primitives::Capsule(0.08f, 0.42f, 6, 2), b, at(Vec3(0, -0.15f, 0)), Vec4(1, 0.3f, 0.2f, 1)});
        d.parts.push_back({Primitives::Sphere(0.085f, 6, 4), b, at(Vec3(0, -0.36f, 0)), Vec4(1, 0.8f, 0.7f, 1)});
    }
    for (int b : {5, 6}) {
        d.parts.push_back({Primitives::Capsule(0.09f, 0.36f, 6, 2), b, at(Vec3(0, -0.17f, 0)), Vec4(0.2f, 0.3f, 0.4f, 1)});
        d.parts.push_back({Primitives::RoundedBox(Vec3(0.16f, 0.1f, 0.24f), 0.04f, 1), b, at(Vec3(0, -0.37f, 0.03f)), Vec4(0.3f, 0.2f, 0.1f, 1)});
    }
    d.clips.push_back({"Walk", 0.7f, true, [](float t, std::vector<CrowdBonePose>& p) {
        const float s = std::sin(t / 0.7f * 6.2831853f);
        p[5].rotation = Math::Euler(35 * s, 0, 0);
        p[6].rotation = Math::Euler(-35 * s, 0, 0);
        p[3].rotation = Math::Euler(-40 * s, 0, 0);
        p[4].rotation = Math::Euler(40 * s, 0, 0);
        p[1].position.y += 0.04f * std::abs(s);
    }});
    return d;
}

void BM_Crowd(benchmark::State& state, bool gl) {
    const int count = static_cast<int>(state.range(0));
    const bool instancing = state.range(1) != 0;
    Log::SetStderr(false);
    std::unique_ptr<Window> window;
    Runtime runtime;
    if (gl) {
        window = std::make_unique<Window>();
        // A small surface: the figures are about what the CPU spends submitting, not about
        // how fast a software rasteriser fills pixels.
        if (!window->Open({96, 160, "render bench"})) {
            state.SkipWithError("no GL context");
            return;
        }
        auto backend = std::make_unique<GlBackend>();
        if (!backend->ok()) {
            state.SkipWithError("GL 3.3 not available");
            return;
        }
        RenderSystem::Install(runtime, std::move(backend))->SetSurfaceSize(window->drawableWidth(), window->drawableHeight());
    } else {
        RenderSystem::Install(runtime, std::make_unique<NullBackend>());
    }
    RenderSystem* rs = RenderSystem::Current();
    rs->crowd().ForceInstancingOff(!instancing);
    Scene& scene = runtime.scene();
    GameObject* camObj = scene.CreateObject("Camera");
    // Straight down over the whole crowd, so every character is in view (none culled).
    camObj->transform().SetPositionAndRotation(Vec3(0, 60, 20), Math::Euler(90, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = ClearMode::SolidColor;
    rs->crowd().SetCamera(cam);
    CrowdBake* kind = rs->crowd().RegisterKind(Walker());
    for (int i = 0; i < count; ++i) {
        GameObject* o = scene.CreateObject("Walker");
        o->transform().SetPosition(Vec3(static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25)));
        auto* c = o->AddComponent<CrowdCharacter>();
        c->Setup(kind);
        c->PlayAnimation(0, 0.013f * static_cast<float>(i));
    }
    runtime.Frame(1.0f / 60);  // uploads and first-frame starts stay out of the figures
    const uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        runtime.Frame(1.0f / 60);
        if (window) window->Present();
    }
    const RenderStats& s = rs->lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - allocsBefore), benchmark::Counter::kAvgIterations);
    runtime.scene().Clear();
}

const bool registered = [] {
    // BM_Crowd/1000/instancing:1 and BM_Crowd/1000/instancing:0 run side by side, so their
    // CPU times compare within one run; BM_CrowdGL does the same through the GL backend.
    benchmark::RegisterBenchmark("BM_Crowd", BM_Crowd, false)
        ->Args({1000, 1})->Args({1000, 0})->ArgNames({"", "instancing"})->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CrowdGL", BM_Crowd, true)
        ->Args({1000, 1})->Args({1000, 0})->ArgNames({"", "instancing"})->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
