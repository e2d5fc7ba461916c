// A headless runtime with the UI system installed and a design-size canvas, plus helpers to
// build coloured boxes, draw the overlay and tap.
#pragma once

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "support/runtime_fixture.h"

namespace sk::ui::test {

class UiTest : public sk::test::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        ui = UiSystem::Install(runtime());
        SetScreen(1080, 1920);
        canvas = CreateCanvas(scene(), "Canvas");
    }
    void SetScreen(int w, int h) { input().SetScreenSize(w, h); }
    Transform* root() { return &canvas->transform(); }

    // A box with an image of a colour whose red channel tags it in the draw list.
    RectTransform* Box(const std::string& name, Transform* parent, Vec2 size, Vec2 pos = Vec2(0), float tag = 1) {
        RectTransform* rt = CreateElement(scene(), name, parent, size);
        rt->SetAnchoredPosition(pos);
        auto* img = rt->gameObject().AddComponent<Image>();
        img->color = Vec4(tag, 0, 0, 1);
        return rt;
    }
    UiDrawList Draw() {
        UiDrawList list;
        ui->BuildOverlay(list, input().screenWidth(), input().screenHeight());
        return list;
    }
    void Tap(Vec2 down, Vec2 up) {
        TouchDown(down);
        Step();
        if (up != down) {
            TouchMove(up);
            Step();
        }
        TouchUp(up);
        Step();
    }

    void Drag(Vec2 from, Vec2 by, int steps = 4) {
        TouchDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            TouchMove(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        TouchUp(from + by);
        Step();
    }

    UiSystem* ui = nullptr;
    Canvas* canvas = nullptr;
};

inline ::testing::AssertionResult Near(Vec2 a, Vec2 b, float eps = 0.01f) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace sk::ui::test
