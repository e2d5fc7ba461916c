// The game's general-purpose wait, for every layer: an action that runs once after a number of
// seconds of scaled game time. The waits live on this component, which the game scene puts on the
// game manager's object (found or created on first look-up, like every scene singleton), so a
// scene load ends them. GameManager::Delay is the same wait for the play flow and the screens.
#pragma once

#include "engine/base/action.h"
#include "engine/scene/object.h"
#include "game/core/singleton.h"

namespace sk::game {

class Delays : public SceneboundSingleton<Delays> {
public:
    // Runs `action` once after `time` seconds of scaled game time (0: on the next frame). The
    // routine lives on this object and can be stopped through the handle.
    RoutineHandle Delay(float time, Action action);
    // The same for an action that works on `target`: when the wait is over and `target` (or its
    // object) has been destroyed meanwhile, nothing runs. Actions that touch another object's
    // members go through this one, so a captured pointer is never used after its object died.
    RoutineHandle Delay(float time, const Component* target, Action action);
    // The routine behind both: wait `time` seconds of scaled time, then call `action` unless a
    // `target` was given and has died. Components whose waits must live and die with their own
    // object (and survive a scene load with it) start it on themselves instead.
    static Routine Call(float time, const Component* target, Action action);
};

}  // namespace sk::game
