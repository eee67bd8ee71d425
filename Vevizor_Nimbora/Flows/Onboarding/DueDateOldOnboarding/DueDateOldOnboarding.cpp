/*
 * Builds a card onboarding screen in code and binds it to its view model. When the view loads, the
 * controller registers the cell, feeds the pages to the collection view through a data source, and
 * turns the model's page count and scroll requests into changes of the collection view and the
 * page control. Continue taps travel the other way, into the model's input, and each appearance of
 * the screen is reported to it too. Dragging is switched off, so the pages move when the model
 * asks for it.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/DueDateOldOnboarding/DueDateOldOnboarding.hpp"

#include "Platform/Foundation/Unicode.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingFeatureCollectionCell.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Layouts/CaruselCollectionViewLayout.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// Shared by the title and the line under it. Priority 1000 is the required level in Auto Layout,
// so on both axes the label keeps the size of its text rather than being stretched or squeezed.
// The white set here is only a starting colour: configure passes a themed colour with each text.
std::shared_ptr<ui::Label> makeDueDateLabel() {
    auto label = ui::Label::make();
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::whiteColor());
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        label->setContentHuggingPriority(1000, axis);
        label->setContentCompressionResistancePriority(1000, axis);
    }
    return label;
}


}  // namespace

DueDateOldOnboardingFeatureCollectionCell::DueDateOldOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      roundedView(RoundedView::make()),
      imageView(ui::ImageView::make()),
      title(makeDueDateLabel()),
      subtitle(makeDueDateLabel()),
      backgroundGradient(ui::ImageView::make(UIImage::named("illustrationLoaderImageDark"))) {
    roundedView->radius = 32;
    roundedView->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
}

// The card fills the cell and is split in two. The text area has no height of its own: the stack
// is tied to its top and bottom, so the texts decide it. The image area starts 40 below and takes
// what is left, which means longer texts leave a smaller picture.
void DueDateOldOnboardingFeatureCollectionCell::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto textArea = ui::View::make();
    roundedView->addSubview(textArea);
    ui::layout(textArea).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    auto texts = VerticalStack::make({title, subtitle});
    texts->setSpacing(8);
    textArea->addSubview(texts);
    ui::layout(texts).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        make.bottom.equalToSuperview();
        make.centerX.equalToSuperview();
        // On a card 375 wide the texts get 318.75, leaving about 28 free on each side.
        make.width.equalToSuperview().multipliedBy(0.85);
    });
    auto imageArea = ui::View::make();
    roundedView->addSubview(imageArea);
    ui::layout(imageArea).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(textArea->bottomAnchor()).offset(40);
        (make.bottom + make.left + make.right).equalToSuperview();
    });
    imageArea->addSubview(imageView);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Sets the title, the subtitle and the picture on every call, because a reused cell still holds
// those of its earlier page.
void DueDateOldOnboardingFeatureCollectionCell::configure(const DueDateOldOnboardingItemModel::FeatureModel& page) {
    title->setAttributedText(
        storiesAttributedText(page.title, UIColor::themed("textOnboardingTitle"), ui::Font::systemFont(34, ui::FontWeight::bold)));
    subtitle->setAttributedText(
        storiesAttributedText(page.subTitle, UIColor::themed("textOnboardingSubtitle"), ui::Font::systemFont(16)));
    imageView->setImage(page.image);
}

DueDateOldOnboardingView::DueDateOldOnboardingView()
    : sliderCollection([] {
          auto layout = CaruselCollectionViewLayout::make();
          layout->setMinimumLineSpacing(16);
          auto collection = ui::CollectionView::make(layout);
          collection->setBackgroundColor(ui::Color::clear());
          collection->showsHorizontalScrollIndicator = false;
          // This stops the user's dragging only; the scrollToItem call in the controller still
          // moves the pages.
          collection->setScrollEnabled(false);
          return collection;
      }()),
      pageControl(LineDotPageControl::make(0)) {}

const std::shared_ptr<AccentButton>& DueDateOldOnboardingView::continueButton() {
    // Created at the first request and kept, so the layout and the tap binding get the same button
    // whichever asks first.
    if (!continueButton_)
        continueButton_ = makeView<AccentButton>(foundation::capitalized(L10n::Button::Title::continue_()),
                                                 UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                                 UIColor::named("purpleishBlue"), 16);
    return continueButton_;
}

// The page control at the bottom of the safe area, the button over it, the pages above.
void DueDateOldOnboardingView::setupLayout() {
    setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    auto safeArea = safeAreaLayoutGuide();
    // The screen is laid out from the bottom up, because each constraint refers to the view placed
    // before it: the button ends 16 above the page control and the pages end 16 above the button.
    // A view must be added before it is tied to a sibling, so keep this order.
    addSubview(pageControl);
    ui::layout(pageControl).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(safeArea).inset(16);
        make.centerX.equalToSuperview();
    });
    addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeArea).inset(28);
        make.height.equalTo(52);
        make.bottom.equalTo(pageControl->topAnchor()).offset(-16);
    });
    addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeArea).offset(8);
        (make.left + make.right).equalToSuperview();
        make.bottom.equalTo(continueButton()->topAnchor()).offset(-16);
    });
}

DueDateOldOnboardingController::DueDateOldOnboardingController(std::shared_ptr<DueDateOldOnboardingViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr) {}

// The cast succeeds because loadView installs this container type; replacing the root view with
// another type stops the program at the next call.
DueDateOldOnboardingView& DueDateOldOnboardingController::rootView() {
    auto root = std::dynamic_pointer_cast<DueDateOldOnboardingView>(view());
    if (!root) foundation::fatalError("The due-date screen's root view is not its container");
    return *root;
}

void DueDateOldOnboardingController::loadView() { setView(std::make_shared<DueDateOldOnboardingView>()); }

void DueDateOldOnboardingController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& root = rootView();
    using Cell = DueDateOldOnboardingFeatureCollectionCell;
    // The cell type must be registered before the binding below can deliver items, since dequeuing
    // an unregistered cell fails.
    registerCell<Cell>(*root.sliderCollection);
    using Section = DueDateOldOnboardingViewModel::Section;
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<Section>;
    auto dataSource = std::make_shared<DataSource>(
        [](DataSource&, ui::CollectionView& view, const foundation::IndexPath& path, const DueDateOldOnboardingItemModel& page) {
            auto cell = dequeueReusableCell<Cell>(view, path);
            cell->configure(*page.feature);
            return std::static_pointer_cast<ui::CollectionViewCell>(cell);
        });
    // The member keeps the data source alive as long as the controller, not just for this method.
    dataSource_ = dataSource;
    ui::reactive::items(root.sliderCollection, dataSource)(viewModel->output.feature.items).disposed(disposeBag);
    // The subscriptions hold the control and the pages weakly, so they do not keep the views
    // alive; an event that comes after a view is gone does nothing to it.
    std::weak_ptr<LineDotPageControl> control = root.pageControl;
    // The first page shows no dots. Hiding leaves the constraints in force, so the button stays in
    // place when the dots appear.
    control.lock()->setHidden(true);
    viewModel->output.feature.pageCount
        .subscribe([control](const int64_t& count) {
            auto dots = control.lock();
            if (!dots) return;
            dots->setNumberOfPages(count);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::CollectionView> pages = root.sliderCollection;
    viewModel->output.feature.navigation.scrollTo
        .subscribe([pages, control](const foundation::IndexPath& path) {
            if (auto view = pages.lock()) view->scrollToItem(path, ui::CollectionView::centeredHorizontally, true);
            auto dots = control.lock();
            if (!dots) return;
            // Row 1 marks page 1 and shows the control; a return to row 0 marks page 0 and hides
            // it again.
            dots->setCurrentPage(path.row());
            dots->setHidden(path.row() == 0);
        })
        .disposed(disposeBag);
    ui::reactive::tap(root.continueButton()).bind(viewModel->input.feature.continueTap).disposed(disposeBag);
}

void DueDateOldOnboardingController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Outside a navigation stack there is no bar to adjust, but the view event below is still
    // sent.
    if (auto* navigation = navigationController()) {
        makeTransparent(*navigation->navigationBar());
        navigation->navigationBar()->settings.prefersLargeTitles = false;
    }
    // Sent at every appearance, so also when the user comes back to this screen, not just after
    // loading.
    viewModel->onView().onNext(rx::Unit{});
}

rx::Observable<OnboardingResult> makeDueDateOldOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<DueDateOldOnboardingItemModel> pages) {
    return makeStoriesStyleModule<DueDateOldOnboardingController, DueDateOldOnboardingViewModel, DueDateOldAnalyticsViewModelBindable>(context, std::move(pages));
}

}  // namespace vevizor
