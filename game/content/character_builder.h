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
    int skin = 0;      // the skin that dressed it (0 or 1: the entry's own look)
    std::string prop;  // the skin's prop ("" none; see kProps in the .cpp)
};

// A shop skin's look: colours for every seat's character and a prop. A skin without colours
// (skin 1, the starting one) leaves each seat's own look.
struct SkinDef {
    int no = 0;
    bool colours = false;
    Vec4 body{1}, accent{1};
    std::string prop;
};

// A launcher rope's look: the band's colour and the colour of the stripes on it.
struct RopeDef {
    int no = 0;
    Vec4 band{1}, stripe{1};
};

struct CharacterCatalogueDef {
    std::vector<CharacterDef> characters;  // number n is entry n - 1
    std::vector<CharacterDef> change;      // 201, 202
    std::vector<SkinDef> skins;            // skin n is entry n - 1
    std::vector<RopeDef> ropes;            // rope n is entry n - 1
    int errors = 0;
};

// `seat` dressed in skin `skinNo` of the catalogue: the skin's colours and prop, the seat's
// kind, size and behaviour. A number the catalogue has no skin for leaves `seat` as it is.
CharacterDef DressForSkin(const CharacterDef& seat, const CharacterCatalogueDef& cat, int skinNo);

// Reads assets/characters/characters.json; problems are logged with the file and the field,
// and the entry is left out.
CharacterCatalogueDef LoadCharacterCatalogue(const std::string& assetsDir);

// The standard and the instanced template of one character. `crowd` (may be null) receives
// the crowd kind of the instanced form.
Template BuildCharacterTemplate(const CharacterDef& def, bool instanced, CrowdManager* crowd);

// The play model alone, as thrown characters wear it: the rig's parts on bones under an
// Animator that plays "Idle" (no bodies, colliders or fighter), for previews in the UI.
void BuildCharacterModel(GameObject& model, const CharacterDef& def);

// Fills the character list's catalogue, change characters and not-ready look, and gives it the
// dresser that rebuilds the launcher characters' templates for another skin (SetSkin).
void FillCharacterList(CharacterList& list, const CharacterCatalogueDef& cat, CrowdManager* crowd);

}  // namespace sk::game
