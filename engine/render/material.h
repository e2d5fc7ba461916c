// A material: a shader kind, a main colour, an optional texture and named float and colour
// properties. Renderers share materials by pointer; a renderer's own copy comes from
// Renderer::material(). Property reads return exactly what was set.
//
// Properties the shaders read: "_RimMax" (rim-light strength, lit), "_RimColor" (lit),
// "_Arc1" (radial gauge: filled arc in degrees, clockwise from the top), "_Inner" (gauge inner
// radius, 0..1), "_BackColor" (gauge empty part), "_Color" (the main colour).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace sk {

enum class ShaderKind : uint8_t {
    Lit,          // diffuse + hemisphere ambient + rim, flat-shaded
    Unlit,        // colour times vertex colour
    RadialGauge,  // a ring filled over _Arc1 degrees
    Transparent,  // unlit, alpha blended
    Sprite,       // texture (or a soft disc without one) times colour, alpha blended
    Text,         // alpha texture tinted by the colour
};

// Whether a kind draws in the blended (back-to-front) pass.
bool IsBlended(ShaderKind kind);

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, const Vec4& color = Vec4(1));

    ShaderKind shader;
    Vec4 color;
    uint32_t texture = 0;   // TextureRegistry id; 0 = none
    int renderQueue = 0;    // blended pass: lower draws first

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;   // 0 when never set
    bool HasProperty(const std::string& name) const;
    void SetColor(const std::string& name, const Vec4& value);
    Vec4 GetColor(const std::string& name) const;   // "_Color" is `color`

    // Values the backends read every frame, kept out of the string lists.
    float rimMax() const { return rimMax_; }
    float arc() const { return arc_; }
    float inner() const { return inner_; }
    const Vec4& rimColor() const { return rimColor_; }
    const Vec4& backColor() const { return backColor_; }

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Vec4>> colors_;
    float rimMax_ = 0.35f, arc_ = 360.0f, inner_ = 0.6f;
    Vec4 rimColor_{1, 1, 1, 1};
    Vec4 backColor_{0, 0, 0, 0.35f};
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(ShaderKind shader, const Vec4& color = Vec4(1)) {
    return std::make_shared<Material>(shader, color);
}

}  // namespace sk
