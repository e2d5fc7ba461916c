// main(): reads the command line, prepares the data folder and the log, builds the runtime and
// runs the loop, in a window or headless.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "app/demo_scenes.h"
#include "app/game_launch.h"
#include "app/options.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/audio.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/platform/window.h"
#include "engine/scene/runtime.h"
#include "game/core/run_report.h"
#include "game/tools/touch_script.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_signal = 0;
// The loop ends at the next frame; a frame (or anything else) still busy a second later does
// not hold the run: it ends there. Every save is committed as it is made, so nothing is lost
// but the exit-time files (report, recording).
void onAlarm(int) {
    static const char text[] = "slingkeep: still busy 1 s after the signal; ending now\n";
    [[maybe_unused]] ssize_t n = ::write(2, text, sizeof text - 1);
    ::_exit(128 + static_cast<int>(g_signal));
}
void onSignal(int sig) {
    if (g_interrupted) ::_exit(128 + sig);  // a second signal: at once
    g_interrupted = 1;
    g_signal = sig;
    std::signal(SIGALRM, onAlarm);
    ::alarm(1);
}

std::string exeDir(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) p = std::filesystem::absolute(argv0, ec);
    return p.parent_path().string();
}

// Runs frames of 1/fps seconds until the frame or time budget is spent, or the game quits.
int runHeadless(sk::Runtime& rt, const sk::Options& o) {
    const float dt = static_cast<float>(1.0 / o.fps);
    long long frame = 0;
    while (!rt.quitRequested() && !g_interrupted) {
        if (o.frames && frame >= *o.frames) break;
        if (o.seconds && rt.clock().unscaledTime >= *o.seconds - 1e-9) break;
        rt.Frame(dt);
        ++frame;
    }
    rt.Quit();
    return 0;
}

// Opens the window with a GL renderer, or says why not (the caller then runs headless).
bool openWindow(sk::Window& window, sk::Runtime& rt, const sk::Options& o) {
    if (!window.Open({o.windowWidth, o.windowHeight, "Sling Keep"})) return false;
    auto gl = std::make_unique<sk::GlBackend>();
    if (!gl->ok()) return false;
    auto* rs = sk::RenderSystem::Install(rt, std::move(gl));
    rs->SetSurfaceSize(window.drawableWidth(), window.drawableHeight());
    rt.input().SetScreenSize(window.drawableWidth(), window.drawableHeight());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    sk::Options o;
    if (auto r = sk::ParseOptions(argc, argv, o); !r.ok) {
        std::fprintf(stderr, "slingkeep: %s\n", r.error.c_str());
        return 2;
    }
    if (o.help) {
        std::cout << sk::UsageText();
        return 0;
    }
    if (o.version) {
        std::cout << "slingkeep " << SK_VERSION << "\n";
        return 0;
    }

    std::vector<sk::game::ScriptTouch> script;
    if (!o.script.empty()) {
        std::ifstream in(o.script, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "slingkeep: --script %s: cannot read the file\n", o.script.c_str());
            return 2;
        }
        std::string error;
        auto parsed = sk::game::ParseTouchScript(text.str(), error);
        if (!parsed) {
            std::fprintf(stderr, "slingkeep: --script %s: %s\n", o.script.c_str(), error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }

    if (o.dataDir.empty()) o.dataDir = sk::DefaultDataDir();
    if (o.assetsDir.empty()) o.assetsDir = exeDir(argv[0]) + "/assets";
    std::error_code ec;
    // A data folder that is a file (or anything but a folder) is a bad value, said as such.
    if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
        std::fprintf(stderr, "slingkeep: --data-dir %s is a file, not a folder\n", o.dataDir.c_str());
        return 2;
    }
    std::filesystem::create_directories(o.dataDir, ec);
    sk::Log::SetMinimumLevel(o.logLevel);
    if (!sk::Log::OpenFile(o.dataDir + "/slingkeep.log"))
        sk::Log::Warning("cannot write the log file in " + o.dataDir + "; logging to stderr only");
    sk::Log::Always(sk::RunLine(SK_VERSION, argc, argv, static_cast<long>(::getpid())));
    const unsigned long long seed = o.seed ? *o.seed : static_cast<unsigned long long>(std::time(nullptr));
    sk::Random::Seed(seed);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // The window outlives the runtime: the GL backend frees its buffers in the window's context.
    sk::Window window;
    sk::Runtime runtime;
    int rc = 0;
    const bool windowed = !o.headless && openWindow(window, runtime, o);
    if (!o.headless && !windowed) sk::Log::Warning("no window could be opened; running headless");
    if (!windowed) sk::RenderSystem::Install(runtime, std::make_unique<sk::NullBackend>());
    // A player at a window hears the game; a headless run (tests, bots, benchmarks) is silent.
    if (windowed) sk::Audio::Open();
    else sk::Audio::OpenSilent();
    if (auto* rs = sk::RenderSystem::Current()) rs->crowd().ForceInstancingOff(o.noInstancing);
    std::unique_ptr<sk::game::TouchDriver> touches;
    if (!o.script.empty() || !o.record.empty()) {
        touches = std::make_unique<sk::game::TouchDriver>(runtime.input());
        touches->Play(std::move(script));
        touches->Record(!o.record.empty());
    }
    if (!o.demo.empty()) {
        if (!sk::BuildDemo(o.demo, runtime, o.assetsDir)) {
            std::fprintf(stderr, "slingkeep: unknown demo \"%s\" (try: %s)\n", o.demo.c_str(), sk::DemoNames().c_str());
            return 2;
        }
    } else if (auto launched = sk::LaunchGame(runtime, o, windowed); !launched) {
        std::fprintf(stderr, "slingkeep: %s\n", launched.error.c_str());
        return launched.exitCode;
    }
    if (windowed) {
        sk::LoopConfig loop;
        loop.frames = o.frames;
        loop.seconds = o.seconds;
        // A run with a frame budget steps a fixed 1/fps, so its last frame is repeatable.
        if (o.frames) loop.fixedStep = 1.0 / o.fps;
        loop.screenshot = o.screenshot;
        rc = sk::RunWindowLoop(runtime, window, loop, &g_interrupted);
    } else {
        if (!o.screenshot.empty()) sk::Log::Warning("--screenshot needs a window; nothing written");
        rc = runHeadless(runtime, o);
        if (!o.screenshot.empty()) rc = 1;
    }
    if (!o.report.empty()) {
        sk::game::RunReport& report = sk::game::RunReport::Get();
        report.seed = seed;
        report.frames = static_cast<long long>(runtime.clock().frameCount);
        report.fps = o.fps;
        std::string error;
        if (!report.Write(o.report, runtime.clock().time, error)) {
            std::fprintf(stderr, "slingkeep: --report: %s\n", error.c_str());
            rc = rc ? rc : 1;
        }
    }
    if (touches && !o.record.empty()) {
        std::string error;
        if (!touches->WriteRecording(o.record, error)) {
            std::fprintf(stderr, "slingkeep: --record: %s\n", error.c_str());
            rc = rc ? rc : 1;
        }
    }
    touches.reset();
    sk::Audio::Close();
    sk::Log::OpenFile("");
    return rc;
}
