/*
 * Runs an action after a wait through one shared coroutine; Delay starts it here, Call leaves
 * starting it to the caller.
 */
#include "game/core/delays.h"

namespace sk::game {
namespace {

Routine waitThenCall(float time, bool checked, Ref<const Component> target, Action action) {
    co_await WaitForSeconds{time};
    // `checked` tells a call without a target from one whose target died, as both give a null Ref.
    if (action && (!checked || target.get())) action();
}

}  // namespace

Routine Delays::Call(float time, const Component* target, Action action) {
    return waitThenCall(time, target != nullptr, Ref<const Component>(target), std::move(action));
}

RoutineHandle Delays::Delay(float time, Action action) {
    return StartRoutine(Call(time, nullptr, std::move(action)));
}

RoutineHandle Delays::Delay(float time, const Component* target, Action action) {
    return StartRoutine(Call(time, target, std::move(action)));
}

}  // namespace sk::game
