// What a renderer backend draws. The render system turns the scene into camera passes of draw
// calls (one mesh, one shader, N instances) and overlay batches; a backend executes them. The
// counting lives here, in the non-virtual Submit calls, so the null backend (headless: counts
// only) and the GL backend report exactly the same figures for the same frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace sk {

class Mesh;
struct CrowdBake;

// Per-instance data, laid out as the vertex stage reads it.
struct InstanceData {
    Mat4 model{1};
    Vec4 color{1};
    // lit: x = rim strength; gauge: x = arc degrees, y = inner radius;
    // crowd: x = frame row a, y = frame row b, z = blend between them.
    Vec4 params{0};
    Vec4 extra{0};          // lit: rim colour; gauge: colour of the empty part
};

// Where a draw comes from, for the frame's breakdown of draw calls.
enum class DrawSource : uint8_t { Mesh, Instanced, Crowd, Particles, Trail, Sprite, Text, Count };

struct DrawCall {
    const Mesh* mesh = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    uint32_t texture = 0;
    const CrowdBake* crowd = nullptr;   // skinned from this bake when set
    const InstanceData* instances = nullptr;
    int instanceCount = 0;
    bool instanced = true;              // false: one ordinary draw (instanceCount must be 1)
    DrawSource source = DrawSource::Mesh;
};

enum class ClearMode : uint8_t { Sky, SolidColor, DepthOnly, Nothing };

struct CameraPass {
    Mat4 view{1}, projection{1};
    Vec3 position{0};
    int viewport[4] = {0, 0, 1, 1};     // x, y, w, h in pixels, origin bottom-left
    ClearMode clear = ClearMode::Sky;
    Vec4 clearColor{0, 0, 0, 1};
    Vec4 skyTop{0.45f, 0.7f, 0.98f, 1}, skyBottom{0.85f, 0.93f, 1, 1};
    Vec3 lightDirection{0, -1, 0};      // where the light travels (the light's forward)
    Vec3 lightColor{1};
    Vec3 ambientSky{0.55f, 0.62f, 0.75f}, ambientGround{0.35f, 0.32f, 0.3f};
    Vec4 fogColor{0.85f, 0.93f, 1, 1};
    float fogStart = 40, fogEnd = 120;
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int overlayQuads = 0;
    int targetPasses = 0;   // camera passes drawn into render targets
    // The draw calls by where they come from: skies, overlay batches, and scene draws by source.
    int skyDraws = 0;
    int overlayBatches = 0;
    int drawsBySource[static_cast<int>(DrawSource::Count)] = {};
    int draws(DrawSource s) const { return drawsBySource[static_cast<int>(s)]; }
};

// A run of overlay quads sharing one texture: one draw call.
struct OverlayBatch {
    int first = 0, count = 0;
    uint32_t texture = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual bool SupportsInstancing() const = 0;

    // Frames: Begin, passes of Submit, overlay, End. Stats cover one frame.
    void BeginFrame(int width, int height);
    void BeginPass(const CameraPass& pass);
    void Submit(const DrawCall& call);
    void SubmitOverlay(const UiDrawList& list, const std::vector<OverlayBatch>& batches);
    void EndFrame();
    // The passes between these draw into render target `texture` (width × height pixels)
    // instead of the screen.
    void BeginTarget(uint32_t texture, int width, int height);
    void EndTarget();

    const RenderStats& frameStats() const { return current_; }
    const RenderStats& lastFrameStats() const { return last_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Reads the finished frame as RGBA8, rows top to bottom. False when the backend has no
    // pixels (null backend).
    virtual bool ReadPixels(std::vector<uint8_t>& /*rgba*/, int& /*w*/, int& /*h*/) { return false; }
    // The same for a render target's pixels.
    virtual bool ReadTargetPixels(uint32_t /*texture*/, std::vector<uint8_t>& /*rgba*/, int& /*w*/, int& /*h*/) {
        return false;
    }

protected:
    virtual void OnBeginFrame() {}
    virtual void OnBeginPass(const CameraPass& /*pass*/) {}
    virtual void OnDraw(const DrawCall& /*call*/) {}
    virtual void OnOverlay(const UiDrawList& /*list*/, const std::vector<OverlayBatch>& /*b*/) {}
    virtual void OnEndFrame() {}
    virtual void OnBeginTarget(uint32_t /*texture*/, int /*width*/, int /*height*/) {}
    virtual void OnEndTarget() {}

private:
    RenderStats current_, last_;
    int width_ = 0, height_ = 0;
};

// Counts and draws nothing. `instancing` says what the pretend device supports.
class NullBackend : public Backend {
public:
    explicit NullBackend(bool instancing = true) : instancing_(instancing) {}
    const char* name() const override { return "null"; }
    bool SupportsInstancing() const override { return instancing_; }

private:
    bool instancing_;
};

// Splits a draw list into batches: a new batch only where the texture changes.
std::vector<OverlayBatch> BatchOverlay(const UiDrawList& list);
// The same into `out` (cleared first), for a caller that keeps the vector from frame to frame.
void BatchOverlay(const UiDrawList& list, std::vector<OverlayBatch>& out);

}  // namespace sk
