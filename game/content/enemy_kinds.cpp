/*
 * Turns the text of the enemy kinds file into checked EnemyKindDef records. LoadEnemyKinds reads
 * the file and hands its text to ParseEnemyKinds, which runs parseKind once per entry. parseKind
 * fills a record through small readers that check one value at a time and throw FieldError on a
 * bad one; the catch in ParseEnemyKinds logs it, counts it and goes on to the next kind. Order
 * counts inside parseKind: colours and bones are read before the meshes and parts that name them.
 * A kind that fails is absent from the table, so Find gives null for it.
 */
#include "game/content/enemy_kinds.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/content/json_text.h"

namespace sk::game {
namespace {

using json = nlohmann::json;

// A parse failure names the field; thrown inside this file only and caught per kind.
struct FieldError {
    // `field` is a full path such as kinds.ogre.parts[2].bone and `why` starts with a verb,
    // because ParseEnemyKinds joins the two into one sentence. The throw ends the kind's parse, so
    // one run reports only its first bad field.
    std::string field, why;
};

// Both limits are also spelled out in error texts ("64 entries", "±100"), which have to change
// with them.
constexpr size_t kMaxItems = 64;  // bones, meshes, parts, eyes of one kind
constexpr float kMaxExtent = 100;

Vec3 vec3(const json& j, const std::string& field) {
    // The tests run left to right, so elements are looked at only once j is known to be an array
    // of three. A null j fails the first test, and callers build on that: they pass json() for a
    // missing key and get the error from here.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw FieldError{field, "needs three numbers [x, y, z]"};
    const Vec3 v(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    // Written as a negated <= so that a NaN, which fails every such comparison, is refused along
    // with values that are too large.
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(v[i]) <= kMaxExtent)) throw FieldError{field, "needs values within ±100"};
    return v;
}

// Only an absent key gives the fallback; a key that is present but malformed is still an error.
Vec3 optVec3(const json& j, const std::string& key, const std::string& field, const Vec3& fallback) {
    return j.contains(key) ? vec3(j.at(key), field + "." + key) : fallback;
}

// An empty `fallback` makes the key required. Both ends of the range are allowed, and the range is
// tested on values from the file only: a fallback is returned unchecked.
float number(const json& j, const std::string& key, const std::string& field, std::optional<float> fallback = {},
             float lo = 0, float hi = 100000) {
    if (!j.contains(key)) {
        if (fallback) return *fallback;
        throw FieldError{field + "." + key, "is missing"};
    }
    if (!j.at(key).is_number()) throw FieldError{field + "." + key, "needs a number"};
    const float v = j.at(key).get<float>();
    if (!(v >= lo && v <= hi))
        throw FieldError{field + "." + key, "needs a number from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return v;
}

// An empty string counts as present and is returned as it is; a bone may write its parent as ""
// this way.
std::string text(const json& j, const std::string& key, const std::string& field, std::optional<std::string> fallback = {}) {
    if (!j.contains(key)) {
        if (fallback) return *fallback;
        throw FieldError{field + "." + key, "is missing"};
    }
    if (!j.at(key).is_string()) throw FieldError{field + "." + key, "needs a text"};
    return j.at(key).get<std::string>();
}

bool flag(const json& j, const std::string& key, const std::string& field, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) throw FieldError{field + "." + key, "needs true or false"};
    return j.at(key).get<bool>();
}

// Returns a reference into j, so the document has to outlive the loop over it. An empty list
// passes; a caller that needs an entry checks that itself, as parseKind does for eyes.
const json& list(const json& j, const std::string& key, const std::string& field) {
    if (!j.contains(key)) throw FieldError{field + "." + key, "is missing"};
    const json& l = j.at(key);
    if (!l.is_array()) throw FieldError{field + "." + key, "needs a list"};
    if (l.size() > kMaxItems) throw FieldError{field + "." + key, "has more than 64 entries"};
    return l;
}

Vec4 colour(const std::string& hex, const std::string& field) {
    // std::stoul alone would accept leading blanks, a sign or a 0x prefix, and would throw its own
    // exception on text without digits, which the catch for FieldError would miss. After this test
    // exactly six hex digits remain, so it can neither throw nor overflow.
    if (hex.size() != 7 || hex[0] != '#' || hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw FieldError{field, "needs a colour \"#rrggbb\""};
    // For "#ff8000" v is 0xff8000: red 255/255 = 1, green 128/255 = about 0.502, blue 0. Alpha is
    // fixed at 1.
    const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
}

std::string at(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

// The match is exact and case counts. A part of shape "cone" fails with "needs one of sphere,
// capsule, box", although a mesh may have that shape.
void oneOf(const std::string& value, std::initializer_list<const char*> allowed, const std::string& field) {
    for (const char* a : allowed)
        if (value == a) return;
    std::string names;
    for (const char* a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
    throw FieldError{field, "needs one of " + names};
}

EnemyKindDef parseKind(const std::string& name, const json& j) {
    const std::string f = "kinds." + name;
    if (!j.is_object()) throw FieldError{f, "needs an object"};
    EnemyKindDef k;
    k.name = name;
    k.height = number(j, "height", f, {}, 0.5f, 30);
    k.hp = number(j, "hp", f, {}, 1, 1e6f);
    k.moveSpeed = number(j, "moveSpeed", f, {}, 0, 50);
    k.slowRatio = number(j, "slowRatio", f, 0.2f, 0, 1);
    k.animationSpeed = number(j, "animationSpeed", f, 1.0f, 0.01f, 20);
    k.attackDistance = number(j, "attackDistance", f, {}, 0, 100);
    k.cameraShake = flag(j, "cameraShake", f, true);
    k.uiScale = optVec3(j, "uiScale", f, Vec3(1));
    k.hitPlayProb = number(j, "hitPlayProb", f, 50.0f, 0, 100);

    if (j.contains("timing")) {
        const json& t = j.at("timing");
        const std::string tf = f + ".timing";
        k.timing.appear = number(t, "appear", tf, k.timing.appear, 0.05f, 30);
        k.timing.walkCycle = number(t, "walkCycle", tf, k.timing.walkCycle, 0.05f, 30);
        k.timing.attack = number(t, "attack", tf, k.timing.attack, 0.05f, 30);
        k.timing.attackHit = number(t, "attackHit", tf, k.timing.attackHit, 0, 30);
        k.timing.shake = number(t, "shake", tf, k.timing.shake, 0.05f, 30);
        k.timing.damage = number(t, "damage", tf, k.timing.damage, 0.05f, 30);
        k.timing.attacked = number(t, "attacked", tf, k.timing.attacked, 0.05f, 30);
        k.timing.die = number(t, "die", tf, k.timing.die, 0.05f, 30);
        // Checked after both values are settled, since either may be a default. A kind that sets
        // only attack to 1.0 keeps the default attackHit of 1.1 and is refused; it has to give an
        // earlier attackHit too.
        if (k.timing.attackHit > k.timing.attack) throw FieldError{tf + ".attackHit", "needs to lie within the attack"};
    }

    if (!j.contains("colors") || !j.at("colors").is_object()) throw FieldError{f + ".colors", "needs an object of colours"};
    for (const auto& [key, value] : j.at("colors").items()) {
        if (!value.is_string()) throw FieldError{f + ".colors." + key, "needs a colour \"#rrggbb\""};
        k.colors[key] = colour(value.get<std::string>(), f + ".colors." + key);
    }

    if (!j.contains("bones") || !j.at("bones").is_object()) throw FieldError{f + ".bones", "needs an object of bones"};
    // The empty name stands for the model's root, so bones with no parent can be placed in the
    // first pass.
    std::set<std::string> known{""};
    // Bones are listed parents first; the file's object keeps no order, so place them by need.
    std::vector<EnemyBoneDef> pending;
    for (const auto& [bone, value] : j.at("bones").items()) {
        const std::string bf = f + ".bones." + bone;
        // A value that is no object has no "position" key either, so it ends in vec3's error
        // instead of an exception from the json library.
        pending.push_back({bone, text(value, "parent", bf, std::string()), vec3(value.contains("position") ? value.at("position") : json(), bf + ".position")});
    }
    if (pending.size() > kMaxItems) throw FieldError{f + ".bones", "has more than 64 entries"};
    // Each pass moves one bone whose parent is already placed, or throws, so the loop ends. With
    // arm under spine and spine under the root, arm comes first in pending but is passed over;
    // spine is placed, and the next pass takes arm.
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](const EnemyBoneDef& b) { return known.count(b.parent) > 0; });
        // No remaining bone has a placed parent. The error names the first one left, which may
        // only hang below the faulty one: if a's parent is b and b's parent does not exist, a is
        // reported.
        if (ready == pending.end()) throw FieldError{f + ".bones." + pending.front().name + ".parent", "names no bone (or a loop)"};
        // The name and the record are copied before the erase, which invalidates `ready`.
        known.insert(ready->name);
        k.bones.push_back(*ready);
        pending.erase(ready);
    }
    // `known` also holds the root's empty name, hence the separate test: meshes and parts must sit
    // on a named bone.
    auto needBone = [&](const std::string& bone, const std::string& field) {
        if (!known.count(bone) || bone.empty()) throw FieldError{field, "names no bone"};
    };
    auto needColour = [&](const std::string& c, const std::string& field) {
        if (!k.colors.count(c)) throw FieldError{field, "names no colour of the kind"};
    };

    const json& meshes = list(j, "meshes", f);
    for (size_t i = 0; i < meshes.size(); ++i) {
        const std::string mf = at(f + ".meshes", i);
        EnemyMeshDef m;
        m.bone = text(meshes[i], "bone", mf);
        needBone(m.bone, mf + ".bone");
        m.shape = text(meshes[i], "shape", mf);
        oneOf(m.shape, {"sphere", "capsule", "box", "cone", "cylinder"}, mf + ".shape");
        m.position = optVec3(meshes[i], "position", mf, Vec3(0));
        m.size = vec3(meshes[i].contains("size") ? meshes[i].at("size") : json(), mf + ".size");
        m.rotation = optVec3(meshes[i], "rotation", mf, Vec3(0));
        // The default "body" goes through the same check, so a kind without a colour of that name
        // must give a colour for every mesh.
        m.color = text(meshes[i], "color", mf, std::string("body"));
        needColour(m.color, mf + ".color");
        k.meshes.push_back(m);
    }

    const json& parts = list(j, "parts", f);
    bool anyCling = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string pf = at(f + ".parts", i);
        EnemyPartDef p;
        p.name = text(parts[i], "name", pf);
        p.bone = text(parts[i], "bone", pf);
        needBone(p.bone, pf + ".bone");
        p.shape = text(parts[i], "shape", pf);
        oneOf(p.shape, {"sphere", "capsule", "box"}, pf + ".shape");
        p.center = optVec3(parts[i], "center", pf, Vec3(0));
        p.size = vec3(parts[i].contains("size") ? parts[i].at("size") : json(), pf + ".size");
        p.damageX = number(parts[i], "damageX", pf, 1.0f, 0, 100);
        p.cling = flag(parts[i], "cling", pf, true);
        anyCling = anyCling || p.cling;
        k.parts.push_back(p);
    }
    // This also refuses an empty parts list, which leaves anyCling false.
    if (!anyCling) throw FieldError{f + ".parts", "needs at least one part fighters can hit"};

    if (!j.contains("anchors") || !j.at("anchors").is_object()) throw FieldError{f + ".anchors", "is missing"};
    const json& a = j.at("anchors");
    // The four anchors are required: a missing one becomes a null value that vec3 refuses, so the
    // defaults in the record never stand in for it.
    k.head = vec3(a.contains("head") ? a.at("head") : json(), f + ".anchors.head");
    k.uiPos = vec3(a.contains("uiPos") ? a.at("uiPos") : json(), f + ".anchors.uiPos");
    k.lFoot = vec3(a.contains("lFoot") ? a.at("lFoot") : json(), f + ".anchors.lFoot");
    k.rFoot = vec3(a.contains("rFoot") ? a.at("rFoot") : json(), f + ".anchors.rFoot");

    const json& eyes = list(j, "eyes", f);
    if (eyes.empty()) throw FieldError{f + ".eyes", "needs at least one eye variant"};
    for (size_t i = 0; i < eyes.size(); ++i) {
        const std::string ef = at(f + ".eyes", i);
        EnemyEyeDef e;
        e.name = text(eyes[i], "name", ef);
        // The range is tested before the cast, which cuts off the fraction: 1.5 is accepted and
        // becomes 1.
        e.count = static_cast<int>(number(eyes[i], "count", ef, 2.0f, 1, 2));
        e.size = number(eyes[i], "size", ef, {}, 0.05f, 5);
        e.spacing = number(eyes[i], "spacing", ef, 0.0f, 0, 5);
        e.position = optVec3(eyes[i], "position", ef, e.position);
        e.iris = colour(text(eyes[i], "iris", ef, std::string("#1d1d2b")), ef + ".iris");
        e.damageX = number(eyes[i], "damageX", ef, {}, 0, 100);
        // The range in the line above lets 0 to 1 through, so this test narrows it: exactly 1 is
        // refused, 1.1 passes.
        if (e.damageX <= 1) throw FieldError{ef + ".damageX", "needs a weak spot above 1"};
        k.eyes.push_back(e);
    }

    if (!j.contains("animator") || !j.at("animator").is_object()) throw FieldError{f + ".animator", "is missing"};
    const json& states = list(j.at("animator"), "states", f + ".animator");
    const json& flags = list(j.at("animator"), "flags", f + ".animator");
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].is_string()) throw FieldError{at(f + ".animator.states", i), "needs a state name"};
        k.states.push_back(states[i].get<std::string>());
    }
    for (size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i].is_string()) throw FieldError{at(f + ".animator.flags", i), "needs a flag name"};
        k.flags.push_back(flags[i].get<std::string>());
    }
    // A kind may list further states and flags; only the required ones are looked for, by exact
    // spelling, so "walk" does not stand for "Walk".
    for (const std::string& s : RequiredEnemyStates())
        if (std::find(k.states.begin(), k.states.end(), s) == k.states.end())
            throw FieldError{f + ".animator.states", "lacks the state \"" + s + "\""};
    for (const std::string& s : RequiredEnemyFlags())
        if (std::find(k.flags.begin(), k.flags.end(), s) == k.flags.end())
            throw FieldError{f + ".animator.flags", "lacks the flag \"" + s + "\""};
    return k;
}

}  // namespace

// The mesh colours of a parsed kind were checked to exist, so the light grey is for other keys a
// caller may ask for.
Vec4 EnemyKindDef::Color(const std::string& key) const {
    auto it = colors.find(key);
    return it != colors.end() ? it->second : Vec4(0.8f, 0.8f, 0.8f, 1);
}

// The pointer leads into the table's own map and is valid only as long as the table lives and
// keeps that entry.
const EnemyKindDef* EnemyKindTable::Find(const std::string& name) const {
    auto it = kinds.find(name);
    return it != kinds.end() ? &it->second : nullptr;
}

// The list is built on the first call and kept for the whole run, so the reference may be held. A
// name added here makes parseKind refuse every kind whose file entry lacks it.
const std::vector<std::string>& RequiredEnemyStates() {
    static const std::vector<std::string> s{"Appear", "Idle", "Walk", "Attack", "Attacked", "Damage", "Shake", "Die", "Win"};
    return s;
}

const std::vector<std::string>& RequiredEnemyFlags() {
    static const std::vector<std::string> s{"Walk", "Attack", "Damage", "Shake", "Die"};
    return s;
}

EnemyKindTable ParseEnemyKinds(const std::string& body, const std::string& path) {
    EnemyKindTable table;
    std::string parseError;
    // The error text decides whether parsing failed; the null value put in for a missing result is
    // only there to give j a value until that test.
    json j = ParseJsonText(body, parseError).value_or(json());
    if (!parseError.empty()) {
        Log::Error("enemy kinds " + path + ": " + parseError + "; no enemy kind is loaded");
        table.errors = 1;
        return table;
    }
    if (!j.is_object() || !j.contains("kinds") || !j.at("kinds").is_object()) {
        Log::Error("enemy kinds " + path + ": needs an object {\"kinds\": {...}}; no enemy kind is loaded");
        table.errors = 1;
        return table;
    }
    for (const auto& [name, value] : j.at("kinds").items()) {
        try {
            // The right side is evaluated before kinds[name] creates its entry, so a throw leaves
            // no half-made kind under that name.
            table.kinds[name] = parseKind(name, value);
        } catch (const FieldError& e) {
            Log::Error("enemy kinds " + path + ": " + e.field + " " + e.why + "; the kind is left out");
            ++table.errors;
        }
    }
    return table;
}

// The result is never null: an unreadable file gives an empty table with errors at 1, the same as
// a file that does not parse. Callers can call Find without a null test.
std::shared_ptr<const EnemyKindTable> LoadEnemyKinds(const std::string& assetsDir) {
    const std::string path = assetsDir + "/Enemies/enemy_kinds.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("enemy kinds " + path + ": cannot be read; no enemy kind is loaded");
        auto empty = std::make_shared<EnemyKindTable>();
        empty->errors = 1;
        return empty;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_shared<EnemyKindTable>(ParseEnemyKinds(ss.str(), path));
}

}  // namespace sk::game
