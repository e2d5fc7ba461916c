/*
 * Describes each icon layer as a signed-distance function, negative inside the shape, and turns
 * these into masks. Defs pairs the functions with colours in a table indexed by Icon, and GetAtlas
 * samples every layer once into a grid of cells. IconLayers returns spans into that atlas record,
 * while IconCoverage evaluates the functions directly and never builds the atlas. Both tables are
 * function-local statics, built on first call and unchanged afterwards, so the spans stay valid
 * while the program runs.
 */
#include "engine/ui/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/texture_registry.h"
#include "engine/text/font.h"

namespace sk::ui {
namespace {

using Sdf = std::function<float(Vec2)>;

// Includes a one-pixel margin on each side, so the icon square covers 126 pixels.
constexpr int kCell = 128;      // pixels per mask
constexpr int kColumns = 8;

// ---- signed distances, in icon units (the icon square is -1..1) ----
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the outer half size, rounding included: the box is shrunk by the radius and the
// distance then grown back. The first term measures outside points, the second is the negative
// depth inside. With half (1, 1) and radius 0.2, the point (1, 0) gives d = (0.2, -0.8) and a
// distance of 0.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
    const Vec2 d = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// Projects p onto the segment and clamps to its ends, which makes the caps round. The ends must
// differ, or the projection divides by zero.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }
// Exact distance to a simple polygon (any winding), negative inside.
float Polygon(Vec2 p, std::span<const Vec2> v) {
    // Holds the squared distance until the end, so only one square root is taken. The first point
    // is read here, so the span must not be empty.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    // `j` trails `i` and starts at the last vertex, which includes the closing edge.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips at each edge crossed by a horizontal ray from p. One y test includes its
        // end and the other does not, so a vertex shared by two edges is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
Vec2 Rotate(Vec2 p, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return Vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}
// Exact outside both shapes; inside an overlap it can understate the depth.
float Union(float a, float b) { return std::min(a, b); }
// Negating `b` swaps its inside and outside, so what remains is the part of `a` not covered by
// `b`.
float Subtract(float a, float b) { return std::max(a, -b); }

// Ten vertices 36 degrees apart, starting at the top and alternating between the radii. The shift
// by 0.05 evens out the height: with an outer radius of 0.98 the top lies at 0.93 and the lower
// tips near -0.84.
std::vector<Vec2> StarPoints(float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
        const float r = (i % 2 == 0) ? outer : inner;
        v.emplace_back(r * std::cos(a), r * std::sin(a) - 0.05f);
    }
    return v;
}

float StarSdf(Vec2 p) {
    // Static because the function runs for every pixel of the mask.
    static const auto pts = StarPoints(0.98f, 0.45f);
    return Polygon(p, pts) + 0.02f;
}
// Two circles form the lobes and a triangle the point; subtracting 0.04 grows the triangle and
// rounds its corners.
float HeartSdf(Vec2 p) {
    static const std::array<Vec2, 3> tri{Vec2(-0.83f, 0.12f), Vec2(0, -0.85f), Vec2(0.83f, 0.12f)};
    return Union(Union(Circle(p, Vec2(-0.4f, 0.3f), 0.47f), Circle(p, Vec2(0.4f, 0.3f), 0.47f)), Polygon(p, tri) - 0.04f);
}
float GearSdf(Vec2 p) {
    float d = Circle(p, Vec2(0), 0.66f);
    // Rotating the sample point lets one box serve as all eight teeth. A tooth starts at 0.63 from
    // the centre, inside the disc's 0.66, so no gap shows.
    for (int i = 0; i < 8; ++i) d = Union(d, Box(Rotate(p, 45.0f * static_cast<float>(i)), Vec2(0, 0.8f), Vec2(0.15f, 0.17f), 0.04f));
    return Subtract(d, Circle(p, Vec2(0), 0.28f));
}
float PlaySdf(Vec2 p) {
    static const std::array<Vec2, 3> tri{Vec2(-0.5f, -0.75f), Vec2(0.78f, 0), Vec2(-0.5f, 0.75f)};
    return Polygon(p, tri) - 0.06f;
}
float ArrowSdf(Vec2 p) {
    static const std::array<Vec2, 3> head{Vec2(0.15f, -0.62f), Vec2(0.92f, 0), Vec2(0.15f, 0.62f)};
    return Union(Box(p, Vec2(-0.3f, 0), Vec2(0.55f, 0.18f), 0.06f), Polygon(p, head) - 0.03f);
}
float CheckSdf(Vec2 p) {
    // Both strokes share the point (-0.18, -0.48), so the bend comes out round.
    return Union(Capsule(p, Vec2(-0.62f, 0.02f), Vec2(-0.18f, -0.48f), 0.16f),
                 Capsule(p, Vec2(-0.18f, -0.48f), Vec2(0.68f, 0.6f), 0.16f));
}
float CrossSdf(Vec2 p) {
    return Union(Capsule(p, Vec2(-0.6f, -0.6f), Vec2(0.6f, 0.6f), 0.17f), Capsule(p, Vec2(-0.6f, 0.6f), Vec2(0.6f, -0.6f), 0.17f));
}
float PlusSdf(Vec2 p) {
    return Union(Capsule(p, Vec2(-0.7f, 0), Vec2(0.7f, 0), 0.18f), Capsule(p, Vec2(0, -0.7f), Vec2(0, 0.7f), 0.18f));
}
float LockBodySdf(Vec2 p) {
    return Subtract(Box(p, Vec2(0, -0.32f), Vec2(0.68f, 0.55f), 0.14f),
                    Union(Circle(p, Vec2(0, -0.22f), 0.13f), Box(p, Vec2(0, -0.45f), Vec2(0.05f, 0.18f))));
}
float LockShackleSdf(Vec2 p) {
    // The large value means "nothing here" and drops the ring's lower half. The legs start at the
    // same height and with the same half width, so the join does not show.
    const float arch = p.y >= 0.3f ? Ring(p, Vec2(0, 0.3f), 0.4f, 0.11f) : 1e3f;
    return Union(arch, Union(Capsule(p, Vec2(-0.4f, 0.3f), Vec2(-0.4f, -0.1f), 0.11f),
                             Capsule(p, Vec2(0.4f, 0.3f), Vec2(0.4f, -0.1f), 0.11f)));
}
float GiftBoxSdf(Vec2 p) {
    return Union(Box(p, Vec2(0, -0.35f), Vec2(0.72f, 0.52f), 0.06f), Box(p, Vec2(0, 0.3f), Vec2(0.86f, 0.17f), 0.05f));
}
float GiftRibbonSdf(Vec2 p) {
    const float bar = Box(p, Vec2(0, -0.2f), Vec2(0.13f, 0.7f));
    const float bow = Union(Ring(p, Vec2(-0.26f, 0.66f), 0.2f, 0.07f), Ring(p, Vec2(0.26f, 0.66f), 0.2f, 0.07f));
    return Union(bar, bow);
}
float PauseSdf(Vec2 p) { return Union(Box(p, Vec2(-0.33f, 0), Vec2(0.18f, 0.72f), 0.08f), Box(p, Vec2(0.33f, 0), Vec2(0.18f, 0.72f), 0.08f)); }
float RetrySdf(Vec2 p) {
    // Three quarters of a ring, open at the top right, with an arrow head at the open end.
    const float quadrant = std::max(-p.x, -p.y);
    // `quadrant` is negative only where x and y are both positive, so subtracting it removes just
    // the top right quarter.
    const float ring = Subtract(Ring(p, Vec2(0), 0.6f, 0.15f), quadrant);
    static const std::array<Vec2, 3> head{Vec2(-0.05f, 0.95f), Vec2(-0.05f, 0.25f), Vec2(0.4f, 0.6f)};
    return Union(ring, Polygon(p, head) - 0.02f);
}
float SoundSdf(Vec2 p) {
    static const std::array<Vec2, 4> cone{Vec2(-0.45f, -0.25f), Vec2(0.05f, -0.65f), Vec2(0.05f, 0.65f), Vec2(-0.45f, 0.25f)};
    float d = Union(Box(p, Vec2(-0.6f, 0), Vec2(0.22f, 0.25f), 0.05f), Polygon(p, cone) - 0.03f);
    const float waves = Union(Ring(p, Vec2(0.05f, 0), 0.38f, 0.07f), Ring(p, Vec2(0.05f, 0), 0.7f, 0.07f));
    // Keeps the waves inside a wedge opening to the right from (0.05, 0): at x = 0.75 they reach
    // 0.63 up and down.
    return Union(d, p.x > 0.2f ? std::max(waves, std::abs(p.y) - 0.9f * (p.x - 0.05f)) : 1e3f);
}
float BagSdf(Vec2 p) {
    const float body = Box(p, Vec2(0, -0.18f), Vec2(0.7f, 0.72f), 0.28f);
    // The ring is cut at 0.4, below the body's top edge at 0.54, so the cut ends are hidden in the
    // body.
    const float handle = p.y > 0.4f ? Ring(p, Vec2(0, 0.55f), 0.28f, 0.08f) : 1e3f;
    return Union(body, handle);
}
float BagPocketSdf(Vec2 p) { return Box(p, Vec2(0, -0.45f), Vec2(0.4f, 0.25f), 0.1f); }
float CrownSdf(Vec2 p) {
    static const std::array<Vec2, 7> v{Vec2(-0.8f, -0.55f), Vec2(0.8f, -0.55f), Vec2(0.9f, 0.45f), Vec2(0.42f, 0.0f),
                                       Vec2(0, 0.65f), Vec2(-0.42f, 0.0f), Vec2(-0.9f, 0.45f)};
    float d = Polygon(p, v) - 0.04f;
    d = Union(d, Circle(p, Vec2(0, 0.72f), 0.12f));
    d = Union(d, Union(Circle(p, Vec2(-0.9f, 0.52f), 0.1f), Circle(p, Vec2(0.9f, 0.52f), 0.1f)));
    return d;
}
float VideoSdf(Vec2 p) {
    static const std::array<Vec2, 3> lens{Vec2(0.3f, 0), Vec2(0.9f, -0.4f), Vec2(0.9f, 0.4f)};
    return Union(Box(p, Vec2(-0.25f, 0), Vec2(0.6f, 0.45f), 0.12f), Polygon(p, lens) - 0.04f);
}
float SkipSdf(Vec2 p) {
    static const std::array<Vec2, 3> a{Vec2(-0.85f, -0.6f), Vec2(0.0f, 0), Vec2(-0.85f, 0.6f)};
    static const std::array<Vec2, 3> b{Vec2(-0.05f, -0.6f), Vec2(0.8f, 0), Vec2(-0.05f, 0.6f)};
    // The first tip reaches past the second triangle's left edge, so the two join into one shape.
    return Union(Polygon(p, a), Polygon(p, b)) - 0.05f;
}
float HandSdf(Vec2 p) {
    float d = Capsule(p, Vec2(-0.05f, 0.0f), Vec2(-0.05f, 0.72f), 0.16f);               // index finger
    d = Union(d, Box(p, Vec2(0.12f, -0.42f), Vec2(0.42f, 0.42f), 0.22f));                // palm and fingers
    d = Union(d, Capsule(p, Vec2(-0.3f, -0.3f), Vec2(-0.58f, 0.02f), 0.13f));           // thumb
    return d;
}
float HomeSdf(Vec2 p) {
    static const std::array<Vec2, 3> roof{Vec2(-0.9f, 0.1f), Vec2(0, 0.88f), Vec2(0.9f, 0.1f)};
    const float house = Union(Polygon(p, roof) - 0.05f, Box(p, Vec2(0, -0.4f), Vec2(0.6f, 0.5f), 0.06f));
    return Subtract(house, Box(p, Vec2(0, -0.55f), Vec2(0.16f, 0.35f), 0.05f));
}

struct LayerDef {
    Sdf sdf;
    Vec4 color;
};
struct IconDef {
    const char* name;
    std::vector<LayerDef> layers;
};

Vec4 Rgb(float r, float g, float b) { return Vec4(r, g, b, 1); }
// A positive `w` grows the shape and a negative one shrinks it. The shape is captured by value, so
// the result does not depend on the argument's lifetime.
Sdf Outline(Sdf s, float w) {
    return [s, w](Vec2 p) { return s(p) - w; };
}

// Entries are stored by enum value, so their order here is free. A new Icon needs a line of its
// own: without one its name stays null and it has no layers.
const std::vector<IconDef>& Defs() {
    static const std::vector<IconDef> defs = [] {
        const Vec4 dark = Rgb(0.16f, 0.14f, 0.2f);
        std::vector<IconDef> d(static_cast<size_t>(Icon::Count));
        d[size_t(Icon::None)] = {"none", {}};
        d[size_t(Icon::Coin)] = {"coin",
                                 {{[](Vec2 p) { return Circle(p, Vec2(0), 0.96f); }, Rgb(0.82f, 0.52f, 0.08f)},
                                  {[](Vec2 p) { return Circle(p, Vec2(0), 0.76f); }, Rgb(1.0f, 0.8f, 0.2f)},
                                  {[](Vec2 p) { return Box(p, Vec2(0), Vec2(0.13f, 0.42f), 0.1f); }, Rgb(0.86f, 0.58f, 0.1f)}}};
        // The upper layer is inset by 0.1, which leaves the darker one below visible as a border.
        d[size_t(Icon::Star)] = {"star", {{Outline(StarSdf, 0.0f), Rgb(0.9f, 0.58f, 0.1f)},
                                          {Outline(StarSdf, -0.1f), Rgb(1.0f, 0.84f, 0.22f)}}};
        d[size_t(Icon::Lock)] = {"lock", {{LockShackleSdf, Rgb(0.72f, 0.75f, 0.8f)}, {LockBodySdf, Rgb(0.98f, 0.74f, 0.22f)}}};
        d[size_t(Icon::Gear)] = {"gear", {{GearSdf, Rgb(0.66f, 0.7f, 0.76f)}}};
        d[size_t(Icon::Play)] = {"play", {{PlaySdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Check)] = {"check", {{CheckSdf, Rgb(0.3f, 0.85f, 0.38f)}}};
        d[size_t(Icon::Cross)] = {"cross", {{CrossSdf, Rgb(0.93f, 0.3f, 0.3f)}}};
        d[size_t(Icon::Heart)] = {"heart", {{HeartSdf, Rgb(0.95f, 0.26f, 0.34f)}}};
        d[size_t(Icon::Gift)] = {"gift", {{GiftBoxSdf, Rgb(0.9f, 0.3f, 0.36f)}, {GiftRibbonSdf, Rgb(1.0f, 0.86f, 0.3f)}}};
        d[size_t(Icon::Arrow)] = {"arrow", {{ArrowSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Pause)] = {"pause", {{PauseSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Retry)] = {"retry", {{RetrySdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Sound)] = {"sound", {{SoundSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Bag)] = {"bag", {{BagSdf, Rgb(0.62f, 0.42f, 0.26f)}, {BagPocketSdf, Rgb(0.78f, 0.56f, 0.34f)}}};
        d[size_t(Icon::Crown)] = {"crown", {{CrownSdf, Rgb(1.0f, 0.8f, 0.2f)}}};
        d[size_t(Icon::Video)] = {"video", {{VideoSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Skip)] = {"skip", {{SkipSdf, Rgb(1, 1, 1)}}};
        // The same shape grown by 0.08 lies underneath and gives the white hand a dark rim.
        d[size_t(Icon::Hand)] = {"hand", {{Outline(HandSdf, 0.08f), dark}, {HandSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Plus)] = {"plus", {{PlusSdf, Rgb(1, 1, 1)}}};
        d[size_t(Icon::Home)] = {"home", {{HomeSdf, Rgb(1, 1, 1)}}};
        return d;
    }();
    return defs;
}

// `layers` is indexed by Icon and keeps the layer order of Defs.
struct Atlas {
    uint32_t texture = 0;
    std::vector<std::vector<IconLayer>> layers;
};

// The masks go on a glyph atlas page when one has room, so icons and the text beside them draw
// from one texture; otherwise into an image of their own.
const Atlas& GetAtlas() {
    static const Atlas atlas = [] {
        const auto& defs = Defs();
        size_t masks = 0;
        for (const auto& d : defs) masks += d.layers.size();
        // Rounds up: the 27 masks of Defs need 4 rows, an area of 1024 by 512 pixels.
        const int rows = static_cast<int>((masks + kColumns - 1) / kColumns);
        const int areaW = kColumns * kCell, areaH = rows * kCell;
        Atlas a;
        const textlayout::Fonts::AtlasArea area = textlayout::Fonts::ReserveAtlasArea(areaW, areaH);
        CpuImage* img = TextureRegistry::Get(area.texture);
        int ox = area.x, oy = area.y;
        CpuImage own;
        // No image for the reserved area means an own single-channel one, with the cells starting
        // at its origin.
        if (!img) {
            own.width = areaW;
            own.height = areaH;
            own.channels = 1;
            own.pixels.assign(static_cast<size_t>(areaW) * static_cast<size_t>(areaH), 0);
            img = &own;
            ox = oy = 0;
        }
        a.layers.resize(defs.size());
        int slot = 0;
        // One pixel of margin inside each cell keeps neighbours from bleeding when filtered.
        const float unitsPerPixel = 2.0f / static_cast<float>(kCell - 2);
        // Taken from the whole image, since a shared page can be larger than the reserved area.
        const float iw = 1.0f / static_cast<float>(img->width), ih = 1.0f / static_cast<float>(img->height);
        for (size_t i = 0; i < defs.size(); ++i) {
            for (const LayerDef& layer : defs[i].layers) {
                const int cx = ox + (slot % kColumns) * kCell, cy = oy + (slot / kColumns) * kCell;
                for (int y = 1; y < kCell - 1; ++y)
                    for (int x = 1; x < kCell - 1; ++x) {
                        // Samples pixel centres: x = 1 maps to about -0.992 and x = 126 to 0.992.
                        // Row 1 is the bottom of the icon.
                        const Vec2 p((static_cast<float>(x) - 0.5f) * unitsPerPixel - 1.0f,
                                     (static_cast<float>(y) - 0.5f) * unitsPerPixel - 1.0f);
                        // The distance in pixels becomes a one-pixel ramp: 0.5 on the edge, 1 from
                        // half a pixel inside, 0 from half a pixel outside.
                        const float cover = std::clamp(0.5f - layer.sdf(p) / unitsPerPixel, 0.0f, 1.0f);
                        img->pixels[static_cast<size_t>(cy + y) * static_cast<size_t>(img->width) + static_cast<size_t>(cx + x)] =
                            static_cast<uint8_t>(std::lround(cover * 255.0f));
                    }
                // The uv rectangle leaves out the margin. The texture stays 0 until the image has
                // its id, after the loop.
                a.layers[i].push_back(IconLayer{0, Vec4((cx + 1) * iw, (cy + 1) * ih, (cx + kCell - 1) * iw, (cy + kCell - 1) * ih),
                                                layer.color});
                ++slot;
            }
        }
        // The own image is registered only once its pixels are complete, because it is moved away
        // here.
        if (img == &own) {
            a.texture = TextureRegistry::Add(std::move(own));
        } else {
            a.texture = area.texture;
            // The page's pixels were changed in place, so its version goes up.
            ++img->version;
        }
        for (auto& list : a.layers)
            for (auto& l : list) l.texture = a.texture;
        return a;
    }();
    return atlas;
}

}  // namespace

// Icon::Count and values beyond it give "unknown".
const char* IconName(Icon icon) {
    const auto& defs = Defs();
    const auto i = static_cast<size_t>(icon);
    return i < defs.size() ? defs[i].name : "unknown";
}

// The span points into the static atlas, so callers must not expect a copy; a value out of range
// gives an empty one.
std::span<const IconLayer> IconLayers(Icon icon) {
    const Atlas& a = GetAtlas();
    const auto i = static_cast<size_t>(icon);
    if (i >= a.layers.size()) return {};
    return a.layers[i];
}

float IconCoverage(Icon icon, Vec2 p) {
    const auto& defs = Defs();
    const auto i = static_cast<size_t>(icon);
    if (i >= defs.size()) return 0;
    float best = 0;
    // The ramp is 1/64 of a unit wide, close to one mask pixel. Taking the maximum joins the
    // layers, whatever their colours.
    for (const LayerDef& l : defs[i].layers) best = std::max(best, std::clamp(0.5f - l.sdf(p) * 64.0f, 0.0f, 1.0f));
    return best;
}

}  // namespace sk::ui
