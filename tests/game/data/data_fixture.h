// A game fixture whose platform points at a scratch data folder and a scratch (or the shipped)
// assets folder, with a fresh key-value store and empty tables and translations.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "game/data/strings_tolvane.h"
#include "game/data/table_manager.h"
#include "support/game_fixture.h"

namespace sk::test {

class DataFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        saved_ = Platform::Settings();
        UseAssets(TempDir() + "/assets");
        game::TableManager::instance()->Clear();
        game::StringsTolvane::translations.clear();
    }
    void TearDown() override {
        Prefs::Close();
        game::TableManager::instance()->Clear();
        game::StringsTolvane::translations.clear();
        Platform::Configure(saved_);
        GameFixture::TearDown();
    }
    // Points the platform at `assets` (and the scratch data folder), with `lang` as the device language.
    void UseAssets(const std::string& assets, const std::string& lang = "English") {
        PlatformSettings s;
        s.dataDir = TempDir() + "/data";
        s.assetsDir = assets;
        s.language = lang;
        Platform::Configure(s);
    }
    void UseShippedAssets(const std::string& lang = "English") { UseAssets(std::string(SK_SOURCE_DIR) + "/assets", lang); }
    // Writes a file under the scratch assets folder.
    void WriteAsset(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::path(TempDir()) / "assets" / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The store as a restarted game would see it.
    void RestartStore() { Prefs::Close(); }

    PlatformSettings saved_;
};

}  // namespace sk::test
