// The UI message bus: screens that do not know each other react to a selection or to the debug
// switch. A sender builds a fresh UIMessage and hands it to UIMessageProcess::instance().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/core/game_events.h"
#include "game/core/singleton.h"

namespace sk::game {

enum class UIMessageDefine : int32_t {
    SelectCharacter = 0,  // character number, unlocked, owned, selectable
    SelectStuff = 1,      // item number, collection number, locked, stage number where found
    EnableDebugUI = 2,
    DisableDebugUI = 3,
};

struct UIMessage {
    UIMessageDefine messageID = UIMessageDefine::SelectCharacter;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;
    int32_t param4 = 0;
};

class UIMessageProcess : public Immortal<UIMessageProcess> {
public:
    // A listener is identified by its owner (the object whose method it is) and a tag, so that
    // RemoveListener can find "the same target and method" again.
    struct OnMessage {
        const void* target = nullptr;
        int method = 0;
        std::function<void(const UIMessage&)> fn;
    };

    // The same listener may be added twice; it is then called twice.
    void AddListener(OnMessage listener) { listenerList.push_back(std::move(listener)); }
    // Removes the first registration with the same target and method; a missing one is ignored.
    void RemoveListener(const void* target, int method);
    // A listener that ends with the returned handle: keep it as a member of the listener's
    // owner, and the registration goes when the owner does (or the bus, whichever is first).
    [[nodiscard]] Subscription Subscribe(std::function<void(const UIMessage&)> fn);
    // Calls every listener in registration order, re-reading the list length before each call,
    // so a listener added during a dispatch is reached in the same dispatch.
    void ProcessMessage(const UIMessage& message);

    std::vector<OnMessage> listenerList;

private:
    struct Token {
        UIMessageProcess* bus = nullptr;
    };
    std::shared_ptr<Token> token_ = std::make_shared<Token>(Token{this});
    int nextSubscription_ = 1;
};

}  // namespace sk::game
