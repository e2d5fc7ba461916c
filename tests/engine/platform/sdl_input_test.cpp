/*
 * Feeds hand-made SDL events to the mapper and compares the input events it appends to a list. SDL
 * measures y from the top, while the results count it from the bottom. The mouse acts as finger 0
 * and touches take numbers from 1. The last test passes the list on to Input, which shows touches
 * after a Poll.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/sdl_input.h"

namespace sk {
namespace {

using K = InputEvent::Kind;

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the type decides which member may be filled: motion and button
    // events keep their coordinates in different structs.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives touch positions as fractions of the window, so x and y run from 0 to 1 here, unlike
// the mouse's window points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInputMapper, TranslatesMouseAndTouchIntoFingersWithTheOriginBottomLeft) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<InputEvent> expected;
    };
    // Mouse rows flip as 960 - 1 - y, so 0 becomes 959 and 480 becomes 479. Touch fractions flip
    // as (1 - y) * 960 without the minus one: 0.25 gives 720 and 0 gives 960.
    const Case cases[] = {
        {"mouse drag is finger 0, y flipped",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 0), Mouse(SDL_MOUSEMOTION, 20, 959), Mouse(SDL_MOUSEBUTTONUP, 30, 480)},
         {{K::Down, 0, Vec2(10, 959)}, {K::Move, 0, Vec2(20, 0)}, {K::Up, 0, Vec2(30, 479)}}},
        {"motion with no button only moves the pointer",
         {Mouse(SDL_MOUSEMOTION, 5, 5)}, {{K::Pointer, 0, Vec2(5, 954)}}},
        {"right button and a second down are ignored",
         {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), Mouse(SDL_MOUSEBUTTONDOWN, 1, 1),
          Mouse(SDL_MOUSEBUTTONDOWN, 2, 2), Mouse(SDL_MOUSEBUTTONUP, 3, 3, SDL_BUTTON_RIGHT)},
         {{K::Down, 0, Vec2(1, 958)}}},
        {"a lift without a press is ignored", {Mouse(SDL_MOUSEBUTTONUP, 1, 1)}, {}},
        {"mouse events SDL makes from touches are ignored",
         {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEMOTION, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         {}},
        {"touch fingers get ids from 1, reused after lifting",
         {Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 12, 0.0f, 1.0f),
          Finger(SDL_FINGERMOTION, 77, 1.0f, 0.0f), Finger(SDL_FINGERUP, 77, 1.0f, 0.0f),
          Finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f)},
         {{K::Down, 1, Vec2(270, 720)}, {K::Down, 2, Vec2(0, 0)}, {K::Move, 1, Vec2(540, 960)},
          {K::Up, 1, Vec2(540, 960)}, {K::Down, 1, Vec2(54, 480)}}},
        {"motion of an unknown finger is ignored",
         {Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), Finger(SDL_FINGERUP, 9, 0.5f, 0.5f)}, {}},
    };
    for (const Case& c : cases) {
        // A new mapper for each case keeps held buttons and finger numbers from leaking into the
        // next.
        SdlInputMapper m;
        m.SetSizes(540, 960, 540, 960);
        std::vector<InputEvent> out;
        for (const SDL_Event& e : c.events) m.Translate(e, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(SdlInputMapper, HighDpiScalesMousePointsToDrawablePixels) {
    SdlInputMapper m;
    m.SetSizes(540, 960, 1080, 1920);
    std::vector<InputEvent> out;
    m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0), out);
    m.Translate(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), out);
    ASSERT_EQ(out.size(), 2u);
    // The flip comes before the scaling: (960 - 1 - 0) * 2 = 1918, where flipping in drawable
    // pixels would give 1919. Touch fractions multiply the drawable size directly, so 0.5 gives
    // 540 and 960.
    EXPECT_EQ(out[0].position, Vec2(200, 1918));
    EXPECT_EQ(out[1].position, Vec2(540, 960));
}

TEST(SdlInputMapper, FocusLossCancelsEveryHeldFingerOnce) {
    SdlInputMapper m;
    std::vector<InputEvent> out;
    m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), out);
    m.Translate(Finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f), out);
    out.clear();
    m.CancelAll(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, K::Cancel);
    EXPECT_EQ(out[0].finger, 0);
    EXPECT_EQ(out[1].finger, 1);
    out.clear();
    m.CancelAll(out);
    EXPECT_TRUE(out.empty());
    // The next press starts afresh.
    m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), out);
    // Had the cancel left the mouse button marked as held, this press would be dropped as a second
    // down.
    EXPECT_EQ(out.size(), 1u);
}

TEST(SdlInputMapper, AppliedEventsBecomeTouches) {
    Input input;
    SdlInputMapper m;
    m.SetSizes(540, 960, 540, 960);
    std::vector<InputEvent> out;
    m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 860), out);
    m.Translate(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), out);
    SdlInputMapper::Apply(out, input);
    // Applied events show up as touches only once Poll has run. The mouse row 860 then reads as
    // 960 - 1 - 860 = 99.
    input.Poll();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(100, 99));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
}

}  // namespace
}  // namespace sk
