#include "game/data/ui_localize_text.h"

#include "engine/base/log.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/data/strings_tolvane.h"

namespace sk::game {

void UILocalizeText::Localize() {
    if (_Localized) return;
    if (keyword.empty()) {
        Log::Warning("Keyword for localization is not initialized");
        return;
    }
    // The toolkit has one kind of UI text; it plays the plain label. Its styling is left as
    // authored, since a plain label's style is not changed by the look-up.
    if (auto* text = gameObject().GetComponent<ui::Text>()) {
        text->SetText(StringsTolvane::Get(keyword));
    } else if (auto* mesh = gameObject().GetComponent<TextMesh3D>()) {
        mesh->text = StringsTolvane::Get(keyword);
    } else {
        Log::Error("UILocalizeText: there is no text display to localize on " + gameObject().name);
    }
    _Localized = true;
}

}  // namespace sk::game
