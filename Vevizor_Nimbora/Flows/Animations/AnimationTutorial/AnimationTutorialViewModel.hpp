#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace ui {
class Image;
}

namespace vevizor {

// One page of the tutorial: the instruction, its picture and its name in analytics.
struct AnimationTutorialCellViewModel {
    std::string title;
    std::string imageName;  // a themed image
    std::string analyticsTitle;
    std::shared_ptr<ui::Image> image() const;
    // The six pages, in order.
    static std::vector<AnimationTutorialCellViewModel> guidePages();
};

// The six pages that show how to make the charger automation, with close/back, next/got it and skip.
class AnimationTutorialViewModel final : public BaseViewModel {
public:
    enum class Close { close, next, skip };
    static std::shared_ptr<AnimationTutorialViewModel> make();
    AnimationTutorialViewModel();

    struct Input {
        rx::AnyObserver<rx::Unit> closeTap, nextTap, skipTap;
        // The page a swipe came to rest on: moves the current page only.
        rx::AnyObserver<int64_t> pageIndex;
    };
    struct Output {
        rx::Observable<Close> close;
        rx::Observable<std::vector<AnimationTutorialCellViewModel>> dataSource;
        rx::Observable<std::string> closeButtonTitle, nextButtonTitle;
        // A page to scroll to after a button tap.
        rx::Observable<int64_t> pageChange;
    };
    Input input;
    Output output;

    // The current page's analytics title now and at every page change.
    rx::Observable<std::string> shownPageTitle() const;
    // The title of the page on which the latest close or next tap happened.
    rx::Observable<std::string> tappedPageTitle() const;
    // The current page's title, once.
    rx::Observable<std::string> currentPageTitle() const;

    // The taps as they come, after the view model has handled each.
    rx::Observable<rx::Unit> closeTaps() const { return closeTap_; }
    rx::Observable<rx::Unit> nextTaps() const { return nextTap_; }
    rx::Observable<rx::Unit> skipTaps() const { return skipTap_; }

    int64_t currentPage() const { return currentIndex_.value(); }

private:
    void bind();
    const rx::BehaviorSubject<int64_t> currentIndex_{0};
    const rx::BehaviorRelay<std::vector<AnimationTutorialCellViewModel>> pages_{AnimationTutorialCellViewModel::guidePages()};
    const rx::ReplaySubject<int64_t> tappedIndex_{1};
    const rx::PublishSubject<Close> close_;
    const rx::PublishSubject<int64_t> pageChange_;
    const rx::PublishSubject<rx::Unit> closeTap_, nextTap_, skipTap_;
    const rx::PublishSubject<int64_t> pageIndex_;
};

}  // namespace vevizor
