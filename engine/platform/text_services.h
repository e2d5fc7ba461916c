// Text services over real libraries: Base64 and AES-256-CBC with PKCS#7 (OpenSSL libcrypto),
// EUC-KR to UTF-8 (iconv), regular-expression splitting, and number parsing in the fixed
// invariant form (a dot for decimals). UTF-8 is read and cleaned up by engine/base/utf8.h,
// digits are grouped for display by engine/text/number_format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace sk::TextServices {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);
// None unless `text` is canonical Base64: a multiple of four characters from the alphabet with
// at most two "=" at the end.
std::optional<std::string> Base64Decode(std::string_view text);

// AES-256 in CBC mode with PKCS#7 padding. `key` must be 32 bytes and `iv` 16; decryption
// gives none for a wrong key size, a cipher text that is not whole blocks, or bad padding.
std::optional<std::string> AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
std::optional<std::string> AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

// EUC-KR (code page 51949) to UTF-8. A byte sequence that is not EUC-KR becomes U+FFFD and
// decoding goes on, as the platform's decoders do.
std::string EucKrToUtf8(std::string_view bytes);

// Splits `text` at every match of `re`: the pieces between matches, empty ones included, so n
// matches give n + 1 pieces (an empty text gives one empty piece).
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& re);

// A 32-bit integer: optional white space, an optional sign, decimal digits, optional white space.
std::optional<int32_t> ParseInt32(std::string_view text);
// A 32-bit float in decimal or exponent form, white space around allowed; words such as "inf"
// or "nan" are not numbers here.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace sk::TextServices
