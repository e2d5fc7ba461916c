/*
 * Keeps named floats and colours in two lists searched in order, and mirrors the values the
 * shaders use in plain members. A setter has to write both copies, or the getters and the drawing
 * would disagree. The main colour is in neither list: "_Color" leads straight to the public field.
 */
#include "engine/render/material.h"

namespace sk {

// Kinds not listed here (Lit and Unlit) count as opaque and miss the far-to-near sort, so a new
// translucent kind must be added.
bool IsBlended(ShaderKind kind) {
    return kind == ShaderKind::Transparent || kind == ShaderKind::Sprite ||
           kind == ShaderKind::Text || kind == ShaderKind::RadialGauge;
}

Material::Material(ShaderKind s, const Vec4& c) : shader(s), color(c) {
    // The shader defaults are ordinary properties, so reading one back before setting it
    // gives what the shader uses.
    floats_ = {{"_RimMax", rimMax_}, {"_Arc1", arc_}, {"_Inner", inner_}};
    colors_ = {{"_RimColor", rimColor_}, {"_BackColor", backColor_}};
}

void Material::SetFloat(const std::string& name, float value) {
    if (name == "_RimMax") rimMax_ = value;
    else if (name == "_Arc1") arc_ = value;
    else if (name == "_Inner") inner_ = value;
    for (auto& [n, v] : floats_)
        if (n == name) { v = value; return; }
    // Reached only when the name is new, so a name has at most one entry.
    floats_.emplace_back(name, value);
}

float Material::GetFloat(const std::string& name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return v;
    return 0.0f;
}

bool Material::HasProperty(const std::string& name) const {
    if (name == "_Color") return true;
    for (const auto& [n, v] : floats_)
        if (n == name) return true;
    for (const auto& [n, v] : colors_)
        if (n == name) return true;
    return false;
}

void Material::SetColor(const std::string& name, const Vec4& value) {
    if (name == "_Color") { color = value; return; }
    if (name == "_RimColor") rimColor_ = value;
    else if (name == "_BackColor") backColor_ = value;
    for (auto& [n, v] : colors_)
        if (n == name) { v = value; return; }
    colors_.emplace_back(name, value);
}

Vec4 Material::GetColor(const std::string& name) const {
    if (name == "_Color") return color;
    for (const auto& [n, v] : colors_)
        if (n == name) return v;
    // An unset colour reads as zero in all four channels; HasProperty tells it from a stored zero.
    return Vec4(0);
}

}  // namespace sk
