// Builders for the common shapes of a UI tree, so screens and tests assemble elements in one
// line each: an element (object + RectTransform), a canvas root with a design-size scaler.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

// An active object named `name` under `parent` with a RectTransform of `size`, centred.
RectTransform* CreateElement(Scene& scene, std::string name, Transform* parent, Vec2 size = Vec2(100));
// Adds a component of type T to a new element and returns it.
template <class T, class... Args>
T* CreateWith(Scene& scene, std::string name, Transform* parent, Vec2 size, Args&&... args) {
    RectTransform* rt = CreateElement(scene, std::move(name), parent, size);
    return rt->gameObject().AddComponent<T>(std::forward<Args>(args)...);
}
// A root canvas with a CanvasScaler at the 1080×1920 design size matching `match`.
Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder = 0, float match = 0);

}  // namespace sk::ui
