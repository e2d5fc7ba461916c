/*
 * Layer names live in one small table that is searched in order both ways; masks are built through
 * the same name lookup.
 */
#include "engine/physics/layers.h"

#include <array>

namespace sk {
namespace {
struct Named {
    int layer;
    std::string_view name;
};
// Slots 3, 6, 7 and 16 to 31 have no entry, so neither lookup finds them.
constexpr std::array<Named, 13> kNames{{
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
    {8, "Floor"}, {9, "Structure"}, {10, "Enemy"}, {11, "StageCharacterSlot"},
    {12, "Player"}, {13, "Arrow"}, {14, "Gate"}, {15, "Pad"},
}};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    for (const Named& n : kNames)
        if (n.layer == layer) return std::string(n.name);
    return {};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int l = Layers::NameToLayer(n);
        // "Floor" and "Enemy" give 1<<8 | 1<<10 = 0x500; a -1 must not reach the shift, where it
        // would be undefined.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace sk
