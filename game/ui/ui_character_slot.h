// The strip of character cells along the bottom of the play HUD, one cell per launcher seat.
// A cell shows the seat's character and, after a throw, a gauge that drains over the refill
// time until the seat is ready again. The strip owns its cells and rebuilds them from scratch
// on each SetList.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace sk::ui {
class Image;
class Slider;
}  // namespace sk::ui

namespace sk::game {

class StageCharacterSlot;

class UICharacterSlotInfo : public Component {
public:
    void Start() override;
    void Update() override;

    // Cell `no` (1-based) of the strip.
    void SetInfo(int no);
    // Mirrors `seat`: when the seat throws, the cell drains over the seat's refill time.
    void BindSeat(StageCharacterSlot* seat);
    // Starts the drain (the seat has just thrown).
    void Use();
    void OnSelect() {}

    // The character's picture (GetUIImage of the character pools), over a disc in
    // portraitColors[n - 1]; without a picture the disc alone stands for it.
    ui::Image* iamge = nullptr;
    ui::Image* disc = nullptr;
    std::vector<Vec4> portraitColors;
    ui::Slider* gauge = nullptr;
    int characterNo = 0;
    bool use = false;
    bool ready = false;
    float refreshTime = 0;
    float checkTime = 0;

private:
    Ref<StageCharacterSlot> seat_;
    bool seatWasReady_ = true;
};

class UICharacterSlot : public Component {
public:
    // Destroys every cell, then makes one cell per entry (cell k gets SetInfo(k)).
    void SetList(const std::vector<int>& list);

    Transform* contentsBase = nullptr;
    Template item;
    std::vector<UICharacterSlotInfo*> itemList;
};

}  // namespace sk::game
