/*
 * Checks the fixed table of layer names and the bit masks built from it, where layer n is bit n.
 */
#include <gtest/gtest.h>

#include "engine/physics/layers.h"

namespace sk {
namespace {

// Names are matched by exact case, so "floor" is unknown and gives -1. The way back from number to
// name is tried for known layers alone.
TEST(Layers, NamesMapToTheirNumbers) {
    const struct {
        const char* name;
        int layer;
    } cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
        {"Floor", 8}, {"Structure", 9}, {"Enemy", 10}, {"StageCharacterSlot", 11},
        {"Player", 12}, {"Arrow", 13}, {"Gate", 14}, {"Pad", 15},
        {"floor", -1}, {"", -1}, {"Nothing", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
        }
    }
    // A number without a name, within the 32 bits or past them, gives an empty string.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(40), "");
}

TEST(Layers, MasksFromNamesSkipUnknownOnes) {
    EXPECT_EQ(LayerMask::GetMask({"Floor"}), 1u << 8);
    EXPECT_EQ(LayerMask::GetMask({"Floor", "Structure", "Water"}), (1u << 8) | (1u << 9) | (1u << 4));
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "NoSuchLayer"}), 1u << 10);
    EXPECT_EQ(LayerMask::GetMask({}), 0u);
    EXPECT_TRUE(LayerMask::Contains(LayerMask::GetMask({"Gate"}), 14));
    EXPECT_FALSE(LayerMask::Contains(LayerMask::GetMask({"Gate"}), 15));
    // A negative layer must be turned away before the shift, which C++ leaves undefined for
    // negative counts.
    EXPECT_FALSE(LayerMask::Contains(LayerMask::Everything, -1));
}

}  // namespace
}  // namespace sk
