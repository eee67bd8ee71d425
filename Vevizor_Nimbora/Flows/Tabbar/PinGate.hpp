#pragma once

#include <functional>
#include <memory>

#include "Platform/Rx/Rx.hpp"

namespace ui {
class Layer;
class ViewController;
}  // namespace ui

namespace vevizor {

// How the PIN screen closed: `pass` is the right PIN.
enum class PinClose { skip, pass, dismiss };

// The vault grid as the tab container's PIN gate sees it.
class PinGatedScreen {
public:
    virtual ~PinGatedScreen() = default;
    // The layer of the vault's grid, hidden while the PIN screen covers it.
    virtual std::shared_ptr<ui::Layer> gridLayer() const = 0;
};

// The PIN screen in its entry mode, and the stream of how it closed.
struct PinEntry {
    std::shared_ptr<ui::ViewController> controller;
    rx::Observable<PinClose> close;
};
using PinEntryMaker = std::function<PinEntry()>;

}  // namespace vevizor
