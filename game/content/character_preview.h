// The character previews of the popups: a chunky figure drawn from the character catalogue's
// look (assets/characters/characters.json): the kind's silhouette and prop, the body and accent
// colours, and for the second set of skins a deeper shade and a crown on the top grade. Skin n
// wears the kind of catalogue entry ((n - 1) mod count) + 1.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UICharacter;

// Adds the preview builder to `o`, reading the catalogue from `assetsDir`.
UICharacter* BuildCharacterPreviews(GameObject& o, const std::string& assetsDir);

}  // namespace sk::game
