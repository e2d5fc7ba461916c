/*
 * Writes anchors, size and position into the element's active children so that they form a grid,
 * after resizing the element itself when asked. Arrange stores the settings it used, and
 * NeedsArrange compares the live ones with that copy, so it notices an edited field but not an
 * added child or a changed size.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

// With Flexible, a width of 320, cells of 100 and spacing of 10, avail is 330 and step 110, which
// gives 3 columns; 7 children then take 3 rows. FixedRowCount is an upper limit: 5 children in 4
// rows need 2 columns, which fill only 3 rows.
Vec2 GridLayoutGroup::GridShape(int count, float width) const {
    if (count <= 0) return Vec2(0);
    int cols = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount: cols = std::max(1, constraintCount); break;
        case Constraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            cols = (count + rows - 1) / rows;
            break;
        }
        case Constraint::Flexible: {
            // One spacing is added because n columns have only n - 1 gaps.
            const float avail = width - paddingLeft - paddingRight + spacing.x;
            const float step = cellSize.x + spacing.x;
            // The small term keeps an exact fit from losing a column to rounding. A step of zero
            // or less cannot be divided by, so all children go in one row.
            cols = step > 0 ? std::max(1, static_cast<int>(std::floor(avail / step + 1e-4f))) : count;
            break;
        }
    }
    cols = std::min(cols, count);
    const int rows = (count + cols - 1) / cols;
    return Vec2(static_cast<float>(cols), static_cast<float>(rows));
}

Vec2 GridLayoutGroup::PreferredSize(int count, float width) const {
    const Vec2 g = GridShape(count, width);
    const Vec2 block = g.x > 0 ? g * cellSize + (g - Vec2(1)) * spacing : Vec2(0);
    return block + Vec2(paddingLeft + paddingRight, paddingTop + paddingBottom);
}

GridLayoutGroup::Settings GridLayoutGroup::Current() const {
    return {cellSize,   spacing,         paddingLeft,    paddingRight, paddingTop, paddingBottom,
            constraint, constraintCount, childAlignment, fitWidth,     fitHeight};
}

bool GridLayoutGroup::NeedsArrange(const RectTransform&) const { return !(Current() == arranged_); }

void GridLayoutGroup::Arrange(RectTransform& self) {
    arranged_ = Current();
    std::vector<RectTransform*>& cells = cells_;
    cells.clear();
    for (Transform* child : self.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.IsDestroyed()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) cells.push_back(rt);
    }
    const int n = static_cast<int>(cells.size());
    // Taken before the fit changes the width; PreferredSize gets the same width, so both agree on
    // the columns.
    const Vec2 shape = GridShape(n, self.size().x);
    if (fitWidth || fitHeight) {
        const Vec2 pref = PreferredSize(n, self.size().x);
        if (fitWidth) self.SetSizeWithCurrentAnchors(0, pref.x);
        if (fitHeight) self.SetSizeWithCurrentAnchors(1, pref.y);
    }
    // Only after the fit, so an empty grid still shrinks to its padding.
    if (n == 0) return;
    const int cols = static_cast<int>(shape.x);
    const Vec2 block = shape * cellSize + (shape - Vec2(1)) * spacing;
    const Vec2 avail = self.size() - Vec2(paddingLeft + paddingRight, paddingTop + paddingBottom);
    const int a = static_cast<int>(childAlignment);
    // Reads the anchor as column + 3 * row: value 5 gives alignX 1 and alignY 0.5.
    const float alignX = static_cast<float>(a % 3) * 0.5f, alignY = static_cast<float>(a / 3) * 0.5f;
    const Vec2 offset(paddingLeft + (avail.x - block.x) * alignX, paddingTop + (avail.y - block.y) * alignY);
    for (int i = 0; i < n; ++i) {
        RectTransform* c = cells[static_cast<size_t>(i)];
        const float x = offset.x + static_cast<float>(i % cols) * (cellSize.x + spacing.x);
        const float y = offset.y + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
        c->anchorMin = c->anchorMax = Vec2(0, 1);
        c->sizeDelta = cellSize;
        // The anchor reference is the parent's top-left; y runs down from it.
        c->SetAnchoredPosition(Vec2(x + c->pivot.x * cellSize.x, -(y + (1 - c->pivot.y) * cellSize.y)));
    }
}

}  // namespace sk::ui
