// What the game asks of the web page it runs in (the browser build only; the desktop never
// calls these). The page's side is web/index.html.
#pragma once

#include <string>

namespace sk::WebPage {

// Writes the data folder (mounted on the browser's IndexedDB) back to it; calls made while a
// write runs are coalesced into one more write after it.
void PersistData();
// The page holds the store lock: no other tab of the game runs on the same saves.
bool StoreLockHeld();
// Opens `url` in a new tab.
bool OpenTab(const std::string& url);
// The browser reports a network.
bool Online();

}  // namespace sk::WebPage
