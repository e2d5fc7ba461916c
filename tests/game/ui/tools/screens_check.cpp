// Checks a screenshot of one of the game's screens for the colours its layout puts where: the
// accent start button of the lobby, the banner and main button of each result card. Regions are
// in design pixels of the 1080x1920 canvas (top left origin), scaled to the picture, which must
// have the design's 9:16 shape. Prints each failed check; exit 1 on any.
//   screens_check FILE lobby|result_clear|result_fail|shop|setting
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shot_image.h"

namespace {

sk::shot::ShotChecks checks;

// At least 0.9 of the pixels pass `test` in a box of half size 16 around design point (x, y).
template <class F>
void expect(const sk::shot::Image& im, const char* what, int x, int y, F test) {
    constexpr int half = 16;
    const double s = im.w / 1080.0;
    const double got = sk::shot::SharePixels(im, static_cast<int>((x - half) * s), static_cast<int>((y - half) * s),
                                             static_cast<int>((x + half) * s), static_cast<int>((y + half) * s), test);
    char line[160];
    std::snprintf(line, sizeof line, "%s at (%d, %d): %.2f of the pixels", what, x, y, got);
    checks.Check(got >= 0.9, line);
}

bool accent(int r, int g, int b) { return r > 220 && g > 120 && g < 190 && b < 90; }
bool green(int r, int g, int b) { return g > 160 && g > r + 60 && g > b + 40; }
bool red(int r, int g, int b) { return r > 190 && g < 110 && b < 110; }
bool idle(int r, int g, int b) { return r > 150 && r < 215 && g > 160 && g < 220 && b > 180 && b < 235 && b > r; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screens_check FILE lobby|result_clear|result_fail|shop|setting\n");
        return 2;
    }
    sk::shot::Image im;
    if (!im.Load(argv[1])) return 1;
    if (im.w * 16 != im.h * 9) {
        std::printf("FAIL: %dx%d is not 9:16\n", im.w, im.h);
        return 1;
    }
    const std::string screen = argv[2];
    if (screen == "lobby") {
        expect(im, "the accent start button", 880, 1255, accent);
    } else if (screen == "result_clear") {
        expect(im, "the green clear banner", 200, 415, green);
        expect(im, "the accent claim button", 240, 1310, accent);
    } else if (screen == "result_fail") {
        expect(im, "the red fail banner", 200, 565, red);
        expect(im, "the accent restart button", 820, 1120, accent);
    } else if (screen == "shop") {
        expect(im, "the accent tab of the skins", 150, 955, accent);
        expect(im, "the grey idle tab of the ropes", 600, 955, idle);
    } else if (screen == "setting") {
        expect(im, "the green sound switch", 870, 615, green);
        expect(im, "the green haptics switch", 870, 795, green);
    } else {
        std::fprintf(stderr, "unknown screen %s\n", screen.c_str());
        return 2;
    }
    if (checks.failures == 0) std::printf("%s ok\n", screen.c_str());
    return checks.Status();
}
