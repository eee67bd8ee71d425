#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesDueDateOnboardingView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingFeatureCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// The bar's fixed values on every stories-style screen: four segments of 8 s, 4-pt gaps.
namespace StoriesBar {
inline constexpr int64_t segmentCount = 4;
inline constexpr double secondsPerSegment = 8;
inline constexpr double segmentGap = 4;
inline constexpr double cornerRadius = 2;
inline ui::Color trackColor() { return UIColor::named("darkBackgroundOpacity16"); }
inline ui::Color fillColor() { return UIColor::named("darkTextOnboardingAccent"); }
}  // namespace StoriesBar

// The screen of every stories-style flow: full-screen pages that change only under its control, a
// segmented bar in the navigation bar that fills one segment per page and moves on when one is full,
// taps on the right and left halves to go forward and back, a long press to hold the bar, swipes
// that are counted, and Continue. A flow's screen is this template over its view model, cell and
// container, overriding only the hooks in which it differs.
template <class VM, class Cell, class Container>
class StoriesController : public BaseViewController<VM>,
                          public SegmentedProgressBarDataSource,
                          public SegmentedProgressBarDelegate,
                          public ui::GestureRecognizerDelegate {
public:
    using Page = typename VM::Item;
    using Section = typename VM::Section;

    explicit StoriesController(std::shared_ptr<VM> viewModel)
        : BaseViewController<VM>(std::move(viewModel), nullptr), isSmall(mainScreenWidth() >= 0 && mainScreenWidth() <= 375) {}
    // The bar lives in the navigation bar, which outlives the screen: it goes, stopped, with it.
    ~StoriesController() override {
        if (!bar_) return;
        bar_->reset();
        bar_->removeFromSuperview();
    }

    int64_t currentIndex = 0;
    const std::shared_ptr<ui::LongPressGestureRecognizer> longTapGesture = ui::LongPressGestureRecognizer::make();
    const std::shared_ptr<ui::TapGestureRecognizer> tapGesture = ui::TapGestureRecognizer::make();
    const std::shared_ptr<ui::SwipeGestureRecognizer> swipeLeft = ui::SwipeGestureRecognizer::make();
    const std::shared_ptr<ui::SwipeGestureRecognizer> swipeRight = ui::SwipeGestureRecognizer::make();
    std::string currentAnalyticTitle;
    const std::string forwardTap = StoriesEvents::forwardTap;
    const std::string backTap = StoriesEvents::backTap;
    const std::string holdTap = StoriesEvents::holdTap;
    const bool isSmall;

    // Made on first use: x 0, y 100, the main screen's width less 48, 4 high.
    const std::shared_ptr<SegmentedProgressBar>& segmentedProgressBar() {
        if (!bar_) bar_ = makeProgressBar(foundation::CGRect(0, 100, mainScreenWidth() - 48, 4));
        return bar_;
    }
    Container& rootView() {
        auto root = std::dynamic_pointer_cast<Container>(this->view());
        if (!root) foundation::fatalError("The stories screen's root view is not its container");
        return *root;
    }

    void loadView() override { this->setView(std::make_shared<Container>()); }
    // The container lays itself out in place of the bar's styling.
    void setupNavigationBar() override { rootView().setupLayout(); }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        registerCells();
        bindViewModel();
        placeProgressBar();
        installSwipes();
    }

    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        if (auto* navigation = this->navigationController()) {
            auto& bar = navigation->navigationBar();
            makeTransparent(*bar);
            bar->settings.prefersLargeTitles = false;
            ui::BarAppearance appearance;
            appearance.backgroundColor = UIColor::themed("onboardingBackground");
            appearance.shadowColor = ui::Color::clear();
            bar->settings.standardAppearance = appearance;
            bar->settings.scrollEdgeAppearance = appearance;
            bar->apply(bar->settings);
        }
        this->view()->setBackgroundColor(UIColor::themed("onboardingBackground"));
        this->viewModel->onView().onNext(rx::Unit{});
    }

    // SegmentedProgressBarDataSource
    int64_t numberOfSegments() const override { return StoriesBar::segmentCount; }
    double segmentDuration() const override { return StoriesBar::secondsPerSegment; }
    foundation::CGFloat paddingBetweenSegments() const override { return StoriesBar::segmentGap; }
    ui::Color trackColor() const override { return StoriesBar::trackColor(); }
    ui::Color progressColor() const override { return StoriesBar::fillColor(); }
    SGCornerType roundCornerType() const override { return SGCornerType::roundCornerBar(StoriesBar::cornerRadius); }
    // SegmentedProgressBarDelegate
    void segmentedProgressBarFinished(int64_t finishedIndex, bool isLastIndex) override {
        segmentFilled(finishedIndex, isLastIndex);
    }

    // The page taps and the hold share a touch with the collection's own selection tap.
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer& mine, ui::GestureRecognizer& other) override {
        auto isOurs = [this](const ui::GestureRecognizer& r) {
            return &r == tapGesture.get() || &r == longTapGesture.get() || &r == swipeLeft.get() || &r == swipeRight.get();
        };
        return (&mine == tapGesture.get() || &mine == longTapGesture.get()) && !isOurs(other);
    }

    // The gestures' handlers, as a person's taps reach them.
    void handleTap(const ui::GestureRecognizer& recognizer) {
        const auto point = recognizer.location(this->view().get());
        if (point.x > this->view()->frame().midX())
            moveForward(true);
        else
            moveBack(true);
    }
    void handleHold(const ui::GestureRecognizer& recognizer) {
        switch (recognizer.state()) {
        case ui::GestureState::began:
            holding_ = true;
            holdBegan();
            break;
        // A hold the system cancels ends as a lifted finger does, so the bar never stays paused.
        case ui::GestureState::ended:
        case ui::GestureState::cancelled:
        case ui::GestureState::failed:
            if (!holding_) break;
            holding_ = false;
            holdEnded();
            StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::holdTap);
            break;
        default: break;
        }
    }

protected:
    int64_t pageCount() const {
        auto* self = const_cast<StoriesController*>(this);
        return self->rootView().sliderCollection->numberOfItems(0);
    }
    std::shared_ptr<Cell> loadedCell(int64_t row) {
        return std::dynamic_pointer_cast<Cell>(rootView().sliderCollection->cellForItem(foundation::IndexPath(row, 0)));
    }

    // Hooks a flow overrides where it differs.
    virtual void registerCells() { registerCell<Cell>(*rootView().sliderCollection); }
    // The page's cell, configured.
    virtual std::shared_ptr<ui::CollectionViewCell> makeCell(ui::CollectionView& view, const foundation::IndexPath& path,
                                                             const Page& page) {
        // Stops the app when the cell cannot be had as its class.
        auto cell = dequeueReusableCell<Cell>(view, path);
        cell->configure(*page.feature);
        return cell;
    }
    virtual std::shared_ptr<SegmentedProgressBar> makeProgressBar(const foundation::CGRect& frame) {
        std::shared_ptr<StoriesController> self = this->template sharedAs<StoriesController>();
        return SegmentedProgressBar::make(frame, self, self);
    }
    // Where the swipe recognisers sit: the pages.
    virtual ui::View& swipeHost() { return *rootView().sliderCollection; }
    // A swipe is counted and changes nothing.
    virtual void swiped(SlideDirection direction) {
        StoriesEvents::logSwipe(rawValue(direction), currentAnalyticTitle);
    }
    virtual void holdBegan() { segmentedProgressBar()->pause(); }
    virtual void holdEnded() { segmentedProgressBar()->resume(); }
    // Every selection reaches the view model, a repeated one too.
    virtual void selectPage(int64_t row) { this->viewModel->currentItemIndex.accept(foundation::IndexPath(row, 0)); }
    // A full segment moves on to the next page; the last one only pauses the bar.
    virtual void segmentFilled(int64_t index, bool isLast) {
        if (!isLast && index < pageCount() - 1)
            selectPage(index + 1);
        else if (isLast)
            segmentedProgressBar()->pause();
    }

    void moveForward(bool logsTap) {
        if (logsTap) StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::forwardTap);
        if (currentIndex >= pageCount() - 1) {
            this->viewModel->input.feature.endTap.onNext(rx::Unit{});
            return;
        }
        currentIndex += 1;
        selectPage(currentIndex);
        segmentedProgressBar()->nextSegment();
    }
    void moveBack(bool logsTap) {
        if (currentIndex < 1) {
            currentIndex = 0;
            segmentedProgressBar()->restartCurrentSegment();
        } else {
            currentIndex -= 1;
        }
        if (logsTap) StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::backTap);
        selectPage(currentIndex);
        segmentedProgressBar()->previousSegment();
        if (auto first = loadedCell(0)) first->restartAnimation();
    }

private:
    static std::string rawValue(SlideDirection direction) { return direction == SlideDirection::left ? "left" : "right"; }

    void bindViewModel() {
        auto& root = rootView();
        auto& bag = this->disposeBag;
        auto weak = this->template weakAs<StoriesController>();
        using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<Section>;
        dataSource_ = std::make_shared<DataSource>(
            [weak](DataSource&, ui::CollectionView& view, const foundation::IndexPath& path, const Page& page) {
                if (auto self = weak.lock()) return self->makeCell(view, path, page);
                // The screen is gone: a plain cell of the registered kind, unconfigured.
                return std::static_pointer_cast<ui::CollectionViewCell>(dequeueReusableCell<Cell>(view, path));
            });
        ui::reactive::items(root.sliderCollection, std::static_pointer_cast<DataSource>(dataSource_))(
            this->viewModel->output.feature.items)
            .disposed(bag);
        std::weak_ptr<ui::CollectionView> pages = root.sliderCollection;
        this->viewModel->output.feature.navigation.scrollTo
            .subscribe([pages](const foundation::IndexPath& path) {
                if (auto view = pages.lock()) view->scrollToItem(path, ui::CollectionView::centeredHorizontally, true);
            })
            .disposed(bag);
        ui::reactive::tap(root.continueButton()).bind(this->viewModel->input.feature.continueTap).disposed(bag);
        ui::reactive::willDisplayCell(root.sliderCollection)
            .subscribe([](const std::pair<std::shared_ptr<ui::CollectionViewCell>, foundation::IndexPath>& shown) {
                if (auto cell = std::dynamic_pointer_cast<StoriesFeatureCell>(shown.first)) cell->restartAnimation();
            })
            .disposed(bag);
        root.safariURLSubject
            .subscribe([weak](const std::string& link) {
                auto self = weak.lock();
                if (!self) return;
                if (auto address = foundation::URL::string(link)) self->present(sdk::SafariViewController::make(*address), true);
            })
            .disposed(bag);
        this->viewModel->currentItemIndex.asObservable()
            .subscribe([weak](const foundation::IndexPath& path) {
                if (auto self = weak.lock()) self->indexChanged(path);
            })
            .disposed(bag);
        segmentedProgressBar()->start();
        std::weak_ptr<SegmentedProgressBar> bar = segmentedProgressBar();
        this->viewModel->output.feature.navigation.continueTap
            .subscribe([bar](const rx::Unit&) {
                if (auto progress = bar.lock()) progress->nextSegment();
            })
            .disposed(bag);
        this->viewModel->currentFeatureItem()
            .subscribe([weak](const SliderEvent::Page& page) {
                if (auto self = weak.lock()) self->currentAnalyticTitle = page->analyticTitle();
            })
            .disposed(bag);
        std::shared_ptr<ui::GestureRecognizerDelegate> sharing = this->template sharedAs<StoriesController>();
        longTapGesture->delegate = sharing;
        tapGesture->delegate = sharing;
        longTapGesture->minimumPressDuration = 0.2;
        root.sliderCollection->addGestureRecognizer(longTapGesture);
        longTapGesture->addTarget([weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->handleHold(recognizer);
        });
        root.sliderCollection->addGestureRecognizer(tapGesture);
        tapGesture->addTarget([weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->handleTap(recognizer);
        });
    }

protected:
    // The controller follows the view model's index.
    virtual void indexChanged(const foundation::IndexPath& path) { currentIndex = path.row(); }

private:
    // In the navigation bar: 4 high, 24 from its left edge at the width it was made with, 12 below
    // its top (20 on narrow screens).
    void placeProgressBar() {
        auto* navigation = this->navigationController();
        if (!navigation) return;
        auto& bar = segmentedProgressBar();
        navigation->navigationBar()->addSubview(bar);
        const double width = mainScreenWidth() - 48;
        const double top = isSmall ? 20 : 12;
        ui::layout(bar).make([&](ui::ConstraintMaker& make) {
            make.height.equalTo(4);
            make.width.equalTo(width);
            make.left.equalToSuperview().offset(24);
            make.top.equalToSuperview().offset(top);
        });
    }
    void installSwipes() {
        auto weak = this->template weakAs<StoriesController>();
        auto& host = swipeHost();
        host.setUserInteractionEnabled(true);
        for (const auto& [recognizer, direction] : {std::pair{swipeLeft, SlideDirection::left},
                                                    std::pair{swipeRight, SlideDirection::right}}) {
            recognizer->direction = direction == SlideDirection::left ? ui::swipeLeft : ui::swipeRight;
            host.addGestureRecognizer(recognizer);
            recognizer->addTarget([weak, direction](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->swiped(direction);
            });
        }
    }

    std::shared_ptr<SegmentedProgressBar> bar_;
    std::shared_ptr<ui::CollectionViewDataSource> dataSource_;
    bool holding_ = false;
};

// The stories flow's screen: the template as it stands.
class StoriesOnboardingController final
    : public StoriesController<StoriesOnboardingViewModel, StoriesOnboardingFeatureCollectionCell,
                               StoriesDueDateOnboardingView> {
public:
    using StoriesController::StoriesController;
    std::string className() const override { return "StoriesOnboardingController"; }
};

}  // namespace vevizor
