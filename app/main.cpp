// main(): reads the command line, prepares the data folder and the log, builds the runtime and
// runs the loop, in a window or headless.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <nlohmann/json.hpp>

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
#include "game/core/game_events.h"
#include "game/data/user_data_manager.h"
#include "game/tools/run_report.h"
#include "game/tools/touch_script.h"
#ifdef __EMSCRIPTEN__
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#endif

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

#ifndef __EMSCRIPTEN__
std::string exeDir(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) p = std::filesystem::absolute(argv0, ec);
    return p.parent_path().string();
}
#endif

// Everything one run keeps: the options, the window, the runtime and the loop. The window
// outlives the runtime (members go in reverse order): the GL backend frees its buffers in the
// window's context.
struct Run {
    sk::Options o;
    unsigned long long seed = 0;
    sk::Window window;
    sk::Runtime runtime;
    bool windowed = false;
    std::unique_ptr<sk::game::TouchDriver> touches;
    std::unique_ptr<sk::WindowLoop> loop;
    long long headlessFrames = 0;
};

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

// Reads the command line and starts the game. -1 when the run goes on; otherwise the exit status.
int Start(Run& run, int argc, char** argv) {
    sk::Options& o = run.o;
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

#ifdef __EMSCRIPTEN__
    // The page mounts the saves (IndexedDB) on /data and preloads the assets on /assets. Its
    // console is the log: no log file is kept beside the saves.
    if (o.dataDir.empty()) o.dataDir = "/data";
    if (o.assetsDir.empty()) o.assetsDir = "/assets";
    const bool logFile = false;
#else
    if (o.dataDir.empty()) o.dataDir = sk::DefaultDataDir();
    if (o.assetsDir.empty()) o.assetsDir = exeDir(argv[0]) + "/assets";
    const bool logFile = true;
#endif
    std::error_code ec;
    // A data folder that is a file (or anything but a folder) is a bad value, said as such.
    if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
        std::fprintf(stderr, "slingkeep: --data-dir %s is a file, not a folder\n", o.dataDir.c_str());
        return 2;
    }
    std::filesystem::create_directories(o.dataDir, ec);
    sk::Log::SetMinimumLevel(o.logLevel);
    if (logFile && !sk::Log::OpenFile(o.dataDir + "/slingkeep.log"))
        sk::Log::Warning("cannot write the log file in " + o.dataDir + "; logging to stderr only");
    sk::Log::Always(sk::RunLine(SK_VERSION, argc, argv, static_cast<long>(::getpid())));
    run.seed = o.seed ? *o.seed : static_cast<unsigned long long>(std::time(nullptr));
    sk::Random::Seed(run.seed);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    sk::Runtime& runtime = run.runtime;
    run.windowed = !o.headless && openWindow(run.window, runtime, o);
    const bool windowed = run.windowed;
    if (!o.headless && !windowed) sk::Log::Warning("no window could be opened; running headless");
    if (!windowed) sk::RenderSystem::Install(runtime, std::make_unique<sk::NullBackend>());
    // A player at a window hears the game; a headless run (tests, bots, benchmarks) is silent.
    if (windowed) sk::Audio::Open();
    else sk::Audio::OpenSilent();
    if (auto* rs = sk::RenderSystem::Current()) rs->crowd().ForceInstancingOff(o.noInstancing);
    if (!o.script.empty() || !o.record.empty()) {
        run.touches = std::make_unique<sk::game::TouchDriver>(runtime.input());
        run.touches->Play(std::move(script));
        run.touches->Record(!o.record.empty());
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
        run.loop = std::make_unique<sk::WindowLoop>(runtime, run.window, loop, &g_interrupted);
    } else if (!o.screenshot.empty()) {
        sk::Log::Warning("--screenshot needs a window; nothing written");
    }
    return -1;
}

// One frame of the run, in the window or headless (frames of 1/fps seconds until the frame or
// time budget is spent). False once the run is over.
bool Step(Run& run) {
    if (run.loop) return run.loop->Step();
    sk::Runtime& rt = run.runtime;
    const sk::Options& o = run.o;
    if (rt.quitRequested() || g_interrupted) return false;
    if (o.frames && run.headlessFrames >= *o.frames) return false;
    if (o.seconds && rt.clock().unscaledTime >= *o.seconds - 1e-9) return false;
    rt.Frame(static_cast<float>(1.0 / o.fps));
    ++run.headlessFrames;
    return true;
}

// The report as of now (the --report file's contents).
nlohmann::json ReportNow(Run& run) {
    sk::game::RunReport& report = sk::game::RunReport::Get();
    report.seed = run.seed;
    report.frames = static_cast<long long>(run.runtime.clock().frameCount);
    report.fps = run.o.fps;
    report.profile = &run.runtime.profile();
    // The saved gold as of now (the game writes it into the report only when it quits).
    if (!run.runtime.quitRequested())
        if (auto* user = run.runtime.scene().FindObjectOfType<sk::game::UserDataManager>()) report.gold = user->Gold();
    return report.ToJson(run.runtime.clock().time);
}

// Ends the run: the loop's end, the report and the recording written. The exit status.
int Finish(Run& run) {
    const sk::Options& o = run.o;
    int rc = 0;
    if (run.loop) {
        rc = run.loop->Finish();
    } else {
        run.runtime.Quit();
        if (!o.screenshot.empty()) rc = 1;
    }
    // The quit's own events (the saved gold) come after the last frame's drain.
    sk::game::GameEvents::Get().Drain();
    if (!o.report.empty()) {
        ReportNow(run);
        std::string error;
        if (!sk::game::RunReport::Get().Write(o.report, run.runtime.clock().time, error)) {
            std::fprintf(stderr, "slingkeep: --report: %s\n", error.c_str());
            rc = rc ? rc : 1;
        }
    }
    if (run.touches && !o.record.empty()) {
        std::string error;
        if (!run.touches->WriteRecording(o.record, error)) {
            std::fprintf(stderr, "slingkeep: --record: %s\n", error.c_str());
            rc = rc ? rc : 1;
        }
    }
    run.touches.reset();
    sk::Audio::Close();
    sk::Log::OpenFile("");
    return rc;
}

}  // namespace

#ifndef __EMSCRIPTEN__
int main(int argc, char** argv) {
    Run run;
    if (int rc = Start(run, argc, argv); rc >= 0) return rc;
    while (Step(run)) {}
    return Finish(run);
}
#else
// In the browser the page owns the frame: each animation frame runs Step once. The run stays
// alive after its end, so the page can still read its report.
namespace {
Run* g_run = nullptr;
bool g_over = false;
bool g_readySaid = false;

EM_JS(void, sk_web_ready, (), {
    if (Module.slingkeepReady) Module.slingkeepReady();
});
EM_JS(void, sk_web_ended, (int status), {
    if (Module.slingkeepEnded) Module.slingkeepEnded(status);
});

// A player can touch the game: it shows a screen (the lobby, or play with ?start) and the
// start-up loading screen has gone.
bool Interactive(Run& run) {
    if (sk::game::RunReport::Get().screens.empty()) return false;
    auto* ui = run.runtime.scene().FindObjectOfType<sk::game::UIManager>();
    sk::game::UIPopupManager* pm = ui ? ui->GetPopupManager() : nullptr;
    return !pm || !pm->Pop_InitLoading || !pm->Pop_InitLoading->activeInHierarchy();
}

void webFrame() {
    if (g_over) return;
    if (!Step(*g_run)) {
        g_over = true;
        emscripten_cancel_main_loop();
        const int rc = Finish(*g_run);
        sk_web_ended(rc);
        return;
    }
    if (!g_readySaid && Interactive(*g_run)) {
        g_readySaid = true;
        sk_web_ready();
    }
}
}  // namespace

extern "C" {
// The run report (the --report JSON) as of now. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* slingkeep_report() {
    static std::string text;
    text = g_run ? ReportNow(*g_run).dump(1) : std::string("null");
    return text.c_str();
}
// The page was hidden (1) or shown again (0): the game's pause path. Touches held are let go.
EMSCRIPTEN_KEEPALIVE void slingkeep_page_hidden(int hidden) {
    if (!g_run || g_over) return;
    if (g_run->windowed) g_run->window.SetHidden(g_run->runtime, hidden != 0);
    else g_run->runtime.Pause(hidden != 0);
}
}

int main(int argc, char** argv) {
    g_run = new Run;
    if (int rc = Start(*g_run, argc, argv); rc >= 0) {
        g_over = true;
        sk_web_ended(rc);
        return rc;
    }
    emscripten_set_main_loop(webFrame, 0, 0);
    return 0;
}
#endif
