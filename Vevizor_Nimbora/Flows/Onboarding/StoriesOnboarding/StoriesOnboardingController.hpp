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
#include "Vevizor_Nimbora/Flows/Onboarding/ContentTestOnboardingModel.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesDueDateOnboardingView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingFeatureCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesPaging.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// The screen of every stories-style flow: full-screen pages that change only under its control, the
// stories paging (the bar in the navigation bar, taps on the halves, the hold), swipes that are
// counted, and Continue. A flow's screen is this template over its view model, cell and container,
// overriding only the hooks in which it differs.
template <class VM, class Cell, class Container>
class StoriesController : public BaseViewController<VM>, public StoriesPaging {
public:
    using Page = typename VM::Item;
    using Section = typename VM::Section;

    explicit StoriesController(std::shared_ptr<VM> viewModel) : BaseViewController<VM>(std::move(viewModel), nullptr) {}

    const std::shared_ptr<ui::SwipeGestureRecognizer> swipeLeft = ui::SwipeGestureRecognizer::make();
    const std::shared_ptr<ui::SwipeGestureRecognizer> swipeRight = ui::SwipeGestureRecognizer::make();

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
        loadedBeforeTemplateSteps();
        registerCells();
        bindViewModel();
        placeProgressBar(this->navigationController());
        installSwipes();
    }

    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        if (auto* navigation = this->navigationController()) {
            auto& bar = navigation->navigationBar();
            makeTransparent(*bar);
            bar->settings.prefersLargeTitles = false;
            const auto appearance = navigationBarAppearance();
            bar->settings.standardAppearance = appearance;
            bar->settings.scrollEdgeAppearance = appearance;
            bar->apply(bar->settings);
        }
        this->view()->setBackgroundColor(appearingBackgroundColor());
        this->viewModel->onView().onNext(rx::Unit{});
    }

    // A page's own continue-button look, when the flow's content test gives one for page `index`.
    void showContentTestFeatureScreen(int64_t index) {
        applyContentTestButton(*rootView().continueButton(), this->viewModel->output.feature.contentTestModel.get(), index);
    }

protected:
    std::shared_ptr<StoriesPaging> pagingOwner() override { return this->template sharedAs<StoriesController>(); }
    ui::View& pagingView() override { return *this->view(); }
    int64_t pageCount() override { return rootView().sliderCollection->numberOfItems(0); }
    // Every selection reaches the view model, a repeated one too.
    void selectPage(int64_t row) override { this->viewModel->currentItemIndex.accept(foundation::IndexPath(row, 0)); }
    void endPaging() override { this->viewModel->input.feature.endTap.onNext(rx::Unit{}); }
    bool isOwnRecognizer(const ui::GestureRecognizer& recognizer) const override {
        return StoriesPaging::isOwnRecognizer(recognizer) || &recognizer == swipeLeft.get() ||
               &recognizer == swipeRight.get();
    }
    // The first page's animation starts again after every back tap.
    void backTapped() override {
        if (auto first = loadedCell(0)) first->restartAnimation();
    }

    std::shared_ptr<Cell> loadedCell(int64_t row) {
        return std::dynamic_pointer_cast<Cell>(rootView().sliderCollection->cellForItem(foundation::IndexPath(row, 0)));
    }

    // Hooks a flow overrides where it differs.
    // Runs in view did load after the base steps and before the template's own.
    virtual void loadedBeforeTemplateSteps() {}
    // The navigation bar's standard and scroll-edge appearance: the screen's colour, no shadow.
    virtual ui::BarAppearance navigationBarAppearance() const {
        ui::BarAppearance appearance;
        appearance.backgroundColor = UIColor::themed("onboardingBackground");
        appearance.shadowColor = ui::Color::clear();
        return appearance;
    }
    // The view's colour as the screen appears.
    virtual ui::Color appearingBackgroundColor() const { return UIColor::themed("onboardingBackground"); }
    // A page cell about to be displayed: the content test's look for its row, then its animation
    // from the start.
    virtual void pageWillDisplay(const std::shared_ptr<ui::CollectionViewCell>& cell, int64_t row) {
        showContentTestFeatureScreen(row);
        if (auto page = std::dynamic_pointer_cast<StoriesAnimationCell>(cell)) page->restartAnimation();
    }
    virtual void registerCells() { registerCell<Cell>(*rootView().sliderCollection); }
    // The page's cell, configured.
    virtual std::shared_ptr<ui::CollectionViewCell> makeCell(ui::CollectionView& view, const foundation::IndexPath& path,
                                                             const Page& page) {
        // Stops the app when the cell cannot be had as its class.
        auto cell = dequeueReusableCell<Cell>(view, path);
        cell->configure(*page.feature);
        return cell;
    }
    // Where the swipe recognisers sit: the pages.
    virtual ui::View& swipeHost() { return *rootView().sliderCollection; }
    // A swipe is counted and changes nothing.
    virtual void swiped(SlideDirection direction) {
        StoriesEvents::logSwipe(rawValue(direction), currentAnalyticTitle);
    }
    // The controller follows the view model's index.
    virtual void indexChanged(const foundation::IndexPath& path) { currentIndex = path.row(); }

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
                // The screen is gone: a cell of the registered kind, unconfigured (a collection
                // view stops the app on a cell it did not hand out).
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
            .subscribe([weak](const std::pair<std::shared_ptr<ui::CollectionViewCell>, foundation::IndexPath>& shown) {
                if (auto self = weak.lock()) self->pageWillDisplay(shown.first, shown.second.row());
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
        stepBarOnContinue(this->viewModel->output.feature.navigation.continueTap, bag);
        this->viewModel->currentFeatureItem()
            .subscribe([weak](const SliderEvent::Page& page) {
                if (auto self = weak.lock()) self->currentAnalyticTitle = page->analyticTitle();
            })
            .disposed(bag);
        installPageGestures(*root.sliderCollection);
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

    std::shared_ptr<ui::CollectionViewDataSource> dataSource_;
};

// The stories flow's screen: the template as it stands.
class StoriesOnboardingController final
    : public StoriesController<StoriesOnboardingViewModel, StoriesOnboardingFeatureCollectionCell,
                               StoriesDueDateOnboardingView> {
public:
    using StoriesController::StoriesController;
    std::string className() const override { return "StoriesOnboardingController"; }

protected:
    // 24 less half the main screen's width, not rounded.
    double progressBarCentreOffset() override { return 24 - mainScreenWidth() / 2; }
};

}  // namespace vevizor
