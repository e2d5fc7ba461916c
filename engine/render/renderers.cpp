#include "engine/render/renderers.h"

#include <algorithm>
#include <cmath>

#include <random>
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#ifdef SK_HAVE_TEXT
#include "engine/text/text_layout.h"
#endif

namespace sk {

// ---- Renderer ------------------------------------------------------------------------------

void Renderer::SetSharedMaterial(MaterialPtr m) {
    shared_ = std::move(m);
    own_.reset();
}

const MaterialPtr& Renderer::material() {
    if (!own_) own_ = std::make_shared<Material>(shared_ ? *shared_ : Material());
    return own_;
}

void Renderer::SetMaterial(MaterialPtr m) { own_ = std::move(m); }

void Renderer::JoinSystems() {
    live_ = true;
    if (!drawing_) return;
    if (RenderSystem* rs = SystemOf<RenderSystem>(*this)) rs->renderers.Join(*this);
}

void Renderer::LeaveSystems() {
    live_ = false;
    LeaveList<Renderer>(*this, &Renderer::renderSlot_);
}

void Renderer::SetDrawing(bool drawing) {
    if (drawing == drawing_) return;
    drawing_ = drawing;
    if (!live_) return;
    if (drawing) {
        if (RenderSystem* rs = SystemOf<RenderSystem>(*this)) rs->renderers.Join(*this);
    } else {
        LeaveList<Renderer>(*this, &Renderer::renderSlot_);
    }
}

// ---- InstancedMesh -------------------------------------------------------------------------

void InstancedMesh::Set(MeshPtr mesh, MaterialPtr material, int sortingOrder) {
    LeaveList<InstancedMesh>(*this, &InstancedMesh::setSlot_);
    mesh_ = std::move(mesh);
    material_ = std::move(material);
    sortingOrder_ = sortingOrder;
    if (live_) Join();
}

void InstancedMesh::Join() {
    if (!mesh_ || !material_) return;
    if (RenderSystem* rs = SystemOf<RenderSystem>(*this)) rs->JoinInstances(*this);
}

void InstancedMesh::JoinSystems() {
    live_ = true;
    Join();
}

void InstancedMesh::LeaveSystems() {
    live_ = false;
    LeaveList<InstancedMesh>(*this, &InstancedMesh::setSlot_);
}

MeshFilter* MeshRenderer::filter() {
    Scene* s = &scene();
    if (filter_)
        if (auto* f = static_cast<MeshFilter*>(s->ResolveComponent(filter_))) return f;
    MeshFilter* f = GetComponent<MeshFilter>();
    filter_ = f ? f->handle() : Handle{};
    return f;
}

// ---- TrailRenderer -------------------------------------------------------------------------

void TrailRenderer::Awake() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Trail";
    if (!sharedMaterial()) SetSharedMaterial(MakeMaterial(ShaderKind::Transparent));
}

struct TrailRenderer::RibbonStore {
    std::vector<Point> points;
    std::vector<Vec3> positions;
    std::vector<Vec4> colors;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    void Swap(std::vector<Point>& p, Mesh& m) {
        points.swap(p);
        positions.swap(m.positions);
        colors.swap(m.colors);
        uvs.swap(m.uvs);
        indices.swap(m.indices);
    }
};

namespace {
// The storage of trails with no ribbon, shared by every trail of the process, and how many
// ribbons were ever made. Never destroyed: trails owned by statics may still give theirs back
// during exit.
template <class Store>
struct RibbonShelf {
    std::vector<Store> free;
    std::size_t made = 0;
};
template <class Store>
RibbonShelf<Store>& ribbonShelf() {
    static auto* shelf = [] {
        auto* s = new RibbonShelf<Store>;
        s->free.reserve(256);
        return s;
    }();
    return *shelf;
}
}  // namespace

void TrailRenderer::TakeRibbon() {
    auto& shelf = ribbonShelf<RibbonStore>();
    if (!mesh_) {
        points_.reserve(kReservedPoints);
        return;
    }
    if (shelf.free.empty()) {
        // Made in blocks of half as many as exist: a crowd whose trails run a little past their
        // most at once so far finds them made, and every ribbon made has its place on the shelf.
        const std::size_t n = std::max<std::size_t>(8, shelf.made / 2);
        shelf.free.reserve(shelf.made + n);
        for (std::size_t i = 0; i < n; ++i) {
            RibbonStore& r = shelf.free.emplace_back();
            r.points.reserve(kReservedPoints);
            r.positions.reserve(kReservedRibbon * 2);
            r.colors.reserve(kReservedRibbon * 2);
            r.uvs.reserve(kReservedRibbon * 2);
            r.indices.reserve(kReservedRibbon * 6);
        }
        shelf.made += n;
    }
    shelf.free.back().Swap(points_, *mesh_);
    shelf.free.pop_back();
    points_.clear();
}

void TrailRenderer::GiveRibbon() {
    if (!mesh_) return;
    mesh_->positions.clear(); mesh_->colors.clear(); mesh_->uvs.clear(); mesh_->indices.clear();
    points_.clear();
    first_ = 0;
    ribbonShelf<RibbonStore>().free.emplace_back().Swap(points_, *mesh_);  // the trail is left with empty, unallocated ones
}

void TrailRenderer::Clear() {
    points_.clear();
    first_ = 0;
    hasHead_ = false;
    SetDrawing(false);
}

// An idle trail (nothing to expire, not emitting) reads its own few fields and writes nothing.
void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    if (first_ < points_.size() && now - oldestBorn_ > time) Expire(now);
    if (hasHead_ && now - head_.born > time) hasHead_ = false;
    if (points_.empty() && !hasHead_ && points_.capacity() > 0) GiveRibbon();
    if (emitting) Emit(now);
    SetDrawing(pointCount() >= 2);
}

void TrailRenderer::Expire(double now) {
    while (first_ < points_.size() && now - points_[first_].born > time) ++first_;
    if (first_ == points_.size()) {
        points_.clear();
        first_ = 0;
        return;
    }
    if (first_ >= 32 && first_ * 2 >= points_.size()) {
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    oldestBorn_ = points_[first_].born;
}

void TrailRenderer::Emit(double now) {
    const Vec3 p = transform().position();
    // Measured from the last dropped point, not the head: a slow mover still drops points
    // once it has gone far enough, so the ribbon bends with its path.
    const bool none = first_ == points_.size();
    const float gone = none ? 0.0f : glm::distance(lastDrop_, p);
    if (none || gone >= minVertexDistance) {
        // Room for a ribbon's usual length at once, not grown point by point over its first uses.
        if (points_.capacity() == 0) TakeRibbon();
        if (none) oldestBorn_ = now;
        points_.push_back({p, now});
        lastDrop_ = p;
        hasHead_ = false;
    } else {
        // Standing on the last point adds no segment.
        hasHead_ = gone > 1e-5f;
        if (hasHead_) head_ = {p, now};
    }
}

const Mesh& TrailRenderer::BuildMesh(const Vec3& cameraPos) {
    Mesh& m = *mesh_;
    m.positions.clear(); m.colors.clear(); m.uvs.clear(); m.indices.clear(); m.normals.clear();
    const auto verts = static_cast<size_t>(std::max(pointCount(), kReservedRibbon) * 2);
    if (pointCount() >= 2 && m.positions.capacity() < verts) {
        m.positions.reserve(verts);
        m.colors.reserve(verts);
        m.uvs.reserve(verts);
        m.indices.reserve(verts * 3);
    }
    AppendRibbon(m, cameraPos);
    m.RecalculateBounds();
    ++m.version;
    return m;
}

namespace {
// Math::NormalizedOrZero, the same arithmetic, inlined for the ribbon's hot loop.
inline Vec3 unitOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len < 1e-5f ? Vec3(0) : v / len;
}
}  // namespace

void TrailRenderer::PrefetchFields() const {
    const char* p = reinterpret_cast<const char*>(&time);
    const char* end = reinterpret_cast<const char*>(&head_ + 1);
    for (; p < end; p += 64) __builtin_prefetch(p);
    __builtin_prefetch(end - 1);
}

void TrailRenderer::PrefetchPoints() const {
    const char* p = reinterpret_cast<const char*>(points_.data() + first_);
    const char* end = reinterpret_cast<const char*>(points_.data() + points_.size());
    for (int line = 0; line < 4 && p < end; ++line, p += 64) __builtin_prefetch(p);
}

void TrailRenderer::AppendRibbon(Mesh& m, const Vec3& cameraPos) const {
    const int n = pointCount();
    if (n < 2) return;
    const auto base = static_cast<uint32_t>(m.positions.size());
    const size_t verts = base + static_cast<size_t>(n) * 2;
    // Written in place through pointers: a crowd's ribbons are thousands of vertices a frame.
    m.positions.resize(verts);
    m.colors.resize(verts);
    m.uvs.resize(verts);
    Vec3* pos = m.positions.data() + base;
    Vec4* col = m.colors.data() + base;
    Vec2* uv = m.uvs.data() + base;
    const double now = Time::time();
    const Point* dropped = points_.data() + first_;
    const int ndropped = static_cast<int>(points_.size() - first_);
    auto at = [&](int i) -> const Point& { return i < ndropped ? dropped[i] : head_; };
    const bool aged = time > 0;
    Vec3 prev = at(0).position, p = prev;
    for (int i = 0; i < n; ++i) {
        const Point& pt = at(i);
        const Vec3 next = at(std::min(i + 1, n - 1)).position;
        const Vec3 along = unitOrZero(next - prev);
        const Vec3 side = unitOrZero(glm::cross(along, cameraPos - p));
        // Age 0 at the head (newest), 1 at the tail.
        const float age = aged ? Math::Clamp01(static_cast<float>((now - pt.born) / time)) : 1;
        const float w = Math::Lerp(startWidth, endWidth, age) * 0.5f;
        const Vec4 c = glm::mix(startColor, endColor, age);
        pos[0] = p - side * w;
        pos[1] = p + side * w;
        col[0] = c;
        col[1] = c;
        uv[0] = Vec2(age, 0.0f);
        uv[1] = Vec2(age, 1.0f);
        pos += 2; col += 2; uv += 2;
        prev = p;
        p = next;
    }
    const size_t ibase = m.indices.size();
    m.indices.resize(ibase + static_cast<size_t>(n - 1) * 6);
    uint32_t* idx = m.indices.data() + ibase;
    for (int i = 0; i + 1 < n; ++i, idx += 6) {
        const auto a = base + static_cast<uint32_t>(i * 2);
        idx[0] = a; idx[1] = a + 1; idx[2] = a + 2;
        idx[3] = a + 1; idx[4] = a + 3; idx[5] = a + 2;
    }
}

// ---- ParticleSystem ------------------------------------------------------------------------

namespace {
// Effects draw from their own generator so that visuals never shift the game's random sequence.
float fxRange(float lo, float hi) {
    static std::minstd_rand gen(20240601u);
    return lo + (hi - lo) * std::uniform_real_distribution<float>(0.0f, 1.0f)(gen);
}
}  // namespace

void ParticleSystem::Awake() {
    if (!sharedMaterial()) SetSharedMaterial(MakeMaterial(ShaderKind::Sprite));
    // A pooled effect's first play allocates nothing either: its room is taken as it is made.
    particles_.reserve(static_cast<size_t>(AliveAtOnce(0)));
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    SetDrawing(false);
}

// Room for what the system can hold alive at once (every burst and the rate over a lifetime),
// and at least `least`, at most its cap: taken once, so a pooled effect played again
// allocates nothing.
int ParticleSystem::AliveAtOnce(int least) const {
    int alive = static_cast<int>(std::ceil(rateOverTime * std::max(main.startLifetime, 0.01f))) + 1;
    for (const Burst& b : bursts) alive += b.count;
    return std::max(0, std::min(main.maxParticles, std::max(alive, least)));
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    if (particles_.capacity() < particles_.size() + static_cast<size_t>(std::max(count, 0)))
        particles_.reserve(static_cast<size_t>(AliveAtOnce(static_cast<int>(particles_.size()) + count)));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
        // A direction inside the cone around the object's up axis.
        const float yaw = fxRange(0.0f, 360.0f);
        const float tilt = fxRange(0.0f, shapeAngle);
        const Quat q = rot * Math::Euler(0, yaw, 0) * Math::Euler(tilt, 0, 0);
        const Vec3 dir = q * Math::Up;
        Particle p;
        p.position = origin + dir * shapeRadius;
        p.velocity = dir * fxRange(main.startSpeedMin, main.startSpeedMax);
        p.age = 0;
        p.lifetime = std::max(0.01f, main.startLifetime);
        p.size = fxRange(main.startSizeMin, main.startSizeMax);
        p.color = main.startColor;
        particles_.push_back(p);
    }
    SetDrawing(!particles_.empty());
}

void ParticleSystem::Update() {
    // An idle system (a pooled effect between plays) is already out of the render list: it
    // reads its two fields and writes nothing.
    if (!playing_ && particles_.empty()) return;
    const float dt = Time::deltaTime();
    if (playing_) {
        const float before = playTime_;
        playTime_ += dt;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= playTime_) {
            if (bursts[nextBurst_].time >= before || before == 0) Emit(bursts[nextBurst_].count);
            ++nextBurst_;
        }
        if (rateOverTime > 0) {
            emitCarry_ += rateOverTime * dt;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (playTime_ >= main.duration) {
            if (main.loop) {
                playTime_ = std::fmod(playTime_, std::max(main.duration, 1e-3f));
                nextBurst_ = 0;
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < playTime_) {
                    Emit(bursts[nextBurst_].count);
                    ++nextBurst_;
                }
            } else {
                playing_ = false;
            }
        }
    }
    const Vec3 g = Vec3(0, -9.81f * main.gravityModifier, 0);
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    SetDrawing(!particles_.empty());
}

// ---- TextMesh3D ----------------------------------------------------------------------------

const Mesh* TextMesh3D::BuildMesh(uint32_t& texture) {
    texture = 0;
#ifdef SK_HAVE_TEXT
    if (text.empty()) return nullptr;
    if (!mesh_ || text != builtText_ || fontSize != builtSize_ || characterSize != builtCharacterSize_ ||
        anchor != builtAnchor_) {
        if (!mesh_) mesh_ = std::make_shared<Mesh>();
        Mesh& m = *mesh_;
        m.Clear();
        textlayout::TextStyle style;
        style.size = fontSize * characterSize;
        style.wrap = false;
        style.weight = textlayout::FontWeight::Bold;
        // Shared by every label (built on the main thread, one at a time): its lists keep their
        // room from one rebuild to the next.
        static textlayout::TextLayout layout;
        textlayout::LayoutText(text, style, Vec2(0), 1.0f / std::max(characterSize, 1e-5f), layout);
        // One atlas page per mesh: glyphs on another page (rare: a full page) are left out.
        texture_ = layout.glyphs.empty() ? 0 : layout.glyphs.front().texture;
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& g : layout.glyphs) { lo = glm::min(lo, g.min); hi = glm::max(hi, g.max); }
        const Vec2 offset = layout.glyphs.empty() ? Vec2(0) : -(lo + (hi - lo) * anchor);
        for (const auto& g : layout.glyphs) {
            if (g.texture != texture_) continue;
            const auto base = static_cast<uint32_t>(m.positions.size());
            const Vec2 a = g.min + offset, b = g.max + offset;
            m.positions.insert(m.positions.end(), {{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}});
            m.uvs.insert(m.uvs.end(), {{g.uv.x, g.uv.y}, {g.uv.z, g.uv.y}, {g.uv.z, g.uv.w}, {g.uv.x, g.uv.w}});
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        m.colors.assign(m.positions.size(), Vec4(1));
        m.RecalculateBounds();
        builtText_ = text;
        builtSize_ = fontSize;
        builtCharacterSize_ = characterSize;
        builtAnchor_ = anchor;
    }
    texture = texture_;
    return mesh_.get();
#else
    return nullptr;
#endif
}

}  // namespace sk
