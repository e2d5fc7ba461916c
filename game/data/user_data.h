// The records the game stores: progress (UserData, encrypted under "GameData") and settings
// (UserEtcInfo, plain under "EtcUserInfo"). Each is one JSON object, members in the order
// declared here, no white space. Reading is lenient: a missing member keeps its zero value and
// an unknown member is ignored, so records written by older or newer versions still load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sk::game {

struct UserStuffInfo {
    int32_t stuffNo = 0;
    int32_t state = 0;
};

struct UserItemInfo {
    int32_t itemNo = 0;
    int32_t state = 0;
};

struct UserData {
    int32_t playStage = 1;
    int32_t stageLoop = 0;
    int32_t gold = 0;
    int32_t key = 0;
    int32_t selectCharacterNo = 0;
    int32_t selectWebNo = 0;
    int32_t stageRewardIndex = 0;
    int32_t stageRewardStep = 0;
    std::vector<int32_t> unlockCharacterList;
    std::vector<int32_t> characterList;
    std::vector<int32_t> webList;
    std::vector<int32_t> accuireStuffActList;
    std::vector<UserStuffInfo> stuffList;
    std::vector<int32_t> notifyKeyList;
    int32_t immortalCount = 0;
    // The base reward of a clear whose result screen has not paid it yet: saved with the stage
    // advance, paid by the result screen or, when the game ended on it, at the next boot.
    // Written only while nonzero, so a record without one reads and writes as before.
    int32_t pendingGold = 0;
};

struct UserEtcInfo {
    int32_t soundState = 0;
    int32_t notificationState = 0;
    int32_t buyRemoveAds = 0;
    int32_t buyAllInOne = 0;
    int32_t languageType = 0;
    int32_t reviewState = 0;
    int32_t loginCount = 0;
    int32_t loginDay = 0;
    int32_t vibState = 0;
};

// What a stored record's numbers must be, as far as the tables loaded so far tell.
struct UserDataLimits {
    // The character numbers of the character table; empty: the table is not known here.
    std::vector<int32_t> characters;
    // The number of rows of the stage-reward ladder; negative: not known here.
    int32_t rewardCount = -1;
};

// The highest pass count kept: the counted stage number (stage + passes × 10000) stays far
// inside 32 bits.
constexpr int32_t kMaxStageLoop = 200000;

// Brings every field of a loaded record into its range: a number out of range is clamped, a
// list entry that is no number of its kind (a character the table does not know, a rope, act
// or collectible below 1, a notice key outside 1000..3999) is dropped. One note per field changed, naming it
// ("stageLoop -3 is out of range 0..200000; using 0"); the rest of the record stays as it was.
std::vector<std::string> ClampToRange(UserData& d, const UserDataLimits& limits);
std::vector<std::string> ClampToRange(UserEtcInfo& e);

std::string ToJson(const UserStuffInfo& v);
std::string ToJson(const UserItemInfo& v);
std::string ToJson(const UserData& v);
std::string ToJson(const UserEtcInfo& v);

// None when the text is not a JSON object, or a member has the wrong kind of value (a number
// that is not a 32-bit integer, a list that is not a list of them).
std::optional<UserData> UserDataFromJson(const std::string& text);
std::optional<UserEtcInfo> UserEtcInfoFromJson(const std::string& text);
std::optional<UserStuffInfo> UserStuffInfoFromJson(const std::string& text);

}  // namespace sk::game
