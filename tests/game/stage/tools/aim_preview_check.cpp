// Checks a screenshot of stage 1 taken mid-drag from seat 1 (docs/aim-preview-mid-drag.script.json):
// the white dots of the arc stand between the seats and the gate on the left of the lane, and the
// red target marker shows in the upper half. Prints each failed check; exit 1 on any.
//   aim_preview_check FILE
#include <cstdio>
#include <string>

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

namespace {

struct Image {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    // Row 0 is the top of the picture.
    const unsigned char* at(int x, int y) const { return px + (static_cast<size_t>(y) * w + x) * 4; }
};

// Share of pixels in the rectangle (fractions of the picture) that pass `test`.
template <class F>
double share(const Image& im, double x0, double y0, double x1, double y1, F test) {
    int pass = 0, total = 0;
    for (int y = static_cast<int>(y0 * im.h); y < static_cast<int>(y1 * im.h); ++y)
        for (int x = static_cast<int>(x0 * im.w); x < static_cast<int>(x1 * im.w); ++x) {
            const unsigned char* p = im.at(x, y);
            pass += test(p[0], p[1], p[2]) ? 1 : 0;
            ++total;
        }
    return total ? static_cast<double>(pass) / total : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aim_preview_check FILE\n");
        return 2;
    }
    Image im;
    int channels = 0;
    im.px = stbi_load(argv[1], &im.w, &im.h, &channels, 4);
    if (!im.px) {
        std::printf("FAIL: cannot read %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::printf("FAIL: %s\n", what.c_str());
            ++failures;
        }
    };
    // Without the preview this band is grass and gate glass (no pure white), the upper half has
    // hardly any of the marker's red; with it they measure about 0.017 and 0.0009.
    const double dots = share(im, 0.25, 0.35, 0.45, 0.5, [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; });
    const double marker = share(im, 0.0, 0.1, 1.0, 0.55, [](int r, int g, int b) { return r > 220 && g < 110 && b < 100; });
    check(dots > 0.005, "arc dots between the seats and the gate: " + std::to_string(dots));
    check(marker > 0.0004, "red target marker in the upper half: " + std::to_string(marker));
    stbi_image_free(im.px);
    if (failures == 0) std::printf("aim preview ok: dots %.4f, marker %.5f\n", dots, marker);
    return failures ? 1 : 0;
}
