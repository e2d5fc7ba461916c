/*
 * Builds character and rope previews by wrapping the layout's callbacks in templates that are
 * instantiated under the caller's anchor, and swaps the one preview that a popup holds through its
 * ObjectRef.
 */
#include "game/ui/ui_character.h"

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/ui/ui_manager.h"

namespace sk::game {

GameObject* UICharacter::CreateCharacter(int no, Transform* parent) {
    if (!build || !parent) return nullptr;
    // The lambda takes its own copy of the callback, so it does not reach back into this
    // component.
    auto fn = build;
    return gameObject().scene().Instantiate(Template{"CharacterPreview", [fn, no](GameObject& root) { fn(root, no); }},
                                            parent);
}

GameObject* UICharacter::CreateRope(int no, Transform* parent) {
    if (!buildRope || !parent) return nullptr;
    auto fn = buildRope;
    return gameObject().scene().Instantiate(Template{"RopePreview", [fn, no](GameObject& root) { fn(root, no); }}, parent);
}

void DestroyPreview(ObjectRef& instance) {
    if (GameObject* o = instance.get()) o->scene().Destroy(o);
    instance = ObjectRef();
}

void ReplacePreview(ObjectRef& instance, int no, Transform* anchor) {
    // The old preview goes first, so without a builder the reference ends up empty.
    DestroyPreview(instance);
    UIManager* ui = UIManager::instance();
    UICharacter* builder = ui ? ui->GetUICharacter() : nullptr;
    if (builder) instance = ObjectRef(builder->CreateCharacter(no, anchor));
}

}  // namespace sk::game
