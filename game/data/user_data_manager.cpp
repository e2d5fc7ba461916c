/*
 * Keeps the player's progress and settings in memory and writes the whole record to the key-value
 * store after a change. Load fills both from the store and sets two flags, one per record, that
 * say whether this run may overwrite what is stored; Save and SaveEtcInfo do nothing while their
 * flag is off. The changing methods alter the record in memory first and then save it, progress
 * encrypted and settings as plain JSON. Each write's result goes through Wrote, which turns it
 * into a notice only when saving starts or stops failing.
 */
#include "game/data/user_data_manager.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/kv_store.h"
#include "engine/time/clock.h"
#include "game/core/game_events.h"
#include "game/data/aes256_cipher.h"
#include "game/data/table_manager.h"

namespace sk::game {
namespace {

template <class V>
bool contains(const std::vector<V>& list, const V& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Counters stay in the stored 32-bit range however large the stored values are.
int32_t saturated(int64_t v) {
    // Callers widen to int64_t before they add or subtract, so 2147483647 + 1 arrives here as
    // 2147483648 and comes back as 2147483647 instead of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Removes the first match only. The result tells the caller whether anything changed and so
// whether a save is needed.
bool removeFirst(std::vector<int32_t>& list, int32_t v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// Load, ReadStored and Save all take the key from here, because a record can be read back only
// with the key it was written with.
const std::string& UserDataManager::key() { return BuildSettings::SaveKey(); }

// Returns whether the copy was stored. Load lets the original be overwritten only on true, so
// unreadable text is never replaced before a copy of it exists.
bool UserDataManager::KeepUnreadable(const std::string& storeKey, const std::string& text, const std::string& why) {
    std::string backup = storeKey + ".corrupt." + std::to_string(static_cast<long long>(WallClock::Now()));
    // A backup name already holding other text is passed over: after "GameData.corrupt.<time>"
    // come the same name with ".2", ".3" and so on. A name that holds this very text is used
    // again, so no second copy is made.
    for (int n = 2; Prefs::HasKey(backup) && Prefs::GetString(backup) != text; ++n)
        backup = storeKey + ".corrupt." + std::to_string(static_cast<long long>(WallClock::Now())) + "." + std::to_string(n);
    const bool kept = Prefs::SetString(backup, text);
    const std::string what = storeKey == kGameDataKey ? "progress" : "settings";
    if (kept)
        Log::Warning("save data: the stored " + storeKey + " " + why + "; it is kept under " + backup +
                     " and the game starts from fresh " + what);
    else
        Log::Warning("save data: the stored " + storeKey + " " + why + "; it could not be backed up, so it is left as it is" +
                     " and the game starts from fresh " + what + " that this run does not store");
    return kept;
}

// Announces the progress held at the end and stores nothing itself. With no readable record it
// reports the defaults: stage 1, no gold.
void UserDataManager::OnApplicationQuit() {
    // Before boot has loaded the record, what the store holds (the record the game would load).
    std::optional<UserData> record;
    if (IsLoaded())
        record = userData;
    else
        record = ReadStored();
    if (!record) record = UserData{};
    GameEvents::Emit(events::ProgressHeld{record->gold, record->playStage, record->stageLoop, record->pendingGold});
    SceneboundSingleton<UserDataManager>::OnApplicationQuit();
}

void UserDataManager::Load() {
    // Both flags must be on before anything else, because the Save calls further down already obey
    // them. Clearing saveFailing_ lets the first failed write of this run raise its notice.
    storeProgress_ = storeSettings_ = true;
    saveFailing_ = false;
    if (!Prefs::Store().notSaving().empty()) {
        Log::Warning("save data: progress will not be saved this run: " + Prefs::Store().notSaving());
        Tell(SaveNotice::NotSaving);
    }
    const auto stored = Prefs::ReadString(kGameDataKey);
    // Stays true unless a stored record is read in full. A missing key and an empty value both
    // count as a first run.
    bool fresh = true;
    if (stored.failed()) {
        // Not a first run as far as anyone knows: the stored progress must survive this run.
        storeProgress_ = false;
        Log::Error(std::string("save data: the stored ") + kGameDataKey +
                   " cannot be read; the game starts from fresh progress that this run does not store");
    } else if (stored.found() && !stored.value.empty()) {
        std::optional<UserData> record;
        auto plain = AES256Cipher::TryDecrypt(stored.value, key());
        if (!plain) {
            // With the backup made, the Save in the fresh branch below replaces the unreadable
            // text. Without it the flag goes off, that Save does nothing and the stored text
            // survives.
            storeProgress_ = KeepUnreadable(kGameDataKey, stored.value, "does not decrypt");
        } else if (!(record = UserDataFromJson(*plain))) {
            storeProgress_ = KeepUnreadable(kGameDataKey, stored.value, "is not a valid progress record");
        } else {
            userData = std::move(*record);
            fresh = false;
            UserDataLimits limits;
            TableManager* tables = TableManager::instance();
            // A table that is still empty leaves its limit at "not known", so the record then gets
            // fewer checks instead of losing its entries. Tables should therefore be loaded before
            // this runs if the full check is wanted.
            for (const auto& [no, info] : tables->characterList) limits.characters.push_back(no);
            if (!tables->stageRewardList.empty()) limits.rewardCount = static_cast<int32_t>(tables->stageRewardList.size());
            const auto notes = ClampToRange(userData, limits);
            for (const auto& note : notes) Log::Warning(std::string("save data: the stored ") + kGameDataKey + " field " + note);
            if (!notes.empty()) Save();  // once: the next run finds the record in range
        }
    }
    // Reached on a first run and also after a record that could not be used. In the second case
    // Save writes only if the flag set above still allows it.
    if (fresh) {
        userData = UserData{};
        userData.playStage = 1;
        userData.stageLoop = 0;
        userData.gold = 0;
        Save();
    }
    // Fresh progress has 0 here, so a new player starts with character 1 both owned and selected.
    // The rope below is handled the same way.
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
    // Set once progress is complete but before the settings are read, so it speaks for progress
    // only.
    loaded_ = true;
    // Settings have their own flag and their own backup: trouble with them does not stop progress
    // from being stored, nor the other way round.
    const auto etc = Prefs::ReadString(kEtcInfoKey);
    if (etc.failed()) {
        storeSettings_ = false;
        Log::Error(std::string("save data: the stored ") + kEtcInfoKey +
                   " cannot be read; the game starts from fresh settings that this run does not store");
    } else if (etc.found() && !etc.value.empty()) {
        if (auto info = UserEtcInfoFromJson(etc.value)) {
            etcInfo = *info;
            const auto notes = ClampToRange(etcInfo);
            for (const auto& note : notes) Log::Warning(std::string("save data: the stored ") + kEtcInfoKey + " field " + note);
            if (!notes.empty()) SaveEtcInfo();
        } else if (KeepUnreadable(kEtcInfoKey, etc.value, "is not a valid settings record")) {
            // Replaced at once, so the next run does not find (and back up) the same text again.
            etcInfo = UserEtcInfo{};
            SaveEtcInfo();
        } else {
            // No copy could be made, so the settings text stays in the store and this run's
            // changes to settings live in memory only.
            storeSettings_ = false;
        }
    }
}

// A plain look at the store: it makes no backup, raises no notice and changes no member. The
// record is not clamped either, so its numbers may be out of range. A missing, empty,
// undecryptable or malformed value gives none.
std::optional<UserData> UserDataManager::ReadStored() {
    const auto stored = Prefs::ReadString(kGameDataKey);
    if (!stored.found() || stored.value.empty()) return std::nullopt;
    auto plain = AES256Cipher::TryDecrypt(stored.value, key());
    if (!plain) return std::nullopt;
    return UserDataFromJson(*plain);
}

// Writes the complete record every time. Callers get no result; a failed write is reported through
// Wrote and the values stay in memory.
void UserDataManager::Save() {
    if (!storeProgress_) return;
    Wrote(Prefs::SetString(kGameDataKey, AES256Cipher::AES_encrypt(ToJson(userData), key())), kGameDataKey);
}

std::string UserDataManager::NotSavingReason() const { return Prefs::Store().notSaving(); }

// Without a listener the notice is simply dropped.
void UserDataManager::Tell(SaveNotice notice) {
    if (onSaveNotice) onSaveNotice(notice);
}

void UserDataManager::Wrote(bool ok, const char* storeKey) {
    // Returns when the result matches the state already known. Writes that go well, fail, fail and
    // go well again give one SaveFailed and one SaveResumed, not a notice per write.
    if (ok == !saveFailing_) return;
    saveFailing_ = !ok;
    if (!ok) {
        Log::Warning(std::string("save data: the ") + storeKey +
                     " could not be saved; progress is kept in memory and saved again at the next change");
        Tell(SaveNotice::SaveFailed);
    } else {
        Log::Info(std::string("save data: saving works again (") + storeKey + " saved)");
        Tell(SaveNotice::SaveResumed);
    }
}

// The number is stored as given. Ranges are applied by ClampToRange when the record is next
// loaded, not by the setters.
void UserDataManager::SaveStage(int32_t stageNo) {
    userData.playStage = stageNo;
    Save();
}

void UserDataManager::IncStageLoop() {
    userData.stageLoop = saturated(int64_t{userData.stageLoop} + 1);
    Save();
}

void UserDataManager::AddGold(int32_t gold) {
    userData.gold = saturated(int64_t{userData.gold} + gold);
    Save();
}

// The caller must make sure that the balance covers useGold: the subtraction stops at the 32-bit
// limit, not at zero. DecImmortalCount counts down the same way.
void UserDataManager::UseGold(int32_t useGold) {
    userData.gold = saturated(int64_t{userData.gold} - useGold);
    Save();
}

void UserDataManager::DecImmortalCount() {
    userData.immortalCount = saturated(int64_t{userData.immortalCount} - 1);
    Save();
}

void UserDataManager::SetImmortalCount(int32_t count) {
    userData.immortalCount = count;
    Save();
}

// Only the stage number goes back to 1; stageLoop, gold and the reward ladder keep their values.
void UserDataManager::ResetStageData() {
    userData.playStage = 1;
    Save();
}

void UserDataManager::SelectCharacter(int32_t no) {
    userData.selectCharacterNo = no;
    Save();
}

void UserDataManager::AddCharacter(int32_t no) {
    // Adding a number twice changes nothing and skips the write; the other Add methods for lists
    // do the same.
    if (contains(userData.characterList, no)) return;
    userData.characterList.push_back(no);
    Save();
}

bool UserDataManager::IsCharacter(int32_t no) const { return contains(userData.characterList, no); }

void UserDataManager::AddUnlockCharacter(int32_t no) {
    // An owned character is not listed as unlocked again. AddCharacter does not clear the unlock
    // entry itself, so a caller that grants a character also calls RemoveUnlockCharacter.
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
    userData.stageRewardStep = saturated(int64_t{userData.stageRewardStep} + 1);
    Save();
}

void UserDataManager::IncStageRewardIndex() {
    userData.stageRewardIndex = saturated(int64_t{userData.stageRewardIndex} + 1);
    // The step counts within the current index, so it starts over whenever the index is set. Both
    // changes go out in one save, so the store never holds the new index with the old step.
    userData.stageRewardStep = 0;
    Save();
}

void UserDataManager::SetStageRewardIndex(int32_t count) {
    userData.stageRewardIndex = count;
    userData.stageRewardStep = 0;
    Save();
}

void UserDataManager::AddStageStuff(int32_t no) {
    // Looks at the number only, so a collectible already listed keeps its state. A new one starts
    // with state 0.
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
    // Saves even when the key was not in the list, unlike RemoveUnlockCharacter.
    removeFirst(userData.notifyKeyList, no);
    Save();
}

// One test covers two neighbouring key ranges: 1007 is character 7 and 2003 is rope 3, while 3003
// is a collectible and counts in IsStuffNotify instead.
bool UserDataManager::IsCharacterRopeNotify() const {
    return std::any_of(userData.notifyKeyList.begin(), userData.notifyKeyList.end(),
                       [](int32_t k) { return k >= 1000 && k <= 2999; });
}

bool UserDataManager::IsStuffNotify() const {
    return std::any_of(userData.notifyKeyList.begin(), userData.notifyKeyList.end(),
                       [](int32_t k) { return k >= 3000 && k <= 3999; });
}

void UserDataManager::GetAllCharacter() {
    // The loop runs over the table, not over the player's lists, so the calls inside may change
    // those lists freely. Character 7 loses notice key 1007 and its unlock entry, then joins the
    // owned list. Each step saves by itself, so one character can cost up to three writes.
    for (const auto& [no, info] : TableManager::instance()->characterList) {
        if (info.isStageReward != 1) continue;
        RemoveNotifyKey(1000 + no);
        RemoveUnlockCharacter(no);
        AddCharacter(no);
    }
}

// Acts on the store only; userData and etcInfo keep their values in memory.
void UserDataManager::ResetAllData() { Prefs::DeleteAll(); }

void UserDataManager::SaveEtcInfo() {
    if (!storeSettings_) return;
    Wrote(Prefs::SetString(kEtcInfoKey, ToJson(etcInfo)), kEtcInfoKey);
}

// Like the other state setters below it stores the value unchecked; a value outside 0..1 is
// clamped when the settings are next loaded.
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

// Takes no argument because the purchase is only ever recorded as made here. SetBuyAllInOneState
// sets its own field and leaves this one alone.
void UserDataManager::SetRemoveAdsState() {
    etcInfo.buyRemoveAds = 1;
    SaveEtcInfo();
}

void UserDataManager::SetBuyAllInOneState() {
    etcInfo.buyAllInOne = 1;
    SaveEtcInfo();
}

}  // namespace sk::game
