// Touches and pointer for one frame. The window backend (SDL mouse as finger 0, SDL finger
// events) and headless tests feed events in; Poll() turns them into this frame's touch list.
// Owned by the Runtime; Input::Current() is the running one.
//
// Phases: a finger that comes down is Began in the frame it is polled; later frames report
// Moved (if it moved) or Stationary; lifting reports Ended for one frame, after which the touch
// is gone. A touch that begins and ends between two polls is still seen as Began, then Ended on
// the next frame. Cancelled touches report Canceled for one frame.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"

namespace sk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static Input* Current();
    static void SetCurrent(Input* input);

    // ---- queries (this frame) ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[i]; }
    const std::vector<Touch>& touches() const { return touches_; }
    // The pointer: the mouse, or on touch screens the last touch.
    Vec2 mousePosition() const { return pointer_; }
    bool pointerDown() const { return pointerDown_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void SetScreenSize(int w, int h) { width_ = w; height_ = h; }

    // Whether the pointer (finger -1) or a finger is over a UI widget. The UI toolkit fills the
    // hook in; without it nothing is over a widget.
    bool IsOverWidget(int fingerId = -1) const { return overWidget && overWidget(fingerId); }
    std::function<bool(int fingerId)> overWidget;

    // ---- events (window backend, tests) ----
    void FingerDown(int finger, Vec2 pos);
    void FingerMove(int finger, Vec2 pos);
    void FingerUp(int finger, Vec2 pos);
    void FingerCancel(int finger);
    // The mouse moving with no button held (pointer only, no touch).
    void PointerMove(Vec2 pos);
    // Drops every touch at once (focus loss).
    void CancelAll();

    // Builds this frame's touch list from the events since the last poll.
    void Poll();
    // Around every poll: `beforePoll` may feed this frame's events (a touch script), and
    // `afterPoll` sees the touch list the frame will use (a touch recorder). Empty by default.
    std::function<void()> beforePoll, afterPoll;

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event { Kind kind; int finger; Vec2 pos; };
    Touch* Find(int finger);
    void PollEvents();

    std::vector<Event> queue_;
    std::vector<Event> carry_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0};
    bool pointerDown_ = false;
    int width_ = 540, height_ = 960;
};

}  // namespace sk
