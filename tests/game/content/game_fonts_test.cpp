/*
 * Checks the built font files against the shipped strings by laying text out and counting the
 * glyphs that no face supplies. The language names come from the header row of the strings file;
 * for each one the strings are read anew, the fonts for that language are chosen, and only then is
 * the text measured. Strings, font choice and captured log are static state, so each is reset
 * before it is used again or when a test ends. The remaining tests cover the report for a missing
 * glyph, the total size of the files and a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "game/content/game_fonts.h"
#include "game/data/data_fixture.h"

namespace sk::game {
namespace {

const std::string kBuiltAssets = std::string(SK_BUILD_DIR) + "/assets";

class GameFontsTest : public test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // A skip raised in SetUp keeps the test body from running, but TearDown still runs.
        if (!std::filesystem::exists(kBuiltAssets + "/fonts/DejaVuSans.ttf"))
            GTEST_SKIP() << "the build cut no fonts (fonttools is not installed)";
    }
    void TearDown() override {
        textlayout::Fonts::ResetFamilyFiles();
        DataFixture::TearDown();
    }
    // The language columns of the shipped strings file.
    static std::vector<std::string> Languages() {
        // Binary mode keeps the '\r' that ends the header row, which is the delimiter used below.
        // If the file cannot be opened the list comes back empty, and the caller's minimum of ten
        // languages fails instead of its loop passing with nothing checked.
        std::ifstream f(std::string(SK_SOURCE_DIR) + "/assets/Resources/LocalString/Strings.txt", std::ios::binary);
        std::string header;
        std::getline(f, header, '\r');
        std::vector<std::string> out;
        std::stringstream cells(header);
        for (std::string c; std::getline(cells, c, '\t');)
            if (c != "id") out.push_back(c);
        return out;
    }
    // Reads the shipped strings in `lang`, as the game does on a device set to it.
    void ReadStrings(const std::string& lang) {
        UseShippedAssets(lang);
        // Destroyed at once, so that Instance() below has to build a new table in `lang` rather
        // than return the one read for the previous language.
        if (StringsTolvane::strings) scene().DestroyImmediate(&StringsTolvane::strings->gameObject());
        StringsTolvane::translations.clear();
        ASSERT_NE(StringsTolvane::Instance(), nullptr);
    }
};

TEST_F(GameFontsTest, EveryStringOfEveryLanguageRendersWithoutABox) {
    const std::vector<std::string> languages = Languages();
    ASSERT_GE(languages.size(), 10u);
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        ReadStrings(lang);
        const SystemLanguage l = StringsTolvane::Instance()->ChosenLanguage();
        ASSERT_EQ(LanguageName(l), lang);  // the column of this language is the one read
        ASSERT_TRUE(UseGameFonts(kBuiltAssets, l));
        // Drops the lines logged for earlier languages, so the count below belongs to this one.
        Log::ClearCaptured();
        EXPECT_EQ(ReportMissingGlyphs(StringsTolvane::translations, lang), 0);
        EXPECT_EQ(LogCount("no glyph"), 0);
        // Laid out as a label lays it out, in both weights: every glyph comes from some face.
        textlayout::TextLayout layout;
        for (const auto& [id, text] : StringsTolvane::translations)
            for (auto weight : {textlayout::FontWeight::Regular, textlayout::FontWeight::Bold}) {
                textlayout::TextStyle style;
                style.weight = weight;
                textlayout::LayoutText(text, style, Vec2(0), 1, layout);
                EXPECT_FALSE(layout.fontMissing) << id;
                EXPECT_EQ(layout.missingGlyphs, 0) << id << ": U+" << std::hex << static_cast<unsigned>(layout.firstMissing);
                EXPECT_FALSE(layout.glyphs.empty()) << id;
            }
    }
}

TEST_F(GameFontsTest, AMissingGlyphIsLoggedWithTheStringAndTheLanguage) {
    ASSERT_TRUE(UseGameFonts(kBuiltAssets, SystemLanguage::Japanese));
    const std::unordered_map<std::string, std::string> strings{
        {"Label_Fine", "スタート 1"},
        {"Label_Odd", "Go \xF0\x9F\x91\xBE now"},  // an emoji no face of the game carries
    };
    Log::ClearCaptured();
    EXPECT_EQ(ReportMissingGlyphs(strings, "Japanese"), 1);
    // The bytes F0 9F 91 BE are one code point, U+1F47E, so they count as one missing glyph, not
    // four.
    EXPECT_TRUE(Logged("[W] text: no glyph for U+1F47E \"\xF0\x9F\x91\xBE\" in Label_Odd (Japanese)"));
    EXPECT_EQ(LogCount("Label_Fine"), 0);
    textlayout::TextLayout layout;
    textlayout::LayoutText(strings.at("Label_Odd"), textlayout::TextStyle{}, Vec2(0), 1, layout);
    EXPECT_EQ(layout.missingGlyphs, 1);
    EXPECT_EQ(layout.firstMissing, U'\U0001F47E');
}

TEST_F(GameFontsTest, TheShippedFontsStaySmall) {
    // Cut to the characters in use, every language together stays far below one system font.
    uintmax_t total = 0;
    // The iterator throws on a folder that is not there; the skip in SetUp keeps that from
    // happening.
    for (const auto& e : std::filesystem::directory_iterator(kBuiltAssets + "/fonts")) total += e.file_size();
    EXPECT_LT(total, 1024u * 1024u);
}

TEST_F(GameFontsTest, WithoutTheFontFolderTheSystemFontsStay) {
    Log::ClearCaptured();
    // A missing folder is reported through the return value and an information line, and text can
    // still be drawn afterwards.
    EXPECT_FALSE(UseGameFonts(TempDir() + "/nowhere", SystemLanguage::Korean));
    EXPECT_TRUE(Logged("[I] text: no fonts in " + TempDir() + "/nowhere/fonts/"));
    EXPECT_TRUE(textlayout::Fonts::Available(textlayout::FontWeight::Regular));
}

}  // namespace
}  // namespace sk::game
