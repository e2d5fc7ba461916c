// Checks a screenshot of stage 1 taken mid-drag from seat 1 (docs/aim-preview-mid-drag.script.json):
// the white dots of the arc stand between the seats and the gate on the left of the lane, and the
// red target marker shows in the upper half. Prints each failed check; exit 1 on any.
//   aim_preview_check FILE
#include <cstdio>
#include <string>

#include "shot_image.h"

using sk::shot::Share;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aim_preview_check FILE\n");
        return 2;
    }
    sk::shot::Image im;
    if (!im.Load(argv[1])) return 1;
    sk::shot::ShotChecks checks;
    auto check = [&](bool ok, const std::string& what) { checks.Check(ok, what); };
    // Without the preview this band is grass and gate glass (no pure white), the upper half has
    // hardly any of the marker's red; with it they measure about 0.017 and 0.0009.
    const double dots = Share(im, 0.25, 0.35, 0.45, 0.5, [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; });
    const double marker = Share(im, 0.0, 0.1, 1.0, 0.55, [](int r, int g, int b) { return r > 220 && g < 110 && b < 100; });
    check(dots > 0.005, "arc dots between the seats and the gate: " + std::to_string(dots));
    check(marker > 0.0004, "red target marker in the upper half: " + std::to_string(marker));
    if (checks.failures == 0) std::printf("aim preview ok: dots %.4f, marker %.5f\n", dots, marker);
    return checks.Status();
}
