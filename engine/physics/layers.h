// Physics layers: 32 named slots. An object's layer (GameObject::layer) decides which other
// layers its colliders collide and trigger with, and which ray casts see it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sk {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Floor = 8;
inline constexpr int Structure = 9;
inline constexpr int Enemy = 10;
inline constexpr int StageCharacterSlot = 11;
inline constexpr int Player = 12;
inline constexpr int Arrow = 13;
inline constexpr int Gate = 14;
inline constexpr int Pad = 15;

// The layer number of a name ("Floor" → 8); -1 for a name no layer has.
int NameToLayer(std::string_view name);
// The name of a layer; empty for an unnamed or out-of-range one.
std::string LayerToName(int layer);
}  // namespace Layers

namespace LayerMask {
// The mask of the named layers; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t Everything = 0xFFFFFFFFu;
inline constexpr bool Contains(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}
}  // namespace LayerMask

}  // namespace sk
