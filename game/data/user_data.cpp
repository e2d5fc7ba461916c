/*
 * Turns the stored records into JSON text and back, and pulls the numbers of a loaded record into
 * range. Reading has two separate stages: parseObject and the read helpers check the shape and the
 * kind of every known member, and one wrong kind refuses the whole record; ClampToRange then
 * repairs values that are well formed but out of range. The repairs come back as notes, so the
 * caller decides whether to log them and save again. No state is shared between calls; each
 * function works on its arguments alone.
 */
#include "game/data/user_data.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace sk::game {
namespace {

using Json = nlohmann::ordered_json;

// A braced list of string and value pairs becomes a JSON object, here for example
// {"stuffNo":3,"state":0}.
Json toJson(const UserStuffInfo& v) { return Json{{"stuffNo", v.stuffNo}, {"state", v.state}}; }
Json toJson(const UserItemInfo& v) { return Json{{"itemNo", v.itemNo}, {"state", v.state}}; }

// A stored number: an integer that fits in 32 bits.
bool readIntValue(const Json& v, int32_t& out) {
    // This test comes first because is_number_integer is true for unsigned values as well. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    // In parsed text only negative numbers get this far, since the parser keeps the others as
    // unsigned: -2147483648 is accepted, -2147483649 refused.
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    // Fractions, strings and booleans end here, and so does a whole number written as 1.0.
    // Integers too large for 64 bits do too, because the parser stores them as floating point.
    return false;
}

// Reading a member: absent or null keeps the field's value; anything else must fit.
bool readInt(const Json& j, const char* name, int32_t& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    return readIntValue(*it, out);
}

// Elements are checked where they are: a list member is never copied.
bool readIntList(const Json& j, const char* name, std::vector<int32_t>& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array()) return false;
    // The list is built aside and moved over only when every element has passed, so a refused list
    // leaves `out` as it was. A null element is refused, although a null member is accepted.
    std::vector<int32_t> list;
    list.reserve(it->size());
    for (const auto& e : *it) {
        int32_t v = 0;
        if (!readIntValue(e, v)) return false;
        list.push_back(v);
    }
    out = std::move(list);
    return true;
}

// An entry may lack both members: {} reads as stuffNo 0 and state 0, and ClampToRange later drops
// it for its number below 1.
bool readStuff(const Json& j, UserStuffInfo& out) {
    return j.is_object() && readInt(j, "stuffNo", out.stuffNo) && readInt(j, "state", out.state);
}

// A record nests three levels at most (record, stuff list, stuff). Anything nested deeper than
// kMaxDepth levels is refused while parsing: its parts are dropped as they are read, so a crafted text
// never becomes a deep tree (copying or destroying one recurses once per level).
constexpr int kMaxDepth = 8;

std::optional<Json> parseObject(const std::string& text) {
    bool tooDeep = false;
    // The root starts at depth 0, stuffList at 1 and its entries at 2, so depths 0 to 7 pass and
    // the ninth level is the first one refused. Returning false only drops that part while the
    // parse goes on, and what remains may still be a valid object; the flag is what gets the whole
    // text refused.
    Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if (depth >= kMaxDepth &&
            (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    // The last argument turns exceptions off: a syntax error gives a discarded value, which the
    // next line tests for.
    Json j = Json::parse(text, limit, false);
    if (tooDeep || j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Clamps one field to lo..hi, noting the change.
void clampField(const char* name, int32_t& v, int64_t lo, int64_t hi, std::vector<std::string>& notes) {
    // The bounds are 64-bit but must themselves fit in 32 bits, as the result is cast back below.
    const int64_t clamped = std::clamp<int64_t>(v, lo, hi);
    if (clamped == v) return;
    // With the largest 32-bit value as upper bound only the lower one can be broken, so the note
    // names just that: "gold -5 is below 0; using 0". A stageLoop of 200001 instead gives "is out
    // of range 0..200000; using 200000".
    const std::string range = hi == std::numeric_limits<int32_t>::max()
                                  ? "is below " + std::to_string(lo)
                                  : "is out of range " + std::to_string(lo) + ".." + std::to_string(hi);
    notes.push_back(std::string(name) + " " + std::to_string(v) + " " + range + "; using " + std::to_string(clamped));
    v = static_cast<int32_t>(clamped);
}

// Drops the entries `keep` refuses, noting them as "<name> holds <what> (<entries>); dropped".
template <class T, class Keep, class Number>
void dropEntries(const char* name, const char* what, std::vector<T>& list, Keep keep, Number number,
                 std::vector<std::string>& notes) {
    std::string dropped;
    // The predicate also collects the numbers of the refused entries, so a list gets one note
    // however many entries go, such as "webList holds numbers below 1 (0, -4); dropped". The
    // entries kept stay in their order.
    std::erase_if(list, [&](const T& entry) {
        if (keep(entry)) return false;
        dropped += (dropped.empty() ? "" : ", ") + std::to_string(number(entry));
        return true;
    });
    if (!dropped.empty()) notes.push_back(std::string(name) + " holds " + what + " (" + dropped + "); dropped");
}

// Entries must be in `known`, when the table that knows them has been loaded.
void dropUnknown(const char* name, const char* what, std::vector<int32_t>& list, const std::vector<int32_t>& known,
                 std::vector<std::string>& notes) {
    // Against an empty table every entry would count as unknown and the player's list would be
    // wiped, so the list is then left alone.
    if (known.empty()) return;
    dropEntries(name, what, list, [&](int32_t no) { return std::find(known.begin(), known.end(), no) != known.end(); },
                [](int32_t no) { return no; }, notes);
}

}  // namespace

// An empty result means the record was not changed. Callers rely on that to decide whether it must
// be saved again.
std::vector<std::string> ClampToRange(UserData& d, const UserDataLimits& limits) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    std::vector<std::string> notes;
    // A record stored without playStage reads as 0 and is raised to 1 here.
    clampField("playStage", d.playStage, 1, kMax, notes);
    clampField("stageLoop", d.stageLoop, 0, kMaxStageLoop, notes);
    clampField("gold", d.gold, 0, kMax, notes);
    // 0 is "none chosen yet": the load then picks the first character or rope.
    clampField("selectWebNo", d.selectWebNo, 0, kMax, notes);
    const auto& known = limits.characters;
    // A negative number is refused with or without a table, while 0 passes as "none chosen". A
    // positive number is looked up only when the table is known: with characters 1 to 5 loaded, 9
    // becomes 1.
    if (d.selectCharacterNo < 0 ||
        (d.selectCharacterNo != 0 && !known.empty() && std::find(known.begin(), known.end(), d.selectCharacterNo) == known.end())) {
        notes.push_back("selectCharacterNo " + std::to_string(d.selectCharacterNo) + " names no known character; using 1");
        d.selectCharacterNo = 1;
    }
    // The row count itself is allowed, one past the last row: with 10 rows an index of 10 stays
    // and 11 becomes 10. Without a known count only negative values are changed.
    clampField("stageRewardIndex", d.stageRewardIndex, 0, limits.rewardCount >= 0 ? limits.rewardCount : kMax, notes);
    clampField("stageRewardStep", d.stageRewardStep, 0, kMax, notes);
    clampField("immortalCount", d.immortalCount, 0, kMax, notes);
    clampField("pendingGold", d.pendingGold, 0, kMax, notes);
    dropUnknown("characterList", "no known character", d.characterList, known, notes);
    dropUnknown("unlockCharacterList", "no known character", d.unlockCharacterList, known, notes);
    // The limits carry no rope or act numbers, so those lists are checked only for numbers below
    // 1.
    auto positive = [](int32_t no) { return no >= 1; };
    auto same = [](int32_t no) { return no; };
    dropEntries("webList", "numbers below 1", d.webList, positive, same, notes);
    dropEntries("accuireStuffActList", "numbers below 1", d.accuireStuffActList, positive, same, notes);
    dropEntries("stuffList", "item numbers below 1", d.stuffList, [](const UserStuffInfo& s) { return s.stuffNo >= 1; },
                [](const UserStuffInfo& s) { return s.stuffNo; }, notes);
    // Runs after the drop above, so only entries that stay are clamped. Each one out of range adds
    // its own note.
    for (UserStuffInfo& s : d.stuffList) clampField("stuffList state", s.state, 0, 1, notes);
    // Notice keys: 1000 + a character, 2000 + a rope, 3000 + a collectible.
    dropEntries("notifyKeyList", "keys outside 1000..3999", d.notifyKeyList, [](int32_t k) { return k >= 1000 && k <= 3999; },
                same, notes);
    return notes;
}

std::vector<std::string> ClampToRange(UserEtcInfo& e) {
    std::vector<std::string> notes;
    // Stored states: 0 off or not yet, 1 on or done.
    const std::pair<const char*, int32_t*> states[] = {
        {"soundState", &e.soundState},     {"notificationState", &e.notificationState},
        {"buyRemoveAds", &e.buyRemoveAds}, {"buyAllInOne", &e.buyAllInOne},
        {"reviewState", &e.reviewState},   {"vibState", &e.vibState},
    };
    // The pointers lead into `e`, so clamping through them changes the record itself.
    for (const auto& [name, v] : states) clampField(name, *v, 0, 1, notes);
    clampField("languageType", e.languageType, 0, 42, notes);  // the platform's language numbers
    clampField("loginCount", e.loginCount, 0, std::numeric_limits<int32_t>::max(), notes);
    clampField("loginDay", e.loginDay, 0, std::numeric_limits<int32_t>::max(), notes);
    return notes;
}

std::string ToJson(const UserStuffInfo& v) { return toJson(v).dump(); }
std::string ToJson(const UserItemInfo& v) { return toJson(v).dump(); }

std::string ToJson(const UserData& v) {
    // Starting from an explicit array makes an empty list come out as []; a default Json value
    // would be written as null.
    Json stuff = Json::array();
    for (const auto& s : v.stuffList) stuff.push_back(toJson(s));
    Json j;
    // ordered_json keeps members in the order they are first assigned, so the order of these lines
    // is the order in the stored text.
    j["playStage"] = v.playStage;
    j["stageLoop"] = v.stageLoop;
    j["gold"] = v.gold;
    j["key"] = v.key;
    j["selectCharacterNo"] = v.selectCharacterNo;
    j["selectWebNo"] = v.selectWebNo;
    j["stageRewardIndex"] = v.stageRewardIndex;
    j["stageRewardStep"] = v.stageRewardStep;
    j["unlockCharacterList"] = v.unlockCharacterList;
    j["characterList"] = v.characterList;
    j["webList"] = v.webList;
    j["accuireStuffActList"] = v.accuireStuffActList;
    j["stuffList"] = stuff;
    j["notifyKeyList"] = v.notifyKeyList;
    j["immortalCount"] = v.immortalCount;
    if (v.pendingGold != 0) j["pendingGold"] = v.pendingGold;
    return j.dump();
}

std::string ToJson(const UserEtcInfo& v) {
    Json j;
    j["soundState"] = v.soundState;
    j["notificationState"] = v.notificationState;
    j["buyRemoveAds"] = v.buyRemoveAds;
    j["buyAllInOne"] = v.buyAllInOne;
    j["languageType"] = v.languageType;
    j["reviewState"] = v.reviewState;
    j["loginCount"] = v.loginCount;
    j["loginDay"] = v.loginDay;
    j["vibState"] = v.vibState;
    return j.dump();
}

std::optional<UserData> UserDataFromJson(const std::string& text) {
    auto j = parseObject(text);
    if (!j) return std::nullopt;
    // Members missing from the stored record read as 0 or empty, not as the fresh defaults.
    UserData d;
    // playStage is the one field whose default is not zero, so it alone needs resetting before the
    // read.
    d.playStage = 0;
    // The chain stops at the first member of a wrong kind. By then `d` may be partly filled, but
    // it is thrown away below and the caller never sees it.
    bool ok = readInt(*j, "playStage", d.playStage) && readInt(*j, "stageLoop", d.stageLoop) &&
              readInt(*j, "gold", d.gold) && readInt(*j, "key", d.key) &&
              readInt(*j, "selectCharacterNo", d.selectCharacterNo) && readInt(*j, "selectWebNo", d.selectWebNo) &&
              readInt(*j, "stageRewardIndex", d.stageRewardIndex) && readInt(*j, "stageRewardStep", d.stageRewardStep) &&
              readIntList(*j, "unlockCharacterList", d.unlockCharacterList) &&
              readIntList(*j, "characterList", d.characterList) && readIntList(*j, "webList", d.webList) &&
              readIntList(*j, "accuireStuffActList", d.accuireStuffActList) &&
              readIntList(*j, "notifyKeyList", d.notifyKeyList) && readInt(*j, "immortalCount", d.immortalCount) &&
              readInt(*j, "pendingGold", d.pendingGold);
    if (!ok) return std::nullopt;
    // An entry of the wrong kind refuses the whole record, not just itself. An entry with a bad
    // number is let through here and left to ClampToRange.
    if (auto it = j->find("stuffList"); it != j->end() && !it->is_null()) {
        if (!it->is_array()) return std::nullopt;
        for (const auto& e : *it) {
            UserStuffInfo s;
            if (!readStuff(e, s)) return std::nullopt;
            d.stuffList.push_back(s);
        }
    }
    return d;
}

std::optional<UserEtcInfo> UserEtcInfoFromJson(const std::string& text) {
    auto j = parseObject(text);
    if (!j) return std::nullopt;
    // Every setting defaults to zero, so missing members need no reset here.
    UserEtcInfo e;
    bool ok = readInt(*j, "soundState", e.soundState) && readInt(*j, "notificationState", e.notificationState) &&
              readInt(*j, "buyRemoveAds", e.buyRemoveAds) && readInt(*j, "buyAllInOne", e.buyAllInOne) &&
              readInt(*j, "languageType", e.languageType) && readInt(*j, "reviewState", e.reviewState) &&
              readInt(*j, "loginCount", e.loginCount) && readInt(*j, "loginDay", e.loginDay) &&
              readInt(*j, "vibState", e.vibState);
    if (!ok) return std::nullopt;
    return e;
}

std::optional<UserStuffInfo> UserStuffInfoFromJson(const std::string& text) {
    auto j = parseObject(text);
    UserStuffInfo s;
    // `j` is tested before it is dereferenced; an empty optional must not be read.
    if (!j || !readStuff(*j, s)) return std::nullopt;
    return s;
}

}  // namespace sk::game
