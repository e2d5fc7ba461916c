/*
 * Forwards each static call to one stored table of function pointers; a null entry reads as no
 * play or no light, or drops the event, and a new Install replaces the whole table.
 */
#include "game/core/play_flow.h"

namespace sk::game {
namespace {

PlayFlow installed;

}  // namespace

void PlayFlow::Install(const PlayFlow& flow) { installed = flow; }

bool PlayFlow::IsStartPlay() { return installed.isStartPlay && installed.isStartPlay(); }

GameObject* PlayFlow::Light() { return installed.light ? installed.light() : nullptr; }

void PlayFlow::StageClear(bool skipStage, float resultPopupTime) {
    if (installed.stageClear) installed.stageClear(skipStage, resultPopupTime);
}

void PlayFlow::StageFail() {
    if (installed.stageFail) installed.stageFail();
}

}  // namespace sk::game
