#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingItemModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Views/SectionModel.hpp"

namespace vevizor {

// Per-page texts of a content test; the stories-style flows only carry it (every builder gives none).
struct ContentTestOnboardingModel;

// What the page analytics read of a stories-style flow.
class DueDateFeatureAnalyticPresentable {
public:
    virtual ~DueDateFeatureAnalyticPresentable() = default;
    // The page on screen: at once, then at every new index, a repeated one included.
    virtual rx::Observable<SliderEvent::Page> currentFeatureItem() const = 0;
    // At every continue tap that moves on, the page it was tapped on.
    virtual rx::Observable<SliderEvent::Page> continueTappedFeatureItem() const = 0;
};

// The view model of every stories-style flow, over the flow's page type (a value with a `feature`
// pointer). Continue moves one page on 100 ms after the tap; a tap while that move is pending is
// ignored, so the bar and the page never part. The flow ends once, at the first of: continue on
// the last page (after the 100 ms), the controller's `endTap`, or the index one past the last page;
// `scrollTo` only ever names a page.
template <class Page>
class StoriesViewModel : public BaseViewModel, public DueDateFeatureAnalyticPresentable {
    // First, so that the records below can hand them out.
    struct State {
        bool movePending = false;
        bool finished = false;
    };
    rx::PublishSubject<rx::Unit> finishSubject;
    rx::PublishSubject<rx::Unit> continueTapSubject;
    rx::PublishSubject<HyperLink> linkTapSubject;
    rx::PublishSubject<int64_t> continueRowSubject;
    std::shared_ptr<State> state_ = std::make_shared<State>();

public:
    using Item = Page;
    using Section = SectionModel<Page>;
    static constexpr double moveDelay = 0.1;

    struct FeatureInput {
        ViewModelInput<rx::Unit> continueTap;
        // Forwards into `linkTapSubject`.
        ViewModelInput<HyperLink> linkTap;
        // A forward move past the last page by the controller's own gestures.
        ViewModelInput<rx::Unit> endTap;
    };
    struct Input {
        FeatureInput feature;
    };
    struct FeatureOutput {
        struct Navigation {
            rx::Observable<rx::Unit> continueTap;
            rx::Observable<HyperLink> showLink;
            rx::Observable<foundation::IndexPath> scrollTo;
            rx::Observable<rx::Unit> finish;
        };
        Navigation navigation;
        rx::Observable<std::vector<Section>> items;
        std::shared_ptr<const ContentTestOnboardingModel> contentTestModel;
        rx::Observable<int64_t> pageCount;
    };
    struct Output {
        FeatureOutput feature;
    };

    // The page on screen: row = page index, section 0.
    rx::BehaviorRelay<foundation::IndexPath> currentItemIndex{foundation::IndexPath(0, 0)};
    const Input input;
    const Output output;

    // The page list has no member of its own: the graph's closures capture it.
    StoriesViewModel(std::vector<Page> pages, std::shared_ptr<const ContentTestOnboardingModel> contentTestModel)
        : output{{{continueTapSubject.asObservable(), linkTapSubject.asObservable(),
                   currentItemIndex.asObservable().skip(1).filter(inList(static_cast<int64_t>(pages.size()))),
                   finishSubject.asObservable()},
                  rx::Observable<std::vector<Section>>::just({Section("", pages)}),
                  std::move(contentTestModel),
                  rx::Observable<int64_t>::just(static_cast<int64_t>(pages.size()))}},
          pageAt_(pageAt(pages)) {
        bind(static_cast<int64_t>(pages.size()));
    }

    bool isFinished() const { return state_->finished; }

    rx::Observable<SliderEvent::Page> currentFeatureItem() const override {
        return currentItemIndex.asObservable().compactMap(pageAt_);
    }
    rx::Observable<SliderEvent::Page> continueTappedFeatureItem() const override {
        return continueRowSubject.asObservable()
            .map([](const int64_t& row) { return foundation::IndexPath(row, 0); })
            .compactMap(pageAt_);
    }

private:
    using PageAt = std::function<std::optional<SliderEvent::Page>(const foundation::IndexPath&)>;

    static std::function<bool(const foundation::IndexPath&)> inList(int64_t count) {
        return [count](const foundation::IndexPath& index) { return index.row() >= 0 && index.row() < count; };
    }
    static PageAt pageAt(std::vector<Page> list) {
        return [list = std::move(list)](const foundation::IndexPath& index) -> std::optional<SliderEvent::Page> {
            if (index.row() < 0 || index.row() >= static_cast<int64_t>(list.size())) return std::nullopt;
            return SliderEvent::Page(list[static_cast<size_t>(index.row())].feature);
        };
    }

    // The page at a row, holding the list.
    const PageAt pageAt_;

    // Handlers capture the handles and the shared state, never the view model.
    void bind(int64_t pageCount) {
        auto state = state_;
        auto index = currentItemIndex;
        auto finish = finishSubject;
        auto continueOut = continueTapSubject;
        auto continueRow = continueRowSubject;
        auto links = linkTapSubject;
        auto end = [state, finish] {
            if (state->finished) return;
            state->finished = true;
            finish.onNext(rx::Unit{});
        };
        input.feature.continueTap.asObservable()
            .compactMap([state, index, continueOut, continueRow](const rx::Unit&) -> std::optional<int64_t> {
                if (state->movePending || state->finished) return std::nullopt;
                state->movePending = true;
                const int64_t row = index.value().row();
                continueRow.onNext(row);
                continueOut.onNext(rx::Unit{});
                return row + 1;
            })
            .flatMap([](const int64_t& next) {
                return rx::Observable<foundation::IndexPath>::just(foundation::IndexPath(next, 0))
                    .delay(moveDelay, rx::MainScheduler::instance());
            })
            .subscribe([state, index](const foundation::IndexPath& next) {
                state->movePending = false;
                index.accept(next);
            })
            .disposed(disposeBag);
        input.feature.endTap.asObservable().subscribe([end](const rx::Unit&) { end(); }).disposed(disposeBag);
        input.feature.linkTap.asObservable()
            .subscribe([links](const HyperLink& link) { links.onNext(link); })
            .disposed(disposeBag);
        currentItemIndex.asObservable()
            .subscribe([end, pageCount](const foundation::IndexPath& path) {
                if (path.row() == pageCount) end();
            })
            .disposed(disposeBag);
    }
};

// The stories flow's view model.
class StoriesOnboardingViewModel final : public StoriesViewModel<StoriesOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

}  // namespace vevizor
