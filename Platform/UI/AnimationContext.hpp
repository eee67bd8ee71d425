#pragma once

#include <string>

#include "Platform/UI/Animation.hpp"

namespace ui {

class Layer;

// Inside a view animation block, records a view property change on `layer` and attaches the
// block's animation to it. False outside a block (or when animations are off).
bool recordViewAnimation(Layer& layer, const std::string& keyPath, const AnimationValue& from, const AnimationValue& to);

}  // namespace ui
