/*
 * Walks the user through a fixed list of pages and decides what each tap means. Close and next
 * read the current index, then either move it by one and ask for a scroll, or end the tutorial
 * with an outcome; skip ends it from any page. The index is the shared state behind both button
 * titles and the analytics titles. Objects should come from make(), because the constructor only
 * wires the streams and bind() adds the tap handling.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialViewModel.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::shared_ptr<ui::Image> AnimationTutorialCellViewModel::image() const { return UIImage::themed(imageName); }

std::vector<AnimationTutorialCellViewModel> AnimationTutorialCellViewModel::guidePages() {
    namespace T = L10n::Animations::Tutorial;
    return {{T::youNeedToSetOnce(), "illustrationGuide1Eng", "animation_guide_page1"},
            {T::selectAutomationOption(), "illustrationGuide2Eng", "animation_guide_page2"},
            {T::selecteIsConntectedOption(), "illustrationGuide3Eng", "animation_guide_page3"},
            {T::tapOnAddAction(), "illustrationGuide4Eng", "animation_guide_page4"},
            {T::switchToApps(), "illustrationGuide5Eng", "animation_guide_page5"},
            {T::almostDone(), "illustrationGuide6Eng", "animation_guide_page6"}};
}

std::shared_ptr<AnimationTutorialViewModel> AnimationTutorialViewModel::make() {
    auto model = std::make_shared<AnimationTutorialViewModel>();
    model->bind();
    return model;
}

AnimationTutorialViewModel::AnimationTutorialViewModel() {
    input = Input{closeTap_.asObserver(), nextTap_.asObserver(), skipTap_.asObserver(), pageIndex_.asObserver()};
    output.close = close_;
    output.dataSource = pages_;
    output.pageChange = pageChange_;
    // Page 0 has nothing before it, so the button closes there and goes back elsewhere. Going from
    // page 1 to 2 maps to the same title and emits nothing.
    output.closeButtonTitle = currentIndex_
                                  .map([](const int64_t& index) { return index == 0 ? L10n::Reusable::close() : L10n::Survey::Modal::back(); })
                                  .distinctUntilChanged();
    auto pages = pages_;
    output.nextButtonTitle = currentIndex_
                                 .map([pages](const int64_t& index) {
                                     // With six pages, index 5 gives 5 + 1 == 6 and counts as the
                                     // last.
                                     const bool last = index + 1 == static_cast<int64_t>(pages.value().size());
                                     return last ? L10n::Button::Title::gotit() : L10n::Reusable::next();
                                 })
                                 .distinctUntilChanged();
}

void AnimationTutorialViewModel::bind() {
    // The handlers capture copies of the subjects instead of the model, so the subscriptions in
    // its disposeBag never hold the model itself.
    auto current = currentIndex_;
    auto pages = pages_;
    auto tapped = tappedIndex_;
    auto close = close_;
    auto change = pageChange_;
    closeTap_
        .subscribe([current, tapped, close, change](const rx::Unit&) {
            const int64_t index = current.value();
            // Recorded before the index moves, so analytics names the page that was tapped: on
            // page 2, tapped gets 2, then the scroll request and the index both get 1.
            tapped.onNext(index);
            if (index == 0) return close.onNext(Close::close);
            change.onNext(index - 1);
            current.onNext(index - 1);
        })
        .disposed(disposeBag);
    nextTap_
        .subscribe([current, pages, tapped, close, change](const rx::Unit&) {
            const int64_t index = current.value();
            tapped.onNext(index);
            // On the last page there is nowhere to scroll, so the tap ends the tutorial and the
            // index stays put.
            if (index + 1 == static_cast<int64_t>(pages.value().size())) return close.onNext(Close::next);
            change.onNext(index + 1);
            current.onNext(index + 1);
        })
        .disposed(disposeBag);
    skipTap_.subscribe([close](const rx::Unit&) { close.onNext(Close::skip); }).disposed(disposeBag);
    pageIndex_.subscribe([current](const int64_t& index) { current.onNext(index); }).disposed(disposeBag);
}

namespace {
std::string pageTitle(const std::vector<AnimationTutorialCellViewModel>& pages, int64_t index) {
    // The index can come straight from a swipe report, so one outside the list gives an empty
    // title instead of a bad access.
    if (index < 0 || index >= static_cast<int64_t>(pages.size())) return std::string();
    return pages[static_cast<size_t>(index)].analyticsTitle;
}
}  // namespace

rx::Observable<std::string> AnimationTutorialViewModel::shownPageTitle() const {
    auto pages = pages_;
    return currentIndex_.map([pages](const int64_t& index) { return pageTitle(pages.value(), index); });
}

rx::Observable<std::string> AnimationTutorialViewModel::tappedPageTitle() const {
    auto pages = pages_;
    // Replays the last tapped index and then completes, so a caller can subscribe anew for each
    // tap.
    return tappedIndex_.take(1).map([pages](const int64_t& index) { return pageTitle(pages.value(), index); });
}

rx::Observable<std::string> AnimationTutorialViewModel::currentPageTitle() const {
    auto pages = pages_;
    return currentIndex_.take(1).map([pages](const int64_t& index) { return pageTitle(pages.value(), index); });
}

}  // namespace vevizor
