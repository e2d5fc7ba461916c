// The character inventory: a grid of every skin of the catalogue (sorted by the table's sort
// order), a detail area with the name, a preview and either the lock or the buy area, and two
// tabs (characters, ropes). Tapping an owned skin puts it in use at once; buying pays gold and
// opens the get-character popup. The rope tab works alike on the rope table (the web list): a
// tap shows a rope, puts an owned one on the launcher at once, and the buy area sells the others. The cells are made once at boot
// and live as long as the popup.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/core/ui_message.h"
#include "game/data/table_manager.h"
#include "game/ui/ui_popup.h"

namespace sk {
class ClipPlayer;
namespace ui {
class Text;
}
}  // namespace sk

namespace sk::game {

class UI_ItemInventoryCharacter : public Component {
public:
    void SetInfo(int no);
    void RefreshInfo();
    void Select(bool select);
    void Focus(bool select);
    void OnSelect();
    void OnBuy() {}
    int GetCharacterNo() const { return characterNo; }

    GameObject *BG_Unlock = nullptr, *BG_Lock = nullptr, *BG_Selectable = nullptr, *BG_Selected = nullptr;
    GameObject *Button_Unlock = nullptr, *Button_Lock = nullptr, *Button_Selectable = nullptr,
               *Button_Selected = nullptr;
    GameObject *Grade_Rare = nullptr, *Grade_Epic = nullptr, *Grade_Legend = nullptr;
    GameObject* image = nullptr;
    GameObject* image_Lock = nullptr;
    ui::Text* text_Price = nullptr;
    GameObject* outline_normal = nullptr;
    GameObject* outline_Selected = nullptr;
    GameObject* selectFrame = nullptr;
    ClipPlayer* animation = nullptr;
    // Where the cell's picture (a preview of its skin) is made, once, by SetInfo.
    Transform* previewAnchor = nullptr;
    int characterNo = 0;
    Table_CharacterInfo tableInfo;
    bool isUnlock = false;
    bool isInven = false;
    bool selectable = false;
};

// One rope of the rope tab: for sale (its price), owned, or the one in use.
class UI_ItemInventoryRope : public Component {
public:
    void SetInfo(int no);
    void RefreshInfo();
    void Select(bool select) { if (selectFrame) selectFrame->SetActive(select); }
    void OnSelect();
    int GetRopeNo() const { return ropeNo; }

    GameObject *BG_Unlock = nullptr, *BG_Selectable = nullptr, *BG_Selected = nullptr;
    GameObject *Button_Unlock = nullptr, *Button_Selectable = nullptr, *Button_Selected = nullptr;
    ui::Text* text_Price = nullptr;
    GameObject* outline_Selected = nullptr;
    GameObject* selectFrame = nullptr;
    Transform* previewAnchor = nullptr;  // where SetInfo makes the rope's picture, once
    int ropeNo = 0;
    Table_RopeInfo tableInfo;
    bool isInven = false;  // owned
};

class UIPopup_Inventory : public UIPopup {
public:
    void Awake() override;
    void OnDisable() override;

    void InitList();
    void Open() override;
    void OnSelectCharacter();
    void OnSelectRope();
    void OnBuy();
    void ClosePopup() override;
    void OnMessage(const UIMessage& message);
    // A rope cell was tapped: shown in the detail area; an owned one goes on the launcher.
    void OnSelectRopeCell(int no);

    GameObject* characterListPart = nullptr;
    GameObject* ropeListPart = nullptr;
    Transform* characterItemBase = nullptr;
    Template characterItem;
    std::array<GameObject*, 2> characterTab{};
    std::array<GameObject*, 2> ropeTab{};
    ui::Text* text_selectName = nullptr;
    Transform* selectItemPos = nullptr;
    GameObject* locked = nullptr;
    GameObject* unlock = nullptr;
    GameObject* button_Buy = nullptr;
    ui::Text* text_Price = nullptr;
    std::vector<UI_ItemInventoryCharacter*> characterList;
    Transform* ropeItemBase = nullptr;
    Template ropeItem;
    std::vector<UI_ItemInventoryRope*> ropeList;
    int currentSelectRopeNo = 0;  // the rope shown in the detail area
    int currentSelectTab = -1;
    int currentSelectCharacterNo = 0;
    UI_ItemInventoryCharacter* currentSelectCharacterUI = nullptr;
    ObjectRef create3DInstance;

private:
    void SelectCharacter(int no, int stateUnlock, int stateInven);
    void Create3dCharacter(int no);
    UI_ItemInventoryCharacter* CellOf(int no) const;
    void RefreshCells();
    void SelectRope(int no);
    void BuyRope();
    void RefreshRopeCells();
};

}  // namespace sk::game
