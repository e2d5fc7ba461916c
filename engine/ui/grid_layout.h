// Arranges the active children of its element in a grid of equal cells, row by row from the
// top-left: cell size, spacing, padding, a column or row count (or as many columns as fit),
// and where the block sits when it is smaller than the element. It can also size its own
// element to the grid (the content of a scroll view).
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/text.h"

namespace sk::ui {

class GridLayoutGroup : public Component, public LayoutController {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitWidth = false, fitHeight = false;  // size the element to the grid

    // Columns and rows for `count` children in a width of `width`.
    Vec2 GridShape(int count, float width) const;
    // The padded size of a grid of that shape.
    Vec2 PreferredSize(int count, float width) const;

    void Arrange(RectTransform& self) override;
    bool NeedsArrange(const RectTransform& self) const override;

private:
    struct Settings {
        Vec2 cellSize, spacing;
        float paddingLeft, paddingRight, paddingTop, paddingBottom;
        Constraint constraint;
        int constraintCount;
        TextAnchor childAlignment;
        bool fitWidth, fitHeight;
        bool operator==(const Settings&) const = default;
    };
    Settings Current() const;
    std::vector<RectTransform*> cells_;  // scratch, kept to avoid a per-frame allocation
    Settings arranged_{};                // as of the last Arrange
};

}  // namespace sk::ui
