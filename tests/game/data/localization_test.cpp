/*
 * Follows a tab-separated strings file on its way to a label: the language column is chosen, its
 * texts go into the shared translations, Get looks ids up, and UILocalizeText fills a display from
 * its keyword. The column depends on the device language, chinaBuild and unifyChineseLanguages, so
 * these must be set before the component awakes and reads the file. The instance and the
 * translations are static, so tests that start it several times destroy the old object first.
 */
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/data/strings_tolvane.h"
#include "game/data/ui_localize_text.h"

namespace sk::game {
namespace {

// Builds the localization object by hand, so that a case can set its options before the file is
// read. Start empties the translations and sets chinaBuild on each call, so neither is carried
// over from the case before.
class LocalizationTest : public test::DataFixture {
protected:
    // Writes the strings file, then starts localization with `lang` as the device language.
    StringsTolvane* Start(const std::string& file, const std::string& lang, bool china = false, bool unify = false) {
        WriteAsset("Resources/LocalString/Strings.txt", file);
        UseAssets(TempDir() + "/assets", lang);
        StringsTolvane::translations.clear();
        StringsTolvane::chinaBuild = china;
        GameObject* o = scene().CreateObject("strings");
        // Kept inactive while the component is added, so that Awake waits for
        // unifyChineseLanguages to be set. On an active object the file would be read with the
        // option still at its default.
        o->SetActive(false);
        auto* s = o->AddComponent<StringsTolvane>();
        s->unifyChineseLanguages = unify;
        o->SetActive(true);  // Awake reads the file
        return StringsTolvane::Instance();
    }
};

TEST_F(LocalizationTest, ChoosesTheLanguageColumnWithItsFallbacks) {
    const std::string file =
        "id\tEnglish\tKorean\tChinese\tChineseSimplified\tChineseTraditional\r"
        "hello\tHello\t안녕\tni hao (unified)\tni hao (simplified)\tni hao (traditional)\r";
    struct Case {
        const char* lang;
        bool china, unify;
        const char* expected;
        bool warned;
    };
    // A China build turns an English device to ChineseSimplified but leaves ChineseTraditional as
    // it is. With unify on, ChineseTraditional reads the single Chinese column. A locale name such
    // as ko_KR.UTF-8 is understood as Korean, and a language without a column falls back to
    // English.
    const Case cases[] = {
        {"Korean", false, false, "안녕", false},
        {"English", false, false, "Hello", false},
        // A language the game knows that the file does not translate: said so, no typo blamed.
        {"German", false, false, "Hello", false},
        {"ChineseTraditional", false, true, "ni hao (unified)", false},
        {"ChineseTraditional", false, false, "ni hao (traditional)", false},
        {"English", true, false, "ni hao (simplified)", false},
        {"ChineseTraditional", true, false, "ni hao (traditional)", false},
        {"ko_KR.UTF-8", false, false, "안녕", false},
        {"xx_YY", false, false, "Hello", false},  // a language the game does not know: no blame on the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + (c.china ? " china" : "") + (c.unify ? " unify" : ""));
        Log::ClearCaptured();
        ASSERT_NE(Start(file, c.lang, c.china, c.unify), nullptr);
        EXPECT_EQ(StringsTolvane::Get("hello"), c.expected);
        // Comparing with a bool checks absence as well as presence: the typo warning must stay out
        // for each row here, while the two messages below must appear for xx_YY and German and for
        // no other row.
        EXPECT_EQ(Logged("[W] Localization error: Your Resources/Strings.txt file may have a typo in the language header. Language name: \""), c.warned);
        EXPECT_EQ(Logged("[I] Localization: the device language \"xx_YY\" is not one the game knows; using English"),
                  std::string(c.lang) == "xx_YY");
        EXPECT_EQ(Logged("has no German column (it has English, Korean, Chinese, ChineseSimplified, ChineseTraditional); "
                         "using English"),
                  std::string(c.lang) == "German");
        scene().DestroyImmediate(&StringsTolvane::Instance()->gameObject());
    }
    // A header name that is no language is the file's typo, named.
    Log::ClearCaptured();
    // This header has neither the German column nor the English fallback, so only the message is
    // checked and no look-up is made.
    ASSERT_NE(Start("id\tEnglsh\tKorean\rhello\tHello\t안녕\r", "German", false, false), nullptr);
    EXPECT_TRUE(Logged("may have a typo in the language header: \"Englsh\" is no language name"));
}

TEST_F(LocalizationTest, OverrideLanguageAndCapsLockList) {
    Start("id\tEnglish\tArabic\tJapanese\rk\tK\tك\tケ\r", "Japanese");
    StringsTolvane* s = StringsTolvane::Instance();
    EXPECT_TRUE(StringsTolvane::CheckIfNotCapsLockText());
    EXPECT_FALSE(StringsTolvane::CheckIfEnglish());
    // Set after Awake has read the file, so the language has to be worked out from the current
    // override at each call and not remembered from the load.
    s->overrideDeviceLanguage = true;
    s->languageOverride = SystemLanguage::English;
    EXPECT_FALSE(StringsTolvane::CheckIfNotCapsLockText());
    EXPECT_EQ(s->ChosenLanguage(), SystemLanguage::English);
}

TEST_F(LocalizationTest, FileProblemsAreLoggedAndLookUpsShowThePlaceholder) {
    struct Case {
        const char* name;
        std::string file;
        const char* logged;
        const char* lookup;  // the text of "k", or the placeholder
    };
    // Rows are split at \r, so a file with LF alone counts as a single row, hence the complaint
    // about 2 rows, while CR LF files load. With a duplicate id the first value stays: k gives K,
    // not K2.
    const Case cases[] = {
        // The messages keep their wording word for word (log readers match it); the real path follows.
        {"lines end with LF only", "id\tEnglish\nk\tK\n",
         "[E] Localization error: Your translation file (Assets/Resources/Strings.tsv) must have at least 2 rows, "
         "including the header row and at least one row of translations. Please consult the Readme in "
         "Packages/Localization for setup details. (file: ",
         "<err-localization>"},
        {"no id column", "key\tEnglish\rk\tK\r",
         "[E] Localization error: Your Resources/Strings.txt file does not contain the \"id\" header in the first row (file: ",
         "<err-localization>"},
        {"no fallback column", "id\tKorean\rk\t케이\r", "has no \"English\" column", "<err-localization>"},
        {"empty file", "",
         "[E] Localization error: Could not split your translation file by lines.  Please make sure your file "
         "(Assets/Resources/Strings.tsv) is correctly formatted.  Please consult the Readme in "
         "Packages/Localization for setup details. (file: ",
         "<err-localization>"},
        {"duplicate stops", "id\tEnglish\rk\tK\rk\tK2\rz\tZ\r",
         "[E] Localization error: Your Resources/Strings.txt file has a duplicate element: k.  Each id must be unique. (file: ",
         "K"},
        {"CR LF lines", "id\tEnglish\r\nk\tK\r\n", nullptr, "K"},
        {"line break escape", "id\tEnglish\rk\ttwo\\nlines\r", nullptr, "two\nlines"},
        {"short row skipped", "id\tEnglish\rz\rk\tK\r", nullptr, "K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        Start(c.file, "English");
        if (c.logged) {
            // The path is looked for apart from the message, because the scratch folder is known
            // only at run time while the expected texts are literals.
            EXPECT_EQ(LogCount(c.logged), 1);
            // Every message names the file that was read, where it really is.
            EXPECT_GE(LogCount(TempDir() + "/assets/Resources/LocalString/Strings.txt"), 1);
        }
        EXPECT_EQ(StringsTolvane::Get("k"), c.lookup);
        scene().DestroyImmediate(&StringsTolvane::Instance()->gameObject());
    }
    Log::ClearCaptured();
    // The file of the last case is still in place. Its z row has no second column, so the id is
    // missing altogether and does not read as an empty text.
    EXPECT_EQ(StringsTolvane::Get("z"), "<err-localization>");
    EXPECT_TRUE(Logged("[E] Localization error: Could not find id key for requested keyword: \"z\""));
}

TEST_F(LocalizationTest, MissingFileAndNoInstance) {
    // With no instance yet, this static call can only warn. The Instance() call after it generates
    // an object, and that one looks for the file and reports the error with the real path.
    StringsTolvane::ParseStringsFile(SystemLanguage::English, false, "Strings");
    EXPECT_TRUE(Logged("[W] Localization warning: Could not load your translation file.  Localization instance not started yet."));
    StringsTolvane::Instance();
    EXPECT_TRUE(Logged("[E] Localization error: Could not load your translation file.  Please make sure there is a "
                       "valid file located in Resources/Strings.txt.  Please consult the Readme in "
                       "Packages/Localization for setup details. (file: " +
                       TempDir() + "/assets/Resources/LocalString/Strings.txt)"));
    EXPECT_NE(scene().FindObjectOfType<StringsTolvane>(), nullptr);
    EXPECT_EQ(StringsTolvane::Instance()->gameObject().name, "LocalizationController (generated)");
    EXPECT_EQ(StringsTolvane::Get("Name_Skin_7"), "<err-localization>");
}

TEST_F(LocalizationTest, ShippedStringsHaveEveryIdInEveryLanguage) {
    const char* languages[] = {"English", "Korean", "Japanese", "ChineseSimplified", "ChineseTraditional",
                               "German", "French", "Spanish", "Portuguese", "Russian"};
    // Twelve numbered skin names and eight labels are checked, not the whole file. A new id is
    // covered only once it is added here.
    std::vector<std::string> ids;
    for (int i = 1; i <= 12; ++i) ids.push_back("Name_Skin_" + std::to_string(i));
    for (const char* id : {"Label_Next", "Label_Retry", "Label_NotEnoughGold", "Label_InternetFail", "Label_Sound",
                           "Label_Buy", "Label_Selected", "Label_Grade_3"})
        ids.push_back(id);
    for (const char* lang : languages) {
        SCOPED_TRACE(lang);
        UseShippedAssets(lang);
        // Asks the static pointer directly, since Instance() would generate an object when there
        // is none.
        if (StringsTolvane::strings) scene().DestroyImmediate(&StringsTolvane::strings->gameObject());
        StringsTolvane::translations.clear();
        Log::ClearCaptured();
        ASSERT_NE(StringsTolvane::Instance(), nullptr);
        EXPECT_EQ(LogCount("Localization"), 0);
        for (const auto& id : ids) {
            std::string text = StringsTolvane::Get(id);
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_NE(text, "<err-localization>") << id;
        }
        // An English text under Label_Next would mean that the fallback was read in place of the
        // language's own column.
        if (std::string(lang) != "English") {
            EXPECT_NE(StringsTolvane::Get("Label_Next"), "Next");
        }
    }
}

TEST_F(LocalizationTest, LabelsFillOnceFromTheirKeyword) {
    Start("id\tEnglish\rName_Skin_3\tNinja\rLabel_Next\tNext\r", "English");
    ui::Canvas* canvas = ui::CreateCanvas(scene(), "canvas");

    // An empty keyword warns and leaves the label to be tried again.
    ui::Text* text = ui::CreateWith<ui::Text>(scene(), "label", &canvas->transform(), Vec2(200, 50));
    text->text = "authored";
    // The object is active, so the component runs as soon as it is added, before a keyword can be
    // given. _Localized has to stay false, or the Localize call further down would do nothing.
    auto* label = text->gameObject().AddComponent<UILocalizeText>();
    EXPECT_TRUE(Logged("[W] Keyword for localization is not initialized"));
    EXPECT_FALSE(label->_Localized);
    EXPECT_EQ(text->text, "authored");
    label->keyword = "Name_Skin_3";
    label->Localize();
    EXPECT_EQ(text->text, "Ninja");
    // Filled once: a later change of the text stays.
    text->text = "changed";
    label->Localize();
    text->gameObject().SetActive(false);
    text->gameObject().SetActive(true);
    EXPECT_EQ(text->text, "changed");

    // Filled when first enabled; a 3D text works the same way; no display is an error.
    GameObject* inactive = scene().CreateObject("world label");
    // Inactive until the keyword is set, so that the first enabling already finds it.
    inactive->SetActive(false);
    auto* mesh = inactive->AddComponent<TextMesh3D>();
    inactive->AddComponent<UILocalizeText>()->keyword = "Label_Next";
    EXPECT_TRUE(mesh->text.empty());
    inactive->SetActive(true);
    EXPECT_EQ(mesh->text, "Next");
    GameObject* bare = scene().CreateObject("bare");
    bare->SetActive(false);
    bare->AddComponent<UILocalizeText>()->keyword = "Label_Next";
    bare->SetActive(true);
    EXPECT_TRUE(Logged("[E] UILocalizeText: there is no text display to localize on bare"));
}

}  // namespace
}  // namespace sk::game
