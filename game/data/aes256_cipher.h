// The cipher of the stored progress: AES-256-CBC with PKCS#7 padding and a zero initialisation
// vector, the key being the UTF-8 bytes of a 32-character text; cipher text travels as Base64.
// The fixed vector makes equal records encrypt to equal texts.
#pragma once

#include <optional>
#include <string>

namespace sk::game {

class AES256Cipher {
public:
    // Base64 of the encrypted UTF-8 bytes of `Input`; empty when `key` is not 32 bytes.
    static std::string AES_encrypt(const std::string& Input, const std::string& key);
    // The plain text, or empty text when `Input` is not Base64, does not decrypt with `key`,
    // or is empty. TryDecrypt tells those failures apart from an empty plain text.
    static std::string AES_decrypt(const std::string& Input, const std::string& key);
    static std::optional<std::string> TryDecrypt(const std::string& Input, const std::string& key);
};

}  // namespace sk::game
