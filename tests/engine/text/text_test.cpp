// Number grouping, font fallback and text layout.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/texture_registry.h"
#include "engine/text/font.h"
#include "engine/text/number_format.h"
#include "engine/text/text_layout.h"

namespace sk::textlayout {
namespace {

// The boundary rows matter most. 999 to 1000 is where the first separator appears, while 100,000
// and -999 have a full leading group, where no separator may stand before the first digit.
// INT64_MIN has no positive counterpart in int64_t, so code that negates a value before reading
// its digits would overflow on that row.
TEST(NumberFormat, GroupsDigitsInThrees) {
    struct Case {
        int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.value), c.expected) << c.value;
    // The separator is passed as a string. The braces make the literal an int64_t, so the call
    // takes the integer path and not the floating one tested below.
    EXPECT_EQ(GroupDigits(int64_t{1234567}, "."), "1.234.567");
}

// 1234.5 tells the rounding modes apart, since half-to-even would give 1,234. -0.4 rounds to zero
// and must not keep its minus sign. Values beyond int64_t stop at its limits, so 1e30 prints
// INT64_MAX, while 9.21e18 still lies under the limit of about 9.22e18 and prints in full.
// Infinities and NaN have no digits to group and come out as words.
TEST(NumberFormat, RoundsFloatingValuesHalfAwayFromZero) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1234.5, "1,235"},
        {-1234.5, "-1,235"},
        {0.49, "0"},
        {0.4, "0"},
        {-0.4, "0"},
        {999.6, "1,000"},
        {1e30, "9,223,372,036,854,775,807"},
        {-1e30, "-9,223,372,036,854,775,808"},
        {9.21e18, "9,210,000,000,000,000,000"},  // inside the range: not cut short
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.value), c.expected) << c.value;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The font files are static state shared by the whole program, and another test here
        // points Bold at paths that do not exist, so each test starts from the defaults.
        Fonts::ResetFamilyFiles();
        // A skip in SetUp also keeps the test body from running, so the tests below can count on a
        // usable Regular face.
        if (!Fonts::Available(FontWeight::Regular)) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // Lays out into a fresh TextLayout each time, so no glyphs or lines carry over between calls.
    // The box is in layout units; scale changes only how many pixels each glyph is rasterised
    // with.
    TextLayout Layout(std::string_view s, const TextStyle& st, Vec2 box, float scale = 1) {
        TextLayout out;
        LayoutText(s, st, box, scale, out);
        return out;
    }
};

TEST_F(TextLayoutTest, HangulComesFromTheFallbackFaceAndLatinFromThePrimary) {
    // "Gold 골드"
    const TextLayout t = Layout("Gold \xEA\xB3\xA8\xEB\x93\x9C", TextStyle{.size = 40}, Vec2(0));
    // Four Latin letters and two Hangul syllables make six quads: the space moves the pen but adds
    // no quad, and the three UTF-8 bytes of a syllable count as one glyph.
    ASSERT_EQ(t.glyphs.size(), 6u);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.glyphs[static_cast<size_t>(i)].fallback) << i;
    for (int i = 4; i < 6; ++i) {
        const GlyphQuad& g = t.glyphs[static_cast<size_t>(i)];
        EXPECT_TRUE(g.fallback) << i;
        EXPECT_GT(g.max.x - g.min.x, 10.0f) << "a Hangul glyph has real pixels";
        ASSERT_NE(TextureRegistry::Get(g.texture), nullptr);
    }
    // The bytes EA B3 A8 carry the bits 1010, 110011 and 101000, which join to 0xACE8.
    EXPECT_EQ(t.glyphs[4].codepoint, char32_t(0xACE8));
    // The atlas holds the glyph's coverage where its uv says.
    const GlyphQuad& g = t.glyphs[4];
    const CpuImage* img = TextureRegistry::Get(g.texture);
    int lit = 0;
    // uv holds the minimum corner in x and y and the maximum in z and w, as fractions of the
    // atlas, so multiplying by the image size gives the pixel rectangle to scan. Wrong coordinates
    // would land on empty atlas space and find too few lit pixels.
    for (int y = static_cast<int>(g.uv.y * img->height); y < static_cast<int>(g.uv.w * img->height); ++y)
        for (int x = static_cast<int>(g.uv.x * img->width); x < static_cast<int>(g.uv.z * img->width); ++x)
            lit += img->pixels[static_cast<size_t>(y * img->width + x)] > 128;
    EXPECT_GT(lit, 20);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    const Vec2 box(400, 200);
    const TextLayout ref = Layout("Play", TextStyle{.size = 50}, box);
    ASSERT_EQ(ref.lines.size(), 1u);
    // The expected positions are derived from the measured width and height, so the test holds for
    // whatever the font's advances are.
    const float w = ref.lines[0].width, h = ref.extent.y;
    ASSERT_GT(w, 50.0f);
    struct Expect {
        HAlign h;
        VAlign v;
        float x, top;
    };
    // x is the line's left edge and top the upper edge of the text block, with y growing upwards
    // from the bottom of the box. For h = 60, Middle puts the top at (200 + 60) / 2 = 130, which
    // leaves 70 above and 70 below.
    const Expect cases[] = {
        {HAlign::Left, VAlign::Top, 0, 200},
        {HAlign::Center, VAlign::Middle, (400 - w) / 2, (200 + h) / 2},
        {HAlign::Right, VAlign::Bottom, 400 - w, h},
        {HAlign::Right, VAlign::Top, 400 - w, 200},
    };
    const FontMetrics m = Fonts::Metrics(FontWeight::Regular);
    for (const Expect& c : cases) {
        const TextLayout t = Layout("Play", TextStyle{.size = 50, .hAlign = c.h, .vAlign = c.v}, box);
        ASSERT_EQ(t.lines.size(), 1u);
        EXPECT_NEAR(t.lines[0].x, c.x, 1e-3) << int(c.h) << "," << int(c.v);
        // Font metrics are per unit of font size, hence the factor 50. The baseline lies one
        // ascender below the top of the block.
        EXPECT_NEAR(t.lines[0].baseline, c.top - m.ascender * 50, 1e-3) << int(c.h) << "," << int(c.v);
        // Glyphs stay inside the box horizontally.
        EXPECT_GE(t.glyphs.front().min.x, -1.0f);
        EXPECT_LE(t.glyphs.back().max.x, 401.0f);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
    const TextStyle st{.size = 30};
    // Box widths are multiples of one measured word, so the line counts do not depend on the
    // font's exact advances.
    const float wordWidth = MeasureText("coins", st).x;
    struct Case {
        const char* text;
        float boxWidth;
        size_t lines;
    };
    // At 1.5 words a second word never fits, giving three lines. At 2.6 two words and the space
    // between them fit, and the third moves down. The unbroken 15 letters need 3 / 1.2 = 2.5
    // lines, so three.
    const Case cases[] = {
        {"coins coins coins", wordWidth * 1.5f, 3},
        {"coins coins coins", wordWidth * 2.6f, 2},
        {"coins coins coins", 0, 1},                       // unbounded width
        {"coins\ncoins", wordWidth * 10, 2},               // explicit break
        {"coinscoinscoins", wordWidth * 1.2f, 3},          // one word, broken anywhere
        {"\xEA\xB3\xA8\xEB\x93\x9C\xEA\xB3\xA8\xEB\x93\x9C\xEA\xB3\xA8\xEB\x93\x9C", 70, 0},  // Hangul, no spaces
    };
    for (const Case& c : cases) {
        const TextLayout t = Layout(c.text, st, Vec2(c.boxWidth, 0));
        // A count of 0 in the table means the exact number depends on the font, and only the fact
        // of wrapping is checked.
        if (c.lines) {
            EXPECT_EQ(t.lines.size(), c.lines) << c.text << " in " << c.boxWidth;
        } else {
            EXPECT_GT(t.lines.size(), 1u) << c.text;
        }
        for (const TextLine& l : t.lines) {
            if (c.boxWidth > 0) {
                EXPECT_LE(l.width, c.boxWidth + 1e-3f) << c.text;
            }
        }
    }
    // Lines step down by the line height.
    const TextLayout t = Layout("a\nb\nc", TextStyle{.size = 30, .lineSpacing = 1.5f}, Vec2(100, 0));
    ASSERT_EQ(t.lines.size(), 3u);
    // Line height is per unit of font size, so it is multiplied by both the spacing and the size.
    const float step = Fonts::Metrics(FontWeight::Regular).lineHeight * 1.5f * 30;
    EXPECT_NEAR(t.lines[0].baseline - t.lines[1].baseline, step, 1e-3);
    EXPECT_NEAR(t.lines[1].baseline - t.lines[2].baseline, step, 1e-3);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    const Vec2 box(300, 60);
    const TextLayout plain = Layout("Collection complete", TextStyle{.size = 60, .wrap = false}, box);
    // Without best fit the size stays as asked, and the overflow is only reported through fits.
    EXPECT_FALSE(plain.fits);
    const TextLayout fit = Layout("Collection complete", TextStyle{.size = 60, .wrap = false, .bestFit = true, .minSize = 8}, box);
    EXPECT_TRUE(fit.fits);
    EXPECT_LT(fit.size, 60.0f);
    EXPECT_LE(fit.extent.x, 300.0f);
    // One size up would not fit: the largest fitting size was chosen.
    EXPECT_GT(MeasureText("Collection complete", TextStyle{.size = fit.size + 1, .wrap = false}).x, 300.0f);
    // Text that fits keeps its size; a box too small for minSize stops at minSize.
    EXPECT_EQ(Layout("ok", TextStyle{.size = 40, .bestFit = true}, box).size, 40.0f);
    // Even 20 is far too big for a 20×5 box, so the search has to end at the lower bound instead
    // of shrinking on.
    EXPECT_EQ(Layout("Collection complete", TextStyle{.size = 40, .bestFit = true, .minSize = 20}, Vec2(20, 5)).size, 20.0f);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedAtTheirScreenSize) {
    const TextLayout small = Layout("H", TextStyle{.size = 20}, Vec2(0), 1.0f);
    const TextLayout big = Layout("H", TextStyle{.size = 20}, Vec2(0), 3.0f);
    ASSERT_EQ(small.glyphs.size(), 1u);
    ASSERT_EQ(big.glyphs.size(), 1u);
    // Same size in layout units, three times the pixels in the atlas.
    EXPECT_NEAR(big.glyphs[0].max.y - big.glyphs[0].min.y, small.glyphs[0].max.y - small.glyphs[0].min.y, 1.0f);
    const float smallPx = (small.glyphs[0].uv.w - small.glyphs[0].uv.y);
    const float bigPx = (big.glyphs[0].uv.w - big.glyphs[0].uv.y);
    // uv heights are fractions of the atlas height, so their ratio equals the pixel ratio as long
    // as both atlases are equally tall. The tolerance leaves room for rounding to whole pixels,
    // which weighs more on the small glyph.
    EXPECT_NEAR(bigPx / smallPx, 3.0f, 0.35f);
}

// Needs no installed font for its first half, so it does without the fixture and its skip.
TEST(TextFonts, MissingFontFileLogsOnceAndDrawsNothing) {
    Log::SetCapture(true);
    Log::SetStderr(false);
    Log::ClearCaptured();
    Fonts::SetFamilyFiles(FontWeight::Bold, "/nonexistent/NoSuchFont.ttf", "/nonexistent/NoSuchFallback.ttf");
    TextLayout out;
    // Three layouts against one expected log line: the failed load must be remembered, or a label
    // drawn every frame would flood the log.
    for (int i = 0; i < 3; ++i) LayoutText("Hello", TextStyle{.weight = FontWeight::Bold}, Vec2(100, 100), 1, out);
    EXPECT_TRUE(out.fontMissing);
    EXPECT_TRUE(out.glyphs.empty());
    EXPECT_EQ(Log::CountCaptured("NoSuchFont.ttf"), 1);
    // The missing fallback adds no [E] line of its own while the primary is missing too.
    EXPECT_EQ(Log::CountCaptured("[E]"), 1);
    // A missing fallback alone keeps Latin text and drops only what it would have served.
    Fonts::SetFamilyFiles(FontWeight::Bold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/nonexistent/NoSuchFallback.ttf");
    // The real Bold file may not be installed, in which case this half is passed over.
    if (Fonts::Available(FontWeight::Bold)) {
        LayoutText("A\xEA\xB3\xA8", TextStyle{.weight = FontWeight::Bold}, Vec2(0), 1, out);
        ASSERT_EQ(out.glyphs.size(), 2u);  // 'A' and the primary's missing-glyph box
        EXPECT_FALSE(out.glyphs[1].fallback);
        EXPECT_EQ(Log::CountCaptured("NoSuchFallback.ttf"), 1);
    }
    // Font files and the stderr switch outlive the test, so they are put back for the tests that
    // run after it.
    Fonts::ResetFamilyFiles();
    Log::SetStderr(true);
}

}  // namespace
}  // namespace sk::textlayout
