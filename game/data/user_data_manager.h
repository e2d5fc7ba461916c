// Everything the game remembers about the player between runs: progress (stage, gold, owned and
// unlocked characters and ropes, reward ladder, collected items, "new" notices) and settings.
// A scene-object service; Load runs once at boot, after the tables. Every change is written
// through at once: progress encrypted under "GameData", settings as plain JSON under
// "EtcUserInfo" of the persistent key-value store.
//
// A stored progress text that cannot be read (not Base64, wrong key, not a record) is never
// thrown away: it is kept under "GameData.corrupt.<unix seconds>", a warning is logged, and the
// game starts from the first-run defaults (unreadable settings are replaced by the defaults the
// same way). When the store cannot be read at all, or the backup cannot be written, the stored
// text is the only copy: the game runs from fresh defaults without writing that key this run.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/core/singleton.h"
#include "game/data/user_data.h"

namespace sk::game {

class UserDataManager : public SceneboundSingleton<UserDataManager> {
public:
    static constexpr const char* kGameDataKey = "GameData";
    static constexpr const char* kEtcInfoKey = "EtcUserInfo";

    // The AES key of the progress record: a build setting (SK_SAVE_KEY), never logged.
    static const std::string& key();

    // The run ends: the saved gold, as of now, goes out with the stage, loop and pending reward, as a ProgressHeld event.
    void OnApplicationQuit() override;

    // Progress.
    void Load();
    // Load has run (the record is the stored one, or the first-run defaults).
    bool IsLoaded() const { return loaded_; }
    // The stored progress record as it is, read without changing anything; none when nothing
    // readable is stored.
    static std::optional<UserData> ReadStored();
    void Save();
    int32_t PlayStage() const { return userData.playStage; }
    int32_t StageLoop() const { return userData.stageLoop; }
    int32_t Gold() const { return userData.gold; }
    int32_t Key() const { return userData.key; }
    int32_t GetSelectCharacterNo() const { return userData.selectCharacterNo; }
    int32_t GetSelectWebNo() const { return userData.selectWebNo; }
    int32_t GetStageRewardIndex() const { return userData.stageRewardIndex; }
    int32_t GetStageRewardStep() const { return userData.stageRewardStep; }
    int32_t GetImmortalCount() const { return userData.immortalCount; }

    void SaveStage(int32_t stageNo);
    void IncStageLoop();
    void AddGold(int32_t gold);
    // No balance check: callers compare the price with Gold() first.
    void UseGold(int32_t useGold);
    void DecImmortalCount();
    void SetImmortalCount(int32_t count);
    void ResetStageData();
    void SelectCharacter(int32_t no);
    void AddCharacter(int32_t no);
    bool IsCharacter(int32_t no) const;
    void AddUnlockCharacter(int32_t no);
    bool IsUnlockCharacter(int32_t no) const;
    void RemoveUnlockCharacter(int32_t no);
    void SelectWeb(int32_t no);
    void AddWeb(int32_t no);
    bool IsWeb(int32_t no) const;
    void IncStageRewardStep();
    void IncStageRewardIndex();
    void SetStageRewardIndex(int32_t count);
    void AddStageStuff(int32_t no);
    bool IsStageStuff(int32_t no) const;
    std::vector<UserStuffInfo>& GetStageStuffList() { return userData.stuffList; }
    void AddAccuireStuffAct(int32_t no);
    bool IsAccuireStuffAct(int32_t no) const;
    void AddNotifyKey(int32_t no);
    bool IsNotifyKey(int32_t no) const;
    void RemoveNotifyKey(int32_t no);
    // Notice keys 1000–2999 (characters and ropes) and 3000–3999 (collectibles).
    bool IsCharacterRopeNotify() const;
    bool IsStuffNotify() const;
    // Debug: owns every character of the reward ladder.
    void GetAllCharacter();
    // Deletes every key of the persistent store; the next boot is a first run.
    static void ResetAllData();

    // Settings.
    void SaveEtcInfo();
    int32_t GetSoundState() const { return etcInfo.soundState; }
    void SetSoundState(int32_t state);
    int32_t GetNotificationState() const { return etcInfo.notificationState; }
    void SetNotificationState(int32_t state);
    int32_t GetReviewState() const { return etcInfo.reviewState; }
    void SetReviewState(int32_t state);
    int32_t GetVibState() const { return etcInfo.vibState; }
    void SetVibState(int32_t state);
    int32_t GetRemoveAdsState() const { return etcInfo.buyRemoveAds; }
    void SetRemoveAdsState();
    int32_t GetBuyAllInOneState() const { return etcInfo.buyAllInOne; }
    void SetBuyAllInOneState();

    // What the player is told about saving, once each time it changes: this run saves nothing
    // (the store cannot be written or is in use; at load), a save just failed, saving works
    // again after failures.
    enum class SaveNotice { NotSaving, SaveFailed, SaveResumed };
    std::function<void(SaveNotice)> onSaveNotice;
    // True while the last write of a record failed.
    bool IsSaveFailing() const { return saveFailing_; }
    // Why this run saves nothing; empty while it saves.
    std::string NotSavingReason() const;

    UserData userData;
    UserEtcInfo etcInfo;

private:
    // Backs `text` up under "<storeKey>.corrupt.<unix seconds>"; false when the backup failed.
    bool KeepUnreadable(const std::string& storeKey, const std::string& text, const std::string& why);
    // False for this run when the stored record could not be read, or was unreadable and could
    // not be backed up: the key is then left as it is and changes stay in memory.
    bool storeProgress_ = true;
    bool storeSettings_ = true;
    // Follows each write: the first failure and the first success after failures are told.
    void Wrote(bool ok, const char* storeKey);
    void Tell(SaveNotice notice);
    bool saveFailing_ = false;
    bool loaded_ = false;
};

}  // namespace sk::game
