// The stage catalogue's queries, the stage runtime's rules and target queries, and the stage
// files with their error reports.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/content/stage_file.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

// A bare stage template: `enemies` enemies at the given x positions, castles at the given
// x positions (the first is the base), and six seat layouts.
Template TinyStage(std::vector<float> enemyX, std::vector<float> castleX, int* built = nullptr) {
    // The builder copies both vectors and the pointer, so the template can be stored in a list and
    // instantiated long after TinyStage returned. Whatever `built` points to is not copied and
    // must still be alive when the template is built.
    return Template{"Tiny", [=](GameObject& root) {
                        // Counts builds, not calls of TinyStage: a template that is only copied or
                        // stored leaves the number alone.
                        if (built) ++*built;
                        Scene& s = root.scene();
                        auto* stage = root.AddComponent<Stage>();
                        for (float x : enemyX) {
                            GameObject* e = s.CreateObject("Enemy", &root.transform());
                            // Enemies stand at z 10 and castles at z 0, so a query from (0, 0, 10)
                            // measures enemy distance along x alone.
                            e->transform().SetLocalPosition({x, 0, 10});
                            stage->enemyList.push_back(e->AddComponent<Enemy>());
                        }
                        for (size_t i = 0; i < castleX.size(); ++i) {
                            GameObject* c = s.CreateObject("Castle", &root.transform());
                            // The height of a castle is its index: 0 for the base, 1 for the next
                            // one. Castles of one stage are therefore never level, and queries
                            // have to cope with that.
                            c->transform().SetLocalPosition({castleX[i], float(i), 0});
                            c->AddComponent<StageCastle>();
                            // The base is kept out of castleList, so castleX {0, 5, -5} gives one
                            // base and two side castles. Index 0 of castleList is the second x
                            // value.
                            if (i == 0) stage->baseCastle = c;
                            else stage->castleList.push_back(c);
                        }
                        // The layout with k seats lands at index k - 1 of characterSlot. Tests
                        // that look for a layout by character count rely on this order.
                        for (int k = 1; k <= 6; ++k) {
                            GameObject* layout = s.CreateObject("Slots", &root.transform());
                            for (int i = 0; i < k; ++i)
                                s.CreateObject("Slot", &layout->transform())->AddComponent<StageCharacterSlot>();
                            stage->characterSlot.push_back(layout);
                        }
                        GameObject* gate = s.CreateObject("Gate", &root.transform());
                        stage->multiply.push_back(gate->AddComponent<StageMultiply>());
                        GameObject* spawner = s.CreateObject("Spawner", &root.transform());
                        // The spawner is not entered in any list here, unlike the enemies, castles
                        // and gate. The stage has to find it among its children when it is
                        // created.
                        spawner->AddComponent<StageEnemySpawn>();
                    }};
}

class StageCatalogueTest : public test::GameFixture {
protected:
    // Builds a manager whose stages are numbered through across the acts: {3, 3} gives "Stage 1"
    // to "Stage 6", with "Stage 4" opening the second act. Tests recognise the stage that was
    // played by these names.
    StageManager* MakeCatalogue(std::vector<int> actSizes, int* built = nullptr) {
        // Capturing by reference is enough here because the template is instantiated before the
        // function returns. Storing this template for later would leave it with dangling
        // references.
        Template t{"StageManager", [&](GameObject& root) {
                       auto* sm = root.AddComponent<StageManager>();
                       int n = 0;
                       for (int size : actSizes) {
                           ActList act;
                           for (int i = 0; i < size; ++i) {
                               Template st = TinyStage({0}, {0});
                               st.name = "Stage " + std::to_string(++n);
                               act.stageList.push_back(st);
                               // Each stage goes into two lists under the same name, the act's own
                               // and the flat one. Only the flat list's template carries the
                               // counter, so a build made from the act's copy would not be
                               // counted.
                               sm->stageList.push_back(TinyStage({0}, {0}, built));
                               sm->stageList.back().name = st.name;
                           }
                           sm->actList.push_back(act);
                       }
                       // These entries have neither name nor builder; they give the second list a
                       // size. A stage called "Stage 2" can therefore not have come from it.
                       sm->stageListForADS.resize(2);
                   }};
        return scene().Instantiate(t)->GetComponent<StageManager>();
    }
};

TEST_F(StageCatalogueTest, ActQueries) {
    StageManager* sm = MakeCatalogue({10, 10, 5});
    EXPECT_EQ(sm->totalStageCount, 25);
    EXPECT_EQ(sm->GetStageCount(), 25);
    EXPECT_EQ(sm->GetADSStageCount(), 2);
    // With acts of 10, 10 and 5 the last stages are 10, 20 and 25. Numbers below 1 count as act 1,
    // and 26, one past the end, gives act 4, although there are three acts. Neither of these is
    // the last stage of an act.
    struct { int stage, act; bool last; } acts[] = {
        {-3, 1, false}, {0, 1, false}, {1, 1, false}, {10, 1, true}, {11, 2, false},
        {20, 2, true}, {21, 3, false}, {25, 3, true}, {26, 4, false},
    };
    for (const auto& c : acts) {
        EXPECT_EQ(sm->GetActNoByStageNo(c.stage), c.act) << c.stage;
        EXPECT_EQ(sm->IsActLastStage(c.stage), c.last) << c.stage;
    }
    // The total is the stages of the earlier acts plus the position, so act 2, position 3 is 10 +
    // 3 = 13. A position outside the act adds nothing: act 2, position 11 stays at 10. Act 4 does
    // not exist and gives the full 25.
    struct { int act, pos, total; } totals[] = {{2, 3, 13}, {2, 11, 10}, {1, 1, 1}, {3, 5, 25}, {4, 1, 25}, {1, 0, 0}};
    for (const auto& c : totals) EXPECT_EQ(sm->GetTotalStageNo(c.act, c.pos), c.total) << c.act << "/" << c.pos;
    // The list holds positions within the act, starting again at 1, and not the running numbers 21
    // to 25. Act numbers start at 1 too, so 0 and 4 both give an empty list.
    EXPECT_THAT(sm->GetActStageList(3), ::testing::ElementsAre(1, 2, 3, 4, 5));
    EXPECT_TRUE(sm->GetActStageList(0).empty());
    EXPECT_TRUE(sm->GetActStageList(4).empty());
}

TEST_F(StageCatalogueTest, LoadStageClampsAndReplaces) {
    StageManager* sm = MakeCatalogue({10, 10, 5});
    // Numbers are clamped into 1 to 25, so 0 plays stage 1 and 99 plays stage 25. Asking for stage
    // 2 with the ADS flag set still plays the "Stage 2" of the main list.
    struct { int asked; bool ads; int loaded; } cases[] = {{0, false, 1}, {99, false, 25}, {2, true, 2}, {7, false, 7}};
    for (const auto& c : cases) {
        sm->LoadStage(c.asked, c.ads);
        ASSERT_NE(sm->GetCurrentStage(), nullptr);
        EXPECT_EQ(sm->GetCurrentStage()->gameObject().name, "Stage " + std::to_string(c.loaded));
        Step();  // the replaced stage goes at the end of the frame
    }
    // A loaded stage is a root object of the scene, so counting roots that carry a Stage shows
    // whether the earlier ones are really gone. After four loads, each followed by a frame, one is
    // left.
    int stages = 0;
    for (GameObject* r : scene().roots()) stages += r->GetComponent<Stage>() ? 1 : 0;
    EXPECT_EQ(stages, 1);
}

// A stage whose file did not load keeps its number: the others keep theirs, and asking for it
// plays the next stage that did load (the first one after the last).
TEST_F(StageCatalogueTest, AStageThatDidNotLoadIsSkippedInPlay) {
    StageManager* sm = MakeCatalogue({3, 3});
    // A null builder is how a stage that failed to load looks in the list: the entry and its name
    // stay, so the numbering does not shift. The numbers start at 1, hence the - 1.
    for (int missing : {2, 3, 6}) sm->stageList[missing - 1].build = nullptr;
    // Stage 2 is followed by 3, which is missing as well, so both lead to stage 4. Stage 6 is the
    // last one, and the search wraps round to stage 1.
    struct { int asked, played; bool warned; } cases[] = {{1, 1, false}, {2, 4, true}, {3, 4, true}, {4, 4, false}, {5, 5, false}, {6, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // The log is emptied for each case, so the count below sees only the warning of this one
        // load.
        Log::ClearCaptured();
        sm->LoadStage(c.asked, false);
        ASSERT_NE(sm->GetCurrentStage(), nullptr);
        EXPECT_EQ(sm->GetCurrentStage()->gameObject().name, "Stage " + std::to_string(c.played));
        EXPECT_EQ(sm->loadedStageNo, c.played);
        // The warning gives the number and name that were asked for and the number played instead.
        // For a stage that loaded, the same text must not appear at all.
        EXPECT_EQ(LogCount("[W] stage " + std::to_string(c.asked) + " (Stage " + std::to_string(c.asked) +
                           ") did not load; playing stage " + std::to_string(c.played) + " instead"),
                  c.warned ? 1 : 0);
        Step();
    }
    // Missing stages still count: there are 6 stages, and stage 4 belongs to act 2 because act 1
    // holds numbers 1 to 3, two of which did not load.
    EXPECT_EQ(sm->GetStageCount(), 6);
    EXPECT_EQ(sm->GetActNoByStageNo(4), 2);
}

TEST_F(StageCatalogueTest, SeatLayoutFollowsTheCharacterCount) {
    CharacterList* list = CharacterList::instance();
    // Only the length of the list matters to the seat layout, so four default entries will do. It
    // has to be set before LoadCharacterSlot picks the layout.
    list->characterList.resize(4);
    Stage* stage = scene().Instantiate(TinyStage({0}, {0}))->GetComponent<Stage>();
    // Four characters select the layout at index 3, the one with four seats, and the other five
    // layouts must be inactive. slotList then holds that layout's seats, numbered from 1 in order.
    stage->LoadCharacterSlot();
    for (size_t k = 0; k < stage->characterSlot.size(); ++k)
        EXPECT_EQ(stage->characterSlot[k]->activeSelf(), k == 3) << k;
    ASSERT_EQ(stage->slotList.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stage->slotList[i]->characterNo, i + 1);
}

class StageRuntimeTest : public test::GameFixture {
protected:
    Stage* Make(std::vector<float> enemyX, std::vector<float> castleX) {
        return scene().Instantiate(TinyStage(std::move(enemyX), std::move(castleX)))->GetComponent<Stage>();
    }
};

TEST_F(StageRuntimeTest, CreationCollectsListsAndHidesGates) {
    // The first x value is the base, so the side castles stand at 5 and -5. The check lists are
    // what the stage works through during play; they are filled on creation, without any call from
    // the test.
    Stage* s = Make({0, 1, 2}, {0, 5, -5});
    EXPECT_EQ(s->enemyListCheck.size(), 3u);
    ASSERT_EQ(s->castleCheckList.size(), 3u);
    EXPECT_EQ(s->castleCheckList.back().get(), s->baseCastle);  // the base comes last
    // The template never registered its spawner, so a size of 1 means the stage collected it by
    // itself.
    EXPECT_EQ(s->enemySpawnList.size(), 1u);
    EXPECT_FALSE(s->multiply[0]->gameObject().activeSelf());
    // StartPlay is what sets the stage going: until then the gate is inactive. Afterwards the gate
    // runs, the enemies have been told to start and the spawner is spawning.
    s->StartPlay();
    EXPECT_TRUE(s->multiply[0]->gameObject().activeSelf());
    EXPECT_TRUE(s->multiply[0]->running);
    EXPECT_TRUE(s->enemyList[0]->startPlay);
    EXPECT_TRUE(s->enemySpawnList[0]->IsSpawning());
}

TEST_F(StageRuntimeTest, NearestQueriesAndTies) {
    // The base stands at -4, the side castles at 4 and 20. From x 0 the base and the first side
    // castle are equally near, and so are the enemies at -2 and 2, which gives a tie for both
    // queries.
    Stage* s = Make({-2, 2, 8}, {-4, 4, 20});
    // Two enemies at the same distance: the later one wins.
    EXPECT_EQ(s->GetNearestEnemy({0, 0, 10}), s->enemyList[1]);
    // From x 7 the enemy at 8 is 1 away and the one at 2 is 5 away, so here distance decides and
    // not the order in the list.
    EXPECT_EQ(s->GetNearestEnemy({7, 0, 10}), s->enemyList[2]);
    // Castles by ground distance (height ignored); on a tie the earlier one (the list puts the
    // side castles first, then the base).
    EXPECT_EQ(&s->FindEnemyTarget({0, 50, 0})->gameObject(), s->castleList[0]);
    // The castle at 20 is 1 away and the one at 4 is 15 away, so the second side castle wins.
    EXPECT_EQ(&s->FindEnemyTarget({19, 0, 0})->gameObject(), s->castleList[1]);
    // A castle 10000 units away or more is never chosen.
    EXPECT_EQ(s->FindEnemyTarget({20000, 0, 0}), nullptr);
    // Emptying the check list alone is enough to leave no enemy to find, although enemyList still
    // has its three. Queries go by the check list, so code that removes an enemy must keep that
    // one up to date.
    s->enemyListCheck.clear();
    EXPECT_EQ(s->GetNearestEnemy({0, 0, 0}), nullptr);
    // No character was ever added to this stage, and the player query answers null for an empty
    // list too.
    EXPECT_EQ(s->FindEnemyTargetPlayer({0, 0, 0}), nullptr);
}

TEST_F(StageRuntimeTest, EnemiesOutsideTheListAndRepeatedDeathsChangeNothing) {
    Stage* s = Make({0, 1}, {0});
    // The stray enemy is made straight in the scene, outside the stage, so it is in neither of the
    // stage's enemy lists. Its removal must leave the count at 2.
    GameObject* stray = scene().CreateObject("spawned");
    s->RemoveEnemy(stray->AddComponent<Enemy>());
    EXPECT_EQ(s->enemyListCheck.size(), 2u);
    s->RemoveEnemy(s->enemyList[0]);
    // The same enemy is reported dead twice. enemyList has to keep its entry, or index 0 would now
    // mean the second enemy and the count would fall to 0 instead of staying at 1.
    s->RemoveEnemy(s->enemyList[0]);
    EXPECT_EQ(s->enemyListCheck.size(), 1u);
}

TEST_F(StageRuntimeTest, ThrownCharactersGoBackToThePen) {
    Stage* s = Make({0}, {0});
    GameObject* c = scene().CreateObject("thrown");
    auto* p = c->AddComponent<PlayerThrow>();
    p->characterNo = 2;
    s->AddPlayer(p);
    EXPECT_EQ(s->FindEnemyTargetPlayer({1, 0, 1}), c);
    // Removal does three things: it takes the character off the stage's list, switches the object
    // off and moves it under the CharacterList object. The object itself is kept, so `c` can still
    // be examined afterwards.
    s->RemovePlayer(p);
    EXPECT_TRUE(s->playerList.empty());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->transform().parent(), &CharacterList::instance()->transform());
    s->RemovePlayer(p);  // untracked: nothing
}

// There is no fixture here, so the test sets up log capture by itself and turns the output to
// stderr on again at its end. It reads the real assets: a broken shipped stage, or a change in the
// number of stages, shows up here.
TEST(StageFileTest, ShippedCatalogueLoads) {
    Log::SetStderr(false);
    Log::SetCapture(true);
    Log::ClearCaptured();
    CatalogueDef cat = LoadCatalogue(std::string(SK_SOURCE_DIR) + "/assets");
    EXPECT_EQ(cat.errors, 0);
    ASSERT_EQ(cat.acts.size(), 3u);
    for (const ActDef& a : cat.acts) EXPECT_EQ(a.stages.size(), 10u);
    EXPECT_EQ(cat.second.size(), 5u);
    EXPECT_EQ(Log::CountCaptured("[E]"), 0);
    Log::SetStderr(true);
}

// Uses the game fixture for its log capture, since the error texts are as much part of the result
// as the returned definition.
class CatalogueFileTest : public test::GameFixture {};

TEST_F(CatalogueFileTest, BadStageIsNamedAndKeepsItsPlace) {
    namespace fs = std::filesystem;
    const std::string root = TempDir();
    // The folders have to exist first, because an ofstream does not create them and would quietly
    // write nothing.
    fs::create_directories(root + "/stages/a");
    fs::create_directories(root + "/Enemies");
    // The temporary root gets the shipped table of enemy kinds, so the stage files in it are
    // checked against the real kinds.
    fs::copy_file(std::string(SK_SOURCE_DIR) + "/assets/Enemies/enemy_kinds.json", root + "/Enemies/enemy_kinds.json");
    // The stream is a temporary that is closed at the end of the statement, so the text is on disk
    // before the catalogue is read.
    auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    std::ifstream good(std::string(SK_SOURCE_DIR) + "/assets/stages/act1/stage01.json");
    std::stringstream body;
    body << good.rdbuf();
    write(root + "/stages/a/good.json", body.str());
    write(root + "/stages/a/bad.json", R"({"name":"Broken"})");
    std::string dragon = body.str();
    // The 7 characters are the word with both its quotes. stage01.json must use "troll" for its
    // first enemy: the message expected below names enemies[0], and without any troll find gives
    // npos and replace throws.
    dragon.replace(dragon.find("\"troll\""), 7, "\"dragon\"");
    write(root + "/stages/a/dragon.json", dragon);
    // One good entry is followed by four that fail in different ways: a file without a floor, a
    // file that does not exist, a path that leaves the stages folder and an unknown enemy kind.
    // That makes the 4 errors expected below.
    write(root + "/stages/catalogue.json",
          R"({"acts":[{"name":"A","stages":["a/good.json","a/bad.json","a/missing.json","../escape.json","a/dragon.json"]}],"second":["a/good.json"]})");
    CatalogueDef cat = LoadCatalogue(root);
    ASSERT_EQ(cat.acts.size(), 1u);
    // Every entry keeps its place, so the stages after a broken one keep their numbers.
    ASSERT_EQ(cat.acts[0].stages.size(), 5u);
    const bool loaded[] = {true, false, false, false, false};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(cat.acts[0].stages[i].loaded, loaded[i]) << i;
    // An entry that failed still carries its full path, so it can be named later.
    EXPECT_EQ(cat.acts[0].stages[1].path, root + "/stages/a/bad.json");
    EXPECT_EQ(cat.second.size(), 1u);
    EXPECT_EQ(cat.errors, 4);
    EXPECT_EQ(LogCount("a/dragon.json: enemies[0].kind \"dragon\" is no enemy kind"), 1);
    // One file outside the catalogue goes through the same checks.
    EXPECT_EQ(LoadStageFile(root + "/stages/a/good.json", root).acts[0].stages.size(), 1u);
    // A single file that fails gives an act with no stages at all. This differs from the
    // catalogue, where a failed entry stays in the list with `loaded` false, because here there is
    // no numbering to protect.
    CatalogueDef alone = LoadStageFile(root + "/stages/a/dragon.json", root);
    EXPECT_TRUE(alone.acts[0].stages.empty());
    EXPECT_EQ(alone.errors, 1);
    // The log has not been cleared since the catalogue was read, so the dragon message is there
    // twice, once from each load. The other faulty files were read once and are reported once.
    EXPECT_EQ(LogCount("a/dragon.json: enemies[0].kind"), 2);
    EXPECT_EQ(LogCount("a/bad.json: floor is missing"), 1);
    EXPECT_EQ(LogCount("a/missing.json: cannot be read"), 1);
    EXPECT_EQ(LogCount("inside the stages folder"), 1);
}

TEST(StageFileTest, BrokenFilesNameTheField) {
    // About the smallest stage that parses. The cases below each spoil one thing in it, so the
    // error they get can only come from that change.
    const std::string good = R"({"name":"T","floor":{"segments":[{"z0":-8,"z1":30,"width":8}]},
        "castles":[{"base":true,"position":[0,0,-4]}],"enemies":[{"kind":"ogre","position":[0,0,20]}],
        "launcher":{"pivot":[0,3,-4],"throwPos":[0,0,14]},"camera":{"position":[0,10,-12],"rotation":[30,0,0]}})";
    std::string error;
    auto def = ParseStage(good, "good.json", error);
    ASSERT_TRUE(def) << error;
    // The text gives no hp for the castle, so this is the default of 1. An hp of 0 written in the
    // file is refused, as a case below shows.
    EXPECT_EQ(def->castles[0].hp, 1) << "a castle without hp falls at the first blow";
    EXPECT_EQ(def->slotLayouts.size(), 6u);
    // No slots are given either, so the six layouts are default ones. The layout at index 3 has
    // four seats, the same order by seat count as in the runtime stage.
    EXPECT_EQ(def->slotLayouts[3].size(), 4u);
    // A file with fewer layouts gets the default arcs for the rest.
    std::string some = good;
    // The last closing brace belongs to the outermost object, so the new field is added at top
    // level. It gives layouts for one and two characters only.
    some.insert(some.rfind('}'), R"(,"slots":[[[0,0,0]],[[-1,0,0],[1,0,0]]])");
    auto partial = ParseStage(some, "some.json", error);
    ASSERT_TRUE(partial) << error;
    ASSERT_EQ(partial->slotLayouts.size(), 6u);
    // The second seat of the two-seat layout has x 1 as written in the file, so given layouts are
    // kept, while the missing ones are filled in behind them.
    EXPECT_EQ(partial->slotLayouts[1][1].x, 1);
    EXPECT_EQ(partial->slotLayouts[5].size(), 6u);

    // Changes the first place where `from` occurs in a fresh copy of the good text. `from` must
    // match the text exactly, spaces included: if it is not found, replace throws and the test
    // ends there.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each case pairs a spoiled text with part of the message it must cause. The message gives the
    // path to the value, with indices from 0. "z1":-9, for instance, lies below the segment's z0
    // of -8 and is reported for the whole segment.
    struct {
        std::string text, field;
    } cases[] = {
        {"{not json", "(file)"},
        {edit(R"("name":"T",)", ""), "name is missing"},
        {edit(R"("width":8)", R"("width":"wide")"), "floor.segments[0].width needs a number"},
        {edit(R"("base":true,)", ""), "castles needs exactly one base castle"},
        {edit(R"("position":[0,0,20])", R"("position":[0,20])"), "enemies[0].position needs three numbers"},
        {edit(R"("launcher":{"pivot":[0,3,-4],)", R"("launcher":{)"), "launcher.pivot is missing"},
        {edit(R"("rotation":[30,0,0])", R"("rotation":[30,0,0],"fov":500)"), "camera.fov"},
        {edit(R"("z1":30)", R"("z1":-9)"), "floor.segments[0] needs z1 above z0"},
        {edit(R"("base":true,)", R"("base":true,"ranges":1000000,)"), "castles[0].ranges needs 1 to"},
        {edit(R"("base":true,)", R"("base":true,"size":[1000,2,3],)"), "castles[0].size needs sizes above 0"},
        {edit(R"("base":true,)", R"("base":true,"size":[-1,2,3],)"), "castles[0].size needs sizes above 0"},
        {edit(R"("base":true,)", R"("base":true,"hp":0,)"), "castles[0].hp needs 1 to 1000"},
        {edit(R"("base":true,)", R"("base":true,"rangeDistance":-1,)"), "castles[0].rangeDistance"},
        {edit(R"("base":true,)", R"("base":true,"pads":[{"offset":[0,0,3],"change":"ice"}],)"), "castles[0].pads[0].change needs none, arrow or fire"},
        {edit(R"("base":true,)", R"("base":true,"pads":[{"change":"arrow"}],)"), "castles[0].pads[0].offset is missing"},
        {edit(R"("position":[0,0,20])", R"("position":[0,0,20],"hp":-5)"), "enemies[0].hp needs 0"},
        {edit(R"("position":[0,0,20])", R"("position":[0,0,20],"frozen":"long")"), "enemies[0].frozen needs a number"},
        {edit(R"("launcher")", R"("pickup":{"item":0,"position":[0,1,9]},"launcher")"), "pickup.item needs a whole number of at least 1"},
        {edit(R"("launcher")", R"("pickup":{"item":2},"launcher")"), "pickup.position is missing"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy the
        // check.
        std::string why;
        EXPECT_FALSE(ParseStage(c.text, "bad.json", why));
        EXPECT_THAT(why, ::testing::HasSubstr(c.field));
    }
}

}  // namespace
}  // namespace sk::game
