// A label that fills itself once from a text identifier: the first text display on its object
// (a UI text, else a 3D text mesh) gets StringsTolvane::Get(keyword). It fills when it is first
// enabled, so before it is first shown; Localize() may also be called directly.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace sk::game {

class UILocalizeText : public Component {
public:
    std::string keyword;
    bool _Localized = false;

    void Localize();
    void OnEnable() override { Localize(); }
};

}  // namespace sk::game
