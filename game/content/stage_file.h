// The stage data files in assets/stages/: a catalogue listing the acts (each an ordered list of
// stage files) and the second list, and one file per stage with the lane, the castles, the
// enemies, the spawners, the gates, the launcher, the seat layouts and the camera. Parsing
// gives plain records with their defaults; a file that does not parse or lacks a field is
// reported with its path and the field. Every position must be finite and stand on or near
// the floor: things of play (castles, enemies, spawners, gates, the pickup, the launcher) at most
// 10 units off the box around the floor's segments across and along the lane, at heights -10
// to 40; the camera at most 40 units off it, up to a height of 100. Gate multipliers are 1 to
// 10, a spawner releases at most 500 enemies and a stage's spawners 1,000 together. A stage's number is its place in the catalogue, so a
// failed file keeps its entry (marked not loaded) and the stages after it keep theirs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "game/content/enemy_kinds.h"
#include "game/core/game_types.h"

namespace sk::game {

struct FloorSegmentDef {
    float z0 = -8, z1 = 32;  // along the lane
    float width = 8;
    float x = 0;             // centre across the lane
    float top = 0;           // height of the walking surface
};

// A landing pad in front of (or on) a castle: where a thrown character can land and change.
struct PadDef {
    Vec3 offset{0, 0, 3};    // from the castle's position
    CharacterChangeType change = CharacterChangeType::none;
};

struct CastleDef {
    std::string name = "Castle";
    bool base = false;
    Vec3 position{0};
    Vec3 size{3, 2.4f, 3};
    int ranges = 3;          // block ranges: sections of the castle side by side, front row first
    int hp = 1;              // enemy attacks it withstands, nominally
    float rangeDistance = 0; // radius of each range's claim; 0 = just enough for its own section
    std::vector<PadDef> pads;
};

struct EnemyDef {
    std::string kind = "ogre";
    Vec3 position{0, 0, 24};
    float yaw = 180;         // facing the castles
    float hp = 0;            // hit points of this one unit; 0: its kind's
    float frozen = 0;        // seconds it stands frozen when play starts (an icy lane)
};

struct SpawnerDef {
    std::string enemy = "goblin";
    Vec3 position{0, 0, 28};
    int count = 3;
    float term = 4;
};

struct GateDef {
    Vec3 position{0, 2, 12};
    Vec2 size{3, 2.5f};
    std::vector<int> amounts{2};
};

// A collectible floating over the lane; a thrown character that touches it finds the item.
struct PickupDef {
    int item = 0;            // the collectible's number in the collection table
    Vec3 position{0, 1.5f, 14};
};

struct StageDef {
    std::string path;        // the file it came from
    bool loaded = true;      // false: the file failed; only `path` is set
    std::string name;
    std::string theme = "grass";  // "grass", "stone" or "sand"
    std::vector<FloorSegmentDef> floor;
    bool water = true;
    bool edges = true;
    std::vector<CastleDef> castles;  // exactly one has base = true
    std::vector<EnemyDef> enemies;
    std::vector<SpawnerDef> spawners;
    std::vector<GateDef> gates;
    std::optional<PickupDef> pickup;
    Vec3 launcherPivot{0, 2.6f, -4};
    Vec3 throwPos{0, 0, 14};
    // layouts[k] holds k + 1 seat positions relative to the pivot; generated when not given.
    std::vector<std::vector<Vec3>> slotLayouts;
    Vec3 cameraPosition{0, 10, -13};
    Vec3 cameraEuler{34, 0, 0};
    float cameraFov = 50;
};

struct ActDef {
    std::string name;
    std::vector<StageDef> stages;
};

struct CatalogueDef {
    std::vector<ActDef> acts;
    std::vector<StageDef> second;
    int errors = 0;  // files left out
    int refused = 0;  // of those, files read that failed the stage checks (a stage file given alone)
    std::shared_ptr<const EnemyKindTable> kinds;  // the enemy kinds the stages were checked against
};

// Parses one stage file's text. On failure returns none and sets `error` to "<field>: <why>".
std::optional<StageDef> ParseStage(const std::string& text, const std::string& path, std::string& error);
// Reads `<assetsDir>/stages/catalogue.json` and every stage it lists; bad files are logged
// ("stage file <path>: <field> ...") and kept in their place as entries that did not load. Every
// enemy kind a stage names must be one of `<assetsDir>/Enemies/enemy_kinds.json`.
CatalogueDef LoadCatalogue(const std::string& assetsDir);
// One stage file outside the catalogue (for authoring), checked like a catalogue stage: a
// catalogue of one act holding that stage, or of no stage (and the error logged).
CatalogueDef LoadStageFile(const std::string& path, const std::string& assetsDir);
// The first enemy kind of `def` that `kinds` lacks, as "<field> ..." (empty when all are known).
std::string CheckEnemyKinds(const StageDef& def, const EnemyKindTable& kinds);
// Seat positions for `count` seats in an arc in front of the pivot, spaced `spacing` apart.
std::vector<Vec3> DefaultSlotLayout(int count, float spacing = 0.95f);

}  // namespace sk::game
