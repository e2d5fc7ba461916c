/*
 * Turns the character catalogue, a JSON file, into scene templates for every thrown unit. Loading
 * checks the entries and keeps those before the first bad one in each list; a skin may then
 * replace colours and add a prop on a copy of an entry. One rig description (bones, parts,
 * keyframed clips) feeds three outputs: object trees under an animator, ragdolls with physics
 * bodies and joints, and crowd kinds drawn as instances. Templates capture their settings by value
 * and build objects only when instantiated. The launcher list keeps its own copy of the catalogue,
 * so that it can be rebuilt for another skin later.
 */
#include "game/content/character_builder.h"

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/base/log.h"
#include "game/content/json_text.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/crowd.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/content/shapes.h"
#include "game/fighters/arrow.h"
#include "game/fighters/character_collider.h"
#include "game/fighters/player_attack_melee.h"
#include "game/fighters/player_attack_range.h"
#include "game/fighters/player_skill.h"
#include "game/fighters/player_skill_status.h"
#include "game/throw/weapon_bow.h"
#include "game/throw/character.h"
#include "game/throw/character_list.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/character_rigid_body_dummy.h"
#include "game/throw/player_throw.h"

namespace sk::game {

// ---- the catalogue file ---------------------------------------------------------------------

namespace {

using json = nlohmann::json;

// Thrown while an entry is read and caught in the loop over its list, so one bad field ends that
// list but not the whole load. The field holds the full path, such as "characters[2].kind", which
// goes straight into the log line.
struct FieldError {
    std::string field, why;
};

// A missing key is no error and gives the fallback, while a key that is present but malformed
// throws. That keeps a typing mistake in the file from passing silently as the default colour.
Vec4 colour(const json& j, const std::string& key, const std::string& field, const Vec4& fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_string() || v.get<std::string>().size() != 6) throw FieldError{field, "needs a colour \"RRGGBB\""};
    const std::string s = v.get<std::string>();
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(s.c_str(), &end, 16);
    // strtoul stops at the first character it can't read, so the end pointer must stand just past
    // the sixth one. For "12G456" it stops after two characters and the entry is refused instead
    // of being read as 0x12.
    if (end != s.c_str() + 6) throw FieldError{field, "needs a colour \"RRGGBB\""};
    return Shapes::Hex(static_cast<uint32_t>(rgb));
}

// These texts are compared again in rigParts, addFighter, isSkill and the template builder. A kind
// added only here would load, but would come out as a plain figure without a prop and with the
// melee fighter, because those are the fall-through cases.
const char* kKinds[] = {"sword", "bow", "bomb", "log", "frost", "slow", "fire"};
// Each name has its own branch in addSkinProp. A name added here without a branch there would pass
// the check and draw nothing.
const char* kProps[] = {"plume", "headband", "bandana", "horns", "crest", "antenna", "visor", "cape", "wings", "crown"};

// Reads one entry and throws FieldError at the first field that fails. The number and the kind are
// required; the other fields keep the defaults of CharacterDef when absent. Whether the number
// fits its position is left to the caller, which knows how many entries came before.
CharacterDef parseEntry(const json& j, const std::string& field, bool launcher) {
    if (!j.is_object()) throw FieldError{field, "needs an object"};
    CharacterDef d;
    if (!j.contains("no") || !j["no"].is_number_integer()) throw FieldError{field + ".no", "needs a whole number"};
    d.no = j["no"].get<int>();
    if (!j.contains("kind") || !j["kind"].is_string()) throw FieldError{field + ".kind", "needs a text"};
    d.kind = j["kind"].get<std::string>();
    bool known = false;
    for (const char* k : kKinds) known = known || d.kind == k;
    if (!known) throw FieldError{field + ".kind", "\"" + d.kind + "\" is not a character kind"};
    if (j.contains("spawnTime")) {
        // Written as a negated comparison so that a value which is not a number fails too, since
        // every comparison with NaN is false.
        if (!j["spawnTime"].is_number() || !(j["spawnTime"].get<float>() >= 0) || j["spawnTime"].get<float>() > 600)
            throw FieldError{field + ".spawnTime", "needs seconds from 0 to 600"};
        d.spawnTime = j["spawnTime"].get<float>();
    }
    if (j.contains("instanced")) {
        if (!j["instanced"].is_boolean()) throw FieldError{field + ".instanced", "needs true or false"};
        // The flag counts only for launcher entries. An entry of the change list may carry it, and
        // its type is still checked, but the result stays false.
        d.instanced = launcher && j["instanced"].get<bool>();
    }
    if (j.contains("scale")) {
        if (!j["scale"].is_number() || !(j["scale"].get<float>() > 0.2f) || j["scale"].get<float>() > 5)
            throw FieldError{field + ".scale", "needs a number from 0.2 to 5"};
        d.scale = j["scale"].get<float>();
    }
    d.body = colour(j, "body", field + ".body", d.body);
    d.accent = colour(j, "accent", field + ".accent", d.accent);
    return d;
}

}  // namespace

// Always returns a catalogue, if need be an empty or partly filled one, and counts what went wrong
// in its errors field. Callers have to look at that count, since nothing is thrown for a missing
// file, broken JSON or a bad entry.
CharacterCatalogueDef LoadCharacterCatalogue(const std::string& assetsDir) {
    CharacterCatalogueDef cat;
    const std::string path = assetsDir + "/characters/characters.json";
    std::ifstream in(path);
    if (!in) {
        Log::Error("no file " + path + ": the launcher has no characters");
        ++cat.errors;
        return cat;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string parseError;
    // On a parse failure a null JSON value takes the place of the document, so j is valid either
    // way. The error text is tested first to log the parser's own message; the object test after
    // it catches well-formed JSON of another shape, such as a bare list.
    const json j = ParseJsonText(ss.str(), parseError).value_or(json());
    if (!parseError.empty()) {
        Log::Error(path + ": " + parseError);
        ++cat.errors;
        return cat;
    }
    if (!j.is_object()) {
        Log::Error(path + ": not a JSON object");
        ++cat.errors;
        return cat;
    }
    // Reads one required list, where a missing key or a value that isn't a list counts as an
    // error. The starting number also tells the lists apart: 1 means launcher characters, which
    // may be instanced, and 201 means the characters that others change into.
    auto list = [&](const char* key, int firstNo, std::vector<CharacterDef>& out) {
        if (!j.contains(key) || !j[key].is_array()) {
            Log::Error(path + ": " + key + " needs a list");
            ++cat.errors;
            return;
        }
        const json& a = j[key];
        // At most 99 entries are read, which keeps the number ranges apart: launchers take 1 to
        // 99, the change list 201 to 299, and the instanced form of a launcher, numbered 100
        // higher in the template builder, 101 to 199.
        for (size_t i = 0; i < a.size() && i < 99; ++i) {
            const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
            try {
                CharacterDef d = parseEntry(a[i], field, firstNo == 1);
                // The expected number follows from the entries already accepted. With two
                // launchers stored the next must be 3, and with two change entries stored it must
                // be 203.
                const int expected = firstNo + static_cast<int>(out.size());
                if (d.no != expected)
                    throw FieldError{field + ".no", "is " + std::to_string(d.no) + ", expected " + std::to_string(expected)};
                out.push_back(d);
            } catch (const FieldError& e) {
                Log::Error(path + ": " + e.field + " " + e.why + "; the entry and those after it are left out");
                ++cat.errors;
                return;  // numbers are positions: a gap would renumber the rest
            }
        }
    };
    list("characters", 1, cat.characters);
    list("change", 201, cat.change);
    if (j.contains("skins")) {
        const json& a = j["skins"];
        // Skins are optional: without the key, or with a value that is not a list, none are stored
        // and no error is counted. The list test sits in the loop condition, so it runs before the
        // size is asked for.
        for (size_t i = 0; a.is_array() && i < a.size() && i < 99; ++i) {
            const std::string field = "skins[" + std::to_string(i) + "]";
            try {
                const json& e = a[i];
                if (!e.is_object()) throw FieldError{field, "needs an object"};
                SkinDef skin;
                skin.no = static_cast<int>(i) + 1;
                if (!e.contains("no") || !e["no"].is_number_integer() || e["no"].get<int>() != skin.no)
                    throw FieldError{field + ".no", "needs the number " + std::to_string(skin.no)};
                // One colour is enough to set the flag, and the other then becomes white, not the
                // seat's own colour. With neither key the flag stays false and DressForSkin leaves
                // the seat's colours alone.
                skin.colours = e.contains("body") || e.contains("accent");
                skin.body = colour(e, "body", field + ".body", Vec4(1));
                skin.accent = colour(e, "accent", field + ".accent", Vec4(1));
                if (e.contains("prop")) {
                    if (!e["prop"].is_string()) throw FieldError{field + ".prop", "needs a text"};
                    skin.prop = e["prop"].get<std::string>();
                    bool known = false;
                    for (const char* k : kProps) known = known || skin.prop == k;
                    if (!known) throw FieldError{field + ".prop", "\"" + skin.prop + "\" is not a prop"};
                }
                // Stored only after every check has passed, so the skin with number n always sits
                // at index n - 1. DressForSkin relies on this when it looks a skin up.
                cat.skins.push_back(skin);
            } catch (const FieldError& e) {
                Log::Error(path + ": " + e.field + " " + e.why + "; the entry and those after it are left out");
                ++cat.errors;
                break;
            }
        }
    }
    if (j.contains("ropes")) {
        const json& a = j["ropes"];
        for (size_t i = 0; a.is_array() && i < a.size() && i < 99; ++i) {
            const std::string field = "ropes[" + std::to_string(i) + "]";
            try {
                const json& e = a[i];
                if (!e.is_object()) throw FieldError{field, "needs an object"};
                RopeDef rope;
                rope.no = static_cast<int>(i) + 1;
                if (!e.contains("no") || !e["no"].is_number_integer() || e["no"].get<int>() != rope.no)
                    throw FieldError{field + ".no", "needs the number " + std::to_string(rope.no)};
                rope.band = colour(e, "band", field + ".band", Vec4(1));
                // A rope without a stripe colour gets its band colour here and so looks plain. The
                // band must therefore be read first.
                rope.stripe = colour(e, "stripe", field + ".stripe", rope.band);
                cat.ropes.push_back(rope);
            } catch (const FieldError& e) {
                Log::Error(path + ": " + e.field + " " + e.why + "; the entry and those after it are left out");
                ++cat.errors;
                break;
            }
        }
    }
    return cat;
}

// Works on a copy, so the catalogue entry stays undressed and can be dressed again with another
// skin. A number outside the list, including 0, gives the seat back unchanged. For a valid skin
// the prop is replaced even when the skin has none, while kind, scale, number and spawn time stay
// those of the seat.
CharacterDef DressForSkin(const CharacterDef& seat, const CharacterCatalogueDef& cat, int skinNo) {
    if (skinNo < 1 || skinNo > static_cast<int>(cat.skins.size())) return seat;
    const SkinDef& skin = cat.skins[static_cast<size_t>(skinNo - 1)];
    CharacterDef d = seat;
    d.skin = skinNo;
    if (skin.colours) {
        d.body = skin.body;
        d.accent = skin.accent;
    }
    d.prop = skin.prop;
    return d;
}

// ---- the look -------------------------------------------------------------------------------

namespace {

using Shapes::Hex;
using Shapes::Lit;

// Bone indices of the shared rig.
enum Bone { Root, Hips, Body, Head, ArmL, ArmR, LegL, LegR, BoneCount };

// The entries must stand in the order of the Bone enum, because parts, joints and clips address
// bones by those indices, and each parent must come before its children, because buildRig looks it
// up among the bones already made. Positions are relative to the parent: at scale 1 the head bone
// rests at 0.34 + 0.04 + 0.42 = 0.80 above the root.
std::vector<CrowdBone> rigBones(float s) {
    return {
        {"Root", -1, Vec3(0), Math::Identity()},
        {"Hips", Root, Vec3(0, 0.34f, 0) * s, Math::Identity()},
        {"Body", Hips, Vec3(0, 0.04f, 0) * s, Math::Identity()},
        {"Head", Body, Vec3(0, 0.42f, 0) * s, Math::Identity()},
        {"ArmL", Body, Vec3(-0.27f, 0.28f, 0) * s, Math::Identity()},
        {"ArmR", Body, Vec3(0.27f, 0.28f, 0) * s, Math::Identity()},
        {"LegL", Hips, Vec3(-0.12f, 0, 0) * s, Math::Identity()},
        {"LegR", Hips, Vec3(0.12f, 0, 0) * s, Math::Identity()},
    };
}

// The factors apply from right to left: the mesh is scaled along its own axes, then turned, then
// moved. In another order a stretched part would be sheared by its rotation, and buildRig could
// not split the matrix back into position, rotation and scale.
Mat4 place(const Vec3& pos, const Vec3& scale = Vec3(1), const Quat& rot = Math::Identity()) {
    return glm::translate(Mat4(1), pos) * glm::mat4_cast(rot) * glm::scale(Mat4(1), scale);
}

// Unit-sized shapes that the parts stretch to fit. They are made once, on the first call of
// meshes(), and shared by pointer, so changing one of them would change every figure.
struct Meshes {
    MeshPtr ball = Primitives::Sphere(0.5f, 14, 10);
    MeshPtr limb = Primitives::Capsule(0.5f, 2.0f, 10, 2);
    MeshPtr box = Primitives::RoundedBox(Vec3(1), 0.12f, 1);
    MeshPtr cone = Primitives::Cone(0.5f, 1.0f, 10);
    MeshPtr cyl = Primitives::Cylinder(0.5f, 1.0f, 14);
};
const Meshes& meshes() {
    static Meshes m;
    return m;
}

// The skin's prop, on the head of a figure or on top of a bomb or a log. `add` places a part
// in bone space (as in rigParts).
template <class Add>
void addSkinProp(const CharacterDef& d, Add& add, bool round, bool log) {
    if (d.prop.empty()) return;
    const Meshes& m = meshes();
    // A bomb or a log has no parts on the Head bone; its face is on the body. Props for these go
    // on the Body bone, and the measures below are then in that bone's space instead of the
    // head's.
    const bool headless = round || log;
    const int bone = headless ? Body : Head;
    // Each value is at or just above the top of the shape it crowns. The head ball ends at 0.2 +
    // 0.3 = 0.5, the bomb at 0.3 + 0.39 = 0.69, and the log at 0.3 + 0.43 = 0.73. Changing those
    // sizes in rigParts means changing these too.
    const float top = round ? 0.72f : (log ? 0.76f : 0.5f);          // the crown of the head
    const Vec3 face = round ? Vec3(0, 0.4f, 0.36f) : (log ? Vec3(0, 0.45f, 0.3f) : Vec3(0, 0.22f, 0.27f));
    const float girth = round ? 0.8f : (log ? 0.64f : 0.64f);        // across the head
    const float band = round ? 0.5f : (log ? 0.6f : 0.3f);           // height of a band round it
    const Vec4 gold = Hex(0xf2c94c);
    const Vec4 ivory = Hex(0xf4ecd8);
    const std::string& p = d.prop;
    if (p == "plume") {
        add(m.ball, bone, Vec3(0, top + 0.18f, -0.04f), Vec3(0.12f, 0.34f, 0.34f), d.accent, Math::Euler(-20, 0, 0));
    } else if (p == "headband" || p == "bandana") {
        add(m.cyl, bone, Vec3(0, band, 0), Vec3(girth * 1.04f, 0.08f, girth * 1.04f), d.accent);
        for (int side = -1; side <= 1; side += 2)
            add(m.box, bone, Vec3(side * 0.06f, band - 0.08f, -girth * 0.55f), Vec3(0.06f, 0.2f, 0.04f), d.accent,
                Math::Euler(20, 0, side * 20.0f));
        if (p == "bandana") add(m.ball, bone, face + Vec3(0.11f, 0.02f, 0.01f), Vec3(0.14f, 0.14f, 0.06f), Hex(0x1a1a1f));
    } else if (p == "horns") {
        for (int side = -1; side <= 1; side += 2)
            add(m.cone, bone, Vec3(side * girth * 0.48f, top - 0.02f, 0), Vec3(0.12f, 0.32f, 0.12f), ivory,
                Math::Euler(0, 0, side * -40.0f));
    } else if (p == "crest") {
        add(m.box, bone, Vec3(0, top + 0.06f, girth * 0.3f), Vec3(0.5f, 0.1f, 0.04f), gold, Math::Euler(-20, 0, 0));
        add(m.ball, bone, Vec3(0, top, girth * 0.32f), Vec3(0.1f), d.accent);
    } else if (p == "antenna") {
        add(m.cyl, bone, Vec3(0, top + 0.14f, 0), Vec3(0.03f, 0.3f, 0.03f), Hex(0x55555f));
        add(m.ball, bone, Vec3(0, top + 0.32f, 0), Vec3(0.12f), d.accent);
    } else if (p == "visor") {
        add(m.ball, bone, face, Vec3(0.44f, 0.26f, 0.12f), d.accent);
        add(m.cyl, bone, Vec3(0, top - 0.02f, 0), Vec3(girth * 0.4f, 0.06f, girth * 0.4f), Hex(0xd9dde3));
    } else if (p == "cape") {
        // Capes and wings hang on the back, so they take the Body bone even on a figure whose
        // other props ride on the head. They don't nod with it.
        add(m.box, Body, Vec3(0, round ? 0.2f : 0.12f, -(round ? 0.42f : 0.24f)), Vec3(0.5f, 0.58f, 0.04f), d.accent,
            Math::Euler(-12, 0, 0));
    } else if (p == "wings") {
        for (int side = -1; side <= 1; side += 2)
            add(m.box, Body, Vec3(side * 0.24f, round ? 0.45f : 0.3f, -(round ? 0.4f : 0.24f)), Vec3(0.42f, 0.26f, 0.03f),
                d.accent, Math::Euler(0, side * 30.0f, side * 25.0f));
    } else if (p == "crown") {
        const float y = top + (headless ? 0.04f : 0.12f);
        add(m.cyl, bone, Vec3(0, y, 0), Vec3(0.36f, 0.1f, 0.36f), gold);
        // Five points, 72 degrees apart, on a circle of radius 0.15, which keeps them inside the
        // band's own radius of 0.18.
        for (int k = 0; k < 5; ++k) {
            const float a = glm::radians(72.0f * static_cast<float>(k));
            add(m.cone, bone, Vec3(std::sin(a) * 0.15f, y + 0.11f, std::cos(a) * 0.15f), Vec3(0.08f, 0.14f, 0.08f), gold);
        }
        add(m.ball, bone, Vec3(0, y, 0.18f), Vec3(0.07f), d.accent);
    }
}

// The parts of one kind, placed in bone space. Big heads, short limbs; each kind its own prop.
std::vector<CrowdPart> rigParts(const CharacterDef& d) {
    // Builds the part list that both the object rig and the crowd kind are made from, so a change
    // here shows in both forms. Order matters at the start only: buildRig takes the first part as
    // the body renderer.
    const Meshes& m = meshes();
    const float s = d.scale;
    const Vec4 skin = Hex(0xffd9b3);
    const Vec4 dark = Hex(0x2f2b3a);
    const Vec4 white = Hex(0xffffff);
    std::vector<CrowdPart> p;
    // The character's scale multiplies both the place and the size of a part, just as rigBones
    // multiplies the bone offsets, so a figure of scale 2 is the same figure twice as large. The
    // numbers below can therefore all be read as scale 1.
    auto add = [&](MeshPtr mesh, int bone, const Vec3& pos, const Vec3& scale, const Vec4& c,
                   const Quat& rot = Math::Identity()) { p.push_back({std::move(mesh), bone, place(pos * s, scale * s, rot), c}); };
    // Whichever of the three shapes is built, its first part has to be the large one in the body
    // colour, since that becomes the renderer the Character and the skills are given.
    const bool round = d.kind == "bomb";
    const bool log = d.kind == "log";
    // Body and head.
    if (round) {
        add(m.ball, Body, Vec3(0, 0.3f, 0), Vec3(0.78f), d.body);
        add(m.cyl, Body, Vec3(0, 0.72f, 0), Vec3(0.16f, 0.12f, 0.16f), Hex(0x55555f));
        add(m.limb, Body, Vec3(0.04f, 0.84f, 0), Vec3(0.035f, 0.06f, 0.035f), Hex(0xc9a66a), Math::Euler(0, 0, -20));
        add(m.ball, Body, Vec3(0.08f, 0.96f, 0), Vec3(0.13f), d.accent);
        for (int side = -1; side <= 1; side += 2) {
            add(m.ball, Body, Vec3(side * 0.14f, 0.4f, 0.34f), Vec3(0.15f), white);
            add(m.ball, Body, Vec3(side * 0.14f, 0.4f, 0.41f), Vec3(0.07f), dark);
        }
    } else if (log) {
        add(m.cyl, Body, Vec3(0, 0.3f, 0), Vec3(0.62f, 0.86f, 0.62f), d.body);
        add(m.cyl, Body, Vec3(0, 0.735f, 0), Vec3(0.54f, 0.02f, 0.54f), d.accent);
        add(m.cone, Body, Vec3(0.05f, 0.76f, 0), Vec3(0.12f, 0.22f, 0.05f), Hex(0x5fbf4a), Math::Euler(0, 0, -25));
        add(m.box, Body, Vec3(-0.31f, 0.2f, 0.05f), Vec3(0.1f, 0.12f, 0.12f), Hex(0x7a5230));
        for (int side = -1; side <= 1; side += 2) {
            add(m.ball, Body, Vec3(side * 0.12f, 0.45f, 0.29f), Vec3(0.14f), white);
            add(m.ball, Body, Vec3(side * 0.12f, 0.45f, 0.35f), Vec3(0.07f), dark);
        }
    } else {
        add(m.ball, Body, Vec3(0, 0.18f, 0), Vec3(0.5f, 0.52f, 0.42f), d.body);
        add(m.ball, Head, Vec3(0, 0.2f, 0), Vec3(0.6f), d.kind == "frost" ? Hex(0xd8f4ff) : skin);
        for (int side = -1; side <= 1; side += 2) {
            add(m.ball, Head, Vec3(side * 0.11f, 0.23f, 0.25f), Vec3(0.1f, 0.13f, 0.06f), dark);
            add(m.ball, Head, Vec3(side * 0.17f, 0.13f, 0.23f), Vec3(0.09f, 0.05f, 0.04f), Hex(0xff9a9a));
        }
    }
    // Arms, hands and legs.
    const Vec4 armColour = log ? Hex(0x7a5230) : d.body;
    for (int side = -1; side <= 1; side += 2) {
        const int arm = side < 0 ? ArmL : ArmR;
        const int leg = side < 0 ? LegL : LegR;
        // The bomb and the log are wider than a figure's trunk, so their arms move outwards. On
        // the bomb an arm sits at 0.27 + 0.1 = 0.37 from the middle, close to the ball's radius of
        // 0.39; without the shift it would be sunk in the body.
        const float out = round || log ? 0.1f : 0.0f;
        add(m.limb, arm, Vec3(side * out, -0.13f, 0), Vec3(0.13f, 0.13f, 0.13f), armColour);
        add(m.ball, arm, Vec3(side * out, -0.29f, 0), Vec3(0.15f), round || log ? dark : skin);
        add(m.limb, leg, Vec3(0, -0.16f, 0), Vec3(0.15f, 0.11f, 0.15f), dark);
        add(m.ball, leg, Vec3(0, -0.31f, 0.04f), Vec3(0.17f, 0.1f, 0.22f), dark);
    }
    // The prop that tells the kind at a glance.
    if (d.kind == "sword") {
        add(m.box, ArmR, Vec3(0, -0.3f, 0.44f), Vec3(0.11f, 0.05f, 0.78f), d.accent);
        add(m.box, ArmR, Vec3(0, -0.3f, 0.05f), Vec3(0.3f, 0.08f, 0.08f), Hex(0xf2c94c));
        add(m.ball, Head, Vec3(0, 0.3f, -0.02f), Vec3(0.64f, 0.42f, 0.64f), d.accent);
        add(m.box, Head, Vec3(0, 0.55f, -0.02f), Vec3(0.06f, 0.16f, 0.3f), Hex(0xe8553f));
    } else if (d.kind == "bow") {
        // Three straight boxes make the bent bow. The middle one stands furthest forward at z
        // 0.16, the outer two lie at 0.06, are shifted by 0.27 up and down, and are tilted 30
        // degrees in opposite directions.
        for (int k = -1; k <= 1; ++k)
            add(m.box, ArmL, Vec3(-0.02f, -0.3f + k * 0.27f, 0.16f - std::abs(k) * 0.1f), Vec3(0.07f, 0.32f, 0.07f),
                d.accent, Math::Euler(k * 30.0f, 0, 0));
        add(m.box, ArmL, Vec3(-0.02f, -0.3f, 0.02f), Vec3(0.015f, 0.8f, 0.015f), white);
        // The colour is darkened to three quarters, and the added 0.25 makes up for the alpha lost
        // in the product: an alpha of 1 becomes 0.75 + 0.25 = 1 again. The slow kind's hat does
        // the same with 0.7 and 0.3.
        add(m.cone, Head, Vec3(0, 0.44f, -0.06f), Vec3(0.56f, 0.42f, 0.56f), d.body * 0.75f + Vec4(0, 0, 0, 0.25f),
            Math::Euler(-15, 0, 0));
        add(m.cyl, Body, Vec3(0.1f, 0.3f, -0.24f), Vec3(0.12f, 0.4f, 0.12f), d.accent, Math::Euler(20, 0, -15));
    } else if (d.kind == "frost") {
        // Five spikes fan out from the middle: k - 2 runs from -2 to 2, which gives tilts from 36
        // to -36 degrees, and the outer spikes sit 0.1 lower than the middle one.
        for (int k = 0; k < 5; ++k)
            add(m.cone, Head, Vec3((k - 2) * 0.1f, 0.46f - std::abs(k - 2) * 0.05f, -0.02f), Vec3(0.1f, 0.26f, 0.1f),
                d.accent, Math::Euler(0, 0, (k - 2) * -18.0f));
        add(m.ball, ArmR, Vec3(0, -0.33f, 0.05f), Vec3(0.2f), Hex(0xbfefff));
    } else if (d.kind == "slow") {
        add(m.cone, Head, Vec3(0, 0.5f, -0.03f), Vec3(0.6f, 0.55f, 0.6f), d.body * 0.7f + Vec4(0, 0, 0, 0.3f),
            Math::Euler(-12, 0, 8));
        add(m.cyl, Head, Vec3(0, 0.31f, -0.02f), Vec3(0.78f, 0.03f, 0.78f), d.body * 0.7f + Vec4(0, 0, 0, 0.3f));
        add(m.cyl, ArmR, Vec3(0, -0.22f, 0.05f), Vec3(0.05f, 0.9f, 0.05f), Hex(0x7a5230));
        add(m.ball, ArmR, Vec3(0, 0.25f, 0.05f), Vec3(0.16f), d.accent);
    } else if (d.kind == "fire") {
        add(m.ball, Head, Vec3(0, 0.32f, -0.02f), Vec3(0.66f, 0.4f, 0.7f), Hex(0xd33a2c));
        add(m.cyl, Head, Vec3(0, 0.3f, 0.02f), Vec3(0.8f, 0.03f, 0.86f), Hex(0xd33a2c));
        add(m.cone, Head, Vec3(0, 0.58f, -0.02f), Vec3(0.18f, 0.3f, 0.18f), d.accent);
        add(m.box, ArmR, Vec3(0, -0.32f, 0.22f), Vec3(0.05f, 0.05f, 0.42f), Hex(0x9b6a3c));
        add(m.box, ArmR, Vec3(0, -0.24f, 0.42f), Vec3(0.05f, 0.2f, 0.1f), Hex(0xd9dde3));
    }
    // Added after the parts of the kind, so the body stays first in the list whatever the skin
    // wears.
    addSkinProp(d, add, round, log);
    return p;
}

// ---- clips (keyframes on the rig's bone names) ------------------------------------------------

Quat rx(float deg) { return Math::Euler(deg, 0, 0); }
Quat rz(float deg) { return Math::Euler(0, 0, deg); }

// The bone name is plain text, matched against the rig by crowdClip, which drops a track whose
// name fits no bone. A misspelt name thus gives a still limb and no message.
void rotKeys(AnimationClip& c, const char* bone, std::initializer_list<std::pair<float, Quat>> keys) {
    BoneTrack& t = c.Track(bone, Interpolation::Smooth);
    for (const auto& [time, q] : keys) t.rotation.push_back({time, q});
}
void posKeys(AnimationClip& c, const char* bone, std::initializer_list<std::pair<float, Vec3>> keys) {
    BoneTrack& t = c.Track(bone, Interpolation::Smooth);
    for (const auto& [time, v] : keys) t.position.push_back({time, v});
}

struct ClipSet {
    std::vector<std::pair<ClipPtr, bool>> clips;  // clip, loops
};

// Position keys replace the bone's local position and are not added to it, so each one starts from
// the hips' rest offset. That offset must equal the one in rigBones, scale included, or the figure
// would sink or jump when such a clip starts. In all five clips the last key repeats the first, so
// the loop closes without a jerk.
ClipSet makeClips(float s) {
    const Vec3 hips = Vec3(0, 0.34f, 0) * s;
    ClipSet set;
    // Called once a clip's keys are in, because the length is fitted to them and crowdClip copies
    // it later. A key added afterwards would not be covered.
    auto finish = [&](std::shared_ptr<AnimationClip> c, bool loop) {
        c->wrapMode = loop ? WrapMode::Loop : WrapMode::ClampForever;
        c->FitLength();
        set.clips.push_back({c, loop});
    };
    {
        auto c = std::make_shared<AnimationClip>("Idle");
        posKeys(*c, "Hips", {{0, hips}, {0.6f, hips + Vec3(0, 0.025f, 0) * s}, {1.2f, hips}});
        rotKeys(*c, "ArmL", {{0, rz(-6)}, {0.6f, rz(-12)}, {1.2f, rz(-6)}});
        rotKeys(*c, "ArmR", {{0, rz(6)}, {0.6f, rz(12)}, {1.2f, rz(6)}});
        rotKeys(*c, "Head", {{0, rz(0)}, {0.6f, rz(4)}, {1.2f, rz(0)}});
        finish(c, true);
    }
    {
        auto c = std::make_shared<AnimationClip>("Walk");
        const float T = 0.5f;
        // Each leg swings against the other and against the arm on its own side: at time 0 the
        // left leg is at 35 degrees and the left arm at -40. The hips rise twice in a cycle, at
        // 0.125 and 0.375 seconds, once for each step.
        rotKeys(*c, "LegL", {{0, rx(35)}, {T / 2, rx(-35)}, {T, rx(35)}});
        rotKeys(*c, "LegR", {{0, rx(-35)}, {T / 2, rx(35)}, {T, rx(-35)}});
        rotKeys(*c, "ArmL", {{0, rx(-40)}, {T / 2, rx(40)}, {T, rx(-40)}});
        rotKeys(*c, "ArmR", {{0, rx(40)}, {T / 2, rx(-40)}, {T, rx(40)}});
        posKeys(*c, "Hips", {{0, hips}, {T / 4, hips + Vec3(0, 0.05f, 0) * s}, {T / 2, hips},
                             {3 * T / 4, hips + Vec3(0, 0.05f, 0) * s}, {T, hips}});
        rotKeys(*c, "Body", {{0, Math::Euler(8, 6, 0)}, {T / 2, Math::Euler(8, -6, 0)}, {T, Math::Euler(8, 6, 0)}});
        finish(c, true);
    }
    {
        auto c = std::make_shared<AnimationClip>("Fall");
        rotKeys(*c, "ArmL", {{0, rz(-150)}, {0.2f, rz(-165)}, {0.4f, rz(-150)}});
        rotKeys(*c, "ArmR", {{0, rz(150)}, {0.2f, rz(165)}, {0.4f, rz(150)}});
        rotKeys(*c, "LegL", {{0, rz(-25)}, {0.2f, Math::Euler(20, 0, -30)}, {0.4f, rz(-25)}});
        rotKeys(*c, "LegR", {{0, rz(25)}, {0.2f, Math::Euler(-20, 0, 30)}, {0.4f, rz(25)}});
        finish(c, true);
    }
    {
        auto c = std::make_shared<AnimationClip>("Attack");
        // The arm draws back a little until 0.15 seconds, comes down through 200 degrees by 0.3,
        // and is raised again by 0.5. The body turns with the blow, its far point at the same 0.3.
        rotKeys(*c, "ArmR", {{0, rx(-150)}, {0.15f, rx(-160)}, {0.3f, rx(40)}, {0.5f, rx(-150)}});
        rotKeys(*c, "Body", {{0, Math::Euler(0, 20, 0)}, {0.3f, Math::Euler(10, -15, 0)}, {0.5f, Math::Euler(0, 20, 0)}});
        finish(c, true);
    }
    {
        auto c = std::make_shared<AnimationClip>("Win");
        const float T = 0.7f;
        // The jump peaks at 0.315 seconds and is back at rest height by 0.63, leaving a short
        // stand on the ground before the loop ends at 0.7.
        posKeys(*c, "Hips", {{0, hips}, {T * 0.45f, hips + Vec3(0, 0.35f, 0) * s}, {T * 0.9f, hips}, {T, hips}});
        rotKeys(*c, "ArmL", {{0, rz(-160)}, {T / 2, rz(-130)}, {T, rz(-160)}});
        rotKeys(*c, "ArmR", {{0, rz(160)}, {T / 2, rz(130)}, {T, rz(160)}});
        finish(c, true);
    }
    return set;
}

// A crowd clip that samples the same keys as the animator's clip.
CrowdClip crowdClip(const ClipPtr& clip, bool loop, const std::vector<CrowdBone>& bones) {
    // Names are matched to bone indices once here, so that sampling does no text comparison. The
    // stored pointers lead into the clip's own track list, which must therefore not grow or shrink
    // after this point.
    std::vector<std::pair<int, const BoneTrack*>> tracks;
    for (const BoneTrack& t : clip->tracks)
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].name == t.path) tracks.push_back({static_cast<int>(i), &t});
    CrowdClip c;
    c.name = clip->name;
    c.length = clip->length;
    c.loop = loop;
    // Capturing the clip itself keeps it alive, and with it the tracks the pointers refer to. The
    // pose must come in with an entry for each bone and starting values, since the present
    // position and rotation are read before they are written.
    c.sample = [clip, tracks](float t, std::vector<CrowdBonePose>& pose) {
        for (const auto& [bone, track] : tracks) {
            CrowdBonePose& p = pose[static_cast<size_t>(bone)];
            p.position = SampleKeys(track->position, t, track->interpolation, p.position);
            p.rotation = SampleKeys(track->rotation, t, track->interpolation, p.rotation);
        }
    };
    return c;
}

// Tells crowd kinds apart by number and skin alone; colours and scale are not part of the name.
// Character 3 is "character_3" with skin 0 or 1 and "character_3_skin2" with skin 2.
std::string crowdKindName(const CharacterDef& d) {
    return "character_" + std::to_string(d.no) + (d.skin > 1 ? "_skin" + std::to_string(d.skin) : "");
}

// Gathers the crowd form from the same bones, parts and clips as the animator form, which is what
// makes the two look and move alike. The bones must be filled in before the clips, because
// crowdClip resolves names against them.
CrowdCharacterDef crowdDef(const CharacterDef& d) {
    CrowdCharacterDef def;
    def.name = crowdKindName(d);
    def.bones = rigBones(d.scale);
    def.parts = rigParts(d);
    for (const auto& [clip, loop] : makeClips(d.scale).clips) def.clips.push_back(crowdClip(clip, loop, def.bones));
    def.boundingRadius = 1.2f * d.scale;
    return def;
}

// Bone objects with their parts as mesh children; returns the bone objects by index.
std::vector<GameObject*> buildRig(GameObject& model, const CharacterDef& d, MeshRenderer** bodyRenderer) {
    // Only the positions of the bones are applied to the objects, which is enough because the rest
    // rotation of each is the identity. The result is indexed by Bone.
    const std::vector<CrowdBone> bones = rigBones(d.scale);
    std::vector<GameObject*> made;
    for (const CrowdBone& b : bones) {
        GameObject* parent = b.parent < 0 ? &model : made[static_cast<size_t>(b.parent)];
        GameObject* o = Shapes::Child(*parent, b.name, b.position);
        made.push_back(o);
    }
    const std::vector<CrowdPart> parts = rigParts(d);
    for (size_t i = 0; i < parts.size(); ++i) {
        const CrowdPart& part = parts[i];
        glm::vec3 scale, skew, pos;
        glm::quat rot;
        glm::vec4 persp;
        // A part stores its placement as one matrix, while a scene object wants position, rotation
        // and scale. Since place() composes just those three, the split gives them back without
        // skew. The rotation and position go in when the object is made and the scale right after.
        glm::decompose(part.offset, scale, rot, pos, skew, persp);
        GameObject* o = Shapes::Part(*made[static_cast<size_t>(part.bone)], "part", part.mesh, Lit(part.color, 0.4f), pos, rot);
        o->transform().SetLocalScale(scale);
        if (i == 0 && bodyRenderer) *bodyRenderer = o->GetComponent<MeshRenderer>();
    }
    return made;
}

// A Character over a fresh rig, pointing at the model, its body renderer and the hips, body and
// head bones.
struct RiggedCharacter {
    Character* c = nullptr;
    std::vector<GameObject*> bones;
};
// Shared by the ragdoll, the standard play model and the skill model. It returns the bones beside
// the Character because the ragdoll has to add bodies and joints to all of them, not just to the
// three the Character points at.
RiggedCharacter addRiggedCharacter(GameObject& model, const CharacterDef& d) {
    auto* c = model.AddComponent<Character>();
    MeshRenderer* body = nullptr;
    std::vector<GameObject*> bones = buildRig(model, d, &body);
    c->character = &model;
    c->renderer = body;
    c->hips = bones[Hips];
    c->bodyCenter = bones[Body];
    c->head = bones[Head];
    return {c, std::move(bones)};
}

// The ragdoll: one body per bone (hips, body, head, arms, legs) with a collider, kinematic
// until a death or a push frees it.
void buildRagdoll(GameObject& model, const CharacterDef& d) {
    const RiggedCharacter rig = addRiggedCharacter(model, d);
    Character* c = rig.c;
    const std::vector<GameObject*>& bones = rig.bones;
    c->leftHand = bones[ArmL];
    c->rightHand = bones[ArmR];
    const float s = d.scale;
    static const int playerLayer = Layers::NameToLayer("Player");
    // Adds one capsule body to a bone. The measures are for scale 1 and grow with the character,
    // but the mass does not. The bodies land in rigidBodyList in the order of the calls below,
    // hips first. The hips weigh 2 against 0.6 for each other bone, so of the total of 5.6 they
    // are the heavy centre the limbs swing from.
    auto body_ = [&](int bone, float radius, float height, const Vec3& centre) {
        GameObject* o = bones[static_cast<size_t>(bone)];
        o->layer = playerLayer;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        rb->SetMass(bone == Hips ? 2.0f : 0.6f);
        auto* col = o->AddComponent<CapsuleCollider>();
        col->SetRadius(radius * s);
        col->SetHeight(height * s);
        col->SetCenter(centre * s);
        c->rigidBodyList.push_back(rb);
    };
    body_(Hips, 0.2f, 0.4f, Vec3(0, 0.05f, 0));
    body_(Body, 0.24f, 0.5f, Vec3(0, 0.2f, 0));
    body_(Head, 0.28f, 0.56f, Vec3(0, 0.2f, 0));
    body_(ArmL, 0.07f, 0.36f, Vec3(0, -0.14f, 0));
    body_(ArmR, 0.07f, 0.36f, Vec3(0, -0.14f, 0));
    body_(LegL, 0.08f, 0.32f, Vec3(0, -0.16f, 0));
    body_(LegR, 0.08f, 0.32f, Vec3(0, -0.16f, 0));
    // Each bone hangs from its parent at its own origin: a stiff neck and waist, loose
    // shoulders, hips that swing forward and back.
    auto rbOf = [&](int bone) { return bones[static_cast<size_t>(bone)]->GetComponent<Rigidbody>(); };
    // Joins a bone to its parent's body, so all seven bodies must exist before the first call. The
    // twist axis runs along the bone's y and the swing axis is set at a right angle to it. One
    // angle serves both swing directions; the neck, for instance, may tilt 30 degrees and twist
    // 25.
    auto cone = [&](int bone, int parent, float swing, float twist) {
        auto* j = bones[static_cast<size_t>(bone)]->AddComponent<ConeTwistJoint>();
        j->SetConnectedBody(rbOf(parent));
        j->SetAnchor(Vec3(0));
        j->SetAxis(Vec3(0, 1, 0));
        j->SetSwingAxis(Vec3(1, 0, 0));
        j->SetLimits(swing, swing, twist);
    };
    cone(Body, Hips, 20, 15);
    cone(Head, Body, 30, 25);
    cone(ArmL, Body, 80, 40);
    cone(ArmR, Body, 80, 40);
    // A leg gets a hinge about the sideways x axis, not a cone, so it can swing 70 degrees to the
    // front and back but can't splay to the side.
    for (int leg : {LegL, LegR}) {
        auto* j = bones[static_cast<size_t>(leg)]->AddComponent<HingeJoint>();
        j->SetConnectedBody(rbOf(Hips));
        j->SetAnchor(Vec3(0));
        j->SetAxis(Vec3(1, 0, 0));
        j->SetLimits({.min = -70, .max = 70});
    }
}

// The play model, standard form: bones with primitive meshes under an animator.
void buildPlayStandard(GameObject& model, const CharacterDef& d) {
    // This model has its own rig, apart from the ragdoll's, so the animator drives these bones
    // without touching any physics body.
    addRiggedCharacter(model, d);
    auto* anim = model.AddComponent<Animator>();
    for (const auto& [clip, loop] : makeClips(d.scale).clips) anim->AddState(clip->name, clip, 1, loop);
    anim->defaultState = "Idle";
}

// The play model, instanced form: the crowd renderer draws it from the baked kind.
void buildPlayInstanced(GameObject& model) {
    // The Character has to point at the crowd child, since that carries the visual. There are no
    // bone objects in this form, so the renderer, hips, body centre and head are not set here, and
    // code that works on both forms must allow for that.
    auto* c = model.AddComponent<Character>();
    GameObject* crowd = Shapes::Child(model, "Crowd");
    crowd->AddComponent<CrowdCharacter>();
    c->character = crowd;
}

// The single visual of a bomb or a log: the rig's parts on still bones, no animator.
MeshRenderer* buildSkillModel(GameObject& model, const CharacterDef& d) {
    // Gives back the renderer of the first part, the body, which the skill components receive.
    return addRiggedCharacter(model, d).c->renderer;
}

// The body collider of the play model: a trigger round the body that feels enemies walking into
// a landed character. Off until the fighter switches it on.
void addBodyCollider(GameObject& play, const CharacterDef& d) {
    static const int playerLayer = Layers::NameToLayer("Player");
    GameObject* o = Shapes::Child(play, "BodyCollider", Vec3(0, 0.45f, 0) * d.scale);
    o->layer = playerLayer;
    auto* col = o->AddComponent<CapsuleCollider>();
    col->SetRadius(0.3f * d.scale);
    // With its centre at 0.45 and a height of 0.9, both times the scale, the capsule spans from
    // the ground to 0.9, about up to the head bone.
    col->SetHeight(0.9f * d.scale);
    col->SetTrigger(true);
    col->SetEnabled(false);
    o->AddComponent<CharacterCollider>()->SetEnabled(false);
}

// An arrow's shaft with its two fletches in `accent`, in the arrow's space; made once a colour.
MeshPtr arrowBody(const Vec4& accent) {
    // A short list searched from the front, matched on the exact colour. It is static, so a mesh
    // stays alive for later arrows, and arrows of one colour all share a single mesh that must not
    // be changed afterwards.
    static std::vector<std::pair<Vec4, MeshPtr>> made;
    for (const auto& [colour, mesh] : made)
        if (colour == accent) return mesh;
    const Meshes& m = meshes();
    auto body = std::make_shared<Mesh>();
    body->name = "ArrowBody";
    // The cylinder stands along y, so it is stretched to 0.8 first and then laid along z, the axis
    // on which the tip and the trigger capsule are also placed.
    body->Append(*m.cyl, glm::mat4_cast(Math::Euler(90, 0, 0)) * glm::scale(Mat4(1), Vec3(0.05f, 0.8f, 0.05f)),
                 Hex(0x9b6a3c));
    // Two thin plates at the same spot near the tail, the second turned 90 degrees about the
    // shaft, form the cross of feathers.
    for (int k = 0; k < 2; ++k)
        body->Append(*m.box, glm::translate(Mat4(1), Vec3(0, 0, -0.36f)) * glm::mat4_cast(Math::Euler(0, 0, k * 90.0f)) *
                                 glm::scale(Mat4(1), Vec3(0.16f, 0.015f, 0.14f)),
                     accent);
    made.emplace_back(accent, body);
    return body;
}

// An arrow: a shaft with a steel tip and fletching, a trigger along its length, its own body,
// and a short white streak behind it.
Template arrowTemplate(const CharacterDef& d) {
    // The definition is captured by value because the bow keeps this template and instantiates it
    // later, when the reference passed in may no longer be valid.
    return Template{"Arrow", [d](GameObject& root) {
                        static const int arrowLayer = Layers::NameToLayer("Arrow");
                        root.layer = arrowLayer;
                        const Meshes& m = meshes();
                        auto* rb = root.AddComponent<Rigidbody>();
                        rb->SetKinematic(true);
                        rb->SetMass(0.1f);
                        auto* col = root.AddComponent<CapsuleCollider>();
                        col->SetRadius(0.08f);
                        col->SetHeight(0.8f);
                        col->SetDirection(2);
                        col->SetTrigger(true);
                        // The shaft and its fletching share a material but for the colour,
                        // which goes in the vertices: one mesh, one renderer. The tip's rim
                        // differs, so it stays a part of its own.
                        Shapes::Part(root, "Shaft", arrowBody(d.accent), Lit(Vec4(1), 0.3f), Vec3(0), Math::Identity());
                        GameObject* tip = Shapes::Part(root, "Tip", m.cone, Lit(Hex(0xd9dde3), 0.5f), Vec3(0, 0, 0.4f),
                                                       Math::Euler(90, 0, 0));
                        tip->transform().SetLocalScale(Vec3(0.1f, 0.16f, 0.1f));
                        auto* trail = root.AddComponent<TrailRenderer>();
                        trail->time = 0.25f;
                        trail->startWidth = 0.09f;
                        trail->endWidth = 0.0f;
                        trail->startColor = Vec4(1, 1, 1, 0.8f);
                        trail->endColor = Vec4(1, 1, 1, 0);
                        trail->minVertexDistance = 0.2f;
                        trail->SetSharedMaterial(Shapes::Transparent(Vec4(1)));
                        auto* a = root.AddComponent<Arrow>();
                        a->speed = 18;
                        a->damage = 4;
                        a->distance = 30;
                    }};
}

// The kinds whose whole visual is a single model. They get a skill component in place of a
// fighter, and have no ragdoll, body collider or clips.
bool isSkill(const CharacterDef& d) { return d.kind == "bomb" || d.kind == "log"; }

// The fighter of each kind, with its authored values.
Player* addFighter(GameObject& root, const CharacterDef& d) {
    if (d.kind == "bow") {
        auto* f = root.AddComponent<PlayerAttackRange>();
        GameObject* bow = Shapes::Child(root, "Weapon");
        GameObject* fire = Shapes::Child(*bow, "FirePos", Vec3(-0.3f, 0.75f, 0.45f) * d.scale);
        bow->AddComponent<WeaponBow>()->firePos = fire;
        f->weapon = bow;
        f->arrow = arrowTemplate(d);
        // The archer at the head of the change list, number 201, shoots 8 arrows; archers from any
        // other place shoot 5. The choice hangs on the number, so moving entries in the catalogue
        // changes who gets the larger count.
        f->arrowAmount = d.no == 201 ? 8 : 5;
        return f;
    }
    if (d.kind == "frost") {
        auto* f = root.AddComponent<PlayerSkillFrozen>();
        f->frozenTime = 3;
        return f;
    }
    if (d.kind == "slow") {
        auto* f = root.AddComponent<PlayerSkillSlow>();
        f->slowTime = 5;
        return f;
    }
    // What is left here is the sword and the fire kind, as bombs and logs have returned before
    // addFighter is called. Both fight hand to hand, and only the fire kind departs from the
    // component's default attack value.
    auto* f = root.AddComponent<PlayerAttackMelee>();
    if (d.kind == "fire") f->attack = 20;  // a blow every quarter second
    return f;
}

}  // namespace

// Builds just the look and its animation: no Character, physics, fighter or flight parts are
// added, so the result can stand or move wherever the caller puts it.
void BuildCharacterModel(GameObject& model, const CharacterDef& def) {
    buildRig(model, def, nullptr);
    auto* anim = model.AddComponent<Animator>();
    for (const auto& [clip, loop] : makeClips(def.scale).clips) anim->AddState(clip->name, clip, 1, loop);
    anim->defaultState = "Idle";
}

// Does its work in two stages. The crowd kind is registered at once, while the objects are made by
// the returned template each time it is instantiated. The definition and the kind's name travel
// inside the template, so the caller's definition may go away.
Template BuildCharacterTemplate(const CharacterDef& def, bool instanced, CrowdManager* crowd) {
    std::string kindName;
    // Without a crowd manager nothing is registered and the name stays empty. It is also empty for
    // the standard form, where the visual is built from objects.
    if (instanced && crowd) {
        CrowdCharacterDef kind = crowdDef(def);
        if (isSkill(def)) {
            // A skill unit's one visual is the rig standing still: a kind with no clips.
            kind.name += "_still";
            kind.clips.clear();
        }
        // The name is read back from the registered kind because the local one has been moved from
        // and can't be relied on any more.
        kindName = crowd->RegisterKind(std::move(kind))->def.name;
    }
    // Built from number, kind, form and skin, so a bow with number 2, instanced and wearing skin
    // 4, is "Character_2_bow_crowd_skin4".
    const std::string name = "Character_" + std::to_string(def.no) + "_" + def.kind + (instanced ? "_crowd" : "") +
                             (def.skin > 1 ? "_skin" + std::to_string(def.skin) : "");
    return Template{name, [def, instanced, kindName](GameObject& root) {
                        static const int playerLayer = Layers::NameToLayer("Player");
                        root.layer = playerLayer;
                        // The root's own body is off: a character on the ground, walking or
                        // clinging is moved by its fighter, not by physics. The fighter switches
                        // it on for a fall off an edge or a drop from an enemy.
                        auto* own = root.AddComponent<Rigidbody>();
                        own->SetKinematic(true);
                        own->SetEnabled(false);

                        // The flight body: small, invisible, a trigger that senses landings.
                        GameObject* dummy = Shapes::Child(root, "Dummy", Vec3(0, 0.45f, 0) * def.scale);
                        dummy->layer = playerLayer;
                        auto* body = dummy->AddComponent<Rigidbody>();
                        body->SetKinematic(true);
                        body->SetMass(1);
                        auto* sphere = dummy->AddComponent<SphereCollider>();
                        sphere->SetRadius(0.25f * def.scale);
                        sphere->SetTrigger(true);
                        dummy->AddComponent<CharacterRigidBodyDummy>();

                        // The flight component moves this object, and the model, the gate sensor
                        // and the trail hang under it so that they travel together. The flight
                        // body and the shadow stay directly under the root and don't follow by
                        // themselves.
                        GameObject* visual = Shapes::Child(root, "Visual");
                        GameObject* show = Shapes::Child(*visual, "Show");
                        const bool skill = isSkill(def);
                        GameObject* ragdoll = nullptr;
                        GameObject* play = Shapes::Child(*show, "Play");
                        MeshRenderer* skillBody = nullptr;
                        if (skill) {
                            // The crowd's form: one instanced record, not a tree of parts.
                            if (instanced) buildPlayInstanced(*play);
                            else skillBody = buildSkillModel(*play, def);
                        } else {
                            // Made after the play model but put before it among the children.
                            // Skill kinds skip this branch, so for them the pointer stays null;
                            // their code returns before it would be used.
                            ragdoll = Shapes::Child(*show, "Ragdoll");
                            ragdoll->transform().SetSiblingIndex(0);
                            buildRagdoll(*ragdoll, def);
                            if (instanced) buildPlayInstanced(*play);
                            else buildPlayStandard(*play, def);
                            addBodyCollider(*play, def);
                        }

                        GameObject* sensor = Shapes::Child(*visual, "GateSensor", Vec3(0, 0.45f, 0) * def.scale);
                        sensor->layer = playerLayer;
                        auto* gateTrigger = sensor->AddComponent<SphereCollider>();
                        gateTrigger->SetRadius(0.3f * def.scale);
                        gateTrigger->SetTrigger(true);
                        auto* record = sensor->AddComponent<CharacterMultiplyCollider>();

                        GameObject* trailObj = Shapes::Child(*visual, "Trail", Vec3(0, 0.45f, 0) * def.scale);
                        auto* trail = trailObj->AddComponent<TrailRenderer>();
                        trail->time = 0.3f;
                        trail->startWidth = 0.28f * def.scale;
                        trail->endWidth = 0.0f;
                        // Mostly white with 35 percent of the body colour: a colour channel of 0
                        // in the body gives 0.65 here, and a channel of 1 stays 1.
                        trail->startColor = Vec4(glm::mix(Vec3(1), Vec3(def.body), 0.35f), 0.75f);
                        trail->endColor = Vec4(1, 1, 1, 0);
                        trail->minVertexDistance = 0.25f;
                        trail->emitting = false;
                        trail->SetSharedMaterial(Shapes::Transparent(Vec4(1)));

                        GameObject* shadow = Shapes::BlobShadow(root, 0.32f * def.scale);

                        auto* flight = root.AddComponent<PlayerThrow>();
                        flight->dummy = body;
                        flight->moveTarget = visual;
                        flight->showObject = show;
                        flight->multiplyCollider = record;
                        flight->trail = trail;
                        flight->rotateEnemyOnly = def.kind == "bow" || def.kind == "log";
                        // The instanced form is numbered 100 above the standard one, so launcher 3
                        // is 3 in one form and 103 in the other, and the flight code can tell them
                        // apart by number alone.
                        flight->characterNo = def.no + (instanced ? 100 : 0);

                        if (def.kind == "bomb") {
                            auto* bomb = root.AddComponent<PlayerSkillBomb>();
                            bomb->renderObject = play;
                            bomb->shadow = shadow;
                            // Set only in the standard form. An instanced bomb or log has no mesh
                            // renderer of its own, so this is null there and the crowd kind's name
                            // below identifies its visual instead. In each form one of the two is
                            // filled.
                            bomb->renderer = skillBody;
                            bomb->damage = 30;
                            bomb->crowdKind = kindName;
                            return;
                        }
                        if (def.kind == "log") {
                            auto* log = root.AddComponent<PlayerSkillLog>();
                            log->renderObject = play;
                            log->shadow = shadow;
                            log->renderer = skillBody;
                            log->damage = 20;
                            log->attachTime = 3;
                            log->crowdKind = kindName;
                            return;
                        }
                        // Only figures get this far, so the ragdoll exists and can be handed over
                        // with the play model. The fighter holds both and can go from the animated
                        // one to the physical one.
                        Player* fighter = addFighter(root, def);
                        fighter->character = ragdoll;
                        fighter->characterAnimIns = play;
                        fighter->shadow = shadow;
                        fighter->crowdKind = kindName;
                    }};
}

namespace {
// Clears the list and builds it anew in catalogue order, so it can be called again for each change
// of skin. Template pointers or references taken from the old list don't survive the call. Each
// character gets the standard form, and those marked as instanced get a crowd form as well.
void fillLaunchers(CharacterList& list, const CharacterCatalogueDef& cat, CrowdManager* crowd, int skinNo) {
    list.characterList.clear();
    for (const CharacterDef& seat : cat.characters) {
        const CharacterDef d = DressForSkin(seat, cat, skinNo);
        CharacterInfo info;
        info.kind = d.kind;
        info.spawnTime = d.spawnTime;
        info.character = BuildCharacterTemplate(d, false, crowd);
        if (d.instanced) info.characterAnimIns = BuildCharacterTemplate(d, true, crowd);
        list.characterList.push_back(std::move(info));
    }
}
}  // namespace

void FillCharacterList(CharacterList& list, const CharacterCatalogueDef& cat, CrowdManager* crowd) {
    // Skin 0 is outside the list of skins, so the characters start in the colours of the
    // catalogue.
    fillLaunchers(list, cat, crowd, 0);
    // The crowd manager lives as long as the render system, which outlives the scene's objects.
    auto shared = std::make_shared<CharacterCatalogueDef>(cat);
    // The function outlives this call, so it holds a shared copy of the catalogue and not the
    // caller's reference. Calling it rebuilds the launcher characters only; the change list and
    // the material for disabled ones stay as set here.
    list.dress = [shared, crowd](CharacterList& l, int skinNo) { fillLaunchers(l, *shared, crowd, skinNo); };
    list.characterChangeList.clear();
    // These characters are built in the standard form and never pass through DressForSkin, so they
    // look the same whichever skin is chosen.
    for (const CharacterDef& d : cat.change) list.characterChangeList.push_back(BuildCharacterTemplate(d, false, crowd));
    list.disableMaterial = Shapes::Lit(Hex(0x8a8f99), 0.1f);
}

}  // namespace sk::game
