// Asking for memory ahead of a walk over components spread through the heap: the render
// pass's walks (renderers, instanced copies, crowd characters, trails) wait on memory, not on
// arithmetic, so each asks for the component a few steps ahead and for its object (layer and
// transform) a little nearer.
#pragma once

#include <cstddef>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace sk::render_prefetch {

// How far ahead a walk asks for a component, and for its object.
constexpr std::size_t kFar = 8, kNear = 4;

inline void Line(const void* p) { __builtin_prefetch(p); }

// A whole transform (the world matrix, its dirty flag and change stamp).
inline void Whole(const Transform& transform) {
    const char* t = reinterpret_cast<const char*>(&transform);
    for (std::size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(t + line);
}

// The object's layer and its whole transform.
inline void Object(const Component& c) {
    const GameObject& o = c.gameObject();
    __builtin_prefetch(&o.layer);
    Whole(o.transform());
}

}  // namespace sk::render_prefetch
