/*
 * Shows the animations as a scrolling grid of square pictures and reports what the user does
 * there. The model's data source fills the cells, and each cell then follows its own model's
 * selection to show or hide the check mark. A tap goes the other way: the index path is turned
 * back into a cell model and sent to the model's input. The grid is added to the view in
 * setupNavigationBar, sized in viewDidLayoutSubviews and bound in viewDidLoad.
 */
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsController.hpp"

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {
// Serves both as the gap between rows and as the gap left between the two columns when the cell
// side is worked out.
constexpr double galleryLineSpacing = 16;
}  // namespace

AnimationCell::AnimationCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      thumbnailImageView(ui::ImageView::make()),
      gradientView(ui::View::make()),
      gradientLayer(ui::GradientLayer::make()),
      nameLabel(SystemLabel::make(styling::standard(CustomFont::StandardSize::h4))),
      selectedImageView(ui::ImageView::make()) {}

void AnimationCell::setupView() {
    setBackgroundColor(ui::Color::clear());
    thumbnailImageView->contentMode = ui::ContentMode::scaleAspectFill;
    // Keeps the icon's own colours, where a template image would take the tint colour.
    selectedImageView->setImage(UIImage::themed("icon24PxContactsCheckboxSelected")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    selectedImageView->accessibilityIdentifier = "animations.cell.selected";
    // Read as one: the animation's name, "selected" for the saved one; the pictures say nothing more.
    isAccessibilityElement = true;
    contentView()->addSubview(thumbnailImageView);
    thumbnailImageView->addSubview(gradientView);
    // Added after the gradient view, so the check mark is drawn above it.
    thumbnailImageView->addSubview(selectedImageView);
    gradientView->addSubview(nameLabel);
    ui::layout(thumbnailImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto thumbnail = thumbnailImageView;
    ui::layout(gradientView).make([&](ui::ConstraintMaker& make) {
        (make.bottom + make.leading + make.trailing).equalToSuperview();
        // The gradient covers the lower half of the picture only.
        make.height.equalTo(thumbnail->heightAnchor()).multipliedBy(0.5);
    });
    ui::layout(nameLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview();
        // Negative offsets move inwards from the bottom and trailing edges. The top is left free,
        // so a long name grows upwards.
        make.bottom.equalToSuperview().offset(-16);
    });
    ui::layout(selectedImageView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(6);
        make.trailing.equalToSuperview().offset(-6);
    });
    const auto list = UIColor::themed("backgroundList");
    // Both stops share one colour and differ only in alpha, so the picture fades into the list
    // background without another tint.
    gradientLayer->colors = {list.withAlphaComponent(0), list.withAlphaComponent(1)};
    gradientLayer->locations = {0, 1};
    // At index 0 the gradient lies behind the label's layer; on top it would cover the name.
    gradientView->layer()->insertSublayer(gradientLayer, 0);
    styling::centred(*nameLabel, ui::Color::whiteColor());
    nameLabel->setNumberOfLines(0);
}

void AnimationCell::layoutSubviews() {
    BaseCollectionCell::layoutSubviews();
    layer()->setCornerRadius(16);
    // The corner radius alone would not cut the picture, which is a subview.
    setClipsToBounds(true);
    // The gradient view is two levels down: its size comes with the layout of the levels above it.
    contentView()->layoutIfNeeded();
    // Constraints do not size a bare layer, so its frame is copied by hand at each layout pass.
    gradientLayer->setFrame(gradientView->bounds());
}

// Fills the cell from its model. The raw name serves for the identifier and the image lookup, the
// capitalized one for what the user sees or hears.
void AnimationCell::configure(const std::shared_ptr<AnimationCellViewModel>& cell) {
    accessibilityIdentifier = "animations.cell." + rawValue(cell->animation);
    accessibilityLabel = capitalizedName(cell->animation);
    nameLabel->setText(capitalizedName(cell->animation));
    thumbnailImageView->setImage(UIImage::named(rawValue(cell->animation)));
    // The relay belongs to the cell model, which can outlive this view, so the handler holds the
    // view weakly.
    std::weak_ptr<AnimationCell> weak = weakAs<AnimationCell>();
    // A behaviour relay sends its present value on subscription, so the check mark is right at
    // once and changes later without another configure.
    cell->isSelectedSubject
        .subscribe([weak](const bool& selected) {
            auto self = weak.lock();
            if (!self) return;
            self->selectedImageView->setHidden(!selected);
            self->accessibilityValue = selected ? std::optional<std::string>("selected") : std::nullopt;
        })
        .disposed(disposeBag);
}

AnimationsController::AnimationsController(std::shared_ptr<AnimationsViewModel> model)
    : viewModel(std::move(model)), collectionView(ui::CollectionView::make(ui::FlowLayout::make())) {
    collectionView->accessibilityIdentifier = "animations.grid";
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView->collectionViewLayout());
    layout->setMinimumLineSpacing(galleryLineSpacing);
    // Only top and bottom are inset here; the side margins come from the grid's constraints.
    layout->setSectionInset({16, 0, 16, 0});
    registerCell<AnimationCell>(*collectionView);
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->showsVerticalScrollIndicator = false;
    // Lets cells stay visible past the grid's own edges while they scroll.
    collectionView->setClipsToBounds(false);
}

void AnimationsController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    navigationItem()->title = L10n::Animations::title();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    // The grid must be in the view before the constraints below can refer to its superview.
    view()->addSubview(collectionView);
    auto root = view();
    ui::layout(collectionView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->topAnchor());
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottomAnchor());
    });
}

void AnimationsController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Two squares a row with the line spacing between them.
    const double side = (collectionView->bounds().size.width - galleryLineSpacing) / 2;
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView->collectionViewLayout());
    // Before the grid has a width the side is negative, (0 - 16) / 2 = -8, and is skipped. An
    // unchanged side is skipped too, so a layout pass does not set off another for nothing.
    if (side > 0 && layout->itemSize().width != side) layout->setItemSize({side, side});
}

void AnimationsController::viewDidLoad() {
    ViewController::viewDidLoad();
    std::weak_ptr<ui::CollectionView> weakGrid = collectionView;
    // The subject replays its last value, so an inset sent before the view loaded still applies.
    // Only the bottom is replaced; the other insets stay as they were.
    bottomInsetsSubject
        .subscribe([weakGrid](const double& bottom) {
            if (auto grid = weakGrid.lock()) {
                auto insets = grid->contentInset();
                insets.bottom = bottom;
                grid->setContentInset(insets);
            }
        })
        .disposed(disposeBag);
    ui::reactive::items<AnimationCell, std::shared_ptr<AnimationCellViewModel>>(
        collectionView, typeName<AnimationCell>(),
        [](int64_t, const std::shared_ptr<AnimationCellViewModel>& item, AnimationCell& cell) { cell.configure(item); })(
        viewModel->output.dataSource)
        .disposed(disposeBag);
    auto model = viewModel;
    ui::reactive::itemSelected(collectionView)
        .subscribe([model](const ui::IndexPath& path) {
            // Read from the relay at tap time. The output passes on the same cells in the same
            // order, so the item index fits both, and the range check drops a path the list no
            // longer has.
            auto cells = model->dataSourceSubject.value();
            if (path.item >= 0 && path.item < static_cast<int64_t>(cells.size()))
                model->input.animationTap.onNext(cells[static_cast<size_t>(path.item)]);
        })
        .disposed(disposeBag);
}

void AnimationsController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Sent at every appearance, not just the first load.
    viewModel->onView().onNext({});
}

}  // namespace vevizor
