// The touch poller: once per frame turns a one-finger gesture that begins outside UI widgets
// into start, move and finish callbacks with screen positions (pixels in x and y, 0 in z).
// Lives on the play flow's object; off until the first play start.
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/base/math.h"

namespace sk::game {

class GamePlayInput : public Component {
public:
    using TouchCallback = std::function<void(Vec3)>;

    void SetCallback(TouchCallback touchStart, TouchCallback touchMove, TouchCallback touchFinish);
    void SetEnable(bool enable) { start = enable; }

    void Update() override;

    bool start = false;       // polling is on
    bool buttonDown = false;  // a gesture is in progress
    TouchCallback onTouchStart, onTouchMove, onTouchFinish;
};

}  // namespace sk::game
