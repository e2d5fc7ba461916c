/*
 * Decodes a picture file into a buffer the image owns until its next load or destruction, and
 * tallies failed checks.
 */
#include "shot_image.h"

#include <cstdio>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sk::shot {

Image::~Image() {
    if (px_) stbi_image_free(px_);
}

bool Image::Load(const char* path) {
    if (px_) stbi_image_free(px_);
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, matching the 4-byte step in at().
    px_ = stbi_load(path, &w, &h, &channels, 4);
    if (!px_) {
        // Zero sizes make SharePixels' clipped loops empty, so they never read the null buffer.
        w = h = 0;
        std::printf("FAIL: cannot read %s\n", path);
        return false;
    }
    return true;
}

void ShotChecks::Check(bool ok, const std::string& what) {
    if (ok) return;
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

}  // namespace sk::shot
