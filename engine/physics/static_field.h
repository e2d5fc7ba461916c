// A height grid over the still colliders of a layer mask (the colliders on no body), so that the
// downward rays a crowd casts every frame (blob shadows, ground probes) are answered by a short
// walk over cells instead of a search of the tree. Each cell keeps the highest top of anything
// over it and, where one upright box's flat top covers the whole cell and nothing rises above
// it, that face. A ray is answered only where the answer is certain: over empty cells, over
// cells it passes high above, on a covering face. Anywhere else (a structure's edge, a slope, a
// ray starting inside a volume) the caller casts the real ray.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/collider_math.h"

namespace sk {
class Collider;
}

namespace sk::physics_detail {

class StaticField {
public:
    struct Item {
        Volume volume;
        Collider* collider = nullptr;
    };
    enum class Answer { Hit, Miss, Unknown };

    void Build(const std::vector<Item>& items);
    // The ray o + t·d, d of unit length and pointing down, 0 <= t <= maxT.
    Answer Cast(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal, Collider*& hit) const;

    int cellCount() const { return nx_ * nz_; }

private:
    struct Cell {
        float top;   // highest point of anything over the cell; -inf when nothing is
        float face;  // height of the covering face when `item` >= 0
        int32_t item;
    };
    struct Face {
        Collider* collider;
        Vec3 normal;
    };
    const Cell& At(int ix, int iz) const { return cells_[static_cast<size_t>(iz) * nx_ + ix]; }

    float x0_ = 0, z0_ = 0, size_ = 0.5f, bottom_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<Cell> cells_;
    std::vector<Face> faces_;
};

}  // namespace sk::physics_detail
