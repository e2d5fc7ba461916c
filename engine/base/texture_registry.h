// CPU-side images that renderers may sample: glyph atlases, procedural icons. A producer
// registers an image once, edits its pixels and bumps `version`; the GL backend re-uploads an
// image whose version changed. Ids are never reused within a process. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace sk {

struct CpuImage {
    int width = 0, height = 0;
    int channels = 1;             // 1 = alpha only (tinted by the quad colour), 4 = RGBA8
    std::vector<uint8_t> pixels;  // rows bottom to top, width * height * channels bytes
    uint32_t version = 1;
    bool smooth = true;           // linear filtering
    // A render target (engine/render/render_target.h): a camera draws its pixels on the GPU,
    // so `pixels` stays empty; width and height give its size.
    bool renderTarget = false;
};

namespace TextureRegistry {
uint32_t Add(CpuImage image);
CpuImage* Get(uint32_t id);       // null when unknown
void Remove(uint32_t id);
// Every live id (for a backend that uploads all at start).
std::vector<uint32_t> Ids();
}  // namespace TextureRegistry

}  // namespace sk
