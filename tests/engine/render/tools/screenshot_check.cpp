// Checks a screenshot of the crowd demo: its size, that it is not blank, and that the sky, the
// lane and the UI panel are where the scene puts them. Prints each failed check; exit 1 on any.
//   screenshot_check FILE WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shot_image.h"

using sk::shot::Share;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshot_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    sk::shot::Image im;
    if (!im.Load(argv[1])) return 1;
    sk::shot::ShotChecks checks;
    auto check = [&](bool ok, const std::string& what) { checks.Check(ok, what); };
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
    const double skyShare = Share(im, 0.05, 0.01, 0.95, 0.08, sky);
    const double laneShare = Share(im, 0.35, 0.67, 0.65, 0.69, grass);
    const double cardShare = Share(im, 0.1, 0.722, 0.9, 0.728, card);
    const double buttonShare = Share(im, 0.12, 0.925, 0.28, 0.935, accent);
    check(skyShare > 0.9, "sky at the top: " + std::to_string(skyShare));
    check(laneShare > 0.9, "lane above the panel: " + std::to_string(laneShare));
    check(cardShare > 0.9, "panel card at the bottom: " + std::to_string(cardShare));
    check(buttonShare > 0.9, "accent button in the panel: " + std::to_string(buttonShare));
    if (checks.failures == 0) std::printf("screenshot ok: %dx%d, %d colours\n", im.w, im.h, distinct);
    return checks.Status();
}
