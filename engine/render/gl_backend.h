// The OpenGL 3.3 core backend (functions through libepoxy). It needs a current GL context
// (the Window makes one) and keeps GPU copies of meshes, crowd bakes and registry textures,
// re-uploading whatever changed version. Shaders stay GLSL ES 3.0 compatible.
#pragma once

#include <memory>

#include "engine/render/backend.h"

namespace sk {

class GlBackend : public Backend {
public:
    GlBackend();
    ~GlBackend() override;
    const char* name() const override { return "gl"; }
    bool SupportsInstancing() const override;
    // False when the context lacks what the shaders need; the log says why.
    bool ok() const;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
    bool ReadTargetPixels(uint32_t texture, std::vector<uint8_t>& rgba, int& w, int& h) override;

protected:
    void OnBeginFrame() override;
    void OnBeginPass(const CameraPass& pass) override;
    void OnDraw(const DrawCall& call) override;
    void OnOverlay(const UiDrawList& list, const std::vector<OverlayBatch>& batches) override;
    void OnBeginTarget(uint32_t texture, int width, int height) override;
    void OnEndTarget() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
