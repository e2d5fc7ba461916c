// The trigger world's broadphase. Bullet's dynamic tree (its two sets: what moved lately and
// what rests) holds the proxies whose group meets their own mask; the proxies of a group and
// mask that never meet themselves (a crowd of thrown characters on a layer that ignores its own
// layer) go to a tree of their own for that group and mask, which is walked against Bullet's
// tree and against the other crowds each step but never against itself. Every pair of two such
// proxies would be refused by the group-and-mask test anyway: a clump of a thousand characters
// then costs no pair visits among themselves. All pairs go to Bullet's one cache, whose cleanup
// stays Bullet's (over every pair, each search something moved); a crowd's tree keeps moving
// and resting proxies apart as Bullet's does, so what stands still is not walked against what
// stands still, and grows a moving leaf ahead along its last move, so a flyer is put in again
// every few steps. A pair may then stand in the cache before its own boxes overlap: the trigger
// world's narrow phase checks them (TriggerNearCallback).
//
// Internal to the physics module. The pair cache must filter by group and mask only (no
// filter callback): with one set, every proxy goes to Bullet's tree.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace sk::physics_detail {

class TriggerBroadphase : public btBroadphaseInterface {
public:
    TriggerBroadphase();
    ~TriggerBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Skips the crowds whose group is not among rayGroups() (all, unless a RayGroups is held).
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    // A ray among the proxies of Bullet's tree and of the crowds whose group is in `groups`.
    void RayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax, int groups);
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return shared_.getOverlappingPairCache(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override {
        return shared_.getOverlappingPairCache();
    }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // For as long as it is held, rayTest (and so btCollisionWorld's sweeps) skips the crowds
    // whose group is not in `groups`: a sweep that may meet none of a crowd's proxies does not
    // walk its tree.
    class RayGroups {
    public:
        RayGroups(TriggerBroadphase& b, int groups) : b_(b), kept_(b.rayGroups_) { b.rayGroups_ = groups; }
        ~RayGroups() { b_.rayGroups_ = kept_; }
        RayGroups(const RayGroups&) = delete;
        RayGroups& operator=(const RayGroups&) = delete;

    private:
        TriggerBroadphase& b_;
        int kept_;
    };

    // Proxies in crowds' trees now (for tests).
    int crowdProxies() const;

private:
    struct Crowd;
    struct Proxy;
    Crowd& CrowdOf(int group, int mask);
    void Settle(Crowd& c);

    btDbvtBroadphase shared_;
    std::vector<std::unique_ptr<Crowd>> crowds_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int rayGroups_ = -1;
    int lastId_ = 0;       // proxy ids for the pair cache, one series for every tree
    unsigned step_ = 0;    // pair searches so far
    bool changed_ = false;  // a crowd's proxy moved, came or went since the last search
};

}  // namespace sk::physics_detail
