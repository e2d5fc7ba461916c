// Render targets: textures a camera draws into instead of the screen (Camera::targetTexture),
// which the UI then shows like any registry image (ui::Image::texture). A target lives in the
// TextureRegistry with no CPU pixels; the GL backend keeps a colour texture and a depth buffer
// for it (RGBA8 and a 24-bit depth renderbuffer: what OpenGL ES 3 and WebGL 2 offer too). The
// null backend counts its passes and draws nothing. Main thread only.
#pragma once

#include <cstdint>

namespace sk::RenderTargets {

// A target of `width` × `height` pixels (clamped to 1..2048); its registry id.
uint32_t Create(int width, int height);
// Frees the target; its id is never handed out again. Unknown ids are ignored.
void Release(uint32_t id);
// Whether `id` names a live render target.
bool IsTarget(uint32_t id);

}  // namespace sk::RenderTargets
