// The service that starts the game and owns the general-purpose delay. Boot is a chain of
// callbacks: loading overlay → ad wrapper → analytics and attribution → 0.5 s → effect pools
// and tables under a load counter → (last load done) save data, reward settlement, UI, play
// flow → 1 s → initial loading screen hidden.
#pragma once

#include <functional>

#include "engine/base/action.h"
#include "engine/scene/object.h"
#include "game/core/game_types.h"
#include "game/core/singleton.h"

namespace sk::game {

class GameManager : public SceneboundSingleton<GameManager> {
public:
    // Called once by the app after the first scene has been built (and woken).
    static void OnGameStart();

    // The general-purpose delay (game/core/delays.h): the waits live on the Delays component
    // beside this one; the layers under the play flow call Delays directly.
    RoutineHandle Delay(float time, Action action);
    RoutineHandle Delay(float time, const Component* target, Action action);
    static Routine DelayedCall(float time, const Component* target, Action action);

    // Reward settlement (see the result rules): moves the stage-reward ladder past rewards that
    // are owned already; true when it moved.
    bool CheckStageReward();
    // A collection whose items are all found and whose reward is unclaimed exists.
    bool CheckStuffReward();
    void OpenRating();
    void SetPurchaseInAppItem(InAppItemType item);
    static bool IsChina();
    static bool isSandBox();

    // One more pending load: `func` is called with the completion callback to call once.
    void StartLoad(const std::function<void(std::function<void()>)>& func);
    void LoadFinish();

    void Start() override;

    int loadCount = 0;
    bool DebugMode = false;
    bool isChina = false;
    bool sandBox = false;
    bool bootFinished = false;  // the last load has reported back and the play flow is set up
    int bootNotice_ = -1;       // a saving notice told during boot, shown once the loading screen is gone

private:
    void Boot();
    void AfterAds(bool flag);
    void AfterAnalytics();
    void InitLoad();
    void LoadComplete();
};

}  // namespace sk::game
