/*
 * Builds the skin and rope cells from the tables, shows one item in the detail area, and equips or
 * sells it against the user data. A tapped skin cell sends a SelectCharacter message over the bus
 * to OnMessage, while a rope cell calls its parent popup directly. Cells only cache ownership, so
 * the popup refreshes them after it changes the user data. InitList has to run before the popup is
 * opened, because selecting looks cells up in its lists. Both tabs share the one preview object
 * and the name, price, lock and buy fields.
 */
#include "game/ui/ui_popup_inventory.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/ui/text.h"
#include "game/flow/game_play_manager.h"
#include "game/data/strings_tolvane.h"
#include "game/data/user_data_manager.h"
#include "game/ui/ui_character.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_get_character.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {
namespace {

constexpr const char* kSelectedClip = "UI_Inventory_CharacterSkin_Selected_01";

void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

UserDataManager* user() { return UserDataManager::instance(); }

}  // namespace

void UI_ItemInventoryCharacter::SetInfo(int no) {
    characterNo = no;
    // The row is copied, so later refreshes read the price and reward flag without another lookup.
    // An unknown number leaves the earlier row in place.
    if (const Table_CharacterInfo* row = TableManager::instance()->GetCharacterInfo(no)) tableInfo = *row;
    show(Grade_Rare, tableInfo.grade == 1);
    show(Grade_Epic, tableInfo.grade == 2);
    show(Grade_Legend, tableInfo.grade == 3);
    // An anchor that already has a child keeps it, so a repeated SetInfo does not stack a second
    // picture.
    if (previewAnchor && previewAnchor->childCount() == 0)
        if (UIManager* ui = UIManager::instance())
            if (UICharacter* builder = ui->GetUICharacter()) builder->CreateCharacter(no, previewAnchor);
}

void UI_ItemInventoryCharacter::RefreshInfo() {
    UserDataManager* u = user();
    // Here isUnlock means "for sale", not "usable": owning the skin turns it off, so isUnlock and
    // isInven are never both true.
    isInven = u && u->IsCharacter(characterNo);
    // A shop skin (not earned on the stage road) is for sale from the start.
    isUnlock = u && !isInven && (u->IsUnlockCharacter(characterNo) || tableInfo.isStageReward == 0);
    selectable = false;
    show(outline_normal, true);
    show(outline_Selected, false);
    show(selectFrame, false);
    show(image, true);
    show(image_Lock, false);
    // Everything goes off first, since each branch below only turns on its own background and
    // button. A cell that was for sale before a purchase would otherwise keep its old pair.
    for (GameObject* o : {BG_Unlock, BG_Lock, BG_Selectable, BG_Selected, Button_Unlock, Button_Lock,
                          Button_Selectable, Button_Selected})
        show(o, false);
    if (isUnlock) {
        show(BG_Unlock, true);
        show(Button_Unlock, true);
        if (text_Price) text_Price->SetInteger(tableInfo.price);
    } else if (isInven && u->GetSelectCharacterNo() == characterNo) {
        // isInven can only be true when `u` is set, which is why the condition above reads the
        // selection without a null test.
        show(BG_Selected, true);
        show(Button_Selected, true);
        show(outline_normal, false);
        show(outline_Selected, true);
    } else if (isInven) {
        show(BG_Selectable, true);
        show(Button_Selectable, true);
        // Only a skin that is owned but not in use is selectable; OnSelect sends this as param4,
        // and OnMessage equips on it.
        selectable = true;
    } else {
        show(BG_Lock, true);
        show(Button_Lock, true);
    }
}

void UI_ItemInventoryCharacter::Select(bool select) { show(selectFrame, select); }

void UI_ItemInventoryCharacter::Focus(bool select) {
    if (!animation) return;
    if (select) {
        animation->Play(kSelectedClip);
        return;
    }
    // The scale is reset as well, so a cell stopped in the middle of its clip does not keep a
    // scale the clip had reached.
    animation->Stop();
    transform().SetLocalScale(Vec3(1));
}

void UI_ItemInventoryCharacter::OnSelect() {
    // The flags sent are those of the last RefreshInfo, so a cell must be refreshed after
    // ownership changes or its tap reports the old state.
    UIMessage m;
    m.messageID = UIMessageDefine::SelectCharacter;
    m.param1 = characterNo;
    m.param2 = isUnlock ? 1 : 0;
    m.param3 = isInven ? 1 : 0;
    m.param4 = selectable ? 1 : 0;
    if (UIMessageProcess* bus = UIMessageProcess::instance()) bus->ProcessMessage(m);
    UserDataManager* u = user();
    // Skin keys are the number plus 1000 and rope keys the number plus 2000, so skin 7 (1007) and
    // rope 7 (2007) do not clash. The key is removed before the lobby checks its notifications
    // again.
    if (u && u->IsNotifyKey(characterNo + 1000)) {
        u->RemoveNotifyKey(characterNo + 1000);
        if (UIManager* ui = UIManager::instance())
            if (UILobby* lobby = ui->GetLobbyUI()) lobby->CheckCharacterNotify();
    }
}

// ---- rope cells ----------------------------------------------------------------------------

void UI_ItemInventoryRope::SetInfo(int no) {
    ropeNo = no;
    if (const Table_RopeInfo* row = TableManager::instance()->GetRopeInfo(no)) tableInfo = *row;
    if (previewAnchor && previewAnchor->childCount() == 0)
        if (UIManager* ui = UIManager::instance())
            if (UICharacter* builder = ui->GetUICharacter()) builder->CreateRope(no, previewAnchor);
}

void UI_ItemInventoryRope::RefreshInfo() {
    UserDataManager* u = user();
    isInven = u && u->IsWeb(ropeNo);
    // Being in use requires owning the rope, so exactly one of the three states holds: not owned,
    // owned but idle, or in use.
    const bool inUse = isInven && u->GetSelectWebNo() == ropeNo;
    show(BG_Unlock, !isInven);
    show(Button_Unlock, !isInven);
    show(BG_Selectable, isInven && !inUse);
    show(Button_Selectable, isInven && !inUse);
    show(BG_Selected, inUse);
    show(Button_Selected, inUse);
    show(outline_Selected, inUse);
    if (text_Price) text_Price->SetInteger(tableInfo.price);
}

void UI_ItemInventoryRope::OnSelect() {
    if (auto* popup = gameObject().GetComponentInParent<UIPopup_Inventory>()) popup->OnSelectRopeCell(ropeNo);
    UserDataManager* u = user();
    if (u && u->IsNotifyKey(ropeNo + 2000)) {
        u->RemoveNotifyKey(ropeNo + 2000);
        if (UIManager* ui = UIManager::instance())
            if (UILobby* lobby = ui->GetLobbyUI()) lobby->CheckCharacterNotify();
    }
}

void UIPopup_Inventory::RefreshRopeCells() {
    for (UI_ItemInventoryRope* c : ropeList) {
        c->RefreshInfo();
        // The frame follows the rope in the detail area, not the one in use. Tapping unowned rope
        // 5 while rope 2 is in use frames 5, and 2 keeps its selected outline.
        c->Select(c->GetRopeNo() == currentSelectRopeNo);
    }
}

void UIPopup_Inventory::SelectRope(int no) {
    currentSelectRopeNo = no;
    if (text_selectName) text_selectName->SetText(StringsTolvane::Get("Name_Rope_" + std::to_string(no)));
    UserDataManager* u = user();
    const bool owned = u && u->IsWeb(no);
    // A rope has no locked state: one that is not owned is for sale, so the lock stays hidden.
    show(unlock, !owned);
    show(locked, false);
    const Table_RopeInfo* row = TableManager::instance()->GetRopeInfo(no);
    if (text_Price) text_Price->SetInteger(row ? row->price : 0);
    // The old preview must go first, because the assignment below overwrites the reference that
    // DestroyPreview needs.
    DestroyPreview(create3DInstance);
    if (UIManager* ui = UIManager::instance())
        if (UICharacter* builder = ui->GetUICharacter()) create3DInstance = ObjectRef(builder->CreateRope(no, selectItemPos));
}

void UIPopup_Inventory::OnSelectRopeCell(int no) {
    UserDataManager* u = user();
    // Equipping comes before the refresh below, so the cells already read the new rope in use.
    if (u && u->IsWeb(no) && u->GetSelectWebNo() != no) u->SelectWeb(no);
    SelectRope(no);
    RefreshRopeCells();
}

void UIPopup_Inventory::BuyRope() {
    UserDataManager* u = user();
    const Table_RopeInfo* row = TableManager::instance()->GetRopeInfo(currentSelectRopeNo);
    // The ownership test also stops a repeated tap from paying twice for the same rope.
    if (!u || !row || u->IsWeb(row->no)) return;
    UIManager* ui = UIManager::instance();
    UIGlobal* global = ui ? ui->GetGlobalUI() : nullptr;
    // A price equal to the balance is accepted: 500 gold buys a rope at 500, while 499 only brings
    // up the notice.
    if (u->Gold() < row->price) {
        if (global) global->ShowGoldNotEnough();
        return;
    }
    u->UseGold(row->price);
    if (global) global->SetGoldAmount(u->Gold());
    u->AddWeb(row->no);
    u->SelectWeb(row->no);
    u->RemoveNotifyKey(row->no + 2000);
    if (ui && ui->GetLobbyUI()) ui->GetLobbyUI()->CheckCharacterNotify();
    show(unlock, false);
    RefreshRopeCells();
}

// ---- the popup ------------------------------------------------------------------------------

void UIPopup_Inventory::Awake() {
    // The bus keeps this listener, so it holds a Ref and does nothing once the popup is gone.
    Ref<UIPopup_Inventory> self(this);
    if (UIMessageProcess* bus = UIMessageProcess::instance())
        bus->AddListener({this, 0, [self](const UIMessage& m) {
                              if (UIPopup_Inventory* p = self.get()) p->OnMessage(m);
                          }});
}

void UIPopup_Inventory::OnDisable() {
    DestroyPreview(create3DInstance);
    currentSelectCharacterUI = nullptr;
    // Without this reset the next Open would find tab 0 still chosen, and OnSelectCharacter would
    // return before refreshing the cells.
    currentSelectTab = -1;
}

void UIPopup_Inventory::InitList() {
    // A filled list ends the call, so calling again does not double the cells.
    if (!characterList.empty() || !characterItemBase || !characterItem.build) return;
    std::vector<Table_CharacterInfo> rows;
    for (const auto& [no, row] : TableManager::instance()->characterList) rows.push_back(row);
    // Rows are copied out of the table to be sorted; a stable sort keeps rows with equal sortOrder
    // in table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Table_CharacterInfo& a, const Table_CharacterInfo& b) { return a.sortOrder < b.sortOrder; });
    Scene& s = gameObject().scene();
    for (const Table_CharacterInfo& row : rows) {
        GameObject* o = s.Instantiate(characterItem, characterItemBase);
        auto* cell = o ? o->GetComponent<UI_ItemInventoryCharacter>() : nullptr;
        // Only objects with the cell component enter the list, so the loops over it need no null
        // test.
        if (!cell) continue;
        cell->SetInfo(row.no);
        characterList.push_back(cell);
    }
    // The ropes of the web list, in their sort order.
    if (!ropeList.empty() || !ropeItemBase || !ropeItem.build) return;
    std::vector<Table_RopeInfo> ropes;
    for (const auto& [no, row] : TableManager::instance()->webList) ropes.push_back(row);
    std::stable_sort(ropes.begin(), ropes.end(),
                     [](const Table_RopeInfo& a, const Table_RopeInfo& b) { return a.sortOrder < b.sortOrder; });
    for (const Table_RopeInfo& row : ropes) {
        GameObject* o = s.Instantiate(ropeItem, ropeItemBase);
        auto* cell = o ? o->GetComponent<UI_ItemInventoryRope>() : nullptr;
        if (!cell) continue;
        cell->SetInfo(row.no);
        ropeList.push_back(cell);
    }
}

UI_ItemInventoryCharacter* UIPopup_Inventory::CellOf(int no) const {
    for (UI_ItemInventoryCharacter* c : characterList)
        if (c->GetCharacterNo() == no) return c;
    return nullptr;
}

void UIPopup_Inventory::RefreshCells() {
    for (UI_ItemInventoryCharacter* c : characterList) c->RefreshInfo();
}

void UIPopup_Inventory::Open() {
    UserDataManager* u = user();
    currentSelectCharacterNo = u ? u->GetSelectCharacterNo() : 1;
    // The tab switch comes first because it activates the list part, and SelectCharacter plays the
    // cell's clip only when the cell is active. The arguments 0 and 1 mean "not for sale" and
    // "owned", which hides both the buy area and the lock.
    OnSelectCharacter();
    SelectCharacter(currentSelectCharacterNo, 0, 1);
}

void UIPopup_Inventory::OnSelectCharacter() {
    if (currentSelectTab == 0) return;
    // Read before the tab is overwritten. On a fresh open the tab is -1, so this is false and Open
    // makes the SelectCharacter call itself; the preview is then built once.
    const bool fromRopes = currentSelectTab == 1;
    currentSelectTab = 0;
    show(characterListPart, true);
    show(ropeListPart, false);
    // In each tab pair, element 0 is shown while that tab is chosen and element 1 while the other
    // one is.
    show(characterTab[0], true);
    show(characterTab[1], false);
    show(ropeTab[0], false);
    show(ropeTab[1], true);
    RefreshCells();
    currentSelectCharacterUI = CellOf(currentSelectCharacterNo);
    if (currentSelectCharacterUI) currentSelectCharacterUI->Select(true);
    // Back from the ropes: the detail area shows the skin again.
    if (fromRopes && currentSelectCharacterUI)
        SelectCharacter(currentSelectCharacterNo, currentSelectCharacterUI->isUnlock ? 1 : 0,
                        currentSelectCharacterUI->isInven ? 1 : 0);
}

void UIPopup_Inventory::OnSelectRope() {
    if (currentSelectTab == 1) return;
    currentSelectTab = 1;
    show(characterListPart, false);
    show(ropeListPart, true);
    show(characterTab[0], false);
    show(characterTab[1], true);
    show(ropeTab[0], true);
    show(ropeTab[1], false);
    UserDataManager* u = user();
    // Entering the tab goes back to the rope in use, whichever rope was last tapped.
    SelectRope(u ? u->GetSelectWebNo() : 1);
    RefreshRopeCells();
}

void UIPopup_Inventory::SelectCharacter(int no, int stateUnlock, int stateInven) {
    if (text_selectName) text_selectName->SetText(StringsTolvane::Get("Name_Skin_" + std::to_string(no)));
    // Three outcomes: for sale (1, 0) shows the buy area with its price, owned (0, 1) shows
    // neither area, and neither (0, 0) shows the lock.
    if (stateUnlock == 1) {
        show(unlock, true);
        show(locked, false);
        const Table_CharacterInfo* row = TableManager::instance()->GetCharacterInfo(no);
        if (text_Price) text_Price->SetInteger(row ? row->price : 0);
    } else {
        show(unlock, false);
        show(locked, stateInven != 1);
    }
    for (UI_ItemInventoryCharacter* c : characterList) {
        if (c->GetCharacterNo() == no) {
            if (c->animation && c->gameObject().activeInHierarchy()) c->animation->Play(kSelectedClip);
        } else {
            c->Focus(false);
        }
    }
    Create3dCharacter(no);
}

void UIPopup_Inventory::Create3dCharacter(int no) { ReplacePreview(create3DInstance, no, selectItemPos); }

void UIPopup_Inventory::OnMessage(const UIMessage& message) {
    if (message.messageID != UIMessageDefine::SelectCharacter) return;
    // Tapping the skin already shown changes nothing, which also avoids rebuilding its preview.
    if (message.param1 == currentSelectCharacterNo) return;
    SelectCharacter(message.param1, message.param2, message.param3);
    // Set only for an owned skin not in use. The user data changes before the refresh, so tapping
    // owned skin 4 while 2 is in use turns 4 to selected and 2 back to selectable.
    if (message.param4 == 1) {
        if (UserDataManager* u = user()) u->SelectCharacter(message.param1);
        currentSelectCharacterNo = message.param1;
        RefreshCells();
    }
    currentSelectCharacterNo = message.param1;
    // Framing comes last because RefreshCells hides every frame. For a locked or for-sale skin no
    // refresh ran, so the old frame is taken off here.
    if (currentSelectCharacterUI) currentSelectCharacterUI->Select(false);
    currentSelectCharacterUI = CellOf(message.param1);
    if (currentSelectCharacterUI) currentSelectCharacterUI->Select(true);
}

void UIPopup_Inventory::OnBuy() {
    if (currentSelectTab == 1) {
        BuyRope();
        return;
    }
    UserDataManager* u = user();
    const Table_CharacterInfo* row = TableManager::instance()->GetCharacterInfo(currentSelectCharacterNo);
    if (!u || !row) return;
    const int no = currentSelectCharacterNo;
    // Only a skin the buy area is shown for can be bought: one unlocked on the stage road, or a
    // shop skin not owned yet.
    if (row->isStageReward != 0 && !u->IsUnlockCharacter(no)) return;
    if (u->IsCharacter(no)) return;
    UIManager* ui = UIManager::instance();
    UIGlobal* global = ui ? ui->GetGlobalUI() : nullptr;
    if (u->Gold() < row->price) {
        if (global) global->ShowGoldNotEnough();
        return;
    }
    u->UseGold(row->price);
    if (global) global->SetGoldAmount(u->Gold());
    // The skin moves from unlocked to owned and in use before RefreshCells reads those states
    // below.
    u->RemoveUnlockCharacter(no);
    u->AddCharacter(no);
    u->SelectCharacter(no);
    u->RemoveNotifyKey(no + 1000);
    if (ui && ui->GetLobbyUI()) ui->GetLobbyUI()->CheckCharacterNotify();
    // The popup opens on top of the inventory, and with a null callback its next button just
    // closes it.
    if (UIPopupManager* pm = ui ? ui->GetPopupManager() : nullptr) pm->OpenPopup_GetCharacter(no, nullptr);
    RefreshCells();
    // RefreshCells has hidden the frames, so the bought skin's frame is put back.
    for (UI_ItemInventoryCharacter* c : characterList) c->Select(c->GetCharacterNo() == currentSelectCharacterNo);
    currentSelectCharacterUI = CellOf(currentSelectCharacterNo);
    // The detail area is not filled again after a purchase, so the buy area is hidden directly.
    show(unlock, false);
    show(locked, false);
}

void UIPopup_Inventory::ClosePopup() {
    // The play side is asked to check the character once, at closing, rather than at each tap.
    if (GamePlayManager* play = GamePlayManager::instance()) play->CheckChangeCharacter();
}

}  // namespace sk::game
