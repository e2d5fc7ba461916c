/*
 * Keeps images in a map under ids counted up from 1, so 0 is not handed out at the start and Ids
 * lists them in ascending order.
 */
#include "engine/base/texture_registry.h"

#include <map>

namespace sk::TextureRegistry {
namespace {
std::map<uint32_t, CpuImage>& images() {
    static std::map<uint32_t, CpuImage> m;
    return m;
}
uint32_t g_next = 1;
}  // namespace

uint32_t Add(CpuImage image) {
    const uint32_t id = g_next++;
    images()[id] = std::move(image);
    return id;
}

CpuImage* Get(uint32_t id) {
    auto it = images().find(id);
    // Map nodes stay put, so the pointer survives other adds and removals until its own id is
    // removed.
    return it == images().end() ? nullptr : &it->second;
}

void Remove(uint32_t id) { images().erase(id); }

std::vector<uint32_t> Ids() {
    std::vector<uint32_t> out;
    for (auto& [id, _] : images()) out.push_back(id);
    return out;
}

}  // namespace sk::TextureRegistry
