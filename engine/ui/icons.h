// Procedural icons: each is a few layers of an alpha mask with a colour, rasterised once from
// signed-distance shapes into one alpha atlas (CpuImage in the TextureRegistry). Icons have
// their natural colours (a gold coin, a red heart); an Image's colour multiplies them.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/math.h"

namespace sk::ui {

enum class Icon : uint8_t {
    None,
    Coin, Star, Lock, Gear, Play, Check, Cross, Heart, Gift, Arrow,
    Pause, Retry, Sound, Bag, Crown, Video, Skip, Hand, Plus, Home,
    Count
};

const char* IconName(Icon icon);

struct IconLayer {
    uint32_t texture = 0;   // the icon atlas
    Vec4 uv{0};             // the layer's mask in it
    Vec4 color{1};          // natural colour
};

// The layers of `icon`, bottom first (empty for None). Builds the atlas on first use.
std::span<const IconLayer> IconLayers(Icon icon);

// Coverage (0..1) of the icon at a point of its square, (-1, -1) bottom-left to (1, 1)
// top-right: the union of its layers, from the shapes themselves (for tests and hit shapes).
float IconCoverage(Icon icon, Vec2 p);

}  // namespace sk::ui
