#pragma once

#include <memory>

#include "Platform/Foundation/Task.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace foundation {
class DispatchQueue;
}
namespace sdk {
class PathMonitor;
}

namespace vevizor {

class Storage;

// Runs the start-up commands from the moment it is made and reports when all of them have ended.
class SplashViewModel final : public BaseViewModel {
private:
    rx::ReplaySubject<rx::Unit> showNoInternetConnectionModalSubject{1};
    rx::ReplaySubject<rx::Unit> executionFinishedSubject{1};
    std::shared_ptr<sdk::PathMonitor> nwMonitor;
    std::shared_ptr<foundation::DispatchQueue> queue;
    std::shared_ptr<Storage> storage_;

public:
    struct Output {
        // One value each time the device's network path stops being satisfied while the splash
        // view model lives (at once when it starts offline).
        rx::Observable<rx::Unit> showNoInternetConnectionModal;
        // One value once every start-up command has ended, always in a later main-loop turn.
        rx::Observable<rx::Unit> executionFinished;
    };

    explicit SplashViewModel(std::shared_ptr<Storage> storage);
    ~SplashViewModel() override;

    // The launch commands plus the creation or refresh of the backend user.
    static foundation::Task<void> runStartup();

    const Output output;

};

}  // namespace vevizor
