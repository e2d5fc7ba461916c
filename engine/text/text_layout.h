// Text layout: turns a UTF-8 string and a style into positioned glyph quads inside a box.
// Layout units are whatever the caller works in (canvas units for the UI, world units for 3D
// text); `pixelScale` says how many screen pixels one layout unit covers, so glyphs are
// rasterised at the size they will be seen (rounded up to one of a few raster sizes). Box coordinates: origin at the box's bottom-left,
// x right, y up. A TextLayout is a plain value the caller keeps and re-fills when its input
// changes; filling it again reuses its storage.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/text/font.h"

namespace sk::textlayout {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float size = 32;            // em size in layout units
    float lineSpacing = 1;      // multiple of the font's line height
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;           // break lines to the box width (at spaces, else anywhere)
    bool bestFit = false;       // shrink (whole sizes, down to minSize) until the text fits
    float minSize = 10;
    FontWeight weight = FontWeight::Regular;
};

struct GlyphQuad {
    Vec2 min{0}, max{0};        // layout units, box coordinates
    Vec4 uv{0};                 // over min..max
    uint32_t texture = 0;       // atlas page
    char32_t codepoint = 0;
    bool fallback = false;      // drawn from the fallback face
};

struct TextLine {
    int firstGlyph = 0, glyphCount = 0;  // range in TextLayout::glyphs
    float x = 0;                // left edge after alignment
    float width = 0;            // without trailing spaces
    float baseline = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;   // only glyphs with pixels (no spaces)
    std::vector<TextLine> lines;
    float size = 0;                  // the size used (smaller than asked after best fit)
    Vec2 extent{0};                  // width of the widest line, height of the block
    bool fits = true;                // the block fits the box (a 0 box side is unbounded)
    bool fontMissing = false;        // no font file: nothing is drawn
    int missingGlyphs = 0;           // characters no face has (drawn as the primary's box)
    char32_t firstMissing = 0;       // the first of them
};

// Lays `utf8` out in a box of `box` layout units. A box side of 0 is unbounded: no wrapping
// (width) or no overflow (height), and alignment is about 0 on that axis.
void LayoutText(std::string_view utf8, const TextStyle& style, Vec2 box, float pixelScale, TextLayout& out);

// The block size of `utf8` at the style's size, without rasterising (for fitting and sizing).
Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0);

}  // namespace sk::textlayout
