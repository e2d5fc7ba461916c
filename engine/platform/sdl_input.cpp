/*
 * Maps SDL mouse and touch events to finger events in two stages: Translate and CancelAll append
 * to a list the caller owns, and Apply later replays that list in order into an Input. The
 * held-button flag and the finger table carry state from one event to the next, which keeps
 * presses and releases paired. Positions are scaled during translation, so SetSizes has to be
 * current by then.
 */
#include "engine/platform/sdl_input.h"

#include <algorithm>

#include "engine/input/input.h"

namespace sk {

// Sizes below 1 become 1, so fromMouse never divides by zero.
void SdlInputMapper::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    drawableW_ = std::max(drawableW, 1);
    drawableH_ = std::max(drawableH, 1);
}

Vec2 SdlInputMapper::fromMouse(int x, int y) const {
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    // The -1 puts the bottom row of the window at y 0. With a 540x960 window and a 1080x1920
    // drawable, mouse (0, 959) gives (0, 0) and mouse (0, 0) gives (0, 1918).
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(windowH_ - 1 - y) * sy);
}

// A finger already in the table keeps its id, even on a repeated down event. Ids are reused after
// a lift: with 1 and 3 held, the next new finger gets 2.
int SdlInputMapper::fingerFor(int64_t sdlFinger, bool create) {
    for (const Finger& f : fingers_)
        if (f.sdl == sdlFinger) return f.id;
    if (!create) return -1;
    // The smallest id from 1 up that no held finger uses (0 is the mouse).
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({sdlFinger, id});
    return id;
}

void SdlInputMapper::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event; those are dropped because the finger
        // events already cover the touch. The mouseDown_ test ignores a second press without a
        // release between.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) return;
        mouseDown_ = true;
        out.push_back({K::Down, 0, fromMouse(e.button.x, e.button.y)});
        return;
    case SDL_MOUSEBUTTONUP:
        // After CancelAll has cleared the flag, the real release is dropped here, so no Up follows
        // a Cancel.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
        mouseDown_ = false;
        out.push_back({K::Up, 0, fromMouse(e.button.x, e.button.y)});
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        out.push_back({mouseDown_ ? K::Move : K::Pointer, 0, fromMouse(e.motion.x, e.motion.y)});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives touch positions as fractions of the window with y pointing down, so they scale
        // straight to the drawable: y 0.25 at height 960 becomes 720.
        const Vec2 pos(e.tfinger.x * static_cast<float>(drawableW_),
                       (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
        const int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) return;  // motion or lift of a finger we never saw come down
        if (e.type == SDL_FINGERDOWN) {
            out.push_back({K::Down, id, pos});
        } else if (e.type == SDL_FINGERMOTION) {
            out.push_back({K::Move, id, pos});
        } else {
            out.push_back({K::Up, id, pos});
            // The entry goes once the Up is queued, which frees its id for the next finger.
            fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                          [&](const Finger& f) { return f.id == id; }),
                           fingers_.end());
        }
        return;
    }
    default: return;
    }
}

void SdlInputMapper::CancelAll(std::vector<InputEvent>& out) {
    // The position is a filler: Apply passes only the finger id for a Cancel.
    if (mouseDown_) out.push_back({InputEvent::Kind::Cancel, 0, Vec2(0)});
    for (const Finger& f : fingers_) out.push_back({InputEvent::Kind::Cancel, f.id, Vec2(0)});
    mouseDown_ = false;
    fingers_.clear();
}

void SdlInputMapper::Apply(const std::vector<InputEvent>& events, Input& input) {
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::Down: input.FingerDown(e.finger, e.position); break;
        case InputEvent::Kind::Move: input.FingerMove(e.finger, e.position); break;
        case InputEvent::Kind::Up: input.FingerUp(e.finger, e.position); break;
        case InputEvent::Kind::Cancel: input.FingerCancel(e.finger); break;
        case InputEvent::Kind::Pointer: input.PointerMove(e.position); break;
        }
    }
}

}  // namespace sk
