/*
 * Finds a component's stage among its parents first, then through an installed function; until
 * SetCurrentSource has been called, that second step gives null.
 */
#include "game/enemies/battlefield.h"

#include "engine/scene/object.h"

namespace sk::game {
namespace {

Battlefield* (*currentSource)() = nullptr;

}  // namespace

Battlefield* Battlefield::Of(const Component& c) {
    if (Battlefield* b = c.gameObject().GetComponentInParent<Battlefield>()) return b;
    return Current();
}

Battlefield* Battlefield::Current() { return currentSource ? currentSource() : nullptr; }

void Battlefield::SetCurrentSource(Battlefield* (*source)()) { currentSource = source; }

}  // namespace sk::game
