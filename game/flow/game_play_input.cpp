#include "game/flow/game_play_input.h"

#include "engine/input/input.h"

namespace sk::game {

void GamePlayInput::SetCallback(TouchCallback touchStart, TouchCallback touchMove, TouchCallback touchFinish) {
    onTouchStart = std::move(touchStart);
    onTouchMove = std::move(touchMove);
    onTouchFinish = std::move(touchFinish);
}

void GamePlayInput::Update() {
    if (!start) return;
    Input* in = Input::Current();
    if (!in) return;
    const int count = in->touchCount();
    // Only a single touch aims, so only a single touch needs to know whether it is over a widget.
    const bool overUI = count == 1 && (in->IsOverWidget(-1) || in->IsOverWidget(in->GetTouch(0).fingerId));

    auto at = [](Vec2 p) { return Vec3(p.x, p.y, 0.0f); };
    bool finish = count != 1;
    if (count == 1) {
        if (overUI) return;  // nothing at all while the finger is over a widget
        const Touch& t = in->GetTouch(0);
        if (t.phase == TouchPhase::Began) {
            buttonDown = true;
            if (onTouchStart) onTouchStart(at(t.position));
        } else if (t.phase == TouchPhase::Ended) {
            finish = true;
        }
    }
    if (finish) {
        // The pointer follows the last touch, so this is where the finger lifted.
        if (buttonDown && onTouchFinish) onTouchFinish(at(in->mousePosition()));
        buttonDown = false;
    }
    if (buttonDown && in->touchCount() > 0 && onTouchMove) onTouchMove(at(in->GetTouch(0).position));
}

}  // namespace sk::game
