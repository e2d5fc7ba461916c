/*
 * Builds the settings popup and gives UIPopup_Setting pointers to the parts it has to switch or
 * fill in: the two looks of each feature switch, the link grid, the version text and the debug
 * notice. Presses go the other way, through OnClick, to methods of that same component.
 * BuildSettingPopup first makes the root, the component and the card, as everything after them
 * refers to these. The link addresses have to be set before the tiles are built, because a tile's
 * visibility is settled while it is being made.
 */
#include "game/content/setting_layout.h"

#include "engine/ui/grid_layout.h"
#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_setting.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;
using Setting = UIPopup_Setting;

// A settings row: the feature's name on the left, its switch on the right in two looks (on:
// green, off: grey), each a button that flips the feature.
void switchRow(Scene& s, GameObject& card, Setting* popup, const char* name, const char* text, const char* key,
               ui::Icon icon, float y, std::array<GameObject*, 2>& looks, void (Setting::*turnOff)(),
               void (Setting::*turnOn)()) {
    // y is the offset from the card's top edge. Rows are 150 high, so the offsets -200 and -380
    // used below leave 30 units between them.
    RectTransform* row = Element(s, name, card, Vec2(760, 150), Vec2(0.5f, 1), Vec2(0, y));
    Panel(row->gameObject(), Hex(0xeee4d2), 40)->raycastTarget = false;
    IconImage(s, row->gameObject(), "Icon", icon, Vec2(96), Vec2(0, 0.5f), Vec2(40, 0));
    RectTransform* cap = Element(s, "Text_Name", row->gameObject(), Vec2(300, 100), Vec2(0, 0.5f), Vec2(170, 0));
    Label(s, cap->gameObject(), "Text", text, 54, Palette::Ink(), key, ui::TextAnchor::MiddleLeft);
    // Both looks have the same size and place, so they cover each other and one at a time is meant
    // to be active. Neither is hidden here; the popup chooses through the looks array.
    ui::Button* on = MakeButton(s, row->gameObject(), ButtonDef{.name = "Button_On", .size = Vec2(260, 124),
                                                                .anchor = Vec2(1, 0.5f), .pos = Vec2(-20, 2),
                                                                .color = Hex(0x4cc36a), .text = "On",
                                                                .keyword = "Label_On", .fontSize = 52});
    ui::Button* off = MakeButton(s, row->gameObject(), ButtonDef{.name = "Button_Off", .size = Vec2(260, 124),
                                                                 .anchor = Vec2(1, 0.5f), .pos = Vec2(-20, 2),
                                                                 .color = Hex(0x9aa2b4), .text = "Off",
                                                                 .keyword = "Label_Off", .fontSize = 52});
    // The handlers are crossed on purpose: the button reading "On" is the one seen while the
    // feature is on, so pressing it turns the feature off, and the other way round.
    OnClick<Setting>(on, popup, [turnOff](Setting& p) { (p.*turnOff)(); });
    OnClick<Setting>(off, popup, [turnOn](Setting& p) { (p.*turnOn)(); });
    // Index 0 is the on look and index 1 the off look. The array is the popup's own member, passed
    // by reference, so this line is what connects the row to the popup.
    looks = {&on->gameObject(), &off->gameObject()};
}

// An invisible tap spot of the hidden debug sequence.
void cheatSpot(Scene& s, GameObject& card, Setting* popup, int index, Vec2 anchor, Vec2 pos) {
    // The panel is fully transparent but still a raycast target, which is what lets an unseen
    // square receive taps.
    RectTransform* rt = Element(s, "Spot_" + std::to_string(index), card, Vec2(140), anchor, pos);
    Panel(rt->gameObject(), Vec4(0), 0)->raycastTarget = true;
    auto* b = rt->gameObject().AddComponent<ui::Button>();
    // Keeps the spot at its normal size while pressed, so a tap gives no visible sign.
    b->pressedScale = 1;
    // The spots share one handler and differ in the index alone, which is captured by value
    // because the parameter is gone by the time of a tap.
    OnClick<Setting>(b, popup, [index](Setting& p) { p.OnCheatSpot(index); });
}

}  // namespace

// The caller gets the component on the popup's root, with its pointers filled in. The switches are
// not set to the current sound and haptic state here.
UIPopup_Setting* BuildSettingPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_Setting");
    auto* popup = root->gameObject().AddComponent<Setting>();
    PopupCard c = MakePopupCard(s, *popup, Vec2(900, 1240), Vec2(0, 0), "Settings", "Label_Settings", Palette::Calm());
    GameObject& card = *c.card;

    // The turn-off method comes before the turn-on method. Both have the same type, so the
    // compiler would accept them swapped and the switch would then work backwards.
    switchRow(s, card, popup, "Row_Sound", "Sound", "Label_Sound", ui::Icon::Sound, -200, popup->button_Sound,
              &Setting::OnSoundDisable, &Setting::OnSoundEnable);
    switchRow(s, card, popup, "Row_Haptic", "Haptics", "Label_Haptic", ui::Icon::Heart, -380, popup->button_Haptic,
              &Setting::OnHapticDisable, &Setting::OnHapticEnable);

    // The haptics row ends 530 units below the card's top, which leaves 40 units above this
    // button.
    ui::Button* privacy = MakeButton(s, card, ButtonDef{.name = "Button_Privacy", .size = Vec2(620, 140),
                                                        .anchor = Vec2(0.5f, 1), .pos = Vec2(0, -570),
                                                        .color = Palette::Calm(), .text = "Privacy Policy",
                                                        .keyword = "Label_Privacy", .fontSize = 50,
                                                        .icon = ui::Icon::Lock});
    OnClick<Setting>(privacy, popup, [](Setting& p) { p.OnShowPrivacy(); });
    popup->button_Privacy = &privacy->gameObject();

    // The links: a row of square buttons; one without a link setting is left out, and the
    // grid sizes its cells to how many remain.
    popup->url_Twitter = "https://x.com/";
    popup->url_Instagram = "https://www.instagram.com/";
    popup->url_Youtube = "https://www.youtube.com/";
    RectTransform* links = Element(s, "Grid_Links", card, Vec2(760, 220), Vec2(0.5f, 0), Vec2(0, 260));
    auto* grid = links->gameObject().AddComponent<ui::GridLayoutGroup>();
    // At this size three tiles and two gaps take 680 of the 760 units available, while five tiles
    // would need 1160. That is why fitWidth is on: the cell size is the wish, and the width is the
    // limit.
    grid->cellSize = Vec2(200, 200);
    grid->spacing = Vec2(40, 0);
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    grid->fitWidth = true;
    popup->grid = grid;
    // One row of the table the tiles are built from. url points at the popup's own string rather
    // than copying it, and is read during the loop below. Adding a network takes a row here, an
    // address and a handler in UIPopup_Setting.
    struct Link {
        const char* name;
        const char* text;
        const char* key;
        Vec4 color;
        ui::Icon icon;
        const std::string* url;
        void (Setting::*open)();
    };
    const Link list[] = {
        // Each tile: the network's mark above its name, as the lobby's square buttons are drawn.
        // (X's mark is the letter itself, drawn large.)
        {"Button_Twitter", "X", "Label_Link_Twitter", Hex(0x222831), ui::Icon::None, &popup->url_Twitter,
         &Setting::Twitter_OnClick},
        {"Button_Instagram", "Instagram", "Label_Link_Instagram", Hex(0xd6457a), ui::Icon::Video, &popup->url_Instagram,
         &Setting::Instagram_OnClick},
        {"Button_Facebook", "Facebook", "Label_Link_Facebook", Hex(0x3b63c4), ui::Icon::Heart, &popup->url_Facebook,
         &Setting::Facebook_OnClick},
        {"Button_Youtube", "YouTube", "Label_Link_Youtube", Hex(0xe2403a), ui::Icon::Play, &popup->url_Youtube,
         &Setting::Youtube_OnClick},
        {"Button_Pemra", "PEMRA", "Label_Link_Pemra", Hex(0x3f9a5a), ui::Icon::Check, &popup->url_Pemra,
         &Setting::Pemra_OnClick},
    };
    for (const Link& l : list) {
        // No anchor or position is given, because the grid places its children. The tile without
        // an icon gets a font size of 110 in place of 34.
        ui::Button* b = MakeButton(s, links->gameObject(), ButtonDef{.name = l.name, .size = Vec2(200, 200),
                                                                     .color = l.color, .text = l.text,
                                                                     .keyword = l.key,
                                                                     .fontSize = l.icon == ui::Icon::None ? 110.0f : 34.0f,
                                                                     .icon = l.icon, .radius = 40,
                                                                     .vertical = true});
        // Copied out of the table first: l refers to an array that ends with this function, while
        // the listener is called later.
        auto open = l.open;
        OnClick<Setting>(b, popup, [open](Setting& p) { (p.*open)(); });
        // The tile is still created and merely switched off. The test runs once, during the build,
        // so an address assigned afterwards does not bring the tile back by itself.
        if (l.url->empty()) b->gameObject().SetActive(false);
    }

    RectTransform* version = Element(s, "Text_Version", card, Vec2(600, 70), Vec2(0.5f, 0), Vec2(0, 110));
    // Kept by the popup, which has to supply the text.
    popup->versionInfo = Label(s, version->gameObject(), "Text", "", 40, Hex(0x8a93a8), {}, ui::TextAnchor::MiddleCenter, false);
    RectTransform* cheat = Element(s, "Text_Cheat", card, Vec2(600, 90), Vec2(0.5f, 0), Vec2(0, 190));
    Panel(cheat->gameObject(), Hex(0x1f2a44, 0.9f), 45)->raycastTarget = false;
    Label(s, cheat->gameObject(), "Text", "Debug mode on", 46, Palette::Gold(), "Label_DebugOn");
    // The notice is built visible, and this pointer is the popup's means of hiding or showing it.
    popup->textCheat = &cheat->gameObject();

    // The hidden sequence: the card's top-left corner, its bottom-left, then its bottom-right.
    cheatSpot(s, card, popup, 0, Vec2(0, 1), Vec2(70, -70));
    cheatSpot(s, card, popup, 1, Vec2(0, 0), Vec2(70, 70));
    cheatSpot(s, card, popup, 2, Vec2(1, 0), Vec2(-70, 70));
    return popup;
}

}  // namespace sk::game
