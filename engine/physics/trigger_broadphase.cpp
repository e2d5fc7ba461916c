#include "engine/physics/trigger_broadphase.h"

#include <algorithm>

namespace sk::physics_detail {

// A crowd: the proxies of one group and mask that never meet themselves. Those set since the
// last search are in `moving` (and on its list), the others in `resting`.
struct TriggerBroadphase::Crowd {
    int group = 0, mask = 0;
    btDbvt moving, resting;
    btDbvtProxy* movingList = nullptr;
    int count = 0;
};

// Bullet's proxy with its crowd and the search it was last set in. Its `stage` is -1: Bullet's
// own proxies are never below 0.
struct TriggerBroadphase::Proxy : btDbvtProxy {
    Proxy(const btVector3& lo, const btVector3& hi, void* user, int group, int mask)
        : btDbvtProxy(lo, hi, user, group, mask) {
        stage = -1;
    }
    Crowd* crowd = nullptr;
    btDbvtVolume grown;  // its leaf's box while it moves, kept here: the test of a move reads no node
    unsigned setIn = 0;
    bool resting = false;
};

namespace {
bool InCrowd(const btBroadphaseProxy* p) { return static_cast<const btDbvtProxy*>(p)->stage < 0; }

void Link(btDbvtProxy* p, btDbvtProxy*& list) {
    p->links[0] = nullptr;
    p->links[1] = list;
    if (list) list->links[0] = p;
    list = p;
}

void Unlink(btDbvtProxy* p, btDbvtProxy*& list) {
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else list = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    p->links[0] = p->links[1] = nullptr;
}

// Every pair of leaves the walk of two trees meets goes to the cache (which refuses what the
// groups and masks refuse).
struct PairAdder : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    int* found = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        cache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data), static_cast<btBroadphaseProxy*>(b->data));
        ++*found;
    }
};

struct RayLeaves : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit RayLeaves(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct AabbLeaves : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit AabbLeaves(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

bool Meet(int groupA, int maskA, int groupB, int maskB) { return (groupA & maskB) && (groupB & maskA); }
}  // namespace

TriggerBroadphase::TriggerBroadphase() {
    // Moves are gathered and the pairs found once per search, not as each proxy is set.
    shared_.m_deferedcollide = true;
}

TriggerBroadphase::~TriggerBroadphase() = default;

TriggerBroadphase::Crowd& TriggerBroadphase::CrowdOf(int group, int mask) {
    for (auto& c : crowds_)
        if (c->group == group && c->mask == mask) return *c;
    auto& c = crowds_.emplace_back(std::make_unique<Crowd>());
    c->group = group;
    c->mask = mask;
    return *c;
}

btBroadphaseProxy* TriggerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* made = nullptr;
    btOverlappingPairCache* cache = shared_.getOverlappingPairCache();
    if ((group & mask) == 0 && !cache->getOverlapFilterCallback()) {
        Crowd& c = CrowdOf(group, mask);
        auto* p = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
        p->crowd = &c;
        p->setIn = step_;
        p->grown = btDbvtVolume::FromMM(aabbMin, aabbMax);
        p->leaf = c.moving.insert(p->grown, p);
        Link(p, c.movingList);
        ++c.count;
        changed_ = true;
        made = p;
    } else {
        made = shared_.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    }
    // One series of ids across the trees: the cache tells pairs apart by them.
    made->m_uniqueId = ++lastId_;
    return made;
}

void TriggerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!InCrowd(proxy)) {
        shared_.destroyProxy(proxy, dispatcher);
        return;
    }
    auto* p = static_cast<Proxy*>(proxy);
    Crowd& c = *p->crowd;
    if (p->resting) {
        c.resting.remove(p->leaf);
    } else {
        c.moving.remove(p->leaf);
        Unlink(p, c.movingList);
    }
    --c.count;
    shared_.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(p, dispatcher);
    delete p;
    changed_ = true;
}

void TriggerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    if (!InCrowd(proxy)) {
        shared_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // A crowd flies: a box that leaves its leaf is put in again with its leaf grown ahead by
    // six times its last move (a move longer than the box is a jump: not grown), so the next
    // steps' boxes fit and a flyer is put in again every few steps, not every step (putting a
    // leaf in is a walk down the tree that waits on memory at every level). One at rest goes
    // back among the moving, as it is.
    auto* p = static_cast<Proxy*>(proxy);
    Crowd& c = *p->crowd;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (p->resting) {
        c.resting.remove(p->leaf);
        p->grown = box;
        p->leaf = c.moving.insert(box, p);
        p->resting = false;
        Link(p, c.movingList);
    } else if (!p->grown.Contain(box)) {
        const btVector3 move = aabbMin - p->m_aabbMin;
        const btVector3 size = aabbMax - aabbMin;
        if (btFabs(move.x()) < size.x() && btFabs(move.y()) < size.y() && btFabs(move.z()) < size.z())
            box.SignedExpand(move * 6);
        p->grown = box;
        c.moving.update(p->leaf, box);
    }
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->setIn = step_;
    changed_ = true;
}

void TriggerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void TriggerBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    RayTest(from, to, callback, aabbMin, aabbMax, rayGroups_);
}

void TriggerBroadphase::RayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax, int groups) {
    shared_.rayTest(from, to, callback, aabbMin, aabbMax);
    RayLeaves leaves(callback);
    for (auto& c : crowds_) {
        if (!(c->group & groups)) continue;
        for (btDbvt* t : {&c->moving, &c->resting})
            t->rayTestInternal(t->m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                               callback.m_lambda_max, aabbMin, aabbMax, rayStack_, leaves);
    }
}

void TriggerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    shared_.aabbTest(aabbMin, aabbMax, callback);
    AabbLeaves leaves(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& c : crowds_)
        for (btDbvt* t : {&c->moving, &c->resting}) t->collideTV(t->m_root, box, leaves);
}

void TriggerBroadphase::Settle(Crowd& c) {
    // What was not set since the last search was walked against everything in that search:
    // from now on it rests, and only what moves is walked against it.
    for (Proxy* p = static_cast<Proxy*>(c.movingList); p;) {
        Proxy* next = static_cast<Proxy*>(p->links[1]);
        if (p->setIn != step_) {
            Unlink(p, c.movingList);
            c.moving.remove(p->leaf);
            p->leaf = c.resting.insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
            p->resting = true;
        }
        p = next;
    }
}

void TriggerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (auto& c : crowds_) Settle(*c);
    ++step_;
    PairAdder adder;
    adder.cache = shared_.getOverlappingPairCache();
    adder.found = &shared_.m_newpairs;
    const btDbvtNode* sharedMoving = shared_.m_sets[0].m_root;
    const btDbvtNode* sharedResting = shared_.m_sets[1].m_root;
    for (size_t i = 0; i < crowds_.size(); ++i) {
        Crowd& c = *crowds_[i];
        if (!c.count) continue;
        btDbvt& walk = c.moving;  // its stack serves every walk of this crowd
        walk.collideTTpersistentStack(c.moving.m_root, sharedMoving, adder);
        walk.collideTTpersistentStack(c.moving.m_root, sharedResting, adder);
        walk.collideTTpersistentStack(c.resting.m_root, sharedMoving, adder);
        for (size_t j = i + 1; j < crowds_.size(); ++j) {
            Crowd& d = *crowds_[j];
            if (!d.count || !Meet(c.group, c.mask, d.group, d.mask)) continue;
            walk.collideTTpersistentStack(c.moving.m_root, d.moving.m_root, adder);
            walk.collideTTpersistentStack(c.moving.m_root, d.resting.m_root, adder);
            walk.collideTTpersistentStack(c.resting.m_root, d.moving.m_root, adder);
        }
    }
    // Pairs whose boxes parted are dropped by Bullet's cleanup, which runs when something moved,
    // over as many pairs as the walks met (at least a tenth of them). The walks no longer meet
    // the crowd's own pairs: every pair is looked at, or parted pairs would stay for steps and
    // go through the narrow phase in each.
    if (changed_) {
        shared_.m_needcleanup = true;
        shared_.m_newpairs = std::max(shared_.m_newpairs, adder.cache->getNumOverlappingPairs());
    }
    changed_ = false;
    shared_.calculateOverlappingPairs(dispatcher);
}

void TriggerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    shared_.getBroadphaseAabb(aabbMin, aabbMax);
    for (const auto& c : crowds_)
        for (const btDbvt* t : {&c->moving, &c->resting})
            if (t->m_root) {
                aabbMin.setMin(t->m_root->volume.Mins());
                aabbMax.setMax(t->m_root->volume.Maxs());
            }
}

int TriggerBroadphase::crowdProxies() const {
    int n = 0;
    for (const auto& c : crowds_) n += c->count;
    return n;
}

}  // namespace sk::physics_detail
