/*
 * Encrypts text to Base64 and reverses the two steps for decryption, using the same initialisation
 * vector both ways, as CBC requires. TryDecrypt reports failure as nullopt, which AES_decrypt
 * flattens to empty text.
 */
#include "game/data/aes256_cipher.h"

#include "engine/platform/text_services.h"

namespace sk::game {
namespace {
const std::string& zeroIv() {
    // CBC needs a vector of one AES block, 16 bytes.
    static const std::string iv(16, '\0');
    return iv;
}
}  // namespace

std::string AES256Cipher::AES_encrypt(const std::string& Input, const std::string& key) {
    auto cipher = TextServices::AesCbcEncrypt(Input, key, zeroIv());
    return cipher ? TextServices::Base64Encode(*cipher) : std::string();
}

std::optional<std::string> AES256Cipher::TryDecrypt(const std::string& Input, const std::string& key) {
    auto bytes = TextServices::Base64Decode(Input);
    if (!bytes) return std::nullopt;
    return TextServices::AesCbcDecrypt(*bytes, key, zeroIv());
}

std::string AES256Cipher::AES_decrypt(const std::string& Input, const std::string& key) {
    return TryDecrypt(Input, key).value_or(std::string());
}

}  // namespace sk::game
