/*
 * Lays text out as positioned glyph quads, or only measures it. Shape decodes UTF-8 into glyphs
 * with advances per em, BreakLines cuts that run into ranges and BlockSize gives the block's size.
 * Because advances do not depend on the font size, best fit repeats only the last two steps for
 * each size tried. MeasureText and LayoutText share the static scratch buffers, so shaping in one
 * overwrites the run and lines left by the other.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/utf8.h"

namespace sk::textlayout {
namespace {

struct Shaped {
    char32_t cp;
    GlyphRef glyph;
    float advance;  // per em
};

struct LineRange {
    size_t begin, end;  // [begin, end) in the shaped run; end excludes the break character
    float width;        // per em, trailing spaces excluded
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Scripts that may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Scratch buffers (main thread only), so a layout in steady state does not allocate.
std::vector<Shaped>& ShapedScratch() {
    static std::vector<Shaped> v;
    return v;
}
std::vector<LineRange>& LineScratch() {
    static std::vector<LineRange> v;
    return v;
}

// Drops carriage returns but keeps each newline as an entry without a glyph, for BreakLines to act
// on. A tab borrows the space glyph at four times its advance.
void Shape(std::string_view utf8, FontWeight weight, std::vector<Shaped>& out) {
    out.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8::DecodeNext(utf8, pos);
        if (cp == '\r') continue;
        Shaped s{cp, {}, 0};
        if (cp != '\n') {
            s.glyph = Fonts::Find(weight, cp == '\t' ? U' ' : cp);
            s.advance = Fonts::Advance(s.glyph) * (cp == '\t' ? 4.0f : 1.0f);
        }
        out.push_back(s);
    }
}

float WidthOf(const std::vector<Shaped>& run, size_t begin, size_t end) {
    while (end > begin && IsSpace(run[end - 1].cp)) --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += run[i].advance;
    return w;
}

// Greedy line breaking; `maxWidth` per em (0 = unbounded).
void BreakLines(const std::vector<Shaped>& run, float maxWidth, std::vector<LineRange>& lines) {
    lines.clear();
    size_t begin = 0;
    float x = 0;
    // At a space breakAt is the space and resumeAt the character after it, so the space is
    // dropped; around characters that break anywhere the two are equal.
    size_t breakAt = SIZE_MAX;  // last index where the line may end (exclusive end)
    size_t resumeAt = 0;        // where the next line starts when broken at breakAt
    constexpr float kSlack = 1e-4f;
    for (size_t i = 0; i < run.size(); ++i) {
        const char32_t c = run[i].cp;
        if (c == '\n') {
            lines.push_back({begin, i, WidthOf(run, begin, i)});
            begin = i + 1, x = 0, breakAt = SIZE_MAX;
            continue;
        }
        // Spaces never overflow a line, they hang past its edge. The i > begin test lets a
        // character wider than the box start a line rather than cut an empty one.
        if (maxWidth > 0 && !IsSpace(c) && i > begin && x + run[i].advance > maxWidth + kSlack) {
            if (breakAt != SIZE_MAX && breakAt > begin) {
                lines.push_back({begin, breakAt, WidthOf(run, begin, breakAt)});
                begin = resumeAt;
            } else {
                lines.push_back({begin, i, WidthOf(run, begin, i)});  // a word wider than the box
                begin = i;
            }
            while (begin < i && IsSpace(run[begin].cp)) ++begin;
            // The characters after the break have already been passed, so their width is summed
            // again. With advances of 1 and a limit of 4, "ab cd" overflows at d, ends the first
            // line after b and restarts with x = 1 for c.
            x = 0;
            for (size_t k = begin; k < i; ++k) x += run[k].advance;
            breakAt = SIZE_MAX;
        }
        if (IsSpace(c)) {
            breakAt = i, resumeAt = i + 1;
        } else if (BreaksAnywhere(c)) {
            if (i > begin) breakAt = i, resumeAt = i;  // before this character
        }
        x += run[i].advance;
        if (BreaksAnywhere(c) && i + 1 < run.size() && !IsSpace(run[i + 1].cp)) breakAt = i + 1, resumeAt = i + 1;
    }
    // Pushed even when empty, so there is at least one line, as the size() - 1 in BlockSize needs;
    // a trailing newline adds an empty line.
    lines.push_back({begin, run.size(), WidthOf(run, begin, run.size())});
}

Vec2 BlockSize(const std::vector<LineRange>& lines, const FontMetrics& m, const TextStyle& st, float size) {
    float widest = 0;
    for (const LineRange& l : lines) widest = std::max(widest, l.width);
    const float lineHeight = m.lineHeight * st.lineSpacing;
    // The first line counts from ascender to descender, each further one adds a line height: 0.93,
    // -0.24 and 1.17 with three lines give 1.17 + 2.34 = 3.51 em.
    const float height = (m.ascender - m.descender) + lineHeight * static_cast<float>(lines.size() - 1);
    return Vec2(widest, height) * size;
}

// Raster sizes: exact up to 16 px, then eight steps per octave (at most 12.5 % above the size
// seen), so text that is scaled by a tween reuses a few rasterisations instead of one per frame.
int RasterSize(float pixels) {
    int px = std::max(1, static_cast<int>(std::lround(pixels)));
    if (px <= 16) return px;
    int octave = 16;
    while (octave * 2 <= px) octave *= 2;
    const int step = octave / 8;
    return (px + step - 1) / step * step;
}

bool Fits(Vec2 block, Vec2 box) {
    constexpr float kSlack = 1e-3f;
    // A box side of 0 or less is unbounded.
    return (box.x <= 0 || block.x <= box.x + kSlack) && (box.y <= 0 || block.y <= box.y + kSlack);
}

}  // namespace

// Ignores bestFit and measures at style.size. Empty text still measures one line high, while
// LayoutText gives it a zero extent.
Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    if (!Fonts::Available(style.weight) || style.size <= 0) return Vec2(0);
    auto& run = ShapedScratch();
    auto& lines = LineScratch();
    Shape(utf8, style.weight, run);
    BreakLines(run, style.wrap && maxWidth > 0 ? maxWidth / style.size : 0, lines);
    return BlockSize(lines, Fonts::Metrics(style.weight), style, style.size);
}

void LayoutText(std::string_view utf8, const TextStyle& style, Vec2 box, float pixelScale, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.extent = Vec2(0);
    out.fits = true;
    out.size = style.size;
    out.missingGlyphs = 0;
    out.firstMissing = 0;
    out.fontMissing = !Fonts::Available(style.weight);
    if (out.fontMissing || style.size <= 0 || utf8.empty()) return;

    auto& run = ShapedScratch();
    auto& lines = LineScratch();
    Shape(utf8, style.weight, run);
    for (const Shaped& g : run)
        if (g.cp != '\n' && g.glyph && g.glyph.index == 0) {
            if (out.missingGlyphs++ == 0) out.firstMissing = g.cp;
        }
    const FontMetrics m = Fonts::Metrics(style.weight);
    const bool wrap = style.wrap && box.x > 0;

    float size = style.size;
    BreakLines(run, wrap ? box.x / size : 0, lines);
    Vec2 block = BlockSize(lines, m, style, size);
    if (style.bestFit && !Fits(block, box)) {
        // Largest whole size in [minSize, size) that fits; minSize when none does.
        int lo = std::max(1, static_cast<int>(std::ceil(std::min(style.minSize, style.size))));
        int hi = static_cast<int>(std::floor(style.size));
        // The full style.size has just failed, so the search starts below it: 24 gives 23, 24.5
        // gives 24.
        if (static_cast<float>(hi) >= style.size) --hi;
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const float s = static_cast<float>(mid);
            // Lines are broken anew because the limit in ems grows as the size shrinks: a box 100
            // wide is 5 em at size 20 and 10 em at size 10.
            BreakLines(run, wrap ? box.x / s : 0, lines);
            if (Fits(BlockSize(lines, m, style, s), box)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
        // The last size tried need not be the best one, so lines may hold the breaks of another
        // size.
        BreakLines(run, wrap ? box.x / size : 0, lines);
        block = BlockSize(lines, m, style, size);
    }
    out.size = size;
    out.extent = block;
    out.fits = Fits(block, box);

    // Vertical placement of the block's top edge.
    float top = 0;
    // Here y points up from the box's bottom edge: a block of 40 in a box of 100 has its top at 70
    // when centred.
    switch (style.vAlign) {
        case VAlign::Top: top = box.y; break;
        case VAlign::Middle: top = (box.y + block.y) * 0.5f; break;
        case VAlign::Bottom: top = block.y; break;
    }
    const float lineHeight = m.lineHeight * style.lineSpacing * size;
    const int pixelSize = RasterSize(size * pixelScale);
    // Size 20 at scale 2 is rastered at 40 px, so one pixel is 0.5 units.
    const float unitsPerPixel = size / static_cast<float>(pixelSize);  // layout units per raster pixel

    float baseline = top - m.ascender * size;
    for (const LineRange& l : lines) {
        TextLine line;
        line.width = l.width * size;
        line.baseline = baseline;
        switch (style.hAlign) {
            case HAlign::Left: line.x = 0; break;
            case HAlign::Center: line.x = (box.x - line.width) * 0.5f; break;
            case HAlign::Right: line.x = box.x - line.width; break;
        }
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        float pen = line.x;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Shaped& s = run[i];
            const AtlasGlyph& g = Fonts::Rasterize(s.glyph, pixelSize);
            // Glyphs without pixels, such as spaces, give no quad but still move the pen, so
            // glyphCount counts quads, not characters.
            if (g.texture != 0) {
                GlyphQuad q;
                q.min = Vec2(pen + static_cast<float>(g.bearingX) * unitsPerPixel,
                             baseline + static_cast<float>(g.bearingY - g.height) * unitsPerPixel);
                q.max = q.min + Vec2(static_cast<float>(g.width), static_cast<float>(g.height)) * unitsPerPixel;
                q.uv = g.uv;
                q.texture = g.texture;
                q.codepoint = s.cp;
                q.fallback = s.glyph.fallback;
                out.glyphs.push_back(q);
            }
            pen += s.advance * size;
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.lines.push_back(line);
        baseline -= lineHeight;
    }
}

}  // namespace sk::textlayout
