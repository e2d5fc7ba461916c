// Pointer events of the UI and the callback lists widgets expose. The UI system turns Input's
// touches (finger 0 is the mouse on desktop) into these, once per frame after input is polled:
//   down   to the nearest object, from the hit widget up, with a down handler (or a click one);
//   click  on release, when the release hits the same click handler that was pressed and no
//          drag took the press over;
//   drag   begin/drag/end to the nearest object with a drag handler, once the finger has moved
//          `dragThreshold` pixels; a drag handler other than the pressed one takes the press
//          over (the pressed one gets its up at once and no click follows);
//   up     to the pressed object on release or cancel.
// Every component of the target object that implements the interface receives the event.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace sk {
class GameObject;
}

namespace sk::ui {

struct PointerEventData {
    int fingerId = 0;
    Vec2 position{0};       // screen pixels
    Vec2 delta{0};          // since the last event of this finger
    Vec2 pressPosition{0};
    GameObject* hit = nullptr;  // widget under the pointer now (may be null)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& /*e*/) {}
};

// A list of callbacks. Invoking walks a copy, so a callback may add or clear listeners.
template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& fn : copy)
            if (fn) fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace sk::ui
