#pragma once

#include <memory>

namespace ui {
class Layer;
class ReplicatorLayer;
}  // namespace ui

// The loaders drawn as a wheel of spokes: one line, replicated and fading in turn. Where the wheel
// sits and how long its spokes are is each screen's.
namespace vevizor::spokesLoader {

// Twelve copies of `line`, 30 degrees apart, each fading 1/15 s after the one before; the line
// in the themed "textPrimary".
void setup(ui::ReplicatorLayer& replicator, const std::shared_ptr<ui::Layer>& line);
// The line fades from 1 to 0 over 0.8 s, for ever (again from the start when already spinning).
void start(ui::Layer& line);
void stop(ui::Layer& line);

}  // namespace vevizor::spokesLoader
