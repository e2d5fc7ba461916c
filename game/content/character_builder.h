// The character assemblies: the catalogue in assets/characters/characters.json (numbers,
// kinds, colours, spawn times, which entries have a crowd-rendered form) and the builders of
// the templates the character pools instantiate. Every assembly has the same shape:
//   root      PlayerThrow, Player, own kinematic rigid body
//   Dummy     the flight body: rigid body, trigger sphere, CharacterRigidBodyDummy
//   Visual    moveTarget: follows the flight body
//     Show      showObject
//       Ragdoll   the ragdoll model: Character with bodies on joints
//       Play      the play model: Character over bones with primitive meshes, animated by an
//                 Animator (standard form) or drawn by the crowd renderer (instanced form)
//     GateSensor  CharacterMultiplyCollider with its trigger
//     Trail
//   Shadow
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/scene.h"

namespace sk { class CrowdManager; }

namespace sk::game {

class CharacterList;

struct CharacterDef {
    int no = 0;
    std::string kind = "sword";  // sword, bow, bomb, log, frost, slow, fire
    float spawnTime = 3;
    bool instanced = false;
    Vec4 body{1}, accent{1};
    float scale = 1;
};

struct CharacterCatalogueDef {
    std::vector<CharacterDef> characters;  // number n is entry n - 1
    std::vector<CharacterDef> change;      // 201, 202
    int errors = 0;
};

// Reads assets/characters/characters.json; problems are logged with the file and the field,
// and the entry is left out.
CharacterCatalogueDef LoadCharacterCatalogue(const std::string& assetsDir);

// The standard and the instanced template of one character. `crowd` (may be null) receives
// the crowd kind of the instanced form.
Template BuildCharacterTemplate(const CharacterDef& def, bool instanced, CrowdManager* crowd);

// The play model alone, as thrown characters wear it: the rig's parts on bones under an
// Animator that plays "Idle" (no bodies, colliders or fighter), for previews in the UI.
void BuildCharacterModel(GameObject& model, const CharacterDef& def);

// Fills the character list's catalogue, change characters and not-ready look.
void FillCharacterList(CharacterList& list, const CharacterCatalogueDef& cat, CrowdManager* crowd);

}  // namespace sk::game
