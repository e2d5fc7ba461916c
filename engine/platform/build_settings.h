// Settings fixed when the product is built (CMake cache variables): the save key, the ad SDK key
// and ad units, the attribution tokens and secret. They are secrets of the build: never log or
// show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sk::BuildSettings {

// 32 printable ASCII characters; its bytes are the AES-256 key of the stored progress.
const std::string& SaveKey();
const std::string& AdSdkKey();
const std::string& InterstitialAdUnit();
const std::string& RewardedAdUnit();
const std::string& BannerAdUnit();
const std::string& AttributionTokenAndroid();
const std::string& AttributionTokenIos();
// The attribution app secret: an identifier and four 32-bit numbers.
struct AttributionSecret {
    int64_t id = 0;
    std::array<int64_t, 4> info{};
};
AttributionSecret AttributionAppSecret();

}  // namespace sk::BuildSettings
