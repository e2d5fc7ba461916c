// UTF-8: decoding with replacement of malformed bytes, encoding, and the clean-up of text files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/utf8.h"

namespace sk::utf8 {
namespace {

// The inputs are raw bytes, so the malformed ones are spelled as hex escapes. Such an escape
// swallows as many hex digits as follow it, which is why the characters right after one here are
// 'z' and '(' and not, say, 'a'.
TEST(Utf8, DecodesValidAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<char32_t> expected;
    };
    // A malformed sequence yields one replacement per byte, not one per sequence: E2 82 cut off at
    // the end gives two, the three-byte surrogate three. After a bad lead, decoding resumes at the
    // very next byte, so E2 ( a keeps both '(' and 'a'.
    const Case cases[] = {
        {"ascii", "Ab1", {U'A', U'b', U'1'}},
        {"two-byte", "\xC3\xA9", {0xE9}},
        {"hangul", "\xED\x95\x9C\xEA\xB8\x80", {0xD55C, 0xAE00}},  // 한글
        {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation", "a\x80z", {U'a', kReplacementChar, U'z'}},
        {"truncated at end", "a\xE2\x82", {U'a', kReplacementChar, kReplacementChar}},
        {"bad continuation", "\xE2(a", {kReplacementChar, U'(', U'a'}},
        {"overlong slash", "\xC0\xAF", {kReplacementChar, kReplacementChar}},
        {"surrogate", "\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kReplacementChar, kReplacementChar, kReplacementChar, kReplacementChar}},
        {"invalid lead", "\xFF", {kReplacementChar}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.expected) << c.name;
}

TEST(Utf8, EncodeRoundTrips) {
    // These encode to one, two, three, three and four bytes, so Append takes a path for each
    // length.
    for (char32_t cp : {char32_t(0x24), char32_t(0xA2), char32_t(0x20AC), char32_t(0xD55C), char32_t(0x10348)}) {
        std::string s;
        Append(s, cp);
        EXPECT_EQ(Decode(s), std::vector<char32_t>{cp}) << static_cast<uint32_t>(cp);
    }
}

TEST(Utf8, SanitizeKeepsValidTextAndReplacesTheRest) {
    EXPECT_EQ(Sanitize("한글 ok"), "한글 ok");
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(Sanitize("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    EXPECT_EQ(Sanitize("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");              // overlong
}

}  // namespace
}  // namespace sk::utf8
