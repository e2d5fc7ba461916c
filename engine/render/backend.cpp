/*
 * Counts the work of each frame while passing every render step on to the matching On function.
 * BeginFrame zeroes the counts, the calls after it add to them, and EndFrame copies them to last_,
 * which therefore holds a finished frame while the next is being counted. BatchOverlay groups
 * overlay quads into the batches that SubmitOverlay takes.
 */
#include "engine/render/backend.h"

#include "engine/render/mesh.h"

namespace sk {

void Backend::BeginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    current_ = {};
    OnBeginFrame();
}

void Backend::BeginPass(const CameraPass& pass) {
    // A sky is a full-screen gradient quad: one draw.
    if (pass.clear == ClearMode::Sky) {
        ++current_.drawCalls;
        ++current_.skyDraws;
    }
    OnBeginPass(pass);
}

void Backend::Submit(const DrawCall& call) {
    // A draw with nothing to show is neither counted nor passed on.
    if (!call.mesh || call.instanceCount <= 0 || call.mesh->indices.empty()) return;
    ++current_.drawCalls;
    // The source value is used as an index, so each one needs a slot in drawsBySource.
    ++current_.drawsBySource[static_cast<int>(call.source)];
    current_.instances += call.instanceCount;
    // Ten instances of a 12-triangle mesh add one draw call but 120 triangles.
    current_.triangles += call.mesh->triangleCount() * call.instanceCount;
    OnDraw(call);
}

void Backend::SubmitOverlay(const UiDrawList& list, const std::vector<OverlayBatch>& batches) {
    if (list.quads.empty()) return;
    current_.drawCalls += static_cast<int>(batches.size());
    current_.overlayBatches += static_cast<int>(batches.size());
    current_.overlayQuads += static_cast<int>(list.quads.size());
    current_.triangles += static_cast<int>(list.quads.size()) * 2;
    OnOverlay(list, batches);
}

void Backend::BeginTarget(uint32_t texture, int width, int height) {
    ++current_.targetPasses;
    OnBeginTarget(texture, width, height);
}

void Backend::EndTarget() { OnEndTarget(); }

void Backend::EndFrame() {
    OnEndFrame();
    last_ = current_;
}

std::vector<OverlayBatch> BatchOverlay(const UiDrawList& list) {
    std::vector<OverlayBatch> out;
    BatchOverlay(list, out);
    return out;
}

// Only neighbouring quads are joined, so the drawing order is kept. Textures 0, 5, 0, 7 give two
// batches: quads 0 to 2 with texture 5, then quad 3 with texture 7. Clearing out keeps its storage
// for reuse.
void BatchOverlay(const UiDrawList& list, std::vector<OverlayBatch>& out) {
    out.clear();
    for (int i = 0; i < static_cast<int>(list.quads.size()); ++i) {
        const UiQuad& q = list.quads[i];
        const uint32_t tex = q.shape == UiShape::Textured ? q.texture : 0;
        // Untextured quads ride along with any texture: the shader ignores it for them.
        if (!out.empty() && (tex == 0 || out.back().texture == 0 || out.back().texture == tex)) {
            if (out.back().texture == 0) out.back().texture = tex;
            ++out.back().count;
        } else {
            out.push_back({i, 1, tex});
        }
    }
}

}  // namespace sk
