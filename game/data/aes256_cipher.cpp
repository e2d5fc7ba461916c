#include "game/data/aes256_cipher.h"

#include "engine/platform/text.h"

namespace sk::game {
namespace {
const std::string& zeroIv() {
    static const std::string iv(16, '\0');
    return iv;
}
}  // namespace

std::string AES256Cipher::AES_encrypt(const std::string& Input, const std::string& key) {
    auto cipher = Text::AesCbcEncrypt(Input, key, zeroIv());
    return cipher ? Text::Base64Encode(*cipher) : std::string();
}

std::optional<std::string> AES256Cipher::TryDecrypt(const std::string& Input, const std::string& key) {
    auto bytes = Text::Base64Decode(Input);
    if (!bytes) return std::nullopt;
    return Text::AesCbcDecrypt(*bytes, key, zeroIv());
}

std::string AES256Cipher::AES_decrypt(const std::string& Input, const std::string& key) {
    return TryDecrypt(Input, key).value_or(std::string());
}

}  // namespace sk::game
