#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Geometry.hpp"

namespace ui {
class AnimationView;
class VectorAnimation;
}

namespace render {

class Canvas;
struct VectorSceneData;

// The drawable part of a JSON vector animation: shape layers (groups, rectangles, ellipses, paths,
// fills, strokes, linear gradient fills, trims) and solid layers, placed by their transforms and
// parents, with keyframes eased by their curves or held. Precompositions, images, text, masks,
// mattes, radial gradients and the rest are skipped.
class VectorScene {
public:
    // None for text that is not an animation.
    static std::shared_ptr<const VectorScene> parse(const std::string& json);
    // The scene of a loaded animation, parsed once while the animation lives. Thread-safe.
    static std::shared_ptr<const VectorScene> of(const std::shared_ptr<const ui::VectorAnimation>& animation);

    CGSize size() const;
    // Draws the frame (the animation's own frame numbers) in the scene's coordinates (0…width, 0…height).
    void draw(Canvas& canvas, double frame) const;

    explicit VectorScene(std::shared_ptr<const VectorSceneData> data);  // use parse

private:
    std::shared_ptr<const VectorSceneData> data_;
};

// An animation view's current frame in its bounds, placed by its content mode.
void drawAnimationView(Canvas& canvas, const ui::AnimationView& view);

}  // namespace render
