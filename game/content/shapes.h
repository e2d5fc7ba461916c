// Small helpers the content builders share to assemble low-poly looks from primitives.
#pragma once

#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene.h"

namespace sk::game::Shapes {

// An empty child object under `parent` at a local position.
GameObject* Child(GameObject& parent, const std::string& name, const Vec3& localPos = Vec3(0));
// A child object under `parent` showing `mesh` with `material`, at a local pose.
GameObject* Part(GameObject& parent, const std::string& name, MeshPtr mesh, MaterialPtr material,
                 const Vec3& localPos = Vec3(0), const Quat& localRot = Math::Identity());
// Shared flat-colour lit material per colour (one material per distinct colour).
MaterialPtr Lit(const Vec4& color, float rim = 0.35f);
MaterialPtr Unlit(const Vec4& color);
MaterialPtr Transparent(const Vec4& color);
// The unit cube every builder shares (scaled per part): parts of one material and this mesh
// anywhere on the stage go out in one instanced draw.
MeshPtr UnitBox();
// A dark soft disc just above the ground under a unit.
GameObject* BlobShadow(GameObject& parent, float radius, float groundY = 0.02f);
// Colour from 0xRRGGBB.
Vec4 Hex(uint32_t rgb, float alpha = 1.0f);

}  // namespace sk::game::Shapes
