/*
 * Draws mesh passes and a 2D overlay with OpenGL 3.3 or WebGL 2, keeping GPU copies of CPU-side
 * meshes, textures, baked bone matrices and render targets. Copies are made lazily at the draw
 * that needs them and refreshed when a version or size differs from the one recorded. OnBeginFrame
 * frees stale copies and clears the screen, OnBeginPass sets the camera state that OnDraw relies
 * on, and OnOverlay draws the quads on top. Work between OnBeginTarget and OnEndTarget goes to an
 * offscreen texture. If the constructor fails, the ok flag stays false and the drawing and reading
 * methods return early.
 */
#include "engine/render/gl_backend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
#else
#include <epoxy/gl.h>
#endif

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/base/texture_registry.h"
#include "engine/render/crowd.h"
#include "engine/render/mesh.h"

namespace sk {

namespace {

// Locations 0 to 4 are per vertex and 5 to 11 per instance, matching the pointers set up in
// Upload. With SKINNED, iParams.x and iParams.y are rows of the bone texture, iParams.z blends
// between the two posed positions, and iParams.w is passed on as vParams.x, where the lit branch
// of kMeshFs expects its rim strength. The three texels of a bone are matrix rows, but the mat4
// constructor takes columns, hence the transpose. The 0.5 added before each int cast rounds floats
// that carry whole numbers.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in float aBone;
layout(location = 5) in vec4 iM0;
layout(location = 6) in vec4 iM1;
layout(location = 7) in vec4 iM2;
layout(location = 8) in vec4 iM3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iParams;
layout(location = 11) in vec4 iExtra;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform highp sampler2D uBones;
mat4 boneAt(int bone, int row) {
    vec4 r0 = texelFetch(uBones, ivec2(bone * 3, row), 0);
    vec4 r1 = texelFetch(uBones, ivec2(bone * 3 + 1, row), 0);
    vec4 r2 = texelFetch(uBones, ivec2(bone * 3 + 2, row), 0);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
#endif
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
flat out vec4 vParams;
flat out vec4 vExtra;
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 local = vec4(aPos, 1.0);
#ifdef SKINNED
    int b = int(aBone + 0.5);
    vec4 pa = boneAt(b, int(iParams.x + 0.5)) * local;
    vec4 pb = boneAt(b, int(iParams.y + 0.5)) * local;
    local = mix(pa, pb, iParams.z);
    vParams = vec4(iParams.w, 0.0, 0.0, 0.0);
#else
    vParams = iParams;
#endif
    vec4 world = model * local;
    vWorld = world.xyz;
    vColor = aColor * iColor;
    vUv = aUv;
    vExtra = iExtra;
    gl_Position = uViewProj * world;
}
)";

// One shader serves the mesh kinds through uKind, whose numbers must match the enum value OnDraw
// casts. vParams and vExtra change meaning with it: rim strength and rim colour when lit (0),
// sweep in degrees, inner radius and unfilled colour for the gauge (2). The wrapped light gives 1
// facing the light, 0.45 side-on and 0 facing away, and is then squared. Fog is squared too, so
// halfway through the range it mixes in 0.25 of the fog colour; the 0.001 floor avoids dividing by
// zero when both fog distances are equal.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
flat in vec4 vParams;
flat in vec4 vExtra;
uniform int uKind;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uTexAlpha;
out vec4 fragColor;

vec3 fog(vec3 c) {
    float d = length(uCamPos - vWorld);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColor.rgb, f * f);
}

void main() {
    vec4 base = vColor;
    if (uKind == 0) {
        // Flat shading: the face normal from screen-space derivatives, turned to the viewer.
        vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        vec3 v = normalize(uCamPos - vWorld);
        if (dot(n, v) < 0.0) n = -n;
        float ndl = dot(n, -uLightDir);
        float wrap = clamp(ndl * 0.55 + 0.45, 0.0, 1.0);
        vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        vec3 c = base.rgb * (amb * 0.7 + uLightColor * wrap * wrap * 0.62);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * vParams.x;
        c += vExtra.rgb * rim;
        fragColor = vec4(fog(c), base.a);
    } else if (uKind == 2) {
        // Radial gauge: a ring in uv space filled clockwise from the top over vParams.x degrees.
        vec2 p = vUv * 2.0 - 1.0;
        float r = length(p);
        float aa = fwidth(r) * 1.5;
        float ring = smoothstep(vParams.y - aa, vParams.y, r) * (1.0 - smoothstep(1.0 - aa, 1.0, r));
        float ang = degrees(atan(p.x, p.y));
        if (ang < 0.0) ang += 360.0;
        vec4 c = ang <= vParams.x ? base : vExtra;
        fragColor = vec4(c.rgb, c.a * ring);
        if (fragColor.a <= 0.003) discard;
    } else if (uKind == 4 || uKind == 5) {
        vec4 c = base;
        if (uHasTex == 1) {
            vec4 t = texture(uTex, vUv);
            if (uTexAlpha == 1) c.a *= t.r; else c *= t;
        } else if (uKind == 4) {
            float r = length(vUv * 2.0 - 1.0);
            c.a *= 1.0 - smoothstep(0.55, 1.0, r);
        }
        fragColor = c;
        if (fragColor.a <= 0.003) discard;
    } else {
        fragColor = base;
        if (uKind == 3 && fragColor.a <= 0.003) discard;
    }
}
)";

// Builds one triangle from gl_VertexID with corners (-1,-1), (3,-1) and (-1,3), which covers the
// whole viewport without a vertex buffer. vT runs from 0 at the bottom edge to 1 at the top edge
// and reaches 2 at the corner off screen.
const char* kSkyVs = R"(
out float vT;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The smoothstep flattens the gradient near the bottom and top edges, so the colours change
// fastest around the middle of the view.
const char* kSkyFs = R"(
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vT, 0.0, 1.0));
    fragColor = mix(uBottom, uTop, t);
}
)";

// The attribute order and sizes must match the sizes table in the constructor and the vals array
// in OnOverlay. Pixels map to clip space by dividing by uScreen: on a screen 800 wide, x = 0 gives
// -1, 400 gives 0 and 800 gives 1. The flat outputs hold the same value at all four corners of a
// quad, so it does not matter which vertex supplies them.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aFill;
layout(location = 7) in vec2 aUv;
layout(location = 8) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vSize;
out vec4 vColor;
flat out vec4 vOutline;
flat out vec4 vShape;
flat out vec4 vFill;
out vec2 vUv;
flat out vec4 vClip;
void main() {
    vLocal = aLocal; vSize = aSize; vColor = aColor; vOutline = aOutline;
    vShape = aShape; vFill = aFill; vUv = aUv; vClip = aClip;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// d is the signed distance to the shape's edge in pixels, negative inside, and p is measured from
// the quad's centre before rotation. Corner radii are capped at half the shorter side: a 100 by 40
// quad with radius 30 uses 20. A ring 6 wide has d = 0 at the outer edge and again 6 pixels
// inwards, so the band lies inside the ellipse. atan takes x first so that angles start at the top
// and grow clockwise. An outline of 2 blends in between d = -2.5 and d = -1.5. The clip test works
// in window pixels, so rotation does not affect it.
const char* kUiFs = R"(
in vec2 vLocal;
flat in vec2 vSize;
in vec4 vColor;
flat in vec4 vOutline;
flat in vec4 vShape;
flat in vec4 vFill;
in vec2 vUv;
flat in vec4 vClip;
uniform sampler2D uTex;
uniform int uTexAlpha;
out vec4 fragColor;
void main() {
    vec2 fc = gl_FragCoord.xy;
    if (fc.x < vClip.x || fc.y < vClip.y || fc.x > vClip.z || fc.y > vClip.w) discard;
    vec2 h = vSize * 0.5;
    vec2 p = vLocal;
    int shape = int(vShape.x + 0.5);
    float d;
    if (shape == 1) {
        float r = min(vShape.y, min(h.x, h.y));
        vec2 q = abs(p) - h + r;
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (shape == 2 || shape == 3) {
        float m = min(h.x, h.y);
        d = (length(p / max(h, vec2(0.001))) - 1.0) * m;
        if (shape == 3) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
    } else {
        d = max(abs(p.x) - h.x, abs(p.y) - h.y);
    }
    // Gauge fills cut the shape.
    int fill = int(vFill.x + 0.5);
    if (fill == 1 && (p.x + h.x) > vFill.y * vSize.x) discard;
    if (fill == 2 && (p.y + h.y) > vFill.y * vSize.y) discard;
    if (fill == 3) {
        float ang = degrees(atan(p.x, p.y)) - vFill.z;
        ang = mod(ang + 720.0, 360.0);
        if (ang > vFill.y * 360.0) discard;
    }
    vec4 c = vColor;
    if (shape == 4) {
        vec4 t = texture(uTex, vUv);
        if (uTexAlpha == 1) c.a *= t.r; else c *= t;
    }
    if (vShape.w > 0.0) {
        float t = clamp(d + vShape.w + 0.5, 0.0, 1.0);
        c = mix(c, vOutline, t);
    }
    float coverage = shape == 0 || shape == 4 ? 1.0 : clamp(0.5 - d, 0.0, 1.0);
    c.a *= coverage;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Returns the shader object even when compilation fails. The failure then surfaces as a link error
// in program(), which returns 0, so callers have one result to test.
GLuint compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The driver's message is cut to fit this buffer and stays null-terminated.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("GL shader compile failed: ") + log);
    }
    return s;
}

// Builds a linked program from two shader bodies, or returns 0 after logging the reason. `defines`
// goes into both stages, so a variant such as SKINNED is chosen when compiling, not at draw time.
GLuint program(const char* vs, const char* fs, const char* defines = "") {
#ifdef __EMSCRIPTEN__
    const char* version = "#version 300 es\n";  // WebGL 2
#else
    const char* version = "#version 330 core\n";
#endif
    // The version directive has to come before any other code, and the defines must precede the
    // bodies that test them. That is why the shader strings above carry no version line of their
    // own. GLSL ES has no default float precision in fragment shaders, so the precision line is
    // required there.
    const std::string head = std::string(version) + defines + "precision highp float;\n";
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, head + vs), f = compile(GL_FRAGMENT_SHADER, head + fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it once the program that holds
    // it is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("GL program link failed: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GPU copy of one mesh. A vao of 0 means the GL objects have not been made yet, and `version` is
// the Mesh version whose data the buffers hold.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
};

// GPU copy of one registry image. `alpha` records whether it was uploaded with a single channel,
// so that BindTexture can report this on later binds without uploading again.
struct TexGpu {
    GLuint tex = 0;
    uint32_t version = 0;
    bool alpha = false;
};

// A mesh program with its uniform locations. The plain and skinned variants are linked separately,
// so their locations can differ and each needs its own set.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, kind, camPos, lightDir, lightColor, ambSky, ambGround, fogColor, fogRange,
        tex, hasTex, texAlpha, bones;
    // Call after a successful link. A uniform the program does not use gets location -1, which the
    // glUniform calls silently ignore; this is what lets OnBeginPass set uBones on the plain
    // program too.
    void Locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        kind = glGetUniformLocation(id, "uKind");
        camPos = glGetUniformLocation(id, "uCamPos");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambSky = glGetUniformLocation(id, "uAmbSky");
        ambGround = glGetUniformLocation(id, "uAmbGround");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogRange = glGetUniformLocation(id, "uFogRange");
        tex = glGetUniformLocation(id, "uTex");
        hasTex = glGetUniformLocation(id, "uHasTex");
        texAlpha = glGetUniformLocation(id, "uTexAlpha");
        bones = glGetUniformLocation(id, "uBones");
    }
};

// Position 3, normal 3, colour 4, uv 2 and bone 1 make 13. It has to agree with the sizes table
// and the vals array in Upload.
constexpr int kVertexFloats = 13;
// The nine attributes of kUiVs add up to 2+2+2+4+4+4+4+2+4 = 28 floats. A change here must be
// carried through the shader, the constructor's table and OnOverlay.
constexpr int kUiFloats = 28;

}  // namespace

struct GlBackend::Impl {
    // Set as the last step of a successful construction, so when it is true the programs and
    // shared buffers exist.
    bool ok = false;
    MeshProgram mesh, skinned;
    GLuint sky = 0, ui = 0;
    GLint skyTop = -1, skyBottom = -1, uiScreen = -1, uiTex = -1, uiTexAlpha = -1;
    // Has no attributes; it is bound for the sky triangle because a core profile context refuses
    // to draw without a vertex array object.
    GLuint emptyVao = 0;
    // One buffer shared by the mesh vertex arrays and refilled at each OnDraw. Its name must stay
    // the same, since those arrays recorded it when they were made.
    GLuint instanceVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // Number of quads the overlay index buffer currently covers; it grows when a frame has more
    // and does not shrink.
    size_t uiIboQuads = 0;
    std::unordered_map<uint32_t, MeshGpu> meshes;
    std::unordered_map<uint32_t, TexGpu> textures;
    // Bone textures keyed by the address of the bake, each with the bake version last uploaded.
    std::unordered_map<const CrowdBake*, std::pair<GLuint, uint32_t>> bakes;
    // Render targets: a colour texture the UI samples and a depth buffer, on one framebuffer.
    struct TargetGpu {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };
    std::unordered_map<uint32_t, TargetGpu> targets;
    // Staging memory for vertices, shared by Upload and OnOverlay to save allocations. Either one
    // overwrites it, so its contents must not be relied on across calls.
    std::vector<float> scratch;
    // Screen size captured in OnBeginFrame, so that the overlay, OnEndTarget and ReadPixels agree
    // within a frame.
    int width = 0, height = 0;

    // Resetting the entry zeroes its handles, so Target sees it as not made. GL ignores deletes of
    // 0, which makes a second call harmless.
    static void FreeTarget(TargetGpu& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &t.color);
        t = {};
    }

    // The GPU side of render target `id` (made, or remade at a new size, on first use; a
    // fresh one is cleared to transparent).
    TargetGpu* Target(uint32_t id) {
        CpuImage* img = TextureRegistry::Get(id);
        if (!img || !img->renderTarget) return nullptr;
        // The map is node based, so this reference and the pointer returned from it stay valid
        // when other targets are added. They end when the entry is erased.
        TargetGpu& t = targets[id];
        if (t.fbo && t.w == img->width && t.h == img->height) return &t;
        if (t.fbo) FreeTarget(t);
        t.w = img->width;
        t.h = img->height;
        glGenTextures(1, &t.color);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps. With a single level the texture would
        // count as incomplete and not sample properly, so the filter must be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.w, t.h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            // glClear obeys the scissor rectangle, and one left from an earlier pass would leave
            // part of the new texture uncleared.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Making a target leaves framebuffer 0 bound, while finding an existing one leaves the
        // binding alone. Callers that want the target bound must bind it after this call, as
        // OnBeginTarget does.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("GL: render target " + std::to_string(id) + " is incomplete (status " + std::to_string(status) + ")");
            // Dropping the entry means the next request tries again from the start, and logs again
            // if it still fails.
            FreeTarget(t);
            targets.erase(id);
            return nullptr;
        }
        return &t;
    }

    // Returns the mesh's GPU copy, uploading vertices and indices when its version differs from
    // the recorded one. The attribute layout is set once, when the vertex array is made; later
    // uploads replace buffer contents only. Afterwards GL_ARRAY_BUFFER may be bound to the vertex
    // buffer, so OnDraw binds the instance buffer itself.
    MeshGpu& Upload(const Mesh& m) {
        MeshGpu& g = meshes[m.id()];
        if (g.vao && g.version == m.version) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = kVertexFloats * sizeof(float);
            const int sizes[5] = {3, 3, 4, 2, 1};
            size_t off = 0;
            for (int i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(i);
                // The vertex array records the buffer bound at this moment, so the vertex buffer
                // must be bound for these five attributes and the instance buffer for the seven
                // below.
                glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(off * sizeof(float)));
                off += sizes[i];
            }
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const GLsizei istride = sizeof(InstanceData);
            // Seven vec4s at 16-byte steps: four matrix columns, colour, params and extra.
            // InstanceData must begin with these 28 floats in this order, though it may be longer,
            // since the stride is its own size.
            for (int i = 0; i < 7; ++i) {
                glEnableVertexAttribArray(5 + i);
                glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, istride,
                                      reinterpret_cast<void*>(i * 4 * sizeof(float)));
                // A divisor of 1 advances the attribute once per instance instead of once per
                // vertex.
                glVertexAttribDivisor(5 + i, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        }
        // The element buffer binding belongs to the vertex array. Without this bind, the index
        // upload below would attach this mesh's indices to whichever array was bound before.
        glBindVertexArray(g.vao);
        const int n = m.vertexCount();
        scratch.resize(static_cast<size_t>(n) * kVertexFloats);
        for (int i = 0; i < n; ++i) {
            float* v = &scratch[static_cast<size_t>(i) * kVertexFloats];
            const Vec3 p = m.positions[i];
            // Streams shorter than the positions are filled with defaults: an upward normal,
            // white, uv 0 and bone 0. A mesh without colours therefore shows the instance colour
            // unchanged.
            const Vec3 nn = i < static_cast<int>(m.normals.size()) ? m.normals[i] : Vec3(0, 1, 0);
            const Vec4 c = i < static_cast<int>(m.colors.size()) ? m.colors[i] : Vec4(1);
            const Vec2 uv = i < static_cast<int>(m.uvs.size()) ? m.uvs[i] : Vec2(0);
            const float b = i < static_cast<int>(m.bones.size()) ? m.bones[i] : 0.0f;
            const float vals[kVertexFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.x, c.y, c.z, c.w, uv.x, uv.y, b};
            std::memcpy(v, vals, sizeof vals);
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                     scratch.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_DYNAMIC_DRAW);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        g.version = m.version;
        return g;
    }

    // Binds registry texture `id` on unit 0; false when it does not exist.
    bool BindTexture(uint32_t id, bool& alpha) {
        CpuImage* img = TextureRegistry::Get(id);
        if (!img || img->width <= 0 || img->height <= 0) return false;
        if (img->renderTarget) {
            TargetGpu* t = Target(id);
            if (!t) return false;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t->color);
            alpha = false;
            return true;
        }
        TexGpu& t = textures[id];
        if (!t.tex) glGenTextures(1, &t.tex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        if (t.version != img->version) {
            const bool a = img->channels == 1;
            // Rows of a single-channel image are tightly packed. With the default alignment of 4,
            // an image 5 pixels wide would be read as if its rows took 8 bytes.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, a ? GL_R8 : GL_RGBA8, img->width, img->height, 0,
                         a ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img->pixels.data());
            const GLint filter = img->smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t.version = img->version;
            t.alpha = a;
        }
        alpha = t.alpha;
        return true;
    }

    // Binds the bone matrices on unit 1, where uBones looks for them. A row holds one frame with
    // three texels per bone, so 20 bones and 30 frames give a texture of 60 by 30.
    void BindBake(const CrowdBake& b) {
        auto& [tex, version] = bakes[&b];
        if (!tex) glGenTextures(1, &tex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (version != b.version) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, b.boneCount * 3, b.frameCount, 0, GL_RGBA,
                         GL_FLOAT, b.matrices.data());
            // The shader reads exact texels and blends the poses itself. Nearest filtering also
            // keeps the texture complete without mipmaps, and WebGL 2 cannot filter 32-bit float
            // textures without an extension.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            version = b.version;
        }
        // Later texture calls expect unit 0 to be active, so the switch to unit 1 is undone here.
        glActiveTexture(GL_TEXTURE0);
    }
};

// Needs a current GL context. An early return leaves the ok flag false, and the other methods then
// do nothing. Mesh destruction tracking is switched on before any check, so the destructor can
// switch it off whatever happened here.
GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {
    Mesh::WatchDestroyed(true);
    Impl& g = *impl_;
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is OpenGL ES 3.0, which has all this needs
    // epoxy packs the version as major times ten plus minor, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed; the context offers " + std::to_string(epoxy_gl_version()));
        return;
    }
#endif
    g.mesh.id = program(kMeshVs, kMeshFs);
    g.skinned.id = program(kMeshVs, kMeshFs, "#define SKINNED 1\n");
    g.sky = program(kSkyVs, kSkyFs);
    g.ui = program(kUiVs, kUiFs);
    if (!g.mesh.id || !g.skinned.id || !g.sky || !g.ui) return;
    g.mesh.Locate();
    g.skinned.Locate();
    g.skyTop = glGetUniformLocation(g.sky, "uTop");
    g.skyBottom = glGetUniformLocation(g.sky, "uBottom");
    g.uiScreen = glGetUniformLocation(g.ui, "uScreen");
    g.uiTex = glGetUniformLocation(g.ui, "uTex");
    g.uiTexAlpha = glGetUniformLocation(g.ui, "uTexAlpha");
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instanceVbo);
    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glGenBuffers(1, &g.uiIbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const int sizes[9] = {2, 2, 2, 4, 4, 4, 4, 2, 4};
    size_t off = 0;
    for (int i = 0; i < 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                              reinterpret_cast<void*>(off * sizeof(float)));
        off += sizes[i];
    }
    // Bound while the overlay's vertex array is current, so the array remembers it and OnOverlay
    // need not bind it to draw. The array is then unbound so that later element buffer binds
    // cannot alter it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
    glBindVertexArray(0);
    g.ok = true;
    Log::Info(std::string("GL renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// The GL context must still be current here, because the handles are deleted through it.
GlBackend::~GlBackend() {
    Mesh::WatchDestroyed(false);
    Impl& g = *impl_;
    if (!g.ok) return;
    for (auto& [id, m] : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : g.textures) glDeleteTextures(1, &t.tex);
    for (auto& [b, t] : g.bakes) glDeleteTextures(1, &t.first);
    for (auto& [id, t] : g.targets) Impl::FreeTarget(t);
    glDeleteProgram(g.mesh.id);
    glDeleteProgram(g.skinned.id);
    glDeleteProgram(g.sky);
    glDeleteProgram(g.ui);
}

bool GlBackend::ok() const { return impl_->ok; }
// Instanced drawing is core in both OpenGL 3.3 and OpenGL ES 3.0, so a backend that started up has
// it.
bool GlBackend::SupportsInstancing() const { return impl_->ok; }

// Frees the buffers of meshes destroyed since the last call, then render targets no longer
// registered, and prepares the screen. Ids of meshes that were not uploaded are simply skipped.
void GlBackend::OnBeginFrame() {
    Impl& g = *impl_;
    if (!g.ok) return;
    for (uint32_t id : Mesh::TakeDestroyedIds()) {
        auto it = g.meshes.find(id);
        if (it == g.meshes.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        g.meshes.erase(it);
    }
    // Targets whose registry entry is gone.
    for (auto it = g.targets.begin(); it != g.targets.end();) {
        if (TextureRegistry::Get(it->first)) {
            ++it;
            continue;
        }
        // The GL objects go first, because the entry holds the only handles to them.
        Impl::FreeTarget(it->second);
        it = g.targets.erase(it);
    }
    g.width = width();
    g.height = height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, g.width, g.height);
    // The previous frame's passes may have left a scissor rectangle, which would limit the clear
    // to one viewport.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // The last blended draw of the previous frame left depth writes off, and a masked clear
    // leaves the old depth behind.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Prepares viewport, background and shared uniforms for the draws that follow. It must run before
// OnDraw, which sets only what differs from call to call.
void GlBackend::OnBeginPass(const CameraPass& pass) {
    Impl& g = *impl_;
    if (!g.ok) return;
    glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    // glClear ignores the viewport but respects the scissor, so this keeps a pass's clear inside
    // its own rectangle, for example in a split screen.
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
    case ClearMode::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        // With the depth test off GL writes no depth either, so the sky covers the rectangle and
        // leaves the cleared depth for the scene.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(g.sky);
        glUniform4fv(g.skyTop, 1, &pass.skyTop.x);
        glUniform4fv(g.skyBottom, 1, &pass.skyBottom.x);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    case ClearMode::SolidColor:
        glClearColor(pass.clearColor.x, pass.clearColor.y, pass.clearColor.z, pass.clearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
    }
    const Mat4 vp = pass.projection * pass.view;
    // Uniform values belong to a program, so both variants need the same camera, light and fog
    // values before either draws.
    for (MeshProgram* p : {&g.mesh, &g.skinned}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3fv(p->camPos, 1, &pass.position.x);
        glUniform3fv(p->lightDir, 1, &pass.lightDirection.x);
        glUniform3fv(p->lightColor, 1, &pass.lightColor.x);
        glUniform3fv(p->ambSky, 1, &pass.ambientSky.x);
        glUniform3fv(p->ambGround, 1, &pass.ambientGround.x);
        glUniform4fv(p->fogColor, 1, &pass.fogColor.x);
        glUniform2f(p->fogRange, pass.fogStart, pass.fogEnd);
        // Sampler uniforms take texture unit numbers: 0 is what BindTexture fills and 1 is what
        // BindBake fills.
        glUniform1i(p->tex, 0);
        glUniform1i(p->bones, 1);
    }
    // Switches the depth test back on after the sky or an earlier overlay. LEQUAL lets a later
    // draw at the same depth show over the earlier one. With culling off, back faces are drawn as
    // well, which is why kMeshFs turns the normal towards the viewer.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
}

// Draws one mesh with its instances. A call with crowd data uses the skinned program and reads
// poses from the bake; other calls use the plain one.
void GlBackend::OnDraw(const DrawCall& call) {
    Impl& g = *impl_;
    if (!g.ok) return;
    MeshProgram& p = call.crowd ? g.skinned : g.mesh;
    glUseProgram(p.id);
    if (call.crowd) g.BindBake(*call.crowd);
    glUniform1i(p.kind, static_cast<int>(call.shader));
    bool alpha = false;
    // A missing texture is not an error: the shader then falls back to plain colour, or to a soft
    // round spot for kind 4.
    const bool hasTex = call.texture && g.BindTexture(call.texture, alpha);
    glUniform1i(p.hasTex, hasTex ? 1 : 0);
    glUniform1i(p.texAlpha, alpha ? 1 : 0);
    if (IsBlended(call.shader)) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that a render target gathers correct coverage. Drawing
        // alpha 0.5 onto a transparent target stores 0.5, whereas using the source alpha factor
        // for it as well would store 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against depth but do not write it, so they do not hide
        // blended draws that come later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    MeshGpu& m = g.Upload(*call.mesh);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for
    // earlier draws that still read the old instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(InstanceData)) * call.instanceCount,
                 call.instances, GL_STREAM_DRAW);
    // A plain draw also reads the per-instance attributes, taking them from the first element of
    // the buffer, so one instance must be supplied even then.
    if (call.instanced)
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, call.instanceCount);
    else
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Expands the quads into one vertex buffer, then draws the batches in the order given. Batches
// refer to ranges of quads in the list, so the list must be the one they were built from. With
// depth testing off, later quads cover earlier ones.
void GlBackend::OnOverlay(const UiDrawList& list, const std::vector<OverlayBatch>& batches) {
    Impl& g = *impl_;
    if (!g.ok) return;
    glViewport(0, 0, g.width, g.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.ui);
    glUniform2f(g.uiScreen, static_cast<float>(g.width), static_cast<float>(g.height));
    glUniform1i(g.uiTex, 0);

    const size_t n = list.quads.size();
    g.scratch.resize(n * 4 * kUiFloats);
    float* v = g.scratch.data();
    for (const UiQuad& q : list.quads) {
        const Vec2 h = q.size * 0.5f;
        // Corner positions relative to the quad's centre, from the unrotated size. The shader
        // measures shapes in this space, so a rotated quad keeps its true radii and ring widths.
        const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        const Vec2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
        for (int c = 0; c < 4; ++c) {
            // Corners 0 and 1 are the bottom pair, so interpolation between the vertices yields
            // the vertical gradient.
            const Vec4 col = c < 2 ? q.colorBottom : q.colorTop;
            const float vals[kUiFloats] = {
                q.corners[c].x, q.corners[c].y, local[c].x, local[c].y, q.size.x, q.size.y,
                col.x, col.y, col.z, col.w,
                q.outlineColor.x, q.outlineColor.y, q.outlineColor.z, q.outlineColor.w,
                static_cast<float>(q.shape), q.cornerRadius, q.ringWidth, q.outlineWidth,
                static_cast<float>(q.fill), q.fillAmount, q.fillOrigin, 0.0f,
                uv[c].x, uv[c].y, q.clip.x, q.clip.y, q.clip.z, q.clip.w};
            std::memcpy(v, vals, sizeof vals);
            v += kUiFloats;
        }
    }
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.scratch.size() * sizeof(float)),
                 g.scratch.data(), GL_STREAM_DRAW);
    // The index pattern depends on the quad number alone, so a buffer made for a busy frame also
    // serves smaller ones. Quad 2 starts at vertex 8 and gets the triangles 8, 9, 10 and 8, 10,
    // 11.
    if (g.uiIboQuads < n) {
        std::vector<uint32_t> idx;
        idx.reserve(n * 6);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t b = i * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        g.uiIboQuads = n;
    }
    for (const OverlayBatch& b : batches) {
        bool alpha = true;
        // The value is reset when no texture could be bound. It matters to Textured quads, the one
        // shape that samples uTex.
        if (!(b.texture && g.BindTexture(b.texture, alpha))) alpha = true;
        glUniform1i(g.uiTexAlpha, alpha ? 1 : 0);
        // A batch with first 3 and count 2 draws 12 indices starting at byte 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.first) * 6 * sizeof(uint32_t)));
    }
    glDepthMask(GL_TRUE);
}

// The size arguments are ignored, because Target takes the size from the registry image. The
// framebuffer is bound after Target returns, since making a target leaves framebuffer 0 bound.
void GlBackend::OnBeginTarget(uint32_t texture, int /*width*/, int /*height*/) {
    Impl& g = *impl_;
    if (!g.ok) return;
    Impl::TargetGpu* t = g.Target(texture);
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    // A target that cannot be made draws nowhere rather than over the screen.
    if (!t) {
        glViewport(0, 0, 0, 0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    }
}

// Goes back to the screen and its full viewport. Scissor and depth state stay as the last draws
// left them; OnBeginPass and OnOverlay set their own.
void GlBackend::OnEndTarget() {
    Impl& g = *impl_;
    if (!g.ok) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, g.width, g.height);
}

// Copies a target into `rgba` as four bytes per pixel with the top row first. The outputs are
// untouched when it returns false. Reading waits for the GPU to finish the drawing already issued,
// so it is slow.
bool GlBackend::ReadTargetPixels(uint32_t texture, std::vector<uint8_t>& rgba, int& w, int& h) {
    Impl& g = *impl_;
    if (!g.ok) return false;
    Impl::TargetGpu* t = g.Target(texture);
    if (!t) return false;
    w = t->w;
    h = t->h;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with h = 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    return true;
}

// Reads the screen in the same top-first layout. It needs an earlier OnBeginFrame for the size and
// has to run before the buffers are swapped, as the back buffer's contents are undefined after
// that.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    Impl& g = *impl_;
    if (!g.ok || g.width <= 0 || g.height <= 0) return false;
    w = g.width;
    h = g.height;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK names a buffer of the default framebuffer, so no render target may be bound at this
    // point.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    return true;
}

}  // namespace sk
