// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the frame loop that
// drives a Runtime in it. With no display (DISPLAY and WAYLAND_DISPLAY unset) SDL's offscreen
// driver with EGL gives a context with no window at all, so screenshots work anywhere.
// Part of the platform layer: nothing outside engine/platform includes SDL, and this header
// does not either.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace sk {

class Runtime;
class RenderSystem;

struct WindowConfig {
    int width = 540, height = 960;   // window points; portrait by default
    std::string title = "Sling Keep";
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. False (with a log line) on failure.
    bool Open(const WindowConfig& config);
    // Feeds pending SDL events to the runtime: input, quit, pause on minimise and focus loss.
    void PumpEvents(Runtime& runtime);
    void Present();
    // The page or window was hidden (touches held are cancelled, the game pauses) or shown
    // again (it resumes), told outside the event queue (a hidden browser tab runs no frames).
    void SetHidden(Runtime& runtime, bool hidden);

    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool minimized() const { return minimized_; }

private:
    void UpdateSizes(Runtime* runtime);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    struct Events;  // the SDL event mapper and this frame's input events
    std::unique_ptr<Events> events_;
    int drawableW_ = 0, drawableH_ = 0;
    bool minimized_ = false;
};

struct LoopConfig {
    std::optional<long long> frames;   // stop after this many frames
    std::optional<double> seconds;     // stop after this much frame time
    double fixedStep = 0;              // > 0: every frame advances this much (repeatable runs)
    std::string screenshot;            // PNG of the last frame
};

// The frame loop of a window, one frame at a time: the desktop calls Step until it says stop;
// in the browser, which owns the frame, each animation frame calls it once.
class WindowLoop {
public:
    WindowLoop(Runtime& runtime, Window& window, const LoopConfig& config,
               const volatile std::sig_atomic_t* interrupted);
    // Pumps events and runs one frame (a minimised window only waits). False once the runtime
    // quits, `interrupted` is set or the budget is spent; no frame runs then.
    bool Step();
    // Ends the loop: quits the runtime; 0, or 1 when the screenshot could not be written.
    int Finish();

private:
    bool BudgetSpent() const;

    Runtime& runtime_;
    Window& window_;
    LoopConfig config_;
    const volatile std::sig_atomic_t* interrupted_;
    uint64_t freq_ = 0, last_ = 0;
    long long frame_ = 0;
    bool shot_ = false;
    int rc_ = 0;
};

// Runs frames in `window` until the runtime quits, `interrupted` is set or the budget ends.
// Returns 0, or 1 when the screenshot could not be written.
int RunWindowLoop(Runtime& runtime, Window& window, const LoopConfig& config,
                  const volatile std::sig_atomic_t* interrupted);

// Writes RGBA8 pixels (rows top to bottom) as a PNG. False with a log line on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace sk
