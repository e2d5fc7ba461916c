// The base of every popup, and the screen transition that covers the screen while the play
// flow swaps stages.
#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace sk {
class ClipPlayer;
}

namespace sk::game {

class TweenCurve;

class UIPopup : public Component {
public:
    // Closes whatever popup is on top of the stack (bound to the popup's close buttons).
    virtual void OnClosePopup();
    // Called by the manager when it closes this popup.
    virtual void ClosePopup() {}
    // Fills the popup for showing; the manager's OpenPopup_ entries call it right after
    // putting the popup on the stack.
    virtual void Open() {}

    // Played each time the manager opens the popup (a short grow or fade), when set.
    TweenCurve* appear = nullptr;
};

// Covers the screen with "UI_Loading_01", runs the caller's work, uncovers with
// "UI_Loading_02".
class UIPopup_Transition : public UIPopup {
public:
    void Awake() override;
    // `ready` receives the continuation to call when its work is done. Without `ready` the
    // transition stays on screen after covering and `finish` is never called.
    void StartTransition(std::function<void(std::function<void()>)> ready, std::function<void()> finish);

    ClipPlayer* clips = nullptr;
};

}  // namespace sk::game
