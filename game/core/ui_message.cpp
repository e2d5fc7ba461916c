/*
 * Delivers messages synchronously to a shared list of listeners. Subscribe registers through
 * AddListener with the address of the bus's token as target and a running number as method, so the
 * returned handle can undo it through the ordinary RemoveListener.
 */
#include "game/core/ui_message.h"

namespace sk::game {

void UIMessageProcess::RemoveListener(const void* target, int method) {
    for (auto it = listenerList.begin(); it != listenerList.end(); ++it)
        if (it->target == target && it->method == method) {
            // Erasing invalidates the iterator, so the loop must end here.
            listenerList.erase(it);
            return;
        }
}

Subscription UIMessageProcess::Subscribe(std::function<void(const UIMessage&)> fn) {
    const int id = nextSubscription_++;
    AddListener({token_.get(), id, std::move(fn)});
    return Subscription(std::weak_ptr<void>(std::static_pointer_cast<void>(token_)),
                        [](void* token, uint64_t id) {
                            if (UIMessageProcess* bus = static_cast<Token*>(token)->bus)
                                bus->RemoveListener(token, static_cast<int>(id));
                        },
                        static_cast<uint64_t>(id));
}

void UIMessageProcess::ProcessMessage(const UIMessage& message) {
    // Walks by index because a listener that adds another may reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < listenerList.size(); ++i) {
        auto fn = listenerList[i].fn;  // a copy: the listener may change the list while it runs
        if (fn) fn(message);
    }
}

}  // namespace sk::game
