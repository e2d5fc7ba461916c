// The character preview builder the popups ask for a picture of a skin: a figure drawn from the
// character catalogue's look (kind, body and accent colours), with a gentle idle bob. Owned by
// the UI root; each preview belongs to the popup that asked for it, which destroys it.
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace sk::game {

class UICharacter : public Component {
public:
    // A preview of skin `no` under `parent`, or null when there is no builder or no parent.
    GameObject* CreateCharacter(int no, Transform* parent);

    // Assembles the preview of a skin into a fresh object (set by the layout).
    std::function<void(GameObject& root, int no)> build;
};

// The shared preview step of the character popups: destroys `instance` if it still exists and
// puts a fresh preview of `no` at `anchor` in its place.
void ReplacePreview(ObjectRef& instance, int no, Transform* anchor);
void DestroyPreview(ObjectRef& instance);

}  // namespace sk::game
