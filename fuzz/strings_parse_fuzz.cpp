// Any text as the strings file: parsing must not crash whatever the header and rows hold.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/data/strings_tolvane.h"

using sk::game::StringsTolvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static StringsTolvane* strings = [] {
        sk::Log::SetStderr(false);
        sk::PlatformSettings s;
        s.assetsDir = "/nonexistent-fuzz-assets";
        s.language = "Korean";
        sk::Platform::Configure(s);
        static sk::Runtime runtime;
        return StringsTolvane::Instance();
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    StringsTolvane::translations.clear();
    // The first byte picks the language rules, so every branch of the column search is reached.
    if (size > 0) {
        strings->isChina = data[0] & 1;
        strings->unifyChineseLanguages = data[0] & 2;
        strings->overrideDeviceLanguage = data[0] & 4;
        strings->languageOverride = static_cast<sk::SystemLanguage>(data[0] % 43);
    }
    strings->ParseText(text);
    for (const auto& [id, value] : StringsTolvane::translations) (void)StringsTolvane::Get(id);
    (void)StringsTolvane::CheckIfNotCapsLockText();
    return 0;
}
