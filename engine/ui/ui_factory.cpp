/*
 * Assembles scene objects for UI trees on layer 5: a parented element whose rectangle gets its
 * size, or a parentless object that carries a rectangle, a scaler and the canvas.
 */
#include "engine/ui/ui_factory.h"

namespace sk::ui {

RectTransform* CreateElement(Scene& scene, std::string name, Transform* parent, Vec2 size) {
    GameObject* o = scene.CreateObject(std::move(name), parent);
    o->layer = 5;  // "UI"
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder, float match) {
    GameObject* o = scene.CreateObject(std::move(name));
    o->layer = 5;
    o->AddComponent<RectTransform>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    // The rectangle and the scaler are already on the object by now.
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

}  // namespace sk::ui
