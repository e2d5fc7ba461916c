/*
 * Collects reset functions and runs them in the order they were registered.
 */
#include "game/core/singleton.h"

#include <vector>

namespace sk::game::SingletonStatics {
namespace {
// Built on first use, so registration works even during static initialisation.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

void RegisterReset(void (*reset)()) { resets().push_back(reset); }

void ResetAll() {
    for (auto r : resets()) r();
}

}  // namespace sk::game::SingletonStatics
