// The frame every popup of the game shares: a full-screen root under the popup layer holding a
// cream card with a coloured title ribbon and a round close button, the card growing in each
// time the popup opens. The popups' own builders fill the card.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "game/content/ui_widgets.h"

namespace sk::game {

class UIPopup;

struct PopupCard {
    GameObject* card = nullptr;
    ui::Text* title = nullptr;
    ui::Button* close = nullptr;
};

// A full-screen element named `name` under `layer` (the popup's root object).
ui::RectTransform* PopupRoot(Scene& s, GameObject& layer, const std::string& name);
// The card of `popup` (on `root`): `size` at `pos` from the screen centre, the title ribbon in
// `ribbon`, and a close button that closes the top popup unless `onClose` replaces it. The
// card's grow-in becomes the popup's appear tween.
PopupCard MakePopupCard(Scene& s, UIPopup& popup, Vec2 size, Vec2 pos, const std::string& title,
                        const std::string& key, const Vec4& ribbon, std::function<void()> onClose = {},
                        bool closeButton = true);

// Binds `fn` to a click of `button`, through a handle to `target` that is checked first.
template <class T>
void OnClick(ui::Button* button, T* target, std::function<void(T&)> fn) {
    if (!button) return;
    Ref<T> ref(target);
    button->onClick.AddListener([ref, fn] {
        if (T* t = ref.get()) fn(*t);
    });
}

// A two-state tab: element 0 is the selected look (accent), element 1 the idle look; both are
// buttons that call `onClick`. Returns the two looks.
std::pair<GameObject*, GameObject*> MakeTab(Scene& s, GameObject& parent, const std::string& name, Vec2 size,
                                            Vec2 pos, const std::string& text, const std::string& key,
                                            std::function<void()> onClick);

// A grade badge (`grade` 0, 1, 2 for grades 1 to 3): a pill in the grade's colour with its name.
GameObject* GradeBadge(Scene& s, GameObject& parent, const char* name, int grade, Vec2 size, Vec2 anchor, Vec2 pos);

}  // namespace sk::game
