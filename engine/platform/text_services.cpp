/*
 * Converts between byte strings, text and numbers, with no state kept from one call to the next.
 * Base64 decoding, AES and the number parsers report bad input as an empty optional, while
 * EucKrToUtf8 returns text whatever the bytes are. Both AES functions run through one helper, and
 * both number parsers trim white space before they check the characters.
 */
#include "engine/platform/text_services.h"

#include <iconv.h>
#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <memory>

#include "engine/base/float_chars.h"
#include "engine/base/utf8.h"

namespace sk::TextServices {
namespace {

// A fixed ASCII set, so the result depends on neither the C locale nor the sign of char, as it
// would with std::isspace.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Frees the context on every return path of aes. EVP_CIPHER_CTX_free accepts null, so a failed
// allocation needs no special case.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// Runs both directions through the EVP calls that take an encrypt flag. EVP pads by default, so
// encryption adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32.
std::optional<std::string> aes(std::string_view in, std::string_view key, std::string_view iv, bool encrypt) {
    // EVP gets bare pointers and reads 32 key bytes and 16 IV bytes, so the lengths have to be
    // checked here.
    if (key.size() != 32 || iv.size() != 16) return std::nullopt;
    // Padding takes at least one byte, so a cipher text is never empty and is a whole number of
    // blocks.
    if (!encrypt && (in.empty() || in.size() % 16 != 0)) return std::nullopt;
    CipherCtx c;
    if (!c.ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1) return std::nullopt;
    // One block of room beyond the input covers what the update and final calls write together.
    std::string out(in.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(c.ctx, o, &n1, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // When decrypting, this call checks and strips the padding. A wrong key normally fails here,
    // but may by chance leave valid padding, so a result does not prove that the key was right.
    if (EVP_CipherFinal_ex(c.ctx, o + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating zero, hence the + 1: 4 bytes need 8 characters and
    // a buffer of 9. The resize below drops the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    while (pad < text.size() && pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
    // EVP_DecodeBlock itself skips white space at the ends, so the alphabet is checked first. Only
    // the last two characters may be "=": "TQ==" decodes to 3 bytes less 2 of padding, while
    // "====" is refused.
    for (size_t i = 0; i + pad < text.size(); ++i)
        if (!isBase64Char(text[i])) return std::nullopt;
    if (text.empty()) return std::string();
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as decoded bytes.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::optional<std::string> AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return aes(plain, key, iv, true);
}

std::optional<std::string> AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    return aes(cipher, key, iv, false);
}

std::string EucKrToUtf8(std::string_view bytes) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    // Without an EUC-KR converter the bytes are treated as UTF-8, so the caller still gets text,
    // though Korean is not decoded.
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8::Sanitize(bytes);
    // A two-byte Hangul syllable takes three bytes in UTF-8, hence the factor 3/2.
    out.reserve(bytes.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Even when it fails, iconv moves the pointers past what it did convert, so this output is
        // kept before the error is handled.
        out.append(buf, static_cast<size_t>(o - buf));
        if (rc == static_cast<size_t>(-1)) {
            // The buffer is full, not the input bad: go round again with an empty buffer from
            // where iconv stopped.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut short at the end): one byte becomes U+FFFD.
            utf8::Append(out, utf8::kReplacementChar);
            // Skipping just one byte lets decoding pick up again at the very next one, so a valid
            // character after a stray byte survives.
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// begin marks the start of the current piece and pos where the next search starts; they differ
// only after an empty match. Splitting "a,b," at "," gives "a", "b" and an empty piece.
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& re) {
    std::vector<std::string> parts;
    auto begin = text.cbegin();
    auto pos = begin;
    std::smatch m;
    auto flags = std::regex_constants::match_default;
    while (pos != text.cend() && std::regex_search(pos, text.cend(), m, re, flags)) {
        if (m.length(0) == 0) {
            // An empty match splits nothing; step past one character.
            ++pos;
            continue;
        }
        parts.emplace_back(begin, m[0].first);
        begin = pos = m[0].second;
        // There is now a character before pos, so anchors and word boundaries must look at it and
        // not take pos for the start of the text.
        flags = flags | std::regex_constants::match_prev_avail;
    }
    parts.emplace_back(begin, text.cend());
    return parts;
}

// Digits must follow the sign directly, so "- 5" and "+-5" give none.
std::optional<int32_t> ParseInt32(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Stops long digit strings before they can overflow 64 bits. The exact range is tested
        // after the sign is applied, so 2147483648 passes only with a minus.
        if (v > int64_t{1} << 32) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || (text.front() == '-' && text.size() > 1 && text[1] == '+')) return std::nullopt;
    bool digit = false;
    // Keeps words such as "inf" and hexadecimal forms away from FloatFromChars; the digit flag
    // also turns away "." and "e".
    for (char c : text) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    }
    if (!digit) return std::nullopt;
    float v = 0;
    if (!FloatFromChars(text, v)) return std::nullopt;
    return v;
}

}  // namespace sk::TextServices
