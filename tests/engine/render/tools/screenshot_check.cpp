// Checks a screenshot of the crowd demo: its size, that it is not blank, and that the sky, the
// lane and the UI panel are where the scene puts them. Prints each failed check; exit 1 on any.
//   screenshot_check FILE WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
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

int failures = 0;
void check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshot_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    Image im;
    int channels = 0;
    im.px = stbi_load(argv[1], &im.w, &im.h, &channels, 4);
    if (!im.px) {
        std::printf("FAIL: cannot read %s\n", argv[1]);
        return 1;
    }
    const int wantW = std::atoi(argv[2]), wantH = std::atoi(argv[3]);
    check(im.w == wantW && im.h == wantH,
          "size " + std::to_string(im.w) + "x" + std::to_string(im.h) + ", expected " +
              std::to_string(wantW) + "x" + std::to_string(wantH));
    if (im.w < 64 || im.h < 64) return 1;

    // Not blank: many distinct colours over a coarse grid.
    int distinct = 0;
    unsigned seen[4096] = {};
    for (int y = 0; y < im.h; y += 4)
        for (int x = 0; x < im.w; x += 4) {
            const unsigned char* p = im.at(x, y);
            const unsigned key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (!seen[key]++) ++distinct;
        }
    check(distinct >= 64, "only " + std::to_string(distinct) + " distinct colours: blank or flat");

    auto sky = [](int r, int /*g*/, int b) { return b > r + 30 && b > 150; };
    auto grass = [](int r, int g, int b) { return g > r + 20 && g > b + 20; };
    auto card = [](int r, int g, int b) { return r > 215 && g > 220 && b > 230; };
    auto accent = [](int r, int g, int b) { return r > 200 && g > 100 && g < 200 && b < 110; };
    const double skyShare = share(im, 0.05, 0.01, 0.95, 0.08, sky);
    const double laneShare = share(im, 0.35, 0.67, 0.65, 0.69, grass);
    const double cardShare = share(im, 0.1, 0.722, 0.9, 0.728, card);
    const double buttonShare = share(im, 0.12, 0.925, 0.28, 0.935, accent);
    check(skyShare > 0.9, "sky at the top: " + std::to_string(skyShare));
    check(laneShare > 0.9, "lane above the panel: " + std::to_string(laneShare));
    check(cardShare > 0.9, "panel card at the bottom: " + std::to_string(cardShare));
    check(buttonShare > 0.9, "accent button in the panel: " + std::to_string(buttonShare));
    stbi_image_free(im.px);
    if (failures == 0) std::printf("screenshot ok: %dx%d, %d colours\n", im.w, im.h, distinct);
    return failures ? 1 : 0;
}
