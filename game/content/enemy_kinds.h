// The enemy kinds of assets/Enemies/enemy_kinds.json: per kind its numbers (hit points, speed,
// reach, timing), its skeleton and body meshes in model units (a model is authored 4 units tall
// and scaled to `height`), its hittable parts with their damage factors, its anchors, its eye
// variants and the animator states and flags it must have. Parsing gives plain records; a kind
// with a bad field is logged with the file and the field and left out.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace sk::game {

struct EnemyBoneDef {
    std::string name, parent;  // parent "" = the model's root
    Vec3 position{0};
};

struct EnemyMeshDef {
    std::string bone;
    std::string shape = "sphere";  // sphere, capsule, box, cone, cylinder
    Vec3 position{0}, size{1}, rotation{0};
    std::string color = "body";    // a key of the kind's colours
};

struct EnemyPartDef {
    std::string name, bone;
    std::string shape = "sphere";  // sphere, capsule, box
    Vec3 center{0}, size{1};
    float damageX = 1;
    bool cling = true;             // fighters can hit and cling (else a further part)
};

struct EnemyEyeDef {
    std::string name;
    int count = 2;                 // 1 or 2 eyes
    float size = 0.5f, spacing = 0.38f;
    Vec3 position{0, 0.15f, 0.66f};  // on the head bone
    Vec4 iris{0.11f, 0.11f, 0.17f, 1};
    float damageX = 2.5f;          // the weak spot
};

struct EnemyTimingDef {
    float appear = 1.2f, walkCycle = 1.0f, attack = 2.0f, attackHit = 1.1f;
    float shake = 1.4f, damage = 0.6f, attacked = 0.5f, die = 1.4f;
};

struct EnemyKindDef {
    std::string name = "ogre";
    float height = 4;
    float hp = 300;
    float moveSpeed = 0.7f;
    float slowRatio = 0.3f;
    float animationSpeed = 1;
    float attackDistance = 3.2f;
    EnemyTimingDef timing;
    bool cameraShake = true;
    Vec3 uiScale{1};
    float hitPlayProb = 50;
    std::map<std::string, Vec4> colors;
    std::vector<EnemyBoneDef> bones;    // parents before children
    std::vector<EnemyMeshDef> meshes;
    std::vector<EnemyPartDef> parts;
    Vec3 head{0, 3.7f, 0.1f}, uiPos{0, 5.3f, 0}, lFoot{-0.5f, 0, 0.35f}, rFoot{0.5f, 0, 0.35f};
    std::vector<EnemyEyeDef> eyes;
    std::vector<std::string> states, flags;

    float scale() const { return height / 4.0f; }
    Vec4 Color(const std::string& key) const;
};

struct EnemyKindTable {
    std::map<std::string, EnemyKindDef> kinds;
    int errors = 0;
    const EnemyKindDef* Find(const std::string& name) const;
};

// The animator states and flags every kind must have.
const std::vector<std::string>& RequiredEnemyStates();
const std::vector<std::string>& RequiredEnemyFlags();

// Parses the kinds file's text; bad kinds are logged ("enemy kinds <path>: kinds.<name>.<field>
// ...") and left out. A file that does not parse at all gives an empty table and one error.
EnemyKindTable ParseEnemyKinds(const std::string& text, const std::string& path);
// Reads `<assetsDir>/Enemies/enemy_kinds.json`.
std::shared_ptr<const EnemyKindTable> LoadEnemyKinds(const std::string& assetsDir);

}  // namespace sk::game
