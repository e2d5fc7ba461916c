/*
 * Turns code points into glyphs of lazily opened FreeType faces and packs their bitmaps into
 * shared atlas textures. A caller gets a GlyphRef from Find, then passes it to Advance for layout
 * and to Rasterize for the bitmap; both accept an empty reference. One State holds the families,
 * the opened faces, the pages and the caches. Changing a family's files resets only the family
 * tables, while faces, pages and rasterised glyphs stay, so references handed out earlier still
 * resolve. Rasterize and ReserveAtlasArea take their space from the same pages through
 * PageWithRoom.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/texture_registry.h"

namespace sk::textlayout {
namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 2;  // empty pixels around each glyph, so linear filtering never bleeds

const char* kDefaultFiles[2][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"},
};

struct Face {
    std::string path;
    FT_Face ft = nullptr;
    bool tried = false;
    // FreeType keeps the size set on a face, so this remembers it to skip repeated
    // FT_Set_Pixel_Sizes calls.
    int currentPixelSize = 0;
    std::unordered_map<uint32_t, float> advances;  // glyph index → advance per em
};

struct Family {
    std::vector<std::string> files;  // the primary face, then the fallbacks in order
    std::vector<int16_t> faces;      // indices into State::faces once loaded
    std::vector<bool> tried;
    std::unordered_map<char32_t, GlyphRef> lookups;
    // Replaces the whole object so that cached lookups go with the old files; otherwise a code
    // point would keep the glyph of a file no longer in use.
    void Set(std::vector<std::string> paths) {
        *this = Family{};
        files = std::move(paths);
        faces.assign(files.size(), -1);
        tried.assign(files.size(), false);
    }
};

// Glyphs fill a page in shelves: shelfY is the current shelf's bottom row, shelfHeight its tallest
// area so far and penX its next free column.
struct Page {
    uint32_t texture = 0;
    int shelfY = 0, shelfHeight = 0, penX = 0;
};

struct State {
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::vector<std::unique_ptr<Face>> faces;  // never shrinks: GlyphRef.face stays meaningful
    Family families[2];
    std::vector<Page> pages;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;
    std::vector<std::string> reportedPaths;  // files whose failure was logged already

    State() { Reset(); }
    ~State() {
        // Faces go first: FT_Done_FreeType destroys the faces still open in the library, so
        // closing them afterwards would touch freed memory.
        for (auto& f : faces)
            if (f->ft) FT_Done_Face(f->ft);
        if (library) FT_Done_FreeType(library);
    }
    void Reset() {
        for (int w = 0; w < 2; ++w) families[w].Set({kDefaultFiles[w][0], kDefaultFiles[w][1]});
    }
};

State& state() {
    static State s;
    return s;
}

void ReportOnce(const std::string& path, const std::string& why) {
    State& s = state();
    if (std::find(s.reportedPaths.begin(), s.reportedPaths.end(), path) != s.reportedPaths.end()) return;
    s.reportedPaths.push_back(path);
    Log::Error("text: cannot load font file " + path + ": " + why);
}

// Loads face `slot` (0 primary, then the fallbacks) of a family; -1 when it cannot be loaded.
int16_t FaceOf(Family& fam, size_t slot) {
    if (slot >= fam.files.size()) return -1;
    if (fam.tried[slot]) return fam.faces[slot];
    // Set before the attempt, so a failure is remembered as -1 and later lookups do not reopen the
    // file until Set clears the flag.
    fam.tried[slot] = true;
    State& s = state();
    if (!s.library && !s.libraryFailed && FT_Init_FreeType(&s.library) != 0) {
        s.libraryFailed = true;
        s.library = nullptr;
        Log::Error("text: FreeType could not be initialised");
    }
    if (!s.library) return -1;
    const std::string& path = fam.files[slot];
    // The same file may serve several families (tests point both at one file); share the face.
    for (size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i]->path == path && s.faces[i]->ft) return fam.faces[slot] = static_cast<int16_t>(i);
    FT_Face ft = nullptr;
    if (path.empty()) {
        ReportOnce("(none)", "no file set");
        return -1;
    }
    if (FT_Error err = FT_New_Face(s.library, path.c_str(), 0, &ft); err != 0) {
        ReportOnce(path, "FreeType error " + std::to_string(err));
        return -1;
    }
    // Find passes Unicode code points to FT_Get_Char_Index, which reads the selected character
    // map. State does not own the face yet, so it must be closed here on failure.
    if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(ft);
        ReportOnce(path, "no Unicode character map");
        return -1;
    }
    auto face = std::make_unique<Face>();
    face->path = path;
    face->ft = ft;
    s.faces.push_back(std::move(face));
    return fam.faces[slot] = static_cast<int16_t>(s.faces.size() - 1);
}

// Returns the page whose penX and shelfY mark a free w × h area, but does not claim it: the caller
// must advance penX and raise shelfHeight, or the next request gets the same spot. Only the newest
// page is tried. The reference holds until another page is added, and w and h must not exceed
// kPageSize.
Page& PageWithRoom(int w, int h) {
    State& s = state();
    if (!s.pages.empty()) {
        Page& p = s.pages.back();
        // A taller area may raise the current shelf if the page allows it: with shelfY 1000 and
        // shelfHeight 20, a height of 24 still fits 1024 but 25 does not.
        if (p.penX + w <= kPageSize && p.shelfY + std::max(p.shelfHeight, h) <= kPageSize) return p;
        // Next shelf on the same page.
        if (p.shelfY + p.shelfHeight + h <= kPageSize && w <= kPageSize) {
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.penX = 0;
            return p;
        }
    }
    CpuImage img;
    img.width = kPageSize;
    img.height = kPageSize;
    img.channels = 1;
    img.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    img.smooth = true;
    Page page;
    page.texture = TextureRegistry::Add(std::move(img));
    s.pages.push_back(page);
    return s.pages.back();
}

}  // namespace

namespace Fonts {

void SetFamilyFiles(FontWeight weight, std::string primaryPath, std::string fallbackPath) {
    state().families[static_cast<int>(weight)].Set({std::move(primaryPath), std::move(fallbackPath)});
}

void SetFamilyFiles(FontWeight weight, std::string primaryPath, const std::vector<std::string>& fallbackPaths) {
    std::vector<std::string> files{std::move(primaryPath)};
    files.insert(files.end(), fallbackPaths.begin(), fallbackPaths.end());
    state().families[static_cast<int>(weight)].Set(std::move(files));
}

void ResetFamilyFiles() { state().Reset(); }

bool Available(FontWeight weight) { return FaceOf(state().families[static_cast<int>(weight)], 0) >= 0; }

FontMetrics Metrics(FontWeight weight) {
    FontMetrics m;
    const int16_t f = FaceOf(state().families[static_cast<int>(weight)], 0);
    if (f < 0) return m;
    FT_Face ft = state().faces[static_cast<size_t>(f)]->ft;
    const float em = static_cast<float>(ft->units_per_EM);
    m.ascender = static_cast<float>(ft->ascender) / em;
    m.descender = static_cast<float>(ft->descender) / em;
    m.lineHeight = static_cast<float>(ft->height) / em;
    return m;
}

GlyphRef Find(FontWeight weight, char32_t cp) {
    Family& fam = state().families[static_cast<int>(weight)];
    if (auto it = fam.lookups.find(cp); it != fam.lookups.end()) return it->second;
    GlyphRef ref;
    const int16_t primary = FaceOf(fam, 0);
    if (primary >= 0) {
        ref.face = primary;
        ref.index = FT_Get_Char_Index(state().faces[static_cast<size_t>(primary)]->ft, cp);
        // Index 0 means the face lacks the character. The loop stops at the first fallback that
        // has it; if none does, ref still names the primary's missing-glyph box. Without a primary
        // face no fallback is tried at all.
        for (size_t slot = 1; ref.index == 0 && slot < fam.files.size(); ++slot) {
            const int16_t fallback = FaceOf(fam, slot);
            if (fallback < 0) continue;
            const uint32_t idx = FT_Get_Char_Index(state().faces[static_cast<size_t>(fallback)]->ft, cp);
            if (idx != 0) ref = GlyphRef{fallback, idx, true};
        }
    }
    fam.lookups.emplace(cp, ref);
    return ref;
}

float Advance(GlyphRef glyph) {
    if (!glyph) return 0;
    Face& face = *state().faces[static_cast<size_t>(glyph.face)];
    if (auto it = face.advances.find(glyph.index); it != face.advances.end()) return it->second;
    FT_Fixed adv = 0;
    float perEm = 0;
    // FT_LOAD_NO_SCALE yields font units: 1024 in a face of 2048 units per em gives 0.5. On
    // failure 0 is cached, and the glyph takes no width.
    if (FT_Get_Advance(face.ft, glyph.index, FT_LOAD_NO_SCALE, &adv) == 0)
        perEm = static_cast<float>(adv) / static_cast<float>(face.ft->units_per_EM);
    face.advances.emplace(glyph.index, perEm);
    return perEm;
}

const AtlasGlyph& Rasterize(GlyphRef glyph, int pixelSize) {
    static const AtlasGlyph kEmpty{};
    if (!glyph) return kEmpty;
    pixelSize = std::clamp(pixelSize, 1, 256);
    State& s = state();
    // Face in bits 48 to 63, size in 32 to 47, index in 0 to 31: face 2 at 24 px with index 65
    // gives 0x0002001800000041. The size is clamped first, so 300 and 256 share one entry.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(glyph.face)) << 48) |
                         (static_cast<uint64_t>(pixelSize) << 32) | glyph.index;
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;

    AtlasGlyph out;
    Face& face = *s.faces[static_cast<size_t>(glyph.face)];
    if (face.currentPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize));
        face.currentPixelSize = pixelSize;
    }
    // Light hinting: crisp horizontal stems without distorting advances.
    if (FT_Load_Glyph(face.ft, glyph.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = face.ft->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        out.bearingX = slot->bitmap_left;
        out.bearingY = slot->bitmap_top;
        // A glyph that takes no page space, such as a space, keeps texture 0 but is still cached
        // with its metrics. The padding leaves at most 1020 pixels for a side.
        if (out.width > 0 && out.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY &&
            out.width + 2 * kPadding <= kPageSize && out.height + 2 * kPadding <= kPageSize) {
            const int w = out.width + 2 * kPadding, h = out.height + 2 * kPadding;
            Page& page = PageWithRoom(w, h);
            const int x0 = page.penX + kPadding, y0 = page.shelfY + kPadding;
            CpuImage* img = TextureRegistry::Get(page.texture);
            if (img) {
                // Atlas rows run bottom to top; FreeType's run top to bottom.
                for (int row = 0; row < out.height; ++row) {
                    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    // With y0 2 and height 10, source row 0 lands in row 11 and row 9 in row 2.
                    const int dstRow = y0 + (out.height - 1 - row);
                    std::memcpy(&img->pixels[static_cast<size_t>(dstRow) * kPageSize + static_cast<size_t>(x0)], src,
                                static_cast<size_t>(out.width));
                }
                ++img->version;
                out.texture = page.texture;
                const float inv = 1.0f / static_cast<float>(kPageSize);
                out.uv = Vec4(static_cast<float>(x0) * inv, static_cast<float>(y0) * inv,
                              static_cast<float>(x0 + out.width) * inv, static_cast<float>(y0 + out.height) * inv);
            }
            page.penX += w;
            page.shelfHeight = std::max(page.shelfHeight, h);
        }
    }
    // References to unordered_map elements survive rehashing, so the result stays valid as more
    // glyphs are added.
    return s.glyphs.emplace(key, out).first->second;
}

// No padding is added here: the area starts right at penX and shelfY, so a caller that needs a
// margin must include it in w and h. The size check ensures that a fresh page can hold the area.
AtlasArea ReserveAtlasArea(int w, int h) {
    if (w <= 0 || h <= 0 || w > kPageSize || h > kPageSize) return {};
    Page& page = PageWithRoom(w, h);
    AtlasArea a{page.texture, page.penX, page.shelfY};
    page.penX += w;
    page.shelfHeight = std::max(page.shelfHeight, h);
    return a;
}

int AtlasPageCount() { return static_cast<int>(state().pages.size()); }

}  // namespace Fonts
}  // namespace sk::textlayout
