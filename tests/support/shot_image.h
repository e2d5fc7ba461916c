// A screenshot read from a PNG file as RGBA rows (row 0 at the top), for the small tools that
// check a screenshot for colours where a scene or layout puts them. The image owns its pixels
// and frees them when it goes; `ShotChecks` tallies and prints the failed checks of one run.
#pragma once

#include <algorithm>
#include <string>

namespace sk::shot {

class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    // False, with a "FAIL: cannot read" line, when the file is missing or not an image.
    bool Load(const char* path);

    int w = 0, h = 0;
    const unsigned char* at(int x, int y) const { return px_ + (static_cast<size_t>(y) * w + x) * 4; }

private:
    unsigned char* px_ = nullptr;
};

// Share of the pixels in columns [x0, x1) and rows [y0, y1), cut to the picture, whose colour
// passes `test(r, g, b)`; 0 for an empty rectangle.
template <class F>
double SharePixels(const Image& im, int x0, int y0, int x1, int y1, F test) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, im.w), y1 = std::min(y1, im.h);
    int pass = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = im.at(x, y);
            pass += test(p[0], p[1], p[2]) ? 1 : 0;
            ++total;
        }
    return total ? static_cast<double>(pass) / total : 0;
}

// The same over a rectangle given in fractions of the picture's width and height.
template <class F>
double Share(const Image& im, double x0, double y0, double x1, double y1, F test) {
    return SharePixels(im, static_cast<int>(x0 * im.w), static_cast<int>(y0 * im.h),
                       static_cast<int>(x1 * im.w), static_cast<int>(y1 * im.h), test);
}

struct ShotChecks {
    int failures = 0;
    // Prints "FAIL: what" when `ok` is false.
    void Check(bool ok, const std::string& what);
    // The tool's exit status: 1 when any check failed.
    int Status() const { return failures ? 1 : 0; }
};

}  // namespace sk::shot
