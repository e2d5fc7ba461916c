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

    // A picture of rope `no` (the launcher's band in its colours) under `parent`.
    GameObject* CreateRope(int no, Transform* parent);

    // Assemble the preview of a skin, or the picture of a rope, into a fresh object (set by the
    // layout).
    std::function<void(GameObject& root, int no)> build;
    std::function<void(GameObject& root, int no)> buildRope;
};

// The shared preview step of the character popups: destroys `instance` if it still exists and
// puts a fresh preview of `no` at `anchor` in its place.
void ReplacePreview(ObjectRef& instance, int no, Transform* anchor);
void DestroyPreview(ObjectRef& instance);

}  // namespace sk::game
