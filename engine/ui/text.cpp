/*
 * Turns a string and its style settings into textured glyph quads for the draw list. Layout
 * rebuilds the glyphs only when Current finds that the inputs differ from those of the cached
 * result; Emit then places the cached glyphs in the element's rectangle and applies colour, alpha
 * and outline, so these can change without a new layout.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/text/number_format.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

void Text::SetNumber(int64_t value) { text = textlayout::GroupDigits(value); }

textlayout::TextStyle Text::Style() const {
    textlayout::TextStyle s;
    s.size = fontSize;
    s.lineSpacing = lineSpacing;
    const int a = static_cast<int>(alignment);
    // TextAnchor runs row by row, three to a row: LowerCenter is 7, giving column 7 % 3 = 1 and
    // row 7 / 3 = 2. Reordering that enum, HAlign or VAlign breaks this mapping.
    s.hAlign = static_cast<textlayout::HAlign>(a % 3);
    s.vAlign = static_cast<textlayout::VAlign>(a / 3);
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.weight = bold ? textlayout::FontWeight::Bold : textlayout::FontWeight::Regular;
    return s;
}

Vec2 Text::PreferredSize(float maxWidth) const {
    textlayout::TextStyle s = Style();
    // Best fit would measure a size adapted to the box instead of fontSize.
    s.bestFit = false;
    return textlayout::MeasureText(text, s, maxWidth);
}

namespace {
// Quantised so sub-pixel jitter of the scale does not relayout every frame.
float QuantisedScale(const RectTransform& rt) { return std::round(rt.pixelScale() * 256.0f) / 256.0f; }
}  // namespace

// A style field that affects layout must be compared here as well as set in Style(), or changing
// it leaves the old glyphs in place. The initial box and scale of -1 keep the empty cache from
// matching a real rectangle.
bool Text::Current(const textlayout::TextStyle& s, Vec2 box, float scale) const {
    return laidText_ == text && laidBox_ == box && laidScale_ == scale && laidStyle_.size == s.size &&
           laidStyle_.lineSpacing == s.lineSpacing && laidStyle_.hAlign == s.hAlign && laidStyle_.vAlign == s.vAlign &&
           laidStyle_.wrap == s.wrap && laidStyle_.bestFit == s.bestFit && laidStyle_.minSize == s.minSize &&
           laidStyle_.weight == s.weight;
}

bool Text::NeedsLayout(const RectTransform& rt) const { return !Current(Style(), rt.size(), QuantisedScale(rt)); }

const textlayout::TextLayout& Text::Layout(const RectTransform& rt) {
    const textlayout::TextStyle s = Style();
    const Vec2 box = rt.size();
    // Steps of 1/256: a pixel scale of 1.001 rounds to 256/256 = 1 and keeps the cache.
    const float scale = QuantisedScale(rt);
    if (!Current(s, box, scale)) {
        textlayout::LayoutText(text, s, box, scale > 0 ? scale : 1, layout_);
        laidText_ = text;
        laidStyle_ = s;
        laidBox_ = box;
        // The scale is stored as computed, even when 1 was passed in place of 0, so the next
        // comparison still matches.
        laidScale_ = scale;
    }
    return layout_;
}

void Text::Emit(UiDrawList& out, const RectTransform& rt) {
    if (text.empty()) return;
    const textlayout::TextLayout& lay = Layout(rt);
    if (lay.glyphs.empty()) return;
    const Vec2 origin = rt.rectMin();
    const float alpha = rt.alpha();

    auto emit = [&](Vec2 offset, const Vec4& c) {
        const Vec4 col = DrawColor(c, alpha);
        if (col.a <= 0) return;
        for (const textlayout::GlyphQuad& g : lay.glyphs) {
            UiQuad q;
            SetQuadRect(q, rt, origin + g.min + offset, g.max - g.min);
            q.shape = UiShape::Textured;
            q.texture = g.texture;
            q.uv = g.uv;
            q.colorBottom = q.colorTop = col;
            out.quads.push_back(q);
        }
    };
    // The outline goes first so the main text covers it. Diagonals use 0.7071 to keep the same
    // distance: width 2 shifts by about (1.41, 1.41), length 2. Each outlined glyph costs nine
    // quads.
    if (outlineWidth > 0) {
        static const Vec2 kDirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                      {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
        for (const Vec2& d : kDirs) emit(d * outlineWidth, outlineColor);
    }
    emit(Vec2(0), color);
}

}  // namespace sk::ui
