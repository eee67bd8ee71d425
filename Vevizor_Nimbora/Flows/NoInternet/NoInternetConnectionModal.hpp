#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

class MessageViewModel;

// The sheet that tells the person the device is offline. It stays, over the app window and above a
// grey dim that ignores taps, until its "OK" is tapped or the network is back.
struct NoInternetConnectionModal {
    // The sheet's content: the "offline" animation, the title, the detail and one "OK".
    static std::shared_ptr<MessageViewModel> makeViewModel();
    // Shows one sheet; `reachable` is the network's state, starting with the current one. The
    // subscriptions that end it go into `bag`.
    static void show(const rx::Observable<bool>& reachable, rx::DisposeBag& bag);
};

}  // namespace vevizor
