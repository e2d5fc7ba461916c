// A UI text: UTF-8 in the game's fonts (engine/text/font.h), laid out in the element's
// rectangle with a size, alignment, wrapping, optional best fit and an outline. The layout is
// cached and redone only when the text, the style, the rectangle or the screen scale changes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace sk::ui {

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;             // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10;
    float lineSpacing = 1;
    float outlineWidth = 0;          // canvas units; drawn as offset copies under the text
    Vec4 outlineColor{0, 0, 0, 1};

    void SetText(std::string value) { text = std::move(value); }
    // The number with group separators ("1,234,567").
    void SetNumber(int64_t value);
    // Plain digits, no separators.
    void SetInteger(int64_t value) { text = std::to_string(value); }

    // Size of the text block at fontSize (no wrapping unless maxWidth > 0), canvas units.
    Vec2 PreferredSize(float maxWidth = 0) const;
    // The layout as of the last draw (or an up-to-date one for the given rectangle).
    const textlayout::TextLayout& Layout(const RectTransform& rt);

    void Emit(UiDrawList& out, const RectTransform& rt) override;
    bool NeedsLayout(const RectTransform& rt) const override;
    void OnLayout(const RectTransform& rt) override { Layout(rt); }

private:
    textlayout::TextStyle Style() const;
    // Whether the cached layout is the one for the current string, style and rectangle.
    bool Current(const textlayout::TextStyle& s, Vec2 box, float scale) const;
    textlayout::TextLayout layout_;
    std::string laidText_;
    textlayout::TextStyle laidStyle_{};
    Vec2 laidBox_{-1};
    float laidScale_ = -1;
};

}  // namespace sk::ui
