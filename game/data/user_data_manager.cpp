#include "game/data/user_data_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/kv_store.h"
#include "engine/time/clock.h"
#include "game/data/aes256_cipher.h"
#include "game/data/table_manager.h"

namespace sk::game {
namespace {

template <class V>
bool contains(const std::vector<V>& list, const V& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

bool removeFirst(std::vector<int32_t>& list, int32_t v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

const std::string& UserDataManager::key() { return BuildSettings::SaveKey(); }

void UserDataManager::KeepUnreadable(const std::string& storeKey, const std::string& text, const std::string& why) {
    std::string backup = storeKey + ".corrupt." + std::to_string(static_cast<long long>(WallClock::Now()));
    for (int n = 2; Prefs::HasKey(backup) && Prefs::GetString(backup) != text; ++n)
        backup = storeKey + ".corrupt." + std::to_string(static_cast<long long>(WallClock::Now())) + "." + std::to_string(n);
    bool kept = Prefs::SetString(backup, text);
    Log::Warning("save data: the stored " + storeKey + " " + why + (kept ? "; it is kept under " + backup : "; it could not be backed up") +
                 " and the game starts from fresh " + (storeKey == kGameDataKey ? "progress" : "settings"));
}

void UserDataManager::Load() {
    std::string stored = Prefs::GetString(kGameDataKey, "");
    bool fresh = stored.empty();
    if (!fresh) {
        std::optional<UserData> record;
        auto plain = AES256Cipher::TryDecrypt(stored, key());
        if (!plain) {
            KeepUnreadable(kGameDataKey, stored, "does not decrypt");
        } else if (!(record = UserDataFromJson(*plain))) {
            KeepUnreadable(kGameDataKey, stored, "is not a valid progress record");
        } else {
            userData = std::move(*record);
        }
        fresh = !record;
    }
    if (fresh) {
        userData = UserData{};
        userData.playStage = 1;
        userData.stageLoop = 0;
        userData.gold = 0;
        Save();
    }
    if (userData.selectCharacterNo == 0) {
        userData.selectCharacterNo = 1;
        userData.characterList.push_back(1);
        Save();
    }
    if (userData.selectWebNo == 0) {
        userData.selectWebNo = 1;
        userData.webList.push_back(1);
        Save();
    }
    std::string etc = Prefs::GetString(kEtcInfoKey, "");
    if (!etc.empty()) {
        if (auto info = UserEtcInfoFromJson(etc)) etcInfo = *info;
        else KeepUnreadable(kEtcInfoKey, etc, "is not a valid settings record");
    }
}

void UserDataManager::Save() { Prefs::SetString(kGameDataKey, AES256Cipher::AES_encrypt(ToJson(userData), key())); }

void UserDataManager::SaveStage(int32_t stageNo) {
    userData.playStage = stageNo;
    Save();
}

void UserDataManager::IncStageLoop() {
    ++userData.stageLoop;
    Save();
}

void UserDataManager::AddGold(int32_t gold) {
    userData.gold += gold;
    Save();
}

void UserDataManager::UseGold(int32_t useGold) {
    userData.gold -= useGold;
    Save();
}

void UserDataManager::DecImmortalCount() {
    --userData.immortalCount;
    Save();
}

void UserDataManager::SetImmortalCount(int32_t count) {
    userData.immortalCount = count;
    Save();
}

void UserDataManager::ResetStageData() {
    userData.playStage = 1;
    Save();
}

void UserDataManager::SelectCharacter(int32_t no) {
    userData.selectCharacterNo = no;
    Save();
}

void UserDataManager::AddCharacter(int32_t no) {
    if (contains(userData.characterList, no)) return;
    userData.characterList.push_back(no);
    Save();
}

bool UserDataManager::IsCharacter(int32_t no) const { return contains(userData.characterList, no); }

void UserDataManager::AddUnlockCharacter(int32_t no) {
    if (contains(userData.unlockCharacterList, no) || contains(userData.characterList, no)) return;
    userData.unlockCharacterList.push_back(no);
    Save();
}

bool UserDataManager::IsUnlockCharacter(int32_t no) const { return contains(userData.unlockCharacterList, no); }

void UserDataManager::RemoveUnlockCharacter(int32_t no) {
    if (removeFirst(userData.unlockCharacterList, no)) Save();
}

void UserDataManager::SelectWeb(int32_t no) {
    userData.selectWebNo = no;
    Save();
}

void UserDataManager::AddWeb(int32_t no) {
    if (contains(userData.webList, no)) return;
    userData.webList.push_back(no);
    Save();
}

bool UserDataManager::IsWeb(int32_t no) const { return contains(userData.webList, no); }

void UserDataManager::IncStageRewardStep() {
    ++userData.stageRewardStep;
    Save();
}

void UserDataManager::IncStageRewardIndex() {
    ++userData.stageRewardIndex;
    userData.stageRewardStep = 0;
    Save();
}

void UserDataManager::SetStageRewardIndex(int32_t count) {
    userData.stageRewardIndex = count;
    userData.stageRewardStep = 0;
    Save();
}

void UserDataManager::AddStageStuff(int32_t no) {
    if (IsStageStuff(no)) return;
    userData.stuffList.push_back(UserStuffInfo{no, 0});
    Save();
}

bool UserDataManager::IsStageStuff(int32_t no) const {
    return std::any_of(userData.stuffList.begin(), userData.stuffList.end(),
                       [no](const UserStuffInfo& s) { return s.stuffNo == no; });
}

void UserDataManager::AddAccuireStuffAct(int32_t no) {
    if (contains(userData.accuireStuffActList, no)) return;
    userData.accuireStuffActList.push_back(no);
    Save();
}

bool UserDataManager::IsAccuireStuffAct(int32_t no) const { return contains(userData.accuireStuffActList, no); }

void UserDataManager::AddNotifyKey(int32_t no) {
    if (contains(userData.notifyKeyList, no)) return;
    userData.notifyKeyList.push_back(no);
    Save();
}

bool UserDataManager::IsNotifyKey(int32_t no) const { return contains(userData.notifyKeyList, no); }

void UserDataManager::RemoveNotifyKey(int32_t no) {
    removeFirst(userData.notifyKeyList, no);
    Save();
}

bool UserDataManager::IsCharacterRopeNotify() const {
    return std::any_of(userData.notifyKeyList.begin(), userData.notifyKeyList.end(),
                       [](int32_t k) { return k >= 1000 && k <= 2999; });
}

bool UserDataManager::IsStuffNotify() const {
    return std::any_of(userData.notifyKeyList.begin(), userData.notifyKeyList.end(),
                       [](int32_t k) { return k >= 3000 && k <= 3999; });
}

void UserDataManager::GetAllCharacter() {
    for (const auto& [no, info] : TableManager::instance()->characterList) {
        if (info.isStageReward != 1) continue;
        RemoveNotifyKey(1000 + no);
        RemoveUnlockCharacter(no);
        AddCharacter(no);
    }
}

void UserDataManager::ResetAllData() { Prefs::DeleteAll(); }

void UserDataManager::SaveEtcInfo() { Prefs::SetString(kEtcInfoKey, ToJson(etcInfo)); }

void UserDataManager::SetSoundState(int32_t state) {
    etcInfo.soundState = state;
    SaveEtcInfo();
}

void UserDataManager::SetNotificationState(int32_t state) {
    etcInfo.notificationState = state;
    SaveEtcInfo();
}

void UserDataManager::SetReviewState(int32_t state) {
    etcInfo.reviewState = state;
    SaveEtcInfo();
}

void UserDataManager::SetVibState(int32_t state) {
    etcInfo.vibState = state;
    SaveEtcInfo();
}

void UserDataManager::SetRemoveAdsState() {
    etcInfo.buyRemoveAds = 1;
    SaveEtcInfo();
}

void UserDataManager::SetBuyAllInOneState() {
    etcInfo.buyAllInOne = 1;
    SaveEtcInfo();
}

}  // namespace sk::game
