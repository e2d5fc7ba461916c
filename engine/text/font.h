// The game's fonts and the glyph atlas they are drawn from. A font family is a primary face
// (DejaVu Sans) with fallback faces for what the primary lacks (by default Nanum Gothic for
// Hangul; the game sets its own files from its data folder).
// Faces load lazily from their files on first use; a face whose file cannot be opened logs one
// error and is treated as having no glyphs, so text in it draws nothing.
//
// Glyph bitmaps are rasterised on demand into alpha atlas pages (CpuImage in the
// TextureRegistry, 1024×1024 each). A page never moves or resizes a glyph once placed; when a
// page is full a new one is started, so texture ids and UVs handed out stay valid for the life
// of the process. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace sk::textlayout {

enum class FontWeight : uint8_t { Regular, Bold };

// A glyph found for a code point: which face serves it and the glyph index in that face.
struct GlyphRef {
    int16_t face = -1;     // -1: no face available (no font file)
    uint32_t index = 0;    // 0 is the face's "missing glyph" box
    bool fallback = false; // served by the fallback face
    explicit operator bool() const { return face >= 0; }
};

// Vertical metrics of a family at an em size of 1 (multiply by the font size).
struct FontMetrics {
    float ascender = 0.93f;    // baseline to top, positive
    float descender = -0.24f;  // baseline to bottom, negative
    float lineHeight = 1.17f;  // baseline to baseline
};

// A rasterised glyph in an atlas page. Sizes and bearings in pixels of the raster size.
struct AtlasGlyph {
    uint32_t texture = 0;       // 0 for a glyph with no pixels (space)
    Vec4 uv{0};                 // u0, v0 (bottom-left), u1, v1 (top-right)
    int width = 0, height = 0;
    int bearingX = 0;           // pen to the bitmap's left edge
    int bearingY = 0;           // baseline to the bitmap's top edge
};

namespace Fonts {

// Replaces the files of a family (and drops its loaded faces); the defaults are the Debian
// paths of fonts-dejavu-core and fonts-nanum.
void SetFamilyFiles(FontWeight weight, std::string primaryPath, std::string fallbackPath);
// The same with a chain of fallbacks, tried in order for what the faces before lack (the
// game puts the CJK face of the language in use first, so shared ideographs take its forms).
void SetFamilyFiles(FontWeight weight, std::string primaryPath, const std::vector<std::string>& fallbackPaths);
void ResetFamilyFiles();  // back to the defaults

// Whether the family's primary face is loaded (loading it if need be).
bool Available(FontWeight weight);
FontMetrics Metrics(FontWeight weight);
// The glyph for `cp`: the primary face's if it has one, else the fallback's, else the
// primary's missing-glyph box.
GlyphRef Find(FontWeight weight, char32_t cp);
// Advance of a glyph at an em size of 1 (unhinted, so layout scales exactly with size).
float Advance(GlyphRef glyph);
// The bitmap of a glyph rasterised at `pixelSize` (clamped to 1..256), placed in an atlas page
// on first use.
const AtlasGlyph& Rasterize(GlyphRef glyph, int pixelSize);

// A free area of `w` × `h` pixels on an atlas page, for other alpha images drawn beside text
// (the UI's icons): the overlay then draws both from one texture, without a texture switch
// between them. The area is the caller's to fill (bump the page's version); `x`, `y` are its
// bottom-left pixel. `texture` is 0 when the area cannot fit a page.
struct AtlasArea {
    uint32_t texture = 0;
    int x = 0, y = 0;
};
AtlasArea ReserveAtlasArea(int w, int h);

// Atlas pages made so far (for tests and statistics).
int AtlasPageCount();

}  // namespace Fonts
}  // namespace sk::textlayout
