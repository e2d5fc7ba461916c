// Turns SDL events into the game's touch events: the left mouse button is finger 0 (motion
// with no button held only moves the pointer), SDL touch fingers get small ids from 1 up, and
// y is flipped so the origin is the bottom-left pixel of the drawable. Positions scale from
// window points to drawable pixels (high-DPI). The mapper keeps only the finger-id table, so a
// test can feed it hand-made SDL_Events and read what comes out. Platform layer only: the
// window includes it, nothing outside engine/platform does.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace sk {

class Input;

struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Pointer };
    Kind kind;
    int finger;
    Vec2 position;
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class SdlInputMapper {
public:
    // Window size in points (mouse coordinates) and drawable size in pixels.
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    // Appends what `e` means to `out` (nothing for events that are not input).
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
    // Cancels every finger held (focus loss) and forgets them.
    void CancelAll(std::vector<InputEvent>& out);
    static void Apply(const std::vector<InputEvent>& events, Input& input);

private:
    Vec2 fromMouse(int x, int y) const;
    int fingerFor(int64_t sdlFinger, bool create);

    int windowW_ = 540, windowH_ = 960, drawableW_ = 540, drawableH_ = 960;
    bool mouseDown_ = false;
    struct Finger { int64_t sdl; int id; };
    std::vector<Finger> fingers_;
};

}  // namespace sk
