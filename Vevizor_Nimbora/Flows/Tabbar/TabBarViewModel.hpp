#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

class Storage;

// When the tab container asks for a banner and when its banner slot shows.
class TabBarViewModel final : public BaseViewModel {
private:
    rx::ReplaySubject<rx::Unit> loadBannerSubject{1};
    rx::BehaviorSubject<bool> hideAdBannerSubject{true};
    std::shared_ptr<Storage> storage_;

public:
    // How long after a failed banner the next one is asked for.
    static constexpr double bannerRetryDelay = 5;

    struct Input {
        ReplayingInput<bool> adBannerLoaded;
    };
    struct Output {
        rx::Observable<rx::Unit> loadBanner;
        // Starts hidden; shown once a banner has loaded.
        rx::Observable<bool> hideAdBanner;
    };

    static std::shared_ptr<TabBarViewModel> make(std::shared_ptr<Storage> storage);

    const Input input;
    const Output output;

    explicit TabBarViewModel(std::shared_ptr<Storage> storage);

};

}  // namespace vevizor
