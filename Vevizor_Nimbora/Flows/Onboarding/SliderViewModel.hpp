#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/CardSliderItemPresentable.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Views/SectionModel.hpp"

namespace vevizor {

class APIService;
class TokenStorage;

std::string rawValue(SlideDirection direction);
std::optional<SlideDirection> slideDirection(std::string_view rawValue);

// The pages of the card slider and the current one. The continue button (and, when scrolling is on,
// the swipes) move the page, each move landing 100 ms after its event; continue on the last page
// finishes instead, as does a screen's own end move past the last page.
class SliderViewModel : public BaseViewModel {
public:
    using Item = std::shared_ptr<CardSliderItemPresentable>;
    using Section = SectionModel<Item>;
    static constexpr double moveDelay = 0.1;

    // The current page is its row; starts at the first page.
    rx::BehaviorRelay<foundation::IndexPath> currentItemIndex{foundation::IndexPath(0, 0)};

    struct Input {
        ViewModelInput<rx::Unit> skipTap;
        ViewModelInput<rx::Unit> continueTap;
        ViewModelInput<HyperLink> linkTap;
        ViewModelInput<SlideDirection> slide;
        // A forward move past the last page by the screen's own gestures.
        ViewModelInput<rx::Unit> endTap;
    };
    struct Output {
        struct Navigation {
            rx::Observable<rx::Unit> continueTap;
            rx::Observable<HyperLink> showLink;
            // Every page index after the first.
            rx::Observable<foundation::IndexPath> scrollTo;
            // Once: 100 ms after the first continue on the last page, or at the screen's end move,
            // whichever comes first (later taps do nothing).
            rx::Observable<rx::Unit> finish;
        };
        Navigation navigation;
        // One section with the whole page list, once.
        rx::Observable<std::vector<Section>> items;
        rx::Observable<int64_t> pageCount;
    };

    SliderViewModel(std::vector<Item> items, int64_t pageCount, bool isScrollEnabled);

    const std::vector<Item> pages;
    const Input sliderInput;
    const Output sliderOutput;

    // The page at the current index, at once and at every move; nothing for a row outside the list.
    virtual rx::Observable<Item> currentItem() const;
};

// The card-slider view model every onboarding flow uses: paging, the flow's end, and Sign in with
// Apple, whose success with backend tokens counts as a continue tap.
class OnboardingSliderPurchaseViewModel final : public SliderViewModel {
private:
    rx::PublishSubject<rx::Unit> finishSubject;

public:
    const std::shared_ptr<APIService> api;

    struct Input {
        ViewModelInput<rx::Unit> signInWithAppleTap;
    };
    struct Output {
        rx::Observable<rx::Unit> finish;
    };
    const Input input;
    const Output output;

    // A new API value unless one is given; the identity token goes to `tokens` (the app's storage
    // unless given).
    static std::shared_ptr<OnboardingSliderPurchaseViewModel> make(std::vector<Item> items, bool isScrollEnabled,
                                                                   std::shared_ptr<APIService> api = nullptr,
                                                                   std::shared_ptr<TokenStorage> tokens = nullptr);
    OnboardingSliderPurchaseViewModel(std::vector<Item> items, bool isScrollEnabled, std::shared_ptr<APIService> api,
                                      std::shared_ptr<TokenStorage> tokens);

    // Whether the device has an account on the backend: now, then every change.
    rx::Observable<bool> hasAccount() const;

private:
    void signInWithApple();
    const std::shared_ptr<TokenStorage> tokens_;
};

}  // namespace vevizor
