#pragma once

namespace vevizor {

// The full-screen player of a charging animation: the screen inherits it. The charging shortcut tells
// an open player by this type, not by its class name, so a renamed player still never gets a second
// one stacked over it.
class ChargingAnimationPlayer {
public:
    virtual ~ChargingAnimationPlayer() = default;
};

}  // namespace vevizor
