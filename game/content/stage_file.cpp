/*
 * Turns stage JSON into checked StageDef records and gathers them into a CatalogueDef. The loaders
 * read a file's text and pass it to ParseStage, whose inner parse checks fields one at a time and
 * throws a FieldError at the first bad one; ParseStage turns that into an error string, so no
 * FieldError leaves this code. Positions are compared with the floor after all fields are read,
 * and enemy kinds after that, since only the loaders hold the kind table. A failed file is logged
 * and counted in errors, and in a catalogue it leaves a placeholder so that later stages keep
 * their index.
 */
#include "game/content/stage_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/content/json_text.h"

namespace sk::game {
namespace {

using json = nlohmann::json;

// A parse failure names the field; thrown inside this file only and caught by ParseStage.
struct FieldError {
    // ParseStage joins the two with a space, so `why` is worded to follow the field name:
    // "floor.segments[0].width" and "needs a number" make one sentence.
    std::string field, why;
};

// A number as the game keeps it: a float, which must be finite (1e39 is not).
float finite(const json& j, const std::string& field) {
    const float v = j.get<float>();
    if (!std::isfinite(v)) throw FieldError{field, "needs a finite number"};
    return v;
}

// The types are checked before finite() runs, because get<float>() on a text or list would throw
// the JSON library's own exception, which does not name the field.
Vec3 vec3(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw FieldError{field, "needs three numbers [x, y, z]"};
    return {finite(j[0], field), finite(j[1], field), finite(j[2], field)};
}

Vec2 vec2(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw FieldError{field, "needs two numbers [w, h]"};
    return {finite(j[0], field), finite(j[1], field)};
}

// The returned reference points into the parsed document, so it is valid only while that document
// lives; ParseStage holds it for the whole parse. A `j` that is not an object is reported as a
// missing field.
const json& need(const json& j, const std::string& key, const std::string& field) {
    if (!j.is_object() || !j.contains(key)) throw FieldError{field, "is missing"};
    return j.at(key);
}

// A missing key takes the fallback, or is an error when none is given; a key that is present with
// the wrong type is an error either way. contains() is false for anything but an object, so an
// entry such as 5 in a list of objects ends here as "is missing".
float number(const json& j, const std::string& key, const std::string& field, std::optional<float> fallback = {}) {
    if (!j.contains(key)) {
        if (fallback) return *fallback;
        throw FieldError{field, "is missing"};
    }
    if (!j.at(key).is_number()) throw FieldError{field, "needs a number"};
    return finite(j.at(key), field);
}

// The check goes by how the number is written: 3 passes, while 3.0 is held by the library as a
// floating value and is refused.
int integer(const json& j, const std::string& key, const std::string& field, std::optional<int> fallback = {}) {
    if (!j.contains(key)) {
        if (fallback) return *fallback;
        throw FieldError{field, "is missing"};
    }
    if (!j.at(key).is_number_integer()) throw FieldError{field, "needs a whole number"};
    return j.at(key).get<int>();
}

std::string text(const json& j, const std::string& key, const std::string& field, std::optional<std::string> fallback = {}) {
    if (!j.contains(key)) {
        if (fallback) return *fallback;
        throw FieldError{field, "is missing"};
    }
    if (!j.at(key).is_string()) throw FieldError{field, "needs a text"};
    return j.at(key).get<std::string>();
}

// A missing optional list comes back as the shared static empty list, so callers can loop over it
// without a special case and the reference outlives the call.
const json& array(const json& j, const std::string& key, const std::string& field, bool required) {
    static const json empty = json::array();
    if (!j.contains(key)) {
        if (required) throw FieldError{field, "is missing"};
        return empty;
    }
    if (!j.at(key).is_array()) throw FieldError{field, "needs a list"};
    return j.at(key);
}

// Builds the path of a list entry with its zero-based index: at("castles", 0) + ".hp" gives
// "castles[0].hp". Nested lists chain it, as in "castles[0].pads[2]".
std::string at(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

// Bounds that keep a stage buildable: a typo must not make millions of blocks.
constexpr size_t kMaxItems = 64;     // segments, castles, enemies, spawners, gates
constexpr float kMaxExtent = 200;    // world units, any size or length
constexpr int kMaxRanges = 12;
constexpr int kMaxSpawnCount = 500;
constexpr int kMaxSpawnTotal = 1000;  // enemies all spawners of a stage release together
constexpr int kMaxGateAmount = 10;    // a gate's multiplier: x2 to x10
// How far things may stand off the floor (the box around its segments, across x and along z):
// everything of play within kPlayMargin, the camera (which looks on from behind) within
// kCameraMargin; heights from kMinHeight up to kMaxPlayHeight, the camera's to kMaxCameraHeight.
constexpr float kPlayMargin = 10;
constexpr float kCameraMargin = 40;
constexpr float kMinHeight = -10;
constexpr float kMaxPlayHeight = 40;
constexpr float kMaxCameraHeight = 100;

// One rectangle around all floor segments together, so a gap between two segments still counts as
// floor for the position checks.
struct FloorBox {
    float x0, x1, z0, z1;
};

// Stream output drops trailing zeros, so a limit reads as 14 in the message where std::to_string
// would give 14.000000.
std::string fmt(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Limits are inclusive. With one segment at x 0, 8 wide, from z -8 to 32, and the play margin of
// 10, x may run from -14 to 14 and z from -18 to 42. The message gives these computed limits, so
// an author sees how far the point must move.
void onFloor(const Vec3& p, const FloorBox& box, float margin, float maxHeight, const std::string& field) {
    // Written as a test for being inside, so that a NaN, for which every comparison is false,
    // would count as outside.
    const bool inside = p.x >= box.x0 - margin && p.x <= box.x1 + margin && p.z >= box.z0 - margin &&
                        p.z <= box.z1 + margin && p.y >= kMinHeight && p.y <= maxHeight;
    if (!inside)
        throw FieldError{field, "[" + fmt(p.x) + ", " + fmt(p.y) + ", " + fmt(p.z) + "] lies off the floor: it needs x " +
                                    fmt(box.x0 - margin) + " to " + fmt(box.x1 + margin) + ", y " + fmt(kMinHeight) +
                                    " to " + fmt(maxHeight) + ", z " + fmt(box.z0 - margin) + " to " +
                                    fmt(box.z1 + margin)};
}
constexpr size_t kSeatLayouts = 6;   // one per launcher character count

// Called before the loop over a list, so an overlong list is refused before any of its entries is
// read or stored.
void limitCount(const json& list, const std::string& field) {
    if (list.size() > kMaxItems) throw FieldError{field, "has more than " + std::to_string(kMaxItems) + " entries"};
}

// The negated comparison also refuses a NaN. Each axis must be above 0 and may be exactly
// kMaxExtent.
void positiveSize(const Vec3& v, const std::string& field) {
    for (int i = 0; i < 3; ++i)
        if (!(v[i] > 0) || v[i] > kMaxExtent)
            throw FieldError{field, "needs sizes above 0 and at most " + std::to_string(int(kMaxExtent))};
}

// Every position of the stage on (or near enough to) its floor: a thing far off the lane can
// never be reached, so the stage could never end.
void CheckOnFloor(const StageDef& s) {
    // Reads floor[0] without a test, so the floor must not be empty; parse refuses an empty
    // segment list long before it calls this. Starting from a real segment rather than from zero
    // keeps x 0 out of the box when the whole lane lies to one side.
    FloorBox box{s.floor[0].x - s.floor[0].width / 2, s.floor[0].x + s.floor[0].width / 2, s.floor[0].z0, s.floor[0].z1};
    for (const FloorSegmentDef& d : s.floor) {
        box.x0 = std::min(box.x0, d.x - d.width / 2);
        box.x1 = std::max(box.x1, d.x + d.width / 2);
        box.z0 = std::min(box.z0, d.z0);
        box.z1 = std::max(box.z1, d.z1);
    }
    // Binds the box and the limits shared by all things of play; the camera is checked separately
    // at the end, with its wider margin and greater height.
    auto play = [&](const Vec3& p, const std::string& field) { onFloor(p, box, kPlayMargin, kMaxPlayHeight, field); };
    for (size_t i = 0; i < s.castles.size(); ++i) play(s.castles[i].position, at("castles", i) + ".position");
    for (size_t i = 0; i < s.enemies.size(); ++i) play(s.enemies[i].position, at("enemies", i) + ".position");
    for (size_t i = 0; i < s.spawners.size(); ++i) play(s.spawners[i].position, at("spawners", i) + ".position");
    for (size_t i = 0; i < s.gates.size(); ++i) play(s.gates[i].position, at("gates", i) + ".position");
    if (s.pickup) play(s.pickup->position, "pickup.position");
    play(s.launcherPivot, "launcher.pivot");
    play(s.throwPos, "launcher.throwPos");
    onFloor(s.cameraPosition, box, kCameraMargin, kMaxCameraHeight, "camera.position");
}

// Fills the record in file order and stops at the first fault by throwing, so a caller gets either
// a complete StageDef or none. Only ParseStage should call it, since that is where the exceptions
// are caught.
StageDef parse(const json& j, const std::string& path) {
    if (!j.is_object()) throw FieldError{"(top)", "needs an object"};
    StageDef s;
    s.path = path;
    s.name = text(j, "name", "name");
    s.theme = text(j, "theme", "theme", std::string("grass"));
    if (s.theme != "grass" && s.theme != "stone" && s.theme != "sand") throw FieldError{"theme", "needs grass, stone or sand"};

    const json& floor = need(j, "floor", "floor");
    // Works even when `floor` is not an object: contains() is then false and the error says that
    // floor.segments is missing.
    const json& segs = array(floor, "segments", "floor.segments", true);
    if (segs.empty()) throw FieldError{"floor.segments", "needs at least one segment"};
    limitCount(segs, "floor.segments");
    for (size_t i = 0; i < segs.size(); ++i) {
        const std::string f = at("floor.segments", i);
        FloorSegmentDef d;
        d.z0 = number(segs[i], "z0", f + ".z0");
        d.z1 = number(segs[i], "z1", f + ".z1");
        d.width = number(segs[i], "width", f + ".width");
        d.x = number(segs[i], "x", f + ".x", 0.0f);
        d.top = number(segs[i], "top", f + ".top", 0.0f);
        // Equal ends are refused too, so a segment always has a length above zero. The length
        // limit below applies to each segment alone, not to the lane as a whole.
        if (d.z1 <= d.z0) throw FieldError{f, "needs z1 above z0"};
        if (d.width <= 0 || d.width > kMaxExtent) throw FieldError{f + ".width", "needs a width above 0 and at most 200"};
        if (d.z1 - d.z0 > kMaxExtent * 2) throw FieldError{f, "is longer than 400"};
        s.floor.push_back(d);
    }
    // The contains() test has to come first: on a const JSON object, operator[] with an absent key
    // is undefined behaviour and not an exception. Without the key the record keeps its default,
    // true.
    if (floor.contains("water")) {
        if (!floor["water"].is_boolean()) throw FieldError{"floor.water", "needs true or false"};
        s.water = floor["water"].get<bool>();
    }
    if (floor.contains("edges")) {
        if (!floor["edges"].is_boolean()) throw FieldError{"floor.edges", "needs true or false"};
        s.edges = floor["edges"].get<bool>();
    }

    const json& castles = array(j, "castles", "castles", true);
    limitCount(castles, "castles");
    int bases = 0;
    for (size_t i = 0; i < castles.size(); ++i) {
        const std::string f = at("castles", i);
        CastleDef c;
        // The fallback counts from 1 while the field path counts from 0, so the castle at
        // castles[0] is called "Castle 1" when the file gives no name.
        c.name = text(castles[i], "name", f + ".name", "Castle " + std::to_string(i + 1));
        if (castles[i].contains("base")) {
            if (!castles[i]["base"].is_boolean()) throw FieldError{f + ".base", "needs true or false"};
            c.base = castles[i]["base"].get<bool>();
        }
        c.position = vec3(need(castles[i], "position", f + ".position"), f + ".position");
        // Only a given size is read, but the check below runs on whichever size the record then
        // holds.
        if (castles[i].contains("size")) c.size = vec3(castles[i]["size"], f + ".size");
        positiveSize(c.size, f + ".size");
        c.ranges = integer(castles[i], "ranges", f + ".ranges", 3);
        if (c.ranges < 1 || c.ranges > kMaxRanges) throw FieldError{f + ".ranges", "needs 1 to " + std::to_string(kMaxRanges)};
        c.hp = integer(castles[i], "hp", f + ".hp", 1);
        if (c.hp < 1 || c.hp > 1000) throw FieldError{f + ".hp", "needs 1 to 1000"};
        c.rangeDistance = number(castles[i], "rangeDistance", f + ".rangeDistance", 0.0f);
        if (c.rangeDistance < 0 || c.rangeDistance > 50) throw FieldError{f + ".rangeDistance", "needs 0 (automatic) to 50"};
        const json& pads = array(castles[i], "pads", f + ".pads", false);
        if (pads.size() > 8) throw FieldError{f + ".pads", "has more than 8 entries"};
        for (size_t k = 0; k < pads.size(); ++k) {
            const std::string pf = at(f + ".pads", k);
            PadDef pad;
            pad.offset = vec3(need(pads[k], "offset", pf + ".offset"), pf + ".offset");
            // Offsets are relative to the castle and are not among the positions CheckOnFloor
            // looks at, so this distance is the bound that applies to pads.
            if (glm::length(pad.offset) > kMaxExtent) throw FieldError{pf + ".offset", "lies farther than 200 from the castle"};
            // An unknown word is an error and does not fall back to none, so a misspelt change is
            // reported instead of giving a plain pad.
            const std::string change = text(pads[k], "change", pf + ".change", std::string("none"));
            if (change == "arrow") pad.change = CharacterChangeType::arrow;
            else if (change == "fire") pad.change = CharacterChangeType::fire;
            else if (change != "none") throw FieldError{pf + ".change", "needs none, arrow or fire"};
            c.pads.push_back(pad);
        }
        bases += c.base ? 1 : 0;
        s.castles.push_back(c);
    }
    // Also covers an empty castle list, which leaves the count at 0; that is why castles, unlike
    // enemies, have no emptiness test of their own.
    if (bases != 1) throw FieldError{"castles", "needs exactly one base castle"};

    const json& enemies = array(j, "enemies", "enemies", true);
    if (enemies.empty()) throw FieldError{"enemies", "needs at least one enemy"};
    limitCount(enemies, "enemies");
    for (size_t i = 0; i < enemies.size(); ++i) {
        const std::string f = at("enemies", i);
        EnemyDef e;
        // Any text passes here, because parse has no kind table; the loaders call CheckEnemyKinds
        // afterwards. Code that calls ParseStage directly must do the same if it relies on the
        // kind being known.
        e.kind = text(enemies[i], "kind", f + ".kind");
        e.position = vec3(need(enemies[i], "position", f + ".position"), f + ".position");
        e.yaw = number(enemies[i], "yaw", f + ".yaw", 180.0f);
        e.hp = number(enemies[i], "hp", f + ".hp", 0.0f);
        if (!(e.hp >= 0) || e.hp > 100000) throw FieldError{f + ".hp", "needs 0 (the kind's) to 100000"};
        e.frozen = number(enemies[i], "frozen", f + ".frozen", 0.0f);
        if (!(e.frozen >= 0) || e.frozen > 600) throw FieldError{f + ".frozen", "needs 0 to 600 seconds"};
        s.enemies.push_back(e);
    }

    const json& spawners = array(j, "spawners", "spawners", false);
    int spawnTotal = 0;
    limitCount(spawners, "spawners");
    for (size_t i = 0; i < spawners.size(); ++i) {
        const std::string f = at("spawners", i);
        SpawnerDef d;
        d.enemy = text(spawners[i], "enemy", f + ".enemy");
        d.position = vec3(need(spawners[i], "position", f + ".position"), f + ".position");
        // Count and term have no fallback: a spawner that leaves one out is refused, and the
        // defaults in SpawnerDef do not step in.
        d.count = integer(spawners[i], "count", f + ".count");
        d.term = number(spawners[i], "term", f + ".term");
        if (d.count < 0 || d.count > kMaxSpawnCount) throw FieldError{f + ".count", "needs 0 to " + std::to_string(kMaxSpawnCount)};
        if (d.term < 0) throw FieldError{f + ".term", "needs at least 0"};
        // Added after the count's own range check, so the sum cannot overflow and no negative
        // count can lower it. Two spawners of 500 reach the limit exactly; a third with a count of
        // 1 is refused, and the error names that third spawner.
        spawnTotal += d.count;
        if (spawnTotal > kMaxSpawnTotal)
            throw FieldError{f + ".count", "brings the stage's spawners above " + std::to_string(kMaxSpawnTotal) + " enemies"};
        s.spawners.push_back(d);
    }

    const json& gates = array(j, "gates", "gates", false);
    limitCount(gates, "gates");
    for (size_t i = 0; i < gates.size(); ++i) {
        const std::string f = at("gates", i);
        GateDef g;
        g.position = vec3(need(gates[i], "position", f + ".position"), f + ".position");
        if (gates[i].contains("size")) g.size = vec2(gates[i]["size"], f + ".size");
        // A gate is flat, so a third size of 1, which always passes, lets it share the check for
        // solid sizes.
        positiveSize(Vec3(g.size, 1), f + ".size");
        const json& amounts = array(gates[i], "amounts", f + ".amounts", true);
        // GateDef starts with one amount of 2; without the clear, a file listing [3, 5] would
        // yield 2, 3, 5.
        g.amounts.clear();
        for (size_t k = 0; k < amounts.size(); ++k) {
            // The type test must come first, as get() on a text would throw an error without the
            // field. The range is compared in 64 bits, so 4294967298 is refused as too large
            // instead of being narrowed to an int first.
            if (!amounts[k].is_number_integer() || amounts[k].get<int64_t>() < 1 || amounts[k].get<int64_t>() > kMaxGateAmount)
                throw FieldError{at(f + ".amounts", k), "needs a whole number from 1 to " + std::to_string(kMaxGateAmount)};
            g.amounts.push_back(amounts[k].get<int>());
        }
        if (g.amounts.empty()) throw FieldError{f + ".amounts", "needs at least one multiplier"};
        if (g.amounts.size() > kMaxItems) throw FieldError{f + ".amounts", "has more than 64 entries"};
        s.gates.push_back(g);
    }

    // The pickup is optional: without the key `s.pickup` stays empty, and CheckOnFloor then skips
    // it.
    if (j.contains("pickup")) {
        const json& p = j["pickup"];
        if (!p.is_object()) throw FieldError{"pickup", "needs an object with item and position"};
        PickupDef d;
        d.item = integer(p, "item", "pickup.item");
        if (d.item < 1) throw FieldError{"pickup.item", "needs a whole number of at least 1"};
        d.position = vec3(need(p, "position", "pickup.position"), "pickup.position");
        s.pickup = d;
    }

    const json& launcher = need(j, "launcher", "launcher");
    s.launcherPivot = vec3(need(launcher, "pivot", "launcher.pivot"), "launcher.pivot");
    s.throwPos = vec3(need(launcher, "throwPos", "launcher.throwPos"), "launcher.throwPos");

    const json& layouts = array(j, "slots", "slots", false);
    if (layouts.size() > kSeatLayouts) throw FieldError{"slots", "has more than 6 layouts"};
    for (size_t k = 0; k < layouts.size(); ++k) {
        const std::string f = at("slots", k);
        // The place in the list fixes the seat count, so slots[0] holds 1 seat and slots[2] holds
        // 3. A layout cannot be left out in the middle; only those at the end of the list may be
        // missing, and they are generated below.
        if (!layouts[k].is_array() || layouts[k].size() != k + 1)
            throw FieldError{f, "needs " + std::to_string(k + 1) + " seat positions"};
        std::vector<Vec3> seats;
        for (size_t i = 0; i < layouts[k].size(); ++i) seats.push_back(vec3(layouts[k][i], at(f, i)));
        s.slotLayouts.push_back(seats);
    }
    // Layouts the file leaves out (every character count up to 6 needs one) are the default arcs.
    for (size_t k = s.slotLayouts.size(); k < kSeatLayouts; ++k) s.slotLayouts.push_back(DefaultSlotLayout(int(k) + 1));

    const json& camera = need(j, "camera", "camera");
    s.cameraPosition = vec3(need(camera, "position", "camera.position"), "camera.position");
    s.cameraEuler = vec3(need(camera, "rotation", "camera.rotation"), "camera.rotation");
    s.cameraFov = number(camera, "fov", "camera.fov", 50.0f);
    if (s.cameraFov <= 1 || s.cameraFov >= 170) throw FieldError{"camera.fov", "needs a field of view between 1 and 170"};
    // Has to stay after the last position is read: run earlier, it would judge the defaults of
    // StageDef in place of the file's values.
    CheckOnFloor(s);
    return s;
}

// False means the file could not be opened, and `out` is then unchanged. An empty file counts as
// read and gives an empty text, which is left to the parser to judge. Binary mode keeps line
// endings as they are on disk.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A listed file name must stay inside the stages folder.
bool safeRelative(const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // Walks the parts between slashes. The bound includes rel.size() so that a trailing slash
    // yields one last empty part: "act1/" gives "act1" and then "", and is refused, as is
    // "act1//a.json". "act1/a.json" passes.
    while (start <= rel.size()) {
        const size_t slash = rel.find('/', start);
        const std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".." || part.empty()) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// `refused`, when given, counts a file that was read but failed the stage checks.
std::optional<StageDef> loadStagePath(const std::string& path, const EnemyKindTable& kinds, int& errors, int* refused = nullptr) {
    std::string body, error;
    if (!readFile(path, body)) {
        Log::Error("stage file " + path + ": cannot be read");
        ++errors;
        return std::nullopt;
    }
    // ParseStage sets `error` only on failure. On success the kind check below writes its result
    // into the same string, so one log message serves both kinds of failure.
    auto def = ParseStage(body, path, error);
    if (!def && refused) ++*refused;
    if (def) error = CheckEnemyKinds(*def, kinds);
    if (!def || !error.empty()) {
        Log::Error("stage file " + path + ": " + error + "; the stage keeps its number and is skipped in play");
        ++errors;
        return std::nullopt;
    }
    return def;
}

std::optional<StageDef> loadStage(const std::string& dir, const json& entry, const std::string& listField,
                                  const EnemyKindTable& kinds, int& errors) {
    // The order matters: get<std::string>() throws on an entry that is not a text, and the short
    // circuit keeps it from being reached. Nothing on this path would catch that exception.
    if (!entry.is_string() || !safeRelative(entry.get<std::string>())) {
        Log::Error("stage catalogue " + dir + "/catalogue.json: " + listField + " needs a file name inside the stages folder");
        ++errors;
        return std::nullopt;
    }
    return loadStagePath(dir + "/" + entry.get<std::string>(), kinds, errors);
}

// The stage of one catalogue entry, or an entry marked not loaded in its place.
StageDef loadOrPlaceholder(const std::string& dir, const json& entry, const std::string& listField,
                           const EnemyKindTable& kinds, int& errors) {
    if (auto s = loadStage(dir, entry, listField, kinds, errors)) return std::move(*s);
    StageDef failed;
    // Code that walks the stages must look at this flag first, because the floor, castles and
    // enemies of a placeholder are empty and its other fields are bare defaults.
    failed.loaded = false;
    // For an entry that is not a text there is no file name to show, so the place in the
    // catalogue, such as "acts[0].stages[2]", stands in for the path.
    failed.path = entry.is_string() ? dir + "/" + entry.get<std::string>() : listField;
    return failed;
}

}  // namespace

std::vector<Vec3> DefaultSlotLayout(int count, float spacing) {
    std::vector<Vec3> seats;
    // Half the span in steps, which centres the row on x 0. Three seats at 0.95 give half = 1 and
    // x of -0.95, 0 and 0.95, with the outer two at z of about -0.108. Two seats give half = 0.5
    // and x of -0.475 and 0.475, so no seat is in the middle.
    const float half = (count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const float x = (i - half) * spacing;
        // A gentle arc: the outer seats sit a little back.
        seats.push_back({x, 0.0f, -0.12f * x * x});
    }
    return seats;
}

// `error` is left untouched on success, so test the returned optional and not the string. Both
// catches below fall through to the same empty return.
std::optional<StageDef> ParseStage(const std::string& body, const std::string& path, std::string& error) {
    std::string parseError;
    std::optional<json> parsed = ParseJsonText(body, parseError);
    if (!parsed) {
        error = "(file): " + parseError;
        return std::nullopt;
    }
    const json& j = *parsed;
    try {
        return parse(j, path);
    } catch (const FieldError& e) {
        error = e.field + " " + e.why;
    } catch (const json::exception& e) {
        // Reached when the JSON library itself throws, for something the field checks did not
        // catch beforehand; no field is known at that point, so the message is filed under the
        // whole file.
        error = std::string("(file): ") + e.what();
    }
    return std::nullopt;
}

// Stops at the first unknown kind, with enemies looked at before spawners, so a stage with several
// unknown kinds reports them one load at a time.
std::string CheckEnemyKinds(const StageDef& def, const EnemyKindTable& kinds) {
    for (size_t i = 0; i < def.enemies.size(); ++i)
        if (!kinds.Find(def.enemies[i].kind))
            return at("enemies", i) + ".kind \"" + def.enemies[i].kind + "\" is no enemy kind of Enemies/enemy_kinds.json";
    for (size_t i = 0; i < def.spawners.size(); ++i)
        if (!kinds.Find(def.spawners[i].enemy))
            return at("spawners", i) + ".enemy \"" + def.spawners[i].enemy + "\" is no enemy kind of Enemies/enemy_kinds.json";
    return {};
}

// Unlike the catalogue, a failure leaves no placeholder: the act is still added, but with an empty
// stage list. The counters tell the cases apart: an unreadable file gives errors 1 and refused 0,
// a file that ParseStage rejects gives 1 and 1.
CatalogueDef LoadStageFile(const std::string& path, const std::string& assetsDir) {
    CatalogueDef cat;
    cat.kinds = LoadEnemyKinds(assetsDir);
    ActDef act;
    act.name = "Stage file";
    if (auto s = loadStagePath(path, *cat.kinds, cat.errors, &cat.refused)) act.stages.push_back(std::move(*s));
    cat.acts.push_back(std::move(act));
    return cat;
}

CatalogueDef LoadCatalogue(const std::string& assetsDir) {
    CatalogueDef cat;
    // Loaded before any stage, because each stage is checked against this table. The catalogue
    // shares ownership of it, so it is there even when one of the early returns below gives back a
    // catalogue without acts.
    cat.kinds = LoadEnemyKinds(assetsDir);
    const std::string dir = assetsDir + "/stages";
    std::string body;
    if (!readFile(dir + "/catalogue.json", body)) {
        Log::Error("stage catalogue " + dir + "/catalogue.json: cannot be read");
        ++cat.errors;
        return cat;
    }
    std::string parseError;
    // A failed parse puts a null value in `j` and is told by `parseError`, which must be tested
    // before `j` is used.
    json j = ParseJsonText(body, parseError).value_or(json());
    if (!parseError.empty()) {
        Log::Error("stage catalogue " + dir + "/catalogue.json: " + parseError);
        ++cat.errors;
        return cat;
    }
    if (!j.is_object() || !j.contains("acts") || !j["acts"].is_array()) {
        Log::Error("stage catalogue " + dir + "/catalogue.json: acts is missing or not a list");
        ++cat.errors;
        return cat;
    }
    for (size_t a = 0; a < j["acts"].size(); ++a) {
        const json& act = j["acts"][a];
        ActDef def;
        // A missing or unusable name is not an error; the act is numbered by its place, so the
        // first becomes "Act 1".
        def.name = act.is_object() && act.contains("name") && act["name"].is_string() ? act["name"].get<std::string>()
                                                                                    : "Act " + std::to_string(a + 1);
        const std::string field = "acts[" + std::to_string(a) + "].stages";
        if (!act.is_object() || !act.contains("stages") || !act["stages"].is_array()) {
            Log::Error("stage catalogue " + dir + "/catalogue.json: " + field + " is missing or not a list");
            ++cat.errors;
            continue;
        }
        bool any = false;
        for (size_t i = 0; i < act["stages"].size(); ++i) {
            // One record is pushed for each entry, loaded or not, which keeps a stage's index
            // equal to its place in the file.
            def.stages.push_back(loadOrPlaceholder(dir, act["stages"][i], field + "[" + std::to_string(i) + "]", *cat.kinds, cat.errors));
            any = any || def.stages.back().loaded;
        }
        // An act whose stages all failed stays, so the acts after it keep their numbers.
        if (!any) Log::Error("stage catalogue " + dir + "/catalogue.json: act " + std::to_string(a + 1) + " has no stage that loads");
        cat.acts.push_back(std::move(def));
    }
    // The second list is optional: when it is absent or not a list, `cat.second` stays empty. Its
    // entries follow the same rule as the acts' stages, so a failed one keeps its place as a
    // placeholder.
    if (j.contains("second") && j["second"].is_array())
        for (size_t i = 0; i < j["second"].size(); ++i)
            cat.second.push_back(loadOrPlaceholder(dir, j["second"][i], "second[" + std::to_string(i) + "]", *cat.kinds, cat.errors));
    return cat;
}

}  // namespace sk::game
