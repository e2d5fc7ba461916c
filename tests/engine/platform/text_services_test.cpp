/*
 * Checks stateless text helpers against tables of inputs and expected results: Base64, AES in CBC
 * mode, EUC-KR decoding, splitting by a regular expression and number parsing. Those that can
 * refuse their input return an optional, so a refusal is an empty result that a caller has to test
 * for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/text_services.h"

namespace sk {
namespace {

std::string hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a negative char shifted right would index before the digit table.
    for (unsigned char c : bytes) {
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

std::string unhex(std::string_view h) {
    std::string out;
    // Takes two digits at a time; the bound i + 1 < size leaves out a lone last digit.
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Base64, EncodesAndDecodesTheStandardAlphabet) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\xfe", 3), "+//+"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(TextServices::Base64Encode(plain), coded);
        auto back = TextServices::Base64Decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(*back, plain);
    }
}

TEST(Base64, RefusesTextThatIsNotCanonical) {
    // The refused texts have wrong padding lengths, white space, padding in front or in the
    // middle, or characters outside the alphabet, among them the URL variant's - and _.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zm9v!A==", "=Zm9", "Zg==Zg==", "-_-_"})
        EXPECT_FALSE(TextServices::Base64Decode(bad)) << bad;
}

TEST(Aes, MatchesTheStandardVectorAndPadsWithPkcs7) {
    // AES-256-CBC test vector (NIST SP 800-38A F.2.5), first block.
    std::string key = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    std::string plain = unhex("6bc1bee22e409f96e93d7e117393172a");
    auto c = TextServices::AesCbcEncrypt(plain, key, iv);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 32u);  // a whole block of padding follows a whole block of text
    EXPECT_EQ(hex(c->substr(0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // The lengths lie around the block edge: 15 bytes pad to 16, 16 to 32, and 100 to (100 / 16 +
    // 1) * 16 = 112.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::string text(n, 'x');
        auto enc = TextServices::AesCbcEncrypt(text, key, iv);
        ASSERT_TRUE(enc);
        EXPECT_EQ(enc->size(), (n / 16 + 1) * 16);
        EXPECT_EQ(TextServices::AesCbcDecrypt(*enc, key, iv), text);
    }
}

TEST(Aes, DecryptionRefusesBadInput) {
    std::string key(32, 'k'), iv(16, '\0');
    auto enc = TextServices::AesCbcEncrypt("some secret progress", key, iv);
    ASSERT_TRUE(enc);
    std::string otherKey(32, 'K');
    // The 20 bytes of text encrypt to 32, so the cut leaves 31, which is no whole number of
    // blocks. The empty input is refused as well, because even an empty text encrypts to 16 bytes.
    std::string cut = enc->substr(0, enc->size() - 1);
    EXPECT_FALSE(TextServices::AesCbcDecrypt(cut, key, iv));
    EXPECT_FALSE(TextServices::AesCbcDecrypt("", key, iv));
    EXPECT_FALSE(TextServices::AesCbcEncrypt("x", std::string(31, 'k'), iv));
    // A wrong key gives bad padding nearly always; it never gives the original text.
    auto wrong = TextServices::AesCbcDecrypt(*enc, otherKey, iv);
    EXPECT_NE(wrong.value_or(""), "some secret progress");
}

TEST(EucKr, DecodesHangulAndReplacesInvalidBytes) {
    EXPECT_EQ(TextServices::EucKrToUtf8("plain ASCII, 123"), "plain ASCII, 123");
    EXPECT_EQ(TextServices::EucKrToUtf8("\xc7\xd1\xb1\xdb"), "한글");
    // The literal is split because b is a hex digit and would otherwise join the escape. The bad
    // byte becomes U+FFFD and the b after it survives.
    EXPECT_EQ(TextServices::EucKrToUtf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(TextServices::EucKrToUtf8("\xc7"), "\xEF\xBF\xBD");  // cut short at the end
}

TEST(RegexSplit, KeepsEmptyPiecesLikeThePlatformSplit) {
    std::regex comma(",");
    // The number of pieces is the number of commas plus one, so ",a," gives three and the empty
    // text gives one empty piece.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {",a,", {"", "a", ""}},
        {"a,,b", {"a", "", "b"}},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(TextServices::RegexSplit(text, comma), parts) << text;
}

TEST(Numbers, ParseIntegersAndFloatsInTheInvariantForm) {
    struct Case {
        const char* text;
        std::optional<int32_t> i;
        std::optional<float> f;
    };
    // Spaces around a number are accepted, but not inside it. 2147483648 is one past the int32
    // range, so the integer parse refuses it while the float parse takes it; 1e3 is likewise a
    // float only.
    const Case cases[] = {
        {"12", 12, 12.0f}, {" 12 ", 12, 12.0f}, {"-7", -7, -7.0f}, {"+3", 3, 3.0f},
        {"2147483647", 2147483647, 2147483647.0f}, {"2147483648", std::nullopt, 2147483648.0f},
        {"-2147483648", INT32_MIN, -2147483648.0f}, {"1.5", std::nullopt, 1.5f}, {".5", std::nullopt, 0.5f},
        {"1e3", std::nullopt, 1000.0f}, {"abc", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt}, {"1 2", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt}, {"12a", std::nullopt, std::nullopt}, {"1,5", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextServices::ParseInt32(c.text), c.i) << c.text;
        EXPECT_EQ(TextServices::ParseFloat(c.text), c.f) << c.text;
    }
}

}  // namespace
}  // namespace sk
