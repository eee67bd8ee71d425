/*
 * Shows one widget in its sizes on swipeable pages, with its name above, an indicator and an add
 * button below, and a tutorial button in the bar. setupNavigationBar lays out the fixed parts, and
 * bindViewModel listens to the view model: arriving content goes to pageController as `widget`,
 * and only then are the pages put into `slider`. The page controller reports page count and
 * position through the delegate callbacks, which drive the page control. selectedSize reads the
 * page back from that control when the add button is tapped, so page order and `sizes` must agree.
 */
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewController.hpp"

#include <algorithm>

#include "Platform/Declarative/Hosting.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewViewModel.hpp"
#include "Widgets/FamilyViews.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<MediumLabel> makePreviewNameTitle() {
    auto label = MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    label->setFont(CustomFont{CustomFont::FontType::systemMedium(), CustomFont::FontSize::custom(17)}.font());
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(ui::Color::whiteColor());
    label->accessibilityIdentifier = "widgetName";
    return label;
}

std::shared_ptr<ui::PageControl> makePreviewPageControl() {
    auto control = ui::PageControl::make();
    control->setCurrentPage(0);
    control->pageIndicatorTintColor = ColorAssets::darkTwo().color();
    control->currentPageIndicatorTintColor = ColorAssets::lightishBlue().color();
    control->accessibilityIdentifier = "widgetPages";
    // The indicator follows the pages; a tap on it would mark a size the pages do not show.
    control->setUserInteractionEnabled(false);
    return control;
}

}  // namespace

foundation::CGSize widgetPageSize(WidgetSize size, double screenWidth) {
    // `side` leaves 32 points of the screen's width free and stops at 329. A 375-point screen
    // gives min(343, 329) = 329, so large is 329 by 342.16; a 320-point one gives 288, so large is
    // 288 by 299.52. Small ignores the screen.
    const double side = std::min(screenWidth - 32, 329.0);
    switch (size) {
    case WidgetSize::small: return {155, 155};
    case WidgetSize::medium: return {side, 155};
    case WidgetSize::large: return {side, side * 1.04};
    }
    return {};
}

WidgetPageController::WidgetPageController()
    : BasePageController(ui::PageTransitionStyle::scroll, ui::PageNavigationOrientation::horizontal) {}

// Makes one hosted page per entry of `sizes`, in the same order, because selectedSize turns the
// page number back into a size by that index.
std::vector<std::shared_ptr<ui::ViewController>> WidgetPageController::makeOrderedViewControllers() {
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (auto size : sizes) {
        auto page = std::make_shared<declarative::HostingController>(makeWidgetView(size));
        page->view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
        page->view()->accessibilityIdentifier = std::string("widgetPage.") + foundation::json::rawValue(size).get<std::string>();
        pages.push_back(page);
    }
    return pages;
}

declarative::View WidgetPageController::makeWidgetView(WidgetSize size) const {
    // The widget is unset until the view model delivers it; building pages earlier ends the app
    // here.
    if (!widget) foundation::fatalError("The preview's pages need their widget");
    const auto frame = widgetPageSize(size, ui::Screen::main().bounds().size.width);
    // The frame comes before the clip, so the rounded corners cut the widget's full box and not
    // just its content.
    return widgetView(*widget, size)
        .frame(frame.width, frame.height)
        .clipShape(declarative::RoundedRectangle(Constants::widgetCornerRadius, declarative::RoundedCornerStyle::continuous));
}

WidgetTutorialButton::WidgetTutorialButton()
    : ImageButton(UIImage::icon32PxHowToUse1()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal)) {}

// Like an image button, but hugging its image across only: up and down it takes the bar's height.
void WidgetTutorialButton::setupView() {
    // Calls BaseButton directly, so ImageButton's own setupView is skipped and this one sets the
    // insets, image and priorities itself.
    BaseButton::setupView();
    contentEdgeInsets = ui::EdgeInsets::zero();
    setImage(image, ui::stateNormal);
    imageView()->contentMode = ui::ContentMode::scaleAspectFit;
    // Hugging at 1000 is a required constraint: the button may not grow wider than its image.
    // Compression resistance at 751 is just above the customary 750, so ordinary views give way
    // first.
    setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical})
        setContentCompressionResistancePriority(751, axis);
    accessibilityIdentifier = "widgetTutorialButton";
    accessibilityLabel = L10n::Button::Title::howToAdd();
    std::weak_ptr<WidgetTutorialButton> weak = weakAs<WidgetTutorialButton>();
    DefaultStorage::shared()
        ->isWidgetTutorialShownChanges()
        .subscribe([weak](bool shown) {
            if (auto self = weak.lock()) self->setIsShown(shown);
        })
        .disposed(disposeBag);
}

void WidgetTutorialButton::setIsShown(bool value) {
    isShown_ = value;
    updateImage();
}

// Keeps the `image` member and the icon on the button the same, since setupView draws from the
// member.
void WidgetTutorialButton::updateImage() {
    auto shown = isShown_ ? UIImage::icon32PxHowToUse2() : UIImage::icon32PxHowToUse1();
    image = shown->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    setImage(image, ui::stateNormal);
}

// Works from the current bounds, so layout must have run first: a 40 by 40 view gets radius 20 and
// becomes a circle. The view's image is then replaced by a rendering of the view itself, so the
// view no longer holds the original.
void makeRounded(ui::ImageView& imageView) {
    const auto size = imageView.bounds().size;
    imageView.layer()->setCornerRadius(size.width / 2);
    imageView.setClipsToBounds(true);
    if (size.width <= 0 || size.height <= 0) return;  // nothing to draw into
    imageView.setImage(render::imageOfView(imageView));
}

WidgetPreviewController::WidgetPreviewController()
    : addButton(makeView<AccentButton>(L10n::Button::Title::addWidget(), ColorAssets::white().color(),
                                       ColorAssets::lightishBlueTwo().color(), ColorAssets::purpleishBlue().color())),
      pageController(std::make_shared<WidgetPageController>()),
      slider(std::make_shared<ui::View>()),
      nameTitle(makePreviewNameTitle()),
      tutorialButton(makeView<WidgetTutorialButton>()) {
    addButton->accessibilityIdentifier = "addWidget";
}

// Created on first use, so layout, selectedSize and the delegate callbacks share one control
// whichever of them comes first.
const std::shared_ptr<ui::PageControl>& WidgetPreviewController::pageControl() {
    if (!pageControl_) pageControl_ = makePreviewPageControl();
    return pageControl_;
}

WidgetSize WidgetPreviewController::selectedSize() {
    // Limits the index to 0 through 2: page 5 would read as 2 and -1 as 0. The upper bound has to
    // change with the length of `sizes`.
    const auto index = static_cast<size_t>(std::clamp(pageControl()->currentPage(), 0, 2));
    return pageController->sizes[index];
}

// Builds from the bottom up: the button, the page control above it, then the title at the top and
// `slider` in the space between. Each view is added under the root before another is tied to its
// anchors, as constraints need a common ancestor.
void WidgetPreviewController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    auto root = view();
    root->addSubview(addButton);
    ui::layout(addButton).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(root->safeAreaLayoutGuide()).inset(24);
        (make.left + make.right).equalToSuperview().inset(16);
    });
    root->addSubview(pageControl());
    ui::layout(pageControl()).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.bottom.equalTo(addButton->topAnchor()).offset(-8);
        make.height.equalTo(Constants::widgetPreviewHintHeight);
    });
    auto titleStack = HorizontalStack::make({nameTitle});
    root->addSubview(titleStack);
    ui::layout(titleStack).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide());
        // The title is centred; these two limits keep a long name from running past the screen's
        // edges.
        make.leading.greaterThanOrEqualToSuperview();
        make.trailing.lessThanOrEqualToSuperview();
        make.centerX.equalToSuperview();
    });
    root->addSubview(slider);
    ui::layout(slider).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(nameTitle->bottomAnchor()).offset(16);
        (make.left + make.right).equalToSuperview();
        make.bottom.equalTo(pageControl()->topAnchor());
    });
}

void WidgetPreviewController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem()->largeTitleDisplayMode = ui::LargeTitleDisplayMode::never;
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(tutorialButton));
    // Binding comes before the scroll, as it is what gives the page controller its widget and
    // delegate.
    bindViewModel();
    pageController->scrollToNextPage();
}

void WidgetPreviewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        allowSwipeBack(*navigation);
    }
}

void WidgetPreviewController::bindViewModel() {
    // Sent before the outputs are subscribed to, so anything emitted in answer reaches the screen
    // only from an output that replays.
    viewModel->onView().onNext(rx::Unit{});
    setTitle(*viewModel);
    const auto& output = viewModel->output();
    std::weak_ptr<WidgetPreviewController> weak = weakAs<WidgetPreviewController>();
    output.widgetObservable
        .subscribe([weak](const WidgetContent& content) {
            auto self = weak.lock();
            if (!self) return;
            // Widget and delegate are set before setupPageController asks for the pages' view:
            // building pages without a widget is fatal, and a count reported without a delegate
            // would miss the page control.
            self->pageController->widget = content;
            self->pageController->pageDelegate = std::static_pointer_cast<vevizor::PageViewControllerDelegate>(self);
            self->setupPageController();
        })
        .disposed(disposeBag);
    output.nameObservable.map([](const std::string& name) { return std::optional<std::string>(name); })
        .bind(ui::reactive::text(nameTitle))
        .disposed(disposeBag);
    // The input is copied so the tap handler need not hold the view model; the size is read at the
    // tap, not at binding.
    auto onAddTap = viewModel->input().onAddTap;
    ui::reactive::tap(addButton)
        .subscribe([weak, onAddTap](const rx::Unit&) {
            if (auto self = weak.lock()) onAddTap.onNext(self->selectedSize());
        })
        .disposed(disposeBag);
    ui::reactive::tap(tutorialButton).bind(viewModel->input().onTutorialTap.asObserver()).disposed(disposeBag);
}

void WidgetPreviewController::setupPageController() {
    // addChild, then adding the view, then didMoveToParent is the order that controller
    // containment expects.
    addChild(pageController);
    auto pages = pageController->view();
    // At 749, below the customary 750, the pages give up height before ordinary views when space
    // is short.
    pages->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    slider->addSubview(pages);
    ui::layout(pages).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    pageController->didMoveToParent(this);
}

// The page controller reports through this callback and the next; as the indicator takes no taps,
// they are how the shown page reaches selectedSize.
void WidgetPreviewController::didUpdateNumberOfPages(int64_t count) { pageControl()->setNumberOfPages(static_cast<int>(count)); }

void WidgetPreviewController::didUpdateCurrentPage(int64_t index) { pageControl()->setCurrentPage(static_cast<int>(index)); }

}  // namespace vevizor
