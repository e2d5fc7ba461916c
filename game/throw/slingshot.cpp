/*
 * Swaps the shared materials on the launcher's band and stripes for the chosen rope's pair.
 */
#include "game/throw/slingshot.h"

#include "engine/render/renderers.h"

namespace sk::game {

void Slingshot::SetRope(int no) {
    // With 3 ropes, 0 and 4 are refused and ropeNo keeps its value too.
    if (no < 1 || no > static_cast<int>(ropes.size())) return;
    const RopeLook& look = ropes[static_cast<size_t>(no - 1)];
    for (MeshRenderer* r : bandParts)
        if (r && look.band) r->SetSharedMaterial(look.band);
    for (MeshRenderer* r : stripeParts)
        if (r && look.stripe) r->SetSharedMaterial(look.stripe);
    ropeNo = no;
}

}  // namespace sk::game
