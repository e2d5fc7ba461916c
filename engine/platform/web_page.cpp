/*
 * Forwards calls from C++ to the browser page through small JavaScript functions, and compiles to
 * nothing outside Emscripten.
 */
#include "engine/platform/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, sk_web_persist, (), {
    if (Module.slingkeepPersist) Module.slingkeepPersist();
});
// A Module.slingkeepStoreLock that was never set counts as not held.
EM_JS(int, sk_web_store_lock_held, (), {
    return Module.slingkeepStoreLock ? 1 : 0;
});
// With "noopener" window.open returns null even on success, so the 1 means only that the call was
// made.
EM_JS(int, sk_web_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
    return 1;
});
EM_JS(int, sk_web_online, (), {
    return navigator.onLine ? 1 : 0;
});
// clang-format on

namespace sk::WebPage {
void PersistData() { sk_web_persist(); }
bool StoreLockHeld() { return sk_web_store_lock_held() != 0; }
bool OpenTab(const std::string& url) { return sk_web_open_tab(url.c_str()) != 0; }
bool Online() { return sk_web_online() != 0; }
}  // namespace sk::WebPage
#endif
