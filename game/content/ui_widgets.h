// The building blocks every screen builder shares, so the lobby, the play HUD, the result
// screen and the popups look like one game: elements placed by anchor, rounded panels, bold
// labels filled from the strings file, raised buttons with a darker bottom edge and a press
// tween, currency figures with their icon, and the appear tween of a panel.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sk {
class AnimationClip;
class ClipPlayer;
namespace ui {
class Button;
}
}  // namespace sk

namespace sk::game {

class TweenCurveScale;

namespace Palette {
// The one accent colour of the main action (start, next, claim).
Vec4 Accent();
// Calm colours of the other buttons and panels.
Vec4 Calm();
Vec4 Card();
Vec4 Ink();
Vec4 Dark();
Vec4 Danger();
Vec4 Gold();
}  // namespace Palette

// An element named `name` under `parent`: both anchors and the pivot at `anchor`, the pivot
// `pos` away from it.
ui::RectTransform* Element(Scene& s, const std::string& name, GameObject& parent, Vec2 size, Vec2 anchor, Vec2 pos);
// An element filling its parent.
ui::RectTransform* Fill(Scene& s, const std::string& name, GameObject& parent, float inset = 0);
// A flat or rounded panel image on `o`.
ui::Image* Panel(GameObject& o, const Vec4& color, float radius, float edge = 0);
// An image of `icon` in an element of `size`.
ui::Image* IconImage(Scene& s, GameObject& parent, const std::string& name, ui::Icon icon, Vec2 size, Vec2 anchor,
                     Vec2 pos);
// A text filling `parent`. With a `keyword` the strings file fills it in the device language
// (the English `text` is what shows before then and in tests without the file).
ui::Text* Label(Scene& s, GameObject& parent, const std::string& name, const std::string& text, float size,
                const Vec4& color, const std::string& keyword = {},
                ui::TextAnchor align = ui::TextAnchor::MiddleCenter, bool bold = true);

struct ButtonDef {
    std::string name;
    Vec2 size{360, 140};
    Vec2 anchor{0.5f};
    Vec2 pos{0};
    Vec4 color{1};
    std::string text;     // English fallback of `keyword`
    std::string keyword;  // strings-file id of the caption; none: no caption
    float fontSize = 54;
    ui::Icon icon = ui::Icon::None;
    float radius = 36;
    // Icon above the caption instead of beside it (the square buttons of a row).
    bool vertical = false;
};
// A raised rounded button: the face in `color` over a darker bottom edge, the caption in bold
// white with a dark outline, an optional icon left of it (or centred without a caption). The
// engine's press look shrinks it while held; a short scale pop plays on each click.
ui::Button* MakeButton(Scene& s, GameObject& parent, const ButtonDef& def);
// Gives the element of `o` its stable id (ui::RectTransform::id), which the bot and touch
// scripts find it by; returns `o`.
GameObject& WidgetId(GameObject& o, const char* id);
inline Component* WidgetId(Component* c, const char* id) {
    if (c) WidgetId(c->gameObject(), id);
    return c;
}

// Adds a 0.25 s ease-out grow to `o` (scale from `from` to 1), played whenever `o` is shown
// through PlayAppear. Returns the tween.
TweenCurveScale* AddAppear(GameObject& o, float from = 0.6f);
// Plays the appear tween of `o` (and of its direct children that carry one), if any.
void PlayAppear(GameObject* o);

// A clip that eases the alpha of the object's CanvasGroup from `from` to `to`.
std::shared_ptr<AnimationClip> AlphaClip(const std::string& name, float from, float to, float length);
// A fade-in of the whole subtree of `o` (a CanvasGroup and a "UI_FadeIn" clip), played by
// the screen whenever it is shown.
ClipPlayer* AddFadeIn(GameObject& o, float length = 0.25f);

// A currency figure: a coin icon on the left and a bold number beside it, in a pill.
struct CoinFigure {
    ui::RectTransform* root = nullptr;
    ui::Text* amount = nullptr;
};
CoinFigure MakeCoinFigure(Scene& s, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                          float fontSize, const Vec4& pill);

}  // namespace sk::game
