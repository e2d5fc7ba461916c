#include "engine/physics/static_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sk::physics_detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMaxCells = 1 << 18;
constexpr float kTouch = 1e-3f;   // boxes this close to a cell count as over it
constexpr float kMargin = 1e-4f;  // heights this close are too close to call

// An upright box (its local up along the world's), whose top is a flat face.
bool Upright(const Volume& v, Vec3& up) {
    if (v.shape != Collider::Shape::Box) return false;
    up = v.rot * Vec3(0, 1, 0);
    if (std::abs(up.y) < 1.0f - 1e-5f) return false;
    if (up.y < 0) up = -up;
    return true;
}

// Whether the top rectangle of the upright box `v` covers the square [x0,x1]×[z0,z1].
bool Covers(const Volume& v, float x0, float z0, float x1, float z1) {
    const Vec3 u = v.rot * Vec3(1, 0, 0), w = v.rot * Vec3(0, 0, 1);
    for (int k = 0; k < 4; ++k) {
        const float x = (k & 1) ? x1 : x0, z = (k & 2) ? z1 : z0;
        const float dx = x - v.pos.x, dz = z - v.pos.z;
        if (std::abs(dx * u.x + dz * u.z) > v.halfBox.x + 1e-5f) return false;
        if (std::abs(dx * w.x + dz * w.z) > v.halfBox.z + 1e-5f) return false;
    }
    return true;
}
}  // namespace

void StaticField::Build(const std::vector<Item>& items) {
    cells_.clear();
    faces_.clear();
    nx_ = nz_ = 0;
    if (items.empty()) return;
    std::vector<Bounds> bounds;
    bounds.reserve(items.size());
    Vec3 lo(kInf), hi(-kInf);
    for (const Item& it : items) {
        bounds.push_back(WorldBounds(it.volume));
        lo = glm::min(lo, bounds.back().min());
        hi = glm::max(hi, bounds.back().max());
    }
    bottom_ = lo.y;
    x0_ = lo.x - kTouch;
    z0_ = lo.z - kTouch;
    size_ = 0.5f;
    auto dims = [&] {
        nx_ = std::max(1, static_cast<int>(std::ceil((hi.x + kTouch - x0_) / size_)));
        nz_ = std::max(1, static_cast<int>(std::ceil((hi.z + kTouch - z0_) / size_)));
    };
    dims();
    while (static_cast<int64_t>(nx_) * nz_ > kMaxCells) {
        size_ *= 2;
        dims();
    }
    cells_.assign(static_cast<size_t>(nx_) * nz_, Cell{-kInf, 0, -1});
    auto range = [&](const Bounds& b, int& ix0, int& iz0, int& ix1, int& iz1) {
        ix0 = std::clamp(static_cast<int>(std::floor((b.min().x - kTouch - x0_) / size_)), 0, nx_ - 1);
        iz0 = std::clamp(static_cast<int>(std::floor((b.min().z - kTouch - z0_) / size_)), 0, nz_ - 1);
        ix1 = std::clamp(static_cast<int>(std::floor((b.max().x + kTouch - x0_) / size_)), 0, nx_ - 1);
        iz1 = std::clamp(static_cast<int>(std::floor((b.max().z + kTouch - z0_) / size_)), 0, nz_ - 1);
    };
    for (const Bounds& b : bounds) {
        int ix0, iz0, ix1, iz1;
        range(b, ix0, iz0, ix1, iz1);
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix) {
                Cell& c = cells_[static_cast<size_t>(iz) * nx_ + ix];
                c.top = std::max(c.top, b.max().y);
            }
    }
    // Covering faces: an upright box as high as the highest thing over the cell.
    for (size_t i = 0; i < items.size(); ++i) {
        const Volume& v = items[i].volume;
        Vec3 up;
        if (!Upright(v, up)) continue;
        const float face = v.pos.y + v.halfBox.y;
        int ix0, iz0, ix1, iz1;
        range(bounds[i], ix0, iz0, ix1, iz1);
        bool used = false;
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix) {
                Cell& c = cells_[static_cast<size_t>(iz) * nx_ + ix];
                if (c.item >= 0 || c.top > face + kMargin) continue;
                const float cx = x0_ + ix * size_, cz = z0_ + iz * size_;
                if (!Covers(v, cx, cz, cx + size_, cz + size_)) continue;
                c.item = static_cast<int32_t>(faces_.size());
                c.face = face;
                used = true;
            }
        if (used) faces_.push_back(Face{items[i].collider, up});
    }
}

// The cells under the ray's track in order (a grid walk), each with the stretch of the ray over
// it: the ray is clear of a cell it stays above, stops on a covering face it comes down onto,
// and past the lowest thing of all it meets nothing more.
StaticField::Answer StaticField::Cast(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal,
                                      Collider*& hit) const {
    if (!(d.y < -1e-3f)) return Answer::Unknown;
    if (nx_ == 0) return Answer::Miss;
    // The stretch of the ray over the grid.
    float t0 = 0, t1 = maxT;
    const float gx1 = x0_ + nx_ * size_, gz1 = z0_ + nz_ * size_;
    auto clip = [&](float o1, float d1, float lo, float hi) {
        if (std::abs(d1) < 1e-9f) return o1 >= lo && o1 < hi;
        float a = (lo - o1) / d1, b = (hi - o1) / d1;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(o.x, d.x, x0_, gx1) || !clip(o.z, d.z, z0_, gz1)) return Answer::Miss;
    const float sx = o.x + d.x * t0, sz = o.z + d.z * t0;
    int ix = std::clamp(static_cast<int>(std::floor((sx - x0_) / size_)), 0, nx_ - 1);
    int iz = std::clamp(static_cast<int>(std::floor((sz - z0_) / size_)), 0, nz_ - 1);
    const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
    const float dtX = std::abs(d.x) > 1e-9f ? size_ / std::abs(d.x) : kInf;
    const float dtZ = std::abs(d.z) > 1e-9f ? size_ / std::abs(d.z) : kInf;
    float nextX = dtX == kInf ? kInf : (x0_ + (ix + (stepX > 0 ? 1 : 0)) * size_ - o.x) / d.x;
    float nextZ = dtZ == kInf ? kInf : (z0_ + (iz + (stepZ > 0 ? 1 : 0)) * size_ - o.z) / d.z;
    float enter = t0;
    for (int guard = nx_ + nz_ + 2; guard > 0; --guard) {
        if (enter > t1) return Answer::Miss;
        const float yEnter = o.y + d.y * enter;
        if (yEnter < bottom_ - kMargin) return Answer::Miss;
        const float exit = std::min({nextX, nextZ, t1});
        const Cell& c = At(ix, iz);
        if (c.top != -kInf && c.top >= o.y + d.y * exit - kMargin) {
            // Something over this cell reaches the ray's stretch here: only a face it comes
            // down onto from above is a certain answer.
            if (c.item < 0 || yEnter <= c.top + kMargin) return Answer::Unknown;
            const float at = (o.y - c.face) / -d.y;
            if (at > exit) return Answer::Unknown;
            t = at;
            normal = faces_[static_cast<size_t>(c.item)].normal;
            hit = faces_[static_cast<size_t>(c.item)].collider;
            return Answer::Hit;
        }
        if (exit >= t1) return Answer::Miss;
        if (nextX < nextZ) {
            ix += stepX;
            enter = nextX;
            nextX += dtX;
        } else {
            iz += stepZ;
            enter = nextZ;
            nextZ += dtZ;
        }
        if (ix < 0 || ix >= nx_ || iz < 0 || iz >= nz_) return Answer::Miss;
    }
    return Answer::Unknown;
}
}  // namespace sk::physics_detail
