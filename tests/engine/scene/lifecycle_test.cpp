// The component lifecycle: the order of callbacks and the tricky cases the game relies on.
#include <gmock/gmock.h>

#include "support/runtime_fixture.h"

namespace sk {
namespace {

using ::testing::ElementsAre;
using test::RuntimeFixture;

// One log for every recorder, so a single list shows the order of callbacks across objects. It
// outlives a test, which is why SetUp clears it. Tests clear it again before the step they check,
// to match only what that step adds.
std::vector<std::string> g_calls;

// Logs its callbacks as tag.Name, for example "a.Update". FixedUpdate is logged only on request,
// because the number of fixed steps depends on the frame's length and would upset exact sequences.
// onUpdate runs after the Update entry is written, so whatever it triggers comes later in the log.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "R") : tag_(std::move(tag)) {}
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void FixedUpdate() override {
        if (recordFixed) rec("FixedUpdate");
    }
    void Update() override {
        rec("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
    std::function<void(Recorder&)> onUpdate;
    bool recordFixed = false;

private:
    void rec(const char* what) { g_calls.push_back(tag_ + "." + what); }
    std::string tag_;
};

// Counts updates without touching g_calls, for tests where only the number of updates or the
// component's identity matters.
class UpdateOnly : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, AwakeAtAddStartBeforeFirstUpdate) {
    GameObject* o = scene().CreateObject("o");
    o->AddComponent<Recorder>()->recordFixed = true;
    EXPECT_THAT(g_calls, ElementsAre("R.Awake", "R.OnEnable"));
    g_calls.clear();
    Step(1, 0.02f);  // exactly one fixed step
    // Start waits for the first frame after the add, but comes before that frame's fixed step as
    // well as its Update.
    EXPECT_THAT(g_calls, ElementsAre("R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"));
}

TEST_F(LifecycleTest, TemplateWakesOnlyAfterTheTreeIsBuilt) {
    std::vector<std::string> seenChildren;
    Template t{"root", [&](GameObject& root) {
                   root.AddComponent<Recorder>("root");
                   GameObject* child = scene().CreateObject("child", &root.transform());
                   child->AddComponent<Recorder>("child");
                   // Nothing wakes while the builder runs.
                   seenChildren.push_back(std::to_string(g_calls.size()));
               }};
    GameObject* parent = scene().CreateObject("parent");
    GameObject* root = scene().Instantiate(t, &parent->transform());
    EXPECT_THAT(seenChildren, ElementsAre("0"));
    // The held-back callbacks run from the root down. Each component gets its Awake and OnEnable
    // together before the next one wakes.
    EXPECT_THAT(g_calls, ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
    EXPECT_EQ(root->transform().parent(), &parent->transform());
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    GameObject* o = scene().CreateObject("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(g_calls.empty());
    // Awake and OnEnable both run inside this call, since the log is checked before another step.
    // Only Start is left for the next frame.
    o->SetActive(true);
    EXPECT_THAT(g_calls, ElementsAre("R.Awake", "R.OnEnable"));
    g_calls.clear();
    Step();
    EXPECT_THAT(g_calls, ElementsAre("R.Start", "R.Update", "R.LateUpdate"));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* o = scene().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    Step();
    g_calls.clear();
    r->onUpdate = [](Recorder& self) { self.scene().Destroy(&self.gameObject()); };
    // An ObjectRef tests false once its object is destroyed, so it can be asked after the step,
    // when the raw pointer o must no longer be used.
    ObjectRef ref(o);
    Step();
    // The frame finishes for the object (LateUpdate still runs), then it goes.
    EXPECT_THAT(g_calls, ElementsAre("R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateSkipsTheVictim) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    auto* ra = a->AddComponent<Recorder>("a");
    b->AddComponent<Recorder>("b");
    Step();
    g_calls.clear();
    // Destroys b in the middle of the update pass, before its turn. Its OnDisable and OnDestroy
    // run at once, between a.Update and a.LateUpdate, and the pass must then go on without calling
    // b.Update.
    ra->onUpdate = [b](Recorder& self) { self.scene().DestroyImmediate(b); };
    Step();
    EXPECT_THAT(g_calls, ElementsAre("a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectDestroyingItselfInAwakeIsSafe) {
    class SelfDestruct : public Component {
    public:
        void Awake() override { scene().DestroyImmediate(&gameObject()); }
        void Update() override { ADD_FAILURE() << "updated after destroying itself"; }
    };
    GameObject* o = scene().CreateObject("o");
    ObjectRef ref(o);
    // Awake runs inside AddComponent, so the object is already destroyed when this call returns.
    // Neither o nor the returned component may be used after it, and the three steps check that no
    // Update follows.
    o->AddComponent<SelfDestruct>();
    EXPECT_FALSE(ref);
    Step(3);
}

// Callbacks that destroy or move things while an object is being destroyed.
class OnDisableDo : public Component {
public:
    std::function<void(OnDisableDo&)> fn;
    void OnDisable() override {
        if (fn) fn(*this);
    }
};

TEST_F(LifecycleTest, DestroyDuringATreesDestructionIsSafe) {
    struct Case {
        const char* name;
        bool immediate;
    } cases[] = {{"immediate", true}, {"deferred", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* p = scene().CreateObject("p");
        GameObject* child = scene().CreateObject("child", &p->transform());
        GameObject* pool = scene().CreateObject("pool");
        const int before = scene().objectCount();
        // Called from p's OnDisable, when the destruction of p is already under way. Each request
        // below therefore meets a half-destroyed tree, and must neither free anything twice nor
        // let a part of the tree escape.
        p->AddComponent<OnDisableDo>()->fn = [child, pool](OnDisableDo& self) {
            self.scene().DestroyImmediate(child);                  // already going: no second free
            self.scene().DestroyImmediate(&self.gameObject());     // itself: likewise
            child->transform().SetParent(&pool->transform(), false);  // out of a dying tree: refused
            self.scene().CreateObject("late", &self.transform());  // under a dying tree: made at the root
        };
        if (c.immediate) scene().DestroyImmediate(p);
        else scene().Destroy(p);
        Step();
        EXPECT_EQ(pool->transform().childCount(), 0);
        // With just p, child and pool in the scene, before is 3 and the result is 3 - 2 + 1 = 2:
        // pool and "late".
        EXPECT_EQ(scene().objectCount(), before - 2 + 1);  // p and child gone, "late" made
        EXPECT_TRUE(Logged("being destroyed"));
        // Removes pool and "late", so the deferred case starts without the leftovers of the
        // immediate one.
        scene().Clear();
    }
}

TEST_F(LifecycleTest, ComponentDestroyedInACallbackDoesNotHideItsNeighbour) {
    class RemovesItself : public Component {
    public:
        void Awake() override { scene().DestroyImmediate(this); }
    };
    GameObject* o = scene().CreateObject("o");
    o->SetActive(false);
    o->AddComponent<RemovesItself>();
    auto* next = o->AddComponent<Recorder>("next");
    // Activation wakes the components in turn, and the first destroys itself while that is going
    // on. If its entry were erased at once, the next one would slide into its place and could be
    // skipped.
    o->SetActive(true);
    EXPECT_THAT(g_calls, ElementsAre("next.Awake", "next.OnEnable"));
    // Lookup stops finding the destroyed component at once, although its entry stays in
    // components() until the frame ends.
    EXPECT_EQ(o->GetComponent<RemovesItself>(), nullptr);
    Step();
    EXPECT_EQ(o->components().size(), 1u);  // the destroyed one leaves the list at the frame's end
    EXPECT_TRUE(next->isActiveAndEnabled());
}

TEST_F(LifecycleTest, ObjectMadeAtTheRootDuringABuildWakes) {
    GameObject* outside = nullptr;
    Template t{"t", [&](GameObject& root) {
                   // Made without a parent, so it is not part of the template's tree. Holding back
                   // the wakes during a build must not leave such an object asleep, and here it
                   // wakes ahead of the template's root.
                   outside = root.scene().CreateObject("outside");
                   outside->AddComponent<Recorder>("outside");
                   root.AddComponent<Recorder>("root");
               }};
    scene().Instantiate(t);
    EXPECT_TRUE(outside->activeInHierarchy());
    EXPECT_THAT(g_calls, ElementsAre("outside.Awake", "outside.OnEnable", "root.Awake", "root.OnEnable"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* o = scene().CreateObject("o");
    auto* r = o->AddComponent<Recorder>("a");
    Step();
    g_calls.clear();
    r->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        self.gameObject().AddComponent<Recorder>("b");
    };
    Step();
    // The new component wakes inside a's Update but gets neither Update nor LateUpdate in this
    // frame, as it has not started yet.
    EXPECT_THAT(g_calls, ElementsAre("a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
    g_calls.clear();
    Step();
    // Pending starts run before the update pass, so b.Start comes even before a.Update, though a
    // is the older component.
    EXPECT_THAT(g_calls, ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentKeepsStartUntilEnabled) {
    GameObject* o = scene().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    // The add has already run Awake and OnEnable, so this logs OnDisable. The pending Start is
    // neither run nor lost while the component is disabled.
    r->SetEnabled(false);
    Step();
    EXPECT_THAT(g_calls, ElementsAre("R.Awake", "R.OnEnable", "R.OnDisable"));
    g_calls.clear();
    r->SetEnabled(true);
    Step();
    // Enabling repeats OnEnable but not Awake, and the Start kept from before then runs ahead of
    // the first Update.
    EXPECT_THAT(g_calls, ElementsAre("R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentsDestroyedBeforeTheirStartNeverStartAndTheRestStartOnce) {
    // Queued for Start in this order; some go before the frame, one object at once, one
    // disabled and enabled again (it keeps its place).
    GameObject* o = scene().CreateObject("o");
    GameObject* gone = scene().CreateObject("gone");
    auto* a = o->AddComponent<Recorder>("a");
    auto* b = o->AddComponent<Recorder>("b");
    gone->AddComponent<Recorder>("g1");
    gone->AddComponent<Recorder>("g2");
    auto* c = o->AddComponent<Recorder>("c");
    auto* d = o->AddComponent<Recorder>("d");
    d->SetEnabled(false);
    d->SetEnabled(true);
    scene().DestroyImmediate(a);
    scene().DestroyImmediate(gone);
    scene().DestroyImmediate(c);
    g_calls.clear();
    Step();
    // The queue was a, b, g1, g2, c, d. Taking out a, both components of gone, and c leaves b and
    // d, in that order and without a second start for d.
    EXPECT_THAT(g_calls, ElementsAre("b.Start", "d.Start", "b.Update", "d.Update", "b.LateUpdate", "d.LateUpdate"));
    scene().DestroyImmediate(b);
    g_calls.clear();
    Step();
    // Destroying the started b must not disturb d: it goes on updating and does not start again.
    EXPECT_THAT(g_calls, ElementsAre("d.Update", "d.LateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
    GameObject* p = scene().CreateObject("p");
    GameObject* c = scene().CreateObject("c", &p->transform());
    auto* u = c->AddComponent<UpdateOnly>();
    Step(2);
    EXPECT_EQ(u->updates, 2);
    p->SetActive(false);
    // Deactivating p leaves the child's own flag set. activeInHierarchy also takes the parents
    // into account, and it is what stops the updates: the count stays at 2 until p is active
    // again, then reaches 3.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    Step(2);
    EXPECT_EQ(u->updates, 2);
    p->SetActive(true);
    Step();
    EXPECT_EQ(u->updates, 3);
}

TEST_F(LifecycleTest, FindAndGetComponentsWalkHierarchyOrder) {
    GameObject* root = scene().CreateObject("root");
    GameObject* a = scene().CreateObject("a", &root->transform());
    GameObject* b = scene().CreateObject("b", &root->transform());
    GameObject* a1 = scene().CreateObject("a1", &a->transform());
    auto* ub = b->AddComponent<UpdateOnly>();
    auto* ua1 = a1->AddComponent<UpdateOnly>();
    // The walk goes depth first: a1 lies under a, which comes before b, so ua1 is first although
    // ub was added earlier.
    EXPECT_THAT(root->GetComponentsInChildren<UpdateOnly>(), ElementsAre(ua1, ub));
    EXPECT_EQ(scene().FindObjectOfType<UpdateOnly>(), ua1);
    a->SetActive(false);
    EXPECT_EQ(scene().FindObjectOfType<UpdateOnly>(), ub);
    // With a inactive, its child a1 is skipped as well and the search goes on to b. Passing true
    // includes inactive objects and finds ua1 again.
    EXPECT_EQ(root->GetComponentInChildren<UpdateOnly>(), ub);
    EXPECT_EQ(root->GetComponentInChildren<UpdateOnly>(true), ua1);
}

TEST_F(LifecycleTest, SiblingOrder) {
    GameObject* p = scene().CreateObject("p");
    GameObject* a = scene().CreateObject("a", &p->transform());
    GameObject* b = scene().CreateObject("b", &p->transform());
    GameObject* c = scene().CreateObject("c", &p->transform());
    auto names = [&] {
        std::string s;
        for (Transform* t : p->transform().children()) s += t->gameObject().name;
        return s;
    };
    EXPECT_EQ(names(), "abc");
    a->transform().SetAsLastSibling();
    EXPECT_EQ(names(), "bca");
    // The index is the place in the resulting list: a moves from 2 to 1, turning b, c, a into b,
    // a, c.
    a->transform().SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    // Moving c to the front keeps the order of the others, so b is pushed from index 0 to 1.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(names(), "cba");
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(p->transform().Find("b"), &b->transform());
}

TEST_F(LifecycleTest, UnloadKeepsPersistentRoots) {
    GameObject* kept = scene().CreateObject("kept");
    scene().CreateObject("child", &kept->transform());
    scene().CreateObject("gone");
    // Only the root is marked, and its child survives along with it. The unmarked root "gone" is
    // destroyed by UnloadAll.
    scene().DontDestroyOnLoad(kept);
    scene().UnloadAll();
    ASSERT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(scene().roots()[0]->name, "kept");
    EXPECT_EQ(kept->transform().childCount(), 1);
}

TEST_F(LifecycleTest, QuitAndPauseNoticesReachActiveComponents) {
    class Notices : public Component {
    public:
        void OnApplicationPause(bool p) override { g_calls.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { g_calls.push_back("quit"); }
    };
    scene().CreateObject("o")->AddComponent<Notices>();
    GameObject* off = scene().CreateObject("off");
    off->AddComponent<Notices>();
    // A component on an inactive object gets no notices: two Notices exist, yet each notice is
    // logged once.
    off->SetActive(false);
    runtime().Pause(true);
    runtime().Pause(false);
    runtime().Quit();
    // A second Quit sends no second notice, so "quit" appears once in the log.
    runtime().Quit();
    EXPECT_THAT(g_calls, ElementsAre("pause", "resume", "quit"));
}

}  // namespace
}  // namespace sk
