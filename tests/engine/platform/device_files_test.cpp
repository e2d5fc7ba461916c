/*
 * Checks the platform layer through its static entry points: reading files under the assets
 * folder, choosing the language, opening URLs, and the network, audio and ads switches. The
 * fixture's configure() points the platform at a temporary folder, and each test then calls the
 * readers or Device and compares results, log lines or recorded opener calls. The platform
 * settings are shared, so the fixture saves them before a test and restores them after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

class PlatformTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        saved_ = Platform::Settings();
    }
    void TearDown() override {
        Platform::Configure(saved_);
        // The opener set by a test captures that test's local variables by reference, so it must
        // not outlive the test.
        Device::SetUrlOpener(nullptr);
        RuntimeFixture::TearDown();
    }
    // Starts from default settings on each call, so a language or offline flag from an earlier
    // call does not carry over.
    void configure(std::string assets, std::string lang = "", bool offline = false) {
        PlatformSettings s;
        s.dataDir = TempDir() + "/data";
        s.assetsDir = std::move(assets);
        s.language = std::move(lang);
        s.offline = offline;
        Platform::Configure(s);
    }
    PlatformSettings saved_;
};

TEST_F(PlatformTest, DataFolderReadsInsideAndRefusesPathsThatLeaveIt) {
    std::string root = TempDir() + "/assets";
    fs::create_directories(root + "/Resources/LocalString");
    fs::create_directories(root + "/Table");
    std::ofstream(root + "/Resources/LocalString/Strings.txt") << "id\tEnglish\r";
    std::ofstream(root + "/Table/T.csv") << "No\n1\n";
    std::ofstream(TempDir() + "/secret.txt") << "outside";
    // The link's own path lies inside the assets folder and only its target is outside, so
    // checking the text of the path would not catch it.
    fs::create_symlink(TempDir() + "/secret.txt", root + "/Table/link.csv");
    configure(root);

    // The name is taken relative to Resources, without its .txt extension, and a backslash works
    // as a separator.
    EXPECT_EQ(Resources::LoadText("LocalString\\Strings"), "id\tEnglish\r");
    EXPECT_EQ(Resources::LoadText("LocalString/Strings"), "id\tEnglish\r");
    EXPECT_EQ(DataFolder::ReadBytes("Table/T.csv"), "No\n1\n");
    EXPECT_TRUE(DataFolder::Exists("Table/T.csv"));
    EXPECT_FALSE(DataFolder::Exists("Table/None.csv"));
    EXPECT_FALSE(DataFolder::ReadBytes("Table/None.csv"));
    // Both ../ paths lead to the secret.txt that really exists, so a missing file cannot explain
    // the refusal. The empty path is refused as well.
    for (const char* escape : {"../secret.txt", "Table/../../secret.txt", "/etc/passwd", "Table/link.csv", ""}) {
        // Cleared for each path, so the count of 1 belongs to this path alone.
        Log::ClearCaptured();
        EXPECT_FALSE(DataFolder::ReadBytes(escape)) << escape;
        EXPECT_EQ(LogCount("refused the path"), 1) << escape;
    }
    // From Resources, two steps up reach the temporary folder, where secret.txt lies; backslashes
    // must not get round the check.
    EXPECT_FALSE(Resources::LoadText("..\\..\\secret"));
}

TEST_F(PlatformTest, LanguageComesFromTheSettingOrTheLocale) {
    // Encoding and @ suffixes are dropped, and - works like _. The region or script matters for
    // Chinese: TW and Hant give Traditional, while CN or plain zh gives Simplified. C and POSIX
    // count as English.
    const std::pair<const char*, SystemLanguage> locales[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean}, {"en_US", SystemLanguage::English}, {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English}, {"POSIX", SystemLanguage::English}, {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional}, {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::ChineseSimplified}, {"pt-BR", SystemLanguage::Portuguese}, {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian}, {"de_AT@euro", SystemLanguage::German}, {"ja", SystemLanguage::Japanese},
        {"xx_YY", SystemLanguage::Unknown}, {"", SystemLanguage::Unknown},
    };
    for (const auto& [loc, lang] : locales) EXPECT_EQ(LanguageFromLocale(loc), lang) << loc;

    // Names and values must convert both ways for 0 to 42; an enumerator added above that needs a
    // higher bound here.
    for (int i = 0; i <= 42; ++i) {
        auto l = static_cast<SystemLanguage>(i);
        EXPECT_EQ(LanguageFromName(LanguageName(l)), l);
    }
    // Names are case-sensitive.
    EXPECT_FALSE(LanguageFromName("korean"));

    // The setting takes either a language name or a locale code such as fr_CA.
    configure(TempDir(), "Korean");
    EXPECT_EQ(Device::Language(), SystemLanguage::Korean);
    configure(TempDir(), "fr_CA");
    EXPECT_EQ(Device::Language(), SystemLanguage::French);
}

TEST_F(PlatformTest, OpenUrlRunsTheOpenerWithAnArgumentVectorAndRefusesOtherSchemes) {
    configure(TempDir());
    std::vector<std::vector<std::string>> calls;
    Device::SetUrlOpener([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    EXPECT_TRUE(Device::OpenURL("https://example.org/a?b=c;rm -rf /"));
    EXPECT_TRUE(Device::OpenURL("market://details?id=org.slingkeep.game"));
    ASSERT_EQ(calls.size(), 2u);
    // The URL stays one argument, spaces and semicolon included, so no shell gets to split it or
    // run its tail.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=c;rm -rf /"}));
    // A market link is rewritten to the store's web address, which a desktop browser can open.
    EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-open", "https://play.google.com/store/apps/details?id=org.slingkeep.game"}));
    // Besides other schemes, this covers a leading dash that xdg-open could read as an option, a
    // single slash, a line break and an empty string.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-e foo", "http:/x", "https://a\nb", "", "ftp://x"}) {
        Log::ClearCaptured();
        EXPECT_FALSE(Device::OpenURL(bad)) << bad;
        EXPECT_EQ(LogCount("OpenURL: refused"), 1) << bad;
    }
    // Still the two calls from before: a refused URL never reaches the opener.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PlatformTest, OfflineMakesTheNetworkUnreachableAndAudioPauseIsGlobal) {
    configure(TempDir(), "", true);
    EXPECT_FALSE(Device::IsNetworkReachable());
    Device::SetAudioPaused(true);
    EXPECT_TRUE(Device::AudioPaused());
    // Switched back here because the pause is global and this fixture's TearDown does not reset
    // it.
    Device::SetAudioPaused(false);
    EXPECT_FALSE(Device::AudioPaused());
    EXPECT_EQ(Device::Identifier(), "org.slingkeep.game");
    EXPECT_FALSE(Device::Version().empty());
}

TEST(AdsMode, ParsesTheFlagValues) {
    for (AdsMode m : {AdsMode::Off, AdsMode::Fill, AdsMode::NoFill, AdsMode::Offline})
        EXPECT_EQ(ParseAdsMode(AdsModeName(m)), m);
    // An unknown value gives an empty result instead of falling back to some mode.
    EXPECT_FALSE(ParseAdsMode("on"));
}

}  // namespace
}  // namespace sk
