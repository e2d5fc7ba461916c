// Any stored progress: Load must always return with a usable record and keep unreadable text.
// With the first byte odd, the rest is taken as the JSON inside a correctly encrypted record,
// which reaches the record parser that random cipher text almost never gets to. With the
// second bit set, the rest is also stored as the settings record.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/kv_store.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "game/data/aes256_cipher.h"
#include "game/data/user_data_manager.h"

using sk::game::UserDataManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static UserDataManager* manager = [] {
        sk::Log::SetStderr(false);
        sk::WallClock::SetFixed(1000000000);
        static sk::Runtime runtime;
        return UserDataManager::instance();
    }();
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string stored = (data[0] & 1) ? sk::game::AES256Cipher::AES_encrypt(body, UserDataManager::key()) : body;

    sk::Prefs::UseStore(std::make_unique<sk::KeyValueStore>(":memory:"));
    sk::Prefs::SetString(UserDataManager::kGameDataKey, stored);
    if (data[0] & 2) sk::Prefs::SetString(UserDataManager::kEtcInfoKey, body);
    manager->userData = sk::game::UserData{};
    manager->etcInfo = sk::game::UserEtcInfo{};
    manager->Load();

    // The outcome is always a record with a character and a rope selected, stored readable.
    if (manager->GetSelectCharacterNo() == 0 || manager->GetSelectWebNo() == 0) std::abort();
    auto back = sk::game::AES256Cipher::TryDecrypt(sk::Prefs::GetString(UserDataManager::kGameDataKey), UserDataManager::key());
    if (!back || !sk::game::UserDataFromJson(*back)) std::abort();
    // Nothing is lost: text that did not load is kept under its backup key.
    auto plain = sk::game::AES256Cipher::TryDecrypt(stored, UserDataManager::key());
    bool loaded = stored.empty() || (plain && sk::game::UserDataFromJson(*plain));
    if (!loaded && sk::Prefs::GetString("GameData.corrupt.1000000000") != stored) std::abort();
    // Unreadable settings are kept too, and replaced by readable defaults.
    if ((data[0] & 2) && !body.empty() && !sk::game::UserEtcInfoFromJson(body)) {
        if (sk::Prefs::GetString("EtcUserInfo.corrupt.1000000000") != body) std::abort();
        if (!sk::game::UserEtcInfoFromJson(sk::Prefs::GetString(UserDataManager::kEtcInfoKey))) std::abort();
    }
    // Every number of the loaded record is in its range, whatever was stored.
    const auto& u = manager->userData;
    if (u.playStage < 1 || u.stageLoop < 0 || u.stageLoop > sk::game::kMaxStageLoop || u.gold < 0 ||
        u.stageRewardIndex < 0 || u.stageRewardStep < 0 || u.immortalCount < 0 || u.selectCharacterNo < 1)
        std::abort();
    for (int32_t state : {manager->etcInfo.soundState, manager->etcInfo.vibState, manager->etcInfo.reviewState})
        if (state < 0 || state > 1) std::abort();
    manager->AddGold(static_cast<int32_t>(size));
    sk::Prefs::Close();
    return 0;
}
