// The lobby: the screen between stages. A start button, buttons that open the stage list, the
// character inventory, the collection inventory and the settings, two badges that pulse when
// something new waits in an inventory, the remove-ads button, the stage progress strip with
// the act and stage label, and a debug panel. Owned by the UI root; lives for the whole run.
// Each time it is shown it refreshes the strip and the label and asks for the banner ad.
#pragma once

#include "engine/scene/component.h"
#include "game/core/ui_message.h"

namespace sk {
class ClipPlayer;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace sk

namespace sk::game {

class UIScrollViewStageProgress;

class UILobby : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void LoadInit();
    void InitUI() {}
    void SetProgressInfo() {}
    // The strip, the act/stage label and the two badges for the play flow's current stage
    // and the save data.
    void Refresh();

    void OnStartPlay();
    void OnShowStageList();
    void OnInventory();
    void OnStuffInven();
    void OnSetting();
    void OnBuyRemoveAds() {}
    void HideRemoveAds();
    void ShowStuffNotify(bool show) { stuffNotifyShow = show; }
    void CheckCharacterNotify();
    void CheckStuffNotify();
    void SetStageInfo(int actNo, int stageNo);
    void OnMessage(const UIMessage& message);

    // Debug panel.
    void OnDebugStage(int mode);
    void OnDebugOff();
    void OnDebugAds();
    void OnDebugColor(int index);
    void OnDebugHidePlayUI();
    void OnDebugAllCharacter();

    ui::Button* startPlayButton = nullptr;
    UIScrollViewStageProgress* progressInfo = nullptr;
    GameObject* StuffNotify = nullptr;
    ClipPlayer* characterIcon = nullptr;
    ui::Button* buttonStuff = nullptr;
    ClipPlayer* stuffIcon = nullptr;
    ui::Button* buttonRemoveAds = nullptr;
    GameObject* debugUI = nullptr;
    ui::Text* StageInfoText = nullptr;
    // The big title over the strip: "Stage 17".
    ui::Text* stageTitle = nullptr;
    // "Loop N" beside the act/stage label once the whole list has been cleared.
    GameObject* loopBadge = nullptr;
    ui::Text* loopText = nullptr;
    // Fades the lobby in each time it is shown.
    ClipPlayer* appear = nullptr;
    // Debug panel markers: the ads switch, the hidden play HUD, the frame counter.
    GameObject* debugAdsOff = nullptr;
    GameObject* debugPlayUIHidden = nullptr;
    ui::Text* debugFps = nullptr;
    bool stuffNotifyShow = false;
    bool adsActive = true;

private:
    void ShowBanner(bool show);
    void RefreshDebugMarkers();
    float fpsTime_ = 0;
    int fpsFrames_ = 0;
};

}  // namespace sk::game
