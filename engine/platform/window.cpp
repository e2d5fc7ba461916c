/*
 * Opens an SDL window with an OpenGL context and drives a Runtime in it. Open has to succeed
 * before events are pumped or frames presented. Each WindowLoop::Step then pumps events, runs one
 * frame, takes the screenshot if it is the last, presents and waits out the rest of the frame
 * time. Pumping also refreshes the sizes, so the mouse mapping, the runtime's input and the
 * renderer agree on the drawable. Finish turns the outcome into an exit code.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sk {

// The list is a member so that its storage is reused from one pump to the next.
struct Window::Events {
    SdlInputMapper mapper;
    std::vector<InputEvent> list;
};

Window::Window() : events_(std::make_unique<Events>()) {}

// Defined here because unique_ptr needs the complete Events type to delete it. The context goes
// before the window it was made for.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const WindowConfig& config) {
#ifdef __EMSCRIPTEN__
    // The page's canvas; the page sizes it, SDL follows (in device pixels).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#else
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, and a driver named in SDL_VIDEODRIVER wins over the
    // fallback. The hint has to be set before SDL_InitSubSystem, which picks the driver.
    if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        Log::Info("no display: rendering offscreen");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads the GL attributes while creating the window and context, so they all have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("no vsync; the frame limiter paces frames");
    // No runtime is at hand yet, but the mapper gets real sizes in place of its defaults.
    UpdateSizes(nullptr);
    return true;
}

void Window::UpdateSizes(Runtime* runtime) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    // With no usable drawable size, one window point counts as one pixel.
    if (drawableW_ <= 0 || drawableH_ <= 0) { drawableW_ = ww; drawableH_ = wh; }
    events_->mapper.SetSizes(ww, wh, drawableW_, drawableH_);
    if (runtime) runtime->input().SetScreenSize(drawableW_, drawableH_);
    // There may be no renderer yet; the next PumpEvents passes the size on again.
    if (RenderSystem* rs = RenderSystem::Current()) rs->SetSurfaceSize(drawableW_, drawableH_);
}

void Window::PumpEvents(Runtime& runtime) {
    UpdateSizes(&runtime);
    SDL_Event e;
    events_->list.clear();
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            runtime.Quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            // Handled in queue order, so input events behind the resize are scaled with the new
            // size.
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSizes(&runtime); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                // The cancels join the same list, so they reach the game after the touches queued
                // before them.
                events_->mapper.CancelAll(events_->list);
                runtime.Pause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                minimized_ = false;
                runtime.Pause(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                events_->mapper.CancelAll(events_->list);
                runtime.Pause(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.Pause(false); break;
            default: break;
            }
            continue;
        }
        events_->mapper.Translate(e, events_->list);
    }
    // Input is applied once the queue is drained, whereas Quit and Pause above took effect at
    // once; touches cancelled by a focus loss therefore reach Input after the pause.
    SdlInputMapper::Apply(events_->list, runtime.input());
}

// Uses its own list and applies it at once: cancels left in events_->list would be lost, since the
// next PumpEvents clears it.
void Window::SetHidden(Runtime& runtime, bool hidden) {
    if (hidden) {
        std::vector<InputEvent> cancels;
        events_->mapper.CancelAll(cancels);
        SdlInputMapper::Apply(cancels, runtime.input());
    }
    runtime.Pause(hidden);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    // The cast makes the whole product size_t, so large sizes do not overflow int. At 4 bytes a
    // pixel, 540x960 needs 2073600 bytes.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
        Log::Error("screenshot: no pixels to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    Log::Info("screenshot written: " + path);
    return true;
}

// Keeps references, so the runtime and window must outlive the loop. The clock starts here, so the
// first measured step covers the time since construction.
WindowLoop::WindowLoop(Runtime& runtime, Window& window, const LoopConfig& config,
                       const volatile std::sig_atomic_t* interrupted)
    : runtime_(runtime), window_(window), config_(config), interrupted_(interrupted),
      freq_(SDL_GetPerformanceFrequency()), last_(SDL_GetPerformanceCounter()) {}

// Whichever limit is reached first ends the run; a frame limit of 0 stops it before any frame. The
// 1e-9 lets summed steps that land a hair under the time limit count as reaching it.
bool WindowLoop::BudgetSpent() const {
    return (config_.frames && frame_ >= *config_.frames) ||
           (config_.seconds && runtime_.clock().unscaledTime >= *config_.seconds - 1e-9);
}

bool WindowLoop::Step() {
    if (runtime_.quitRequested() || (interrupted_ && *interrupted_) || BudgetSpent()) return false;
    window_.PumpEvents(runtime_);
    if (runtime_.keepScreenAwake) SDL_DisableScreenSaver(); else SDL_EnableScreenSaver();
    // PumpEvents may just have asked for the quit; no further frame runs then.
    if (runtime_.quitRequested()) return false;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last_) / static_cast<double>(freq_);
    // Updated even while minimised, so the time spent waiting is not charged to the first frame
    // after restoring.
    last_ = now;
    // With a frame limit, frames go on even when minimised, or the count would never be reached.
    // Otherwise the short sleep keeps the loop from spinning.
    if (window_.minimized() && !config_.frames) {
#ifndef __EMSCRIPTEN__
        SDL_Delay(50);
#endif
        return true;
    }
    // A measured step is capped, so a 2 second stall advances the game by only 0.1 seconds. A
    // fixed step is used as given.
    const double dt = config_.fixedStep > 0 ? config_.fixedStep : std::min(real, 0.1);
    runtime_.Frame(static_cast<float>(dt));
    ++frame_;
    // frame_ and the clock have moved on, so a spent budget here means this was the last frame.
    // The pixels are read before Present because the back buffer is undefined after a swap.
    if (!config_.screenshot.empty() && BudgetSpent()) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        RenderSystem* rs = RenderSystem::Current();
        if (rs && rs->backend().ReadPixels(px, w, h) && WritePng(config_.screenshot, px, w, h)) shot_ = true;
        else rc_ = 1;
    }
    window_.Present();
#ifndef __EMSCRIPTEN__
    // The limiter: vsync may be missing (offscreen, some drivers), so pace to the target. (The
    // browser paces its animation frames itself.)
    if (runtime_.targetFrameRate > 0) {
        const double target = 1.0 / runtime_.targetFrameRate;
        // Measured from after the event pump and including any vsync wait in Present. At a target
        // of 60, a frame that took 5 ms leaves 11.67 ms, cut to a delay of 11.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq_);
        if (spent < target) SDL_Delay(static_cast<uint32_t>((target - spent) * 1000.0));
    }
#endif
    return true;
}

int WindowLoop::Finish() {
    // Catches runs ended by a quit or interrupt before the budget was spent, as well as a failed
    // capture in Step.
    if (!config_.screenshot.empty() && !shot_) {
        Log::Error("screenshot: the run ended before its last frame; nothing written");
        rc_ = 1;
    }
    runtime_.Quit();
    return rc_;
}

int RunWindowLoop(Runtime& runtime, Window& window, const LoopConfig& config,
                  const volatile std::sig_atomic_t* interrupted) {
    WindowLoop loop(runtime, window, config, interrupted);
    while (loop.Step()) {}
    return loop.Finish();
}

}  // namespace sk
