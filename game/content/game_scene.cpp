/*
 * Fills an empty scene with all the game needs before it starts. BuildGameScene first loads the
 * characters and the stage catalogue and refuses if either gives nothing to play, before it
 * creates an object. Then come the light, the services, the characters and effects, the stage
 * templates under StageManager and the play manager. Language, fonts and banner text are settled
 * next, because the user interface built at the end lays out its labels with them.
 */
#include "game/content/game_scene.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/content/aim_preview_builder.h"
#include "game/content/character_builder.h"
#include "game/content/character_preview.h"
#include "game/content/effect_builder.h"
#include "game/content/game_fonts.h"
#include "game/content/stage_builder.h"
#include "game/content/stage_file.h"
#include "game/content/ui_layout.h"
#include "game/core/delays.h"
#include "game/core/game_config.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/core/time_manager.h"
#include "game/core/ui_message.h"
#include "game/data/strings_tolvane.h"
#include "game/data/user_data_manager.h"
#include "game/effects/effect_manager.h"
#include "game/services/ad_overlay.h"
#include "game/services/analytics.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"

namespace sk::game {

bool BuildGameScene(Scene& scene, const std::string& assetsDir, const std::string& stageFile, std::string* why,
                    bool* refused) {
    // Returns false so that a failed check can log, fill `why` and leave in one statement. On
    // success `why` is not written.
    auto refuse = [why](const std::string& text) {
        Log::Error(text + "; the game cannot start");
        if (why) *why = text;
        return false;
    };
    // Without a character there is no seat to throw from, and no stage can be won.
    CharacterCatalogueDef characterDefs = LoadCharacterCatalogue(assetsDir);
    if (characterDefs.characters.empty())
        return refuse("the character file " + assetsDir + "/characters/characters.json gives no character");
    CatalogueDef cat = stageFile.empty() ? LoadCatalogue(assetsDir) : LoadStageFile(stageFile, assetsDir);
    // Only stages inside acts count. Those in cat.second do not, so a catalogue with nothing else
    // loaded is refused.
    int stages = 0;
    for (const ActDef& a : cat.acts)
        for (const StageDef& s : a.stages) stages += s.loaded ? 1 : 0;
    // Set before the stage count is tested, so the caller gets it with either result. It is not
    // written when the characters already failed, so the caller should give it a starting value.
    if (refused) *refused = !stageFile.empty() && cat.refused > 0;
    if (stages == 0)
        return refuse(stageFile.empty() ? "no stage could be loaded from " + assetsDir + "/stages"
                                        : "the stage file " + stageFile + " could not be played (see the log)");

    // Created early and kept in a local, because GamePlayManager is given this same light further
    // down.
    GameObject* light = scene.CreateObject("Directional Light");
    light->transform().SetRotation(Math::Euler(48, -32, 0));
    light->AddComponent<Light>();

    GameObject* manager = scene.CreateObject("GameManager");
    manager->AddComponent<GameManager>();
    manager->AddComponent<Delays>();
    scene.CreateObject("GameConfig")->AddComponent<GameConfig>();
    scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
    scene.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
    scene.CreateObject("Analytics")->AddComponent<Analytics>();
    scene.CreateObject("TolvaneApplovinMax")->AddComponent<TolvaneApplovinMax>();
    scene.CreateObject("UIMessageProcess")->AddComponent<UIMessageProcess>();
    // Thrown characters pass through each other: a crowd of them must not test every pair.
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Player);
    RenderSystem* rs = RenderSystem::For(scene);
    auto* characters = scene.CreateObject("CharacterList")->AddComponent<CharacterList>();
    // A scene may have no render system; the list is then filled with a null crowd.
    FillCharacterList(*characters, characterDefs, rs ? &rs->crowd() : nullptr);
    BuildCharacterPortraits(*characters, characterDefs);
    // The templates are built before the EffectManager object exists, since the right side of an
    // assignment is evaluated first; BuildEffectTemplates cannot count on finding the manager.
    scene.CreateObject("EffectManager")->AddComponent<EffectManager>()->EffectList = BuildEffectTemplates();
    BuildAimPreview(scene);

    // The lambdas hold `cat` by reference, and it is a local of this function, so this template
    // must not be kept or instantiated after the function returns.
    Template catalogue{"StageManager", [&cat](GameObject& root) {
                           auto* sm = root.AddComponent<StageManager>();
                           // A stage that failed to load keeps its place as an empty template.
                           auto build = [&cat](const StageDef& s) { return s.loaded ? BuildStageTemplate(s, cat.kinds) : Template{s.path, nullptr}; };
                           for (const ActDef& a : cat.acts) {
                               ActList act;
                               for (const StageDef& s : a.stages) {
                                   Template t = build(s);
                                   // Each stage goes into its act and into one flat list over all
                                   // acts. With acts of 3 and 2 stages, the first stage of the
                                   // second act is flat index 3; leaving out a stage that failed
                                   // would shift every index after it.
                                   act.stageList.push_back(t);
                                   sm->stageList.push_back(t);
                               }
                               sm->actList.push_back(std::move(act));
                           }
                           for (const StageDef& s : cat.second) sm->stageListForADS.push_back(build(s));
                       }};
    scene.Instantiate(catalogue);

    GameObject* play = scene.CreateObject("GamePlayManager");
    play->AddComponent<GamePlayInput>();
    play->AddComponent<GamePlayManager>()->light = light;

    // The fonts of the language the strings are read in, before any label is laid out.
    StringsTolvane* strings = StringsTolvane::Instance();
    // Without a strings instance the language is English, which puts the SC face first among the
    // CJK fallbacks.
    const SystemLanguage language = strings ? strings->ChosenLanguage() : SystemLanguage::English;
    // The glyph check runs only on the game's own font files; when the system fonts are in use,
    // nothing is reported.
    if (UseGameFonts(assetsDir, language)) ReportMissingGlyphs(StringsTolvane::translations, LanguageName(language));
    // The ad stand-in's banner speaks the player's language too.
    AdOverlay::SetBannerText(scene, StringsTolvane::Get("Label_Banner"));
    BuildGameUI(scene);
    return true;
}

}  // namespace sk::game
