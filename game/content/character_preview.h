// The character previews of the popups and the HUD's portraits: the real play model of the
// character catalogue (assets/characters/characters.json), animated "Idle", drawn by a camera
// of its own into a render target that the UI shows. Each studio (model and camera) stands far
// below the lane, out of the stage camera's reach. Skin n wears the kind of catalogue entry
// ((n - 1) mod count) + 1, the second set of skins a deeper shade, the top grade a crown.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UICharacter;
class CharacterList;
struct CharacterCatalogueDef;

// Adds the preview builder to `o`, reading the catalogue from `assetsDir`.
UICharacter* BuildCharacterPreviews(GameObject& o, const std::string& assetsDir);

// One head-and-shoulders portrait per catalogue character (GetUIImage of the character list),
// drawn in the first frames of the run.
void BuildCharacterPortraits(CharacterList& list, const CharacterCatalogueDef& cat);

}  // namespace sk::game
