/*
 * Builds the slider screen's views, stacks them upwards from the policy line and wires them to the
 * view model. Taps and swipes go out through sliderInput; pages, page count and scroll targets
 * come back through sliderOutput, and scrollToItem then moves the strip and the page control
 * together. Cells must be registered before the list is bound, which viewDidLoad ensures by its
 * order of calls. Subscriptions live in disposeBag and hold the screen or its views weakly, so
 * they do not keep them alive.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingSliderController.hpp"

#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Layouts/CaruselCollectionViewLayout.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

namespace {

using foundation::IndexPath;

// What the data source hands out when the screen is gone, and the base screen's own cell.
constexpr const char* plainCellIdentifier = "plainCell";

// Starts fully transparent and takes no touches, so it adds nothing visible and blocks no taps
// until its alpha is changed.
std::shared_ptr<ui::AnimationView> makeBackgroundAnimationView() {
    auto view = ui::AnimationView::make();
    view->loopMode = ui::LoopMode::loop();
    view->contentMode = ui::ContentMode::scaleAspectFill;
    view->setUserInteractionEnabled(false);
    view->setAlpha(0);
    return view;
}

// Begins with zero pages; the count arrives later through the pageCount subscription in
// bindSlider.
std::shared_ptr<LineDotPageControl> makePageControl() {
    auto control = LineDotPageControl::make(0);
    control->setCurrentPage(0);
    control->setHidden(true);
    return control;
}

// Dragging is off, so the strip moves through scrollToItem and cannot drift from the page the view
// model holds. Forcing left to right keeps row 0 leftmost in right-to-left languages too, which
// keeps the meaning of the swipe directions fixed.
std::shared_ptr<ui::CollectionView> makeSliderCollection() {
    auto layout = CaruselCollectionViewLayout::make();
    layout->setMinimumLineSpacing(16);
    auto collection = ui::CollectionView::make(layout);
    collection->setBackgroundColor(ui::Color::clear());
    collection->showsHorizontalScrollIndicator = false;
    collection->setScrollEnabled(false);
    collection->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    // Registered here, before any subclass registers its own cells, because both the base makeCell
    // and the data source's fallback dequeue under this identifier.
    collection->registerCell<ui::CollectionViewCell>(plainCellIdentifier);
    return collection;
}

}  // namespace

// The button and the policy line are not built here: they come from virtual getters, and a virtual
// call in a constructor would not reach a subclass's override.
OnboardingSliderController::OnboardingSliderController(std::shared_ptr<SliderViewModel> viewModel,
                                                       OnboardingSliderCellType cellType)
    : BaseViewController<SliderViewModel>(std::move(viewModel), nullptr),
      sliderCollectionCellType(std::move(cellType)),
      animationView(makeBackgroundAnimationView()),
      pageControl(makePageControl()),
      sliderCollection(makeSliderCollection()) {}

OnboardingSliderController::~OnboardingSliderController() = default;

// Builds the button on the first call and returns the same one afterwards, so layout and tap
// binding work on one object. The cell type may override the look: with no gradient colours the
// two named blues are used, with one colour both ends are equal, and with three the middle one is
// ignored.
const std::shared_ptr<AccentButton>& OnboardingSliderController::continueButton() {
    if (!continueButton_) {
        const auto& type = sliderCollectionCellType;
        const auto& gradient = type.continueButtonGradientColors;
        continueButton_ = makeView<AccentButton>(
            foundation::capitalized(L10n::Button::Title::continue_()),
            type.continueButtonTitleColor.value_or(UIColor::named("white")),
            gradient.empty() ? UIColor::named("lightishBlueTwo") : gradient.front(),
            gradient.empty() ? UIColor::named("purpleishBlue") : gradient.back(), type.continueButtonCornerRadius);
    }
    return continueButton_;
}

// The delegate is a shared handle to this controller, so the first call has to come after a
// shared_ptr owns the controller, not during construction.
const std::shared_ptr<PolicyTextView>& OnboardingSliderController::policyTextView() {
    if (!policyTextView_) {
        policyTextView_ = PolicyTextView::make();
        const auto color = UIColor::themed("textRestorePurchasePrivacy");
        policyTextView_->setAttributedText(PolicyConfigurator::shortPolicyText(
            color, policyFont(), true, {PolicyConfigurator::LinkAttribute::underlineStyle}));
        policyTextView_->setTintColor(color);
        policyTextView_->delegate = std::static_pointer_cast<ui::TextViewDelegate>(sharedAs<OnboardingSliderController>());
    }
    return policyTextView_;
}

ui::Font OnboardingSliderController::policyFont() {
    return ui::Font::systemFont(rawValue(UIDevice::model()) == "iPhone SE" ? 10 : 12);
}

// Sets the same look for the standard and the scroll-edge state, so the bar does not change when
// content moves under it. Without a navigation controller just the view is coloured.
void OnboardingSliderController::applyOnboardingAppearance() {
    ui::BarAppearance appearance;
    appearance.backgroundColor = UIColor::themed("onboardingBackground");
    appearance.shadowColor = ui::Color::clear();
    if (auto* navigation = navigationController()) {
        auto& bar = navigation->navigationBar();
        bar->settings.standardAppearance = appearance;
        bar->settings.scrollEdgeAppearance = appearance;
    }
    view()->setBackgroundColor(UIColor::themed("onboardingBackground"));
}

// The policy line must already be in the view when this runs: the constraints tie the two
// together, and that needs a common ancestor. The side limits keep a wide control from reaching
// past the view.
void OnboardingSliderController::layoutPageControlOnPolicyText() {
    view()->addSubview(pageControl);
    ui::layout(pageControl).make([this](ui::ConstraintMaker& make) {
        make.center.equalTo(policyTextView());
        make.left.greaterThanOrEqualToSuperview();
        make.right.lessThanOrEqualToSuperview();
    });
}

// Works from the bottom up, because the policy line hangs on the safe area, the animation and the
// button hang on the policy line, and the strip's bottom hangs on the button. A view is added
// before its constraints are made. The order also sets the stacking: the strip, added last, lies
// above the others where they overlap.
void OnboardingSliderController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    applyOnboardingAppearance();
    auto root = view();
    auto safeArea = root->safeAreaLayoutGuide();

    root->addSubview(policyTextView());
    ui::layout(policyTextView()).make([&](ui::ConstraintMaker& make) {
        (make.bottom + make.left + make.right).equalTo(safeArea).inset(16);
    });
    layoutPageControlOnPolicyText();
    root->addSubview(animationView);
    const double sideInset = UIScreen::deviceScreenWidth() == UIScreen::DeviceScreenWidth::small ? 0 : 8;
    ui::layout(animationView).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalToSuperview().inset(sideInset);
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(20);
    });
    root->addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeArea).inset(28);
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(20);
    });
    root->addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeArea).offset(8);
        (make.left + make.right).equalToSuperview();
        make.bottom.equalTo(continueButton()->topAnchor()).offset(28);
    });
}

// Registration comes before bindSlider because binding the list can ask for cells at once, and
// dequeuing an unregistered identifier fails. The steps are virtual, so a subclass changes one
// without repeating this order.
void OnboardingSliderController::viewDidLoad() {
    ViewController::viewDidLoad();
    registerCells();
    configureAppearance();
    bindSlider();
    bindSwipes();
}

// The bar belongs to the navigation controller and is shared with other screens, so its look is
// set again at each appearance and not once at load.
void OnboardingSliderController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        makeTransparent(*navigation->navigationBar());
        navigation->navigationBar()->settings.prefersLargeTitles = false;
    }
}

void OnboardingSliderController::bindSlider() {
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<SliderViewModel::Section>;
    // The controller owns the data source through dataSource_, so a strong capture in the cell
    // closure would form a cycle and neither would be released.
    std::weak_ptr<OnboardingSliderController> weak = weakAs<OnboardingSliderController>();
    auto dataSource = std::make_shared<DataSource>(
        [weak](DataSource&, ui::CollectionView& view, const IndexPath& path, const SliderViewModel::Item& item) {
            // The virtual makeCell lets a subclass choose the cell; once the controller is gone, a
            // plain cell is returned because the collection still has to be given one.
            if (auto self = weak.lock()) return self->makeCell(item, path);
            return view.dequeueReusableCell(plainCellIdentifier, path);
        });
    dataSource_ = dataSource;
    ui::reactive::items(sliderCollection, dataSource)(viewModel->sliderOutput.items).disposed(disposeBag);
    std::weak_ptr<LineDotPageControl> control = pageControl;
    viewModel->sliderOutput.pageCount
        .subscribe([control](int64_t count) {
            if (auto page = control.lock()) page->setNumberOfPages(count);
        })
        .disposed(disposeBag);
    // Follows the list binding, so the collection has its data source before the first scroll
    // target is handled.
    bindScroll();
    ui::reactive::tap(continueButton()).bind(viewModel->sliderInput.continueTap).disposed(disposeBag);
}

// Calls the virtual scrollToItem, so a subclass that extends the scroll, for example to start an
// animation, needs no subscription of its own.
void OnboardingSliderController::bindScroll() {
    std::weak_ptr<OnboardingSliderController> weak = weakAs<OnboardingSliderController>();
    viewModel->sliderOutput.navigation.scrollTo
        .subscribe([weak](const IndexPath& indexPath) {
            if (auto self = weak.lock()) self->scrollToItem(indexPath);
        })
        .disposed(disposeBag);
}

// A swipe does not move the strip. It sends a direction to the view model, and the page changes
// when a scroll target comes back through bindScroll.
void OnboardingSliderController::bindSwipes() {
    sliderCollection->setUserInteractionEnabled(true);
    // One recognizer per direction, since the mapped value is fixed for each: the left recognizer
    // emits SlideDirection::left, the right one SlideDirection::right.
    for (auto direction : {ui::swipeLeft, ui::swipeRight}) {
        auto recognizer = ui::SwipeGestureRecognizer::make();
        recognizer->direction = direction;
        // Lets touches reach the cells even when a swipe is recognised, so controls inside a page
        // keep working.
        recognizer->cancelsTouchesInView = false;
        sliderCollection->addGestureRecognizer(recognizer);
        const auto slide = direction == ui::swipeLeft ? SlideDirection::left : SlideDirection::right;
        ui::reactive::event(recognizer)
            .map([slide](const std::shared_ptr<ui::GestureRecognizer>&) { return slide; })
            .bind(viewModel->sliderInput.slide)
            .disposed(disposeBag);
    }
}

// The page control is updated right away, without waiting for the animated scroll to end. An
// override should call this version, or the strip and the control stop moving together.
void OnboardingSliderController::scrollToItem(const IndexPath& indexPath) {
    sliderCollection->scrollToItem(indexPath, ui::CollectionView::centeredHorizontally, true);
    updatePage(indexPath);
}

void OnboardingSliderController::updatePage(const IndexPath& indexPath) { pageControl->setCurrentPage(indexPath.row()); }

std::shared_ptr<ui::CollectionViewCell> OnboardingSliderController::makeCell(const SliderViewModel::Item&,
                                                                             const IndexPath& indexPath) {
    return sliderCollection->dequeueReusableCell(plainCellIdentifier, indexPath);
}

void OnboardingSliderController::textViewDidChangeSelection(ui::TextView& view) {
    // The line can never hold a selection; clearing it reports once more, with nothing to clear.
    if (view.selectedRange() != foundation::NSRange{0, 0}) view.setSelectedRange({0, 0});
}

// Returning false stops the system from opening the link itself. Text that does not parse as a URL
// opens nothing, and the answer is still false.
bool OnboardingSliderController::shouldInteractWithURL(ui::TextView&, const std::string& url, foundation::NSRange) {
    if (auto address = foundation::URL::string(url)) present(sdk::SafariViewController::make(*address), true);
    return false;
}

}  // namespace vevizor
