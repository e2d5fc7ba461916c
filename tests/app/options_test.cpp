// The command line: every refused value names its flag and the range it accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace sk {
namespace {

// ParseOptions takes a program name first, as main does. It goes in before the pointers are
// gathered, since inserting later could move the strings they point to. The strings live in the
// by-value args, so the pointers hold until the call returns.
ParseResult Parse(std::vector<std::string> args, Options& o) {
    args.insert(args.begin(), "slingkeep");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

// Each case sits just outside a range or is no usable number: 2e7 reads as 20000000, above the
// limit for seconds. A flag with its value missing gets the same message without the "not" part.
TEST(Options, RefusedNumbersNameTheirRealRange) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--fps", "0"}, "--fps needs a number from 1 to 1000, not \"0\""},
        {{"--fps", "1001"}, "--fps needs a number from 1 to 1000, not \"1001\""},
        {{"--fps=nan"}, "--fps needs a number from 1 to 1000, not \"nan\""},
        {{"--seconds", "-1"}, "--seconds needs a number from 0 to 10000000, not \"-1\""},
        {{"--seconds", "2e7"}, "--seconds needs a number from 0 to 10000000, not \"2e7\""},
        {{"--frames", "-1"}, "--frames needs a whole number from 0 to 1000000000, not \"-1\""},
        {{"--frames", "1000000001"}, "--frames needs a whole number from 0 to 1000000000, not \"1000000001\""},
        {{"--frames"}, "--frames needs a whole number from 0 to 1000000000"},
        {{"--seed", "-5"}, "--seed needs a whole number from 0 to 9223372036854775807, not \"-5\""},
        {{"--stage", "0"}, "--stage needs a stage number from 1 to 1000000, not \"0\""},
        {{"--window", "10x10"}, "--window needs a size WxH from 64x64 to 8192x8192, not \"10x10\""},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so that nothing parsed earlier can carry over.
        Options o;
        ParseResult r = Parse(c.args, o);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_EQ(r.error, c.message);
    }
    // The upper limits themselves are accepted, so the ranges in the messages include their ends.
    Options o;
    ASSERT_TRUE(Parse({"--fps", "1000", "--seconds", "10000000", "--frames", "1000000000", "--stage", "30"}, o).ok);
    EXPECT_EQ(o.fps, 1000);
    EXPECT_EQ(*o.seconds, 10000000);
    EXPECT_EQ(*o.frames, 1000000000);
    EXPECT_EQ(*o.stage, 30);
}

TEST(Options, UnknownLanguageNamesTheFlagAndTheKnownLanguages) {
    Options o;
    ParseResult r = Parse({"--lang", "Klingon"}, o);
    ASSERT_FALSE(r.ok);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the rest of the language list open.
    EXPECT_EQ(r.error.rfind("--lang needs a language name or a locale such as ko_KR, not \"Klingon\" (known: Afrikaans, ", 0), 0u)
        << r.error;
    EXPECT_NE(r.error.find("English"), std::string::npos);
    EXPECT_NE(r.error.find("ChineseTraditional)"), std::string::npos);
    // "Unknown" is neither offered in the list nor accepted as a value.
    EXPECT_EQ(r.error.find("Unknown"), std::string::npos);
    EXPECT_FALSE(Parse({"--lang", "Unknown"}, o).ok);
    for (const char* known : {"Korean", "ko_KR", "zh_TW", "pt-BR", "C"}) {
        Options ok;
        EXPECT_TRUE(Parse({"--lang", known}, ok).ok) << known;
        // The option keeps the text as typed: ko_KR stays ko_KR and is not turned into Korean.
        EXPECT_EQ(ok.lang, known);
    }
}

// Arguments with a space or a quote are wrapped in quotes, and an inner quote gets a backslash.
// Plain ones stay bare, so the line shows where each argument ends.
TEST(Options, RunLineGivesVersionPidAndArguments) {
    std::vector<std::string> args = {"slingkeep", "--headless", "--data-dir", "/tmp/my saves", "--lang=ko\"KR"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(RunLine("1.2.3", static_cast<int>(argv.size()), argv.data(), 4242),
              "slingkeep 1.2.3 started: pid 4242, arguments: --headless --data-dir \"/tmp/my saves\" \"--lang=ko\\\"KR\"");
    // A count of 1 leaves only the program name, so the further entries of argv must not be read.
    EXPECT_EQ(RunLine("1.2.3", 1, argv.data(), 7), "slingkeep 1.2.3 started: pid 7, arguments: (none)");
}

}  // namespace
}  // namespace sk
