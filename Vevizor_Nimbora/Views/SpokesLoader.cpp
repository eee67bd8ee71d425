/*
 * Spins a wheel of spokes by fading a single line that a replicator layer copies around a circle.
 * Call setup once to build the wheel; start and stop then act on the line alone, through one
 * shared animation key.
 */
#include "Vevizor_Nimbora/Views/SpokesLoader.hpp"

#include <cmath>

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor::spokesLoader {

namespace {
constexpr const char* spokesKey = "loader";
}  // namespace

void setup(ui::ReplicatorLayer& replicator, const std::shared_ptr<ui::Layer>& line) {
    line->setBackgroundColor(UIColor::themed("textPrimary"));
    replicator.instanceCount = 12;
    replicator.instanceTransform = ui::AffineTransform::rotation(M_PI / 6);
    // Twelve delays of 1/15 s add up to 0.8 s, the length of one fade in start(), so the wave runs
    // round the wheel without a gap.
    replicator.instanceDelay = 1.0 / 15;
    replicator.addSublayer(line);
}

void start(ui::Layer& line) {
    line.removeAnimation(spokesKey);
    auto fade = ui::BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = 0.8;
    fade->timingFunction = ui::TimingFunction::linear;
    fade->repeatCount = INFINITY;
    line.add(fade, spokesKey);
}

void stop(ui::Layer& line) { line.removeAnimation(spokesKey); }

}  // namespace vevizor::spokesLoader
