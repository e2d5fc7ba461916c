// The web build formats floats with ShortestFloatText (its standard library lacks float
// to_chars): it must give the desktop's std::to_chars text, byte for byte, since saves and tables
// written on one read the same on the other.
#include "engine/base/float_chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace sk {
namespace {

std::string stdText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(FloatChars, ShortestTextMatchesToChars) {
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 100.0f, 1234.5f, 1e10f, 1.5e10f, 123456789.0f,
                           1e-5f, 0.0001f, 0.001234f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777216.0f,
                           16777217.0f, 1e7f, 12345678.0f, 0.3f, 2.5e-3f, 9.999999e-5f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float v : cases) EXPECT_EQ(ShortestFloatText(v), stdText(v)) << "bits of " << stdText(v);
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (v != v) continue;
        ASSERT_EQ(ShortestFloatText(v), stdText(v)) << "bits " << bits;
    }
}

TEST(FloatChars, ParsesWholeTextOnly) {
    float v = 0;
    EXPECT_TRUE(FloatFromChars("2.5", v));
    EXPECT_EQ(v, 2.5f);
    EXPECT_TRUE(FloatFromChars("-1e3", v));
    EXPECT_EQ(v, -1000.0f);
    for (const char* bad : {"", "1.5x", "1e", "abc", " 1"}) EXPECT_FALSE(FloatFromChars(bad, v)) << bad;
}

}  // namespace
}  // namespace sk
