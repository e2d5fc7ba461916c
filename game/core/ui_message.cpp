#include "game/core/ui_message.h"

namespace sk::game {

void UIMessageProcess::RemoveListener(const void* target, int method) {
    for (auto it = listenerList.begin(); it != listenerList.end(); ++it)
        if (it->target == target && it->method == method) {
            listenerList.erase(it);
            return;
        }
}

void UIMessageProcess::ProcessMessage(const UIMessage& message) {
    for (size_t i = 0; i < listenerList.size(); ++i) {
        auto fn = listenerList[i].fn;  // a copy: the listener may change the list while it runs
        if (fn) fn(message);
    }
}

}  // namespace sk::game
