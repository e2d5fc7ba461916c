/*
 * Render targets are registry images holding a size and a flag but no pixels, so the registry is
 * their only state.
 */
#include "engine/render/render_target.h"

#include <algorithm>

#include "engine/base/texture_registry.h"

namespace sk::RenderTargets {

// A 0 × 4096 request gives 1 × 2048.
uint32_t Create(int width, int height) {
    CpuImage img;
    img.width = std::clamp(width, 1, 2048);
    img.height = std::clamp(height, 1, 2048);
    img.channels = 4;
    img.renderTarget = true;
    return TextureRegistry::Add(std::move(img));
}

// The check keeps ordinary textures in the registry when their id is passed.
void Release(uint32_t id) {
    if (IsTarget(id)) TextureRegistry::Remove(id);
}

bool IsTarget(uint32_t id) {
    const CpuImage* img = TextureRegistry::Get(id);
    return img && img->renderTarget;
}

}  // namespace sk::RenderTargets
