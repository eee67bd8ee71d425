/*
 * Runs the PIN screen as a row of pages that the view model moves through. Each step in dataSource
 * configures one PinStepCell; when the cell accepts an entry, its row goes to stepCompleted, and
 * the view model's scroll output says which page comes next. Showing a page gives its PinView the
 * focus, which brings up the number pad, until leaving_ marks the screen as going away. The view
 * model also drives the visibility of the buttons, the title for a PIN change and the message for
 * a failed save.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// Horizontal pages, each as large as the list: only the program moves between them.
std::shared_ptr<ui::CollectionView> makePages() {
    auto layout = ui::FlowLayout::make();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    layout->setSectionInset({0, 0, 0, 0});
    // With no insets or spacing and cells as wide as the list, page n starts at n times the width:
    // on a list 390 wide, page 2 starts at 780.
    layout->setMinimumLineSpacing(0);
    auto pages = ui::CollectionView::make(layout);
    pages->bounces = false;
    // Stops the user from swiping past a step; scrollToItem still works.
    pages->setScrollEnabled(false);
    pages->showsHorizontalScrollIndicator = false;
    pages->isPagingEnabled = true;
    // Keeps the steps in the same direction in right-to-left languages.
    pages->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    return pages;
}

}  // namespace

PinController::PinController(std::shared_ptr<PinViewModel> model)
    : viewModel(std::move(model)),
      skipButton(ui::Button::make()),
      closeButton(ui::Button::make()),
      titleLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      collectionView(makePages()) {}

void PinController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    titleLabel->setText(L10n::Reusable::secret());
    titleLabel->textAlignment = ui::TextAlignment::center;
    titleLabel->setTextColor(ui::Color::whiteColor());
    skipButton->setTitle(L10n::Reusable::skip());
    if (auto label = skipButton->titleLabel())
        label->setFont(CustomFont{CustomFont::FontType::system(), CustomFont::FontSize::standard(CustomFont::StandardSize::h3)}.font());
    closeButton->setImage(UIImage::icon24PxClose());
    closeButton->setTintColor(ui::Color::whiteColor());
    // The cross keeps its own width and the empty view beside it takes the spare room, which
    // pushes Skip to the far edge.
    closeButton->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    closeButton->accessibilityLabel = "Close";
    auto topBar = HorizontalStack::make({closeButton, ui::View::make(), skipButton});
    // The margins set next have no effect on the arranged views unless this is on.
    topBar->setLayoutMarginsRelativeArrangement(true);
    topBar->setLayoutMargins({0, 16, 0, 16});
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->accessibilityIdentifier = "pinPages";
    // The cell class must be registered before the list asks for its first cell.
    registerCell<PinStepCell>(*collectionView);
    auto column = VerticalStack::make({topBar, collectionView});
    view()->addSubview(column);
    // The title lies over the column instead of inside the bar, so it stays centred on the screen
    // whatever the widths of the two buttons, even when one is hidden. It is added after the
    // column to be drawn on top of it.
    view()->addSubview(titleLabel);
    ui::layout(column).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
    ui::layout(titleLabel).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.centerY.equalTo(topBar->centerYAnchor());
    });
}

void PinController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView().onNext({});
    ui::reactive::tap(skipButton).bind(viewModel->input.tap.skip).disposed(disposeBag);
    ui::reactive::tap(closeButton).bind(viewModel->input.tap.close).disposed(disposeBag);
    // Passed as a weak pointer, because the controller owns the list. It is set before the steps
    // are bound, so the first layout can already ask for page sizes.
    collectionView->setDelegate(weakAs<PinController>());
    // A page forwards its acceptances from a bag each configuration replaces: the page shown again
    // after every accepted step reports an entry once.
    const auto completed = viewModel->input.stepCompleted;
    ui::reactive::items<PinStepCell, std::shared_ptr<PinStepCellViewModel>>(
        collectionView, typeName<PinStepCell>(),
        [completed](int64_t row, const std::shared_ptr<PinStepCellViewModel>& step, PinStepCell& cell) {
            // The callback holds only the observer and the row, so a cell does not keep the
            // controller alive.
            cell.configure(step, [completed, row] { completed.onNext(foundation::IndexPath(row, 0)); });
        })(viewModel->output.dataSource)
        .disposed(disposeBag);
    std::weak_ptr<PinController> weak = weakAs<PinController>();
    viewModel->output.scroll
        .subscribe([weak](const foundation::IndexPath& path) {
            auto self = weak.lock();
            if (!self) return;
            // Recorded before the animated scroll starts, so currentPage() already names the
            // target while the pages are still moving.
            self->page_ = path.item;
            self->collectionView->scrollToItem(ui::IndexPath(path.item, 0), ui::CollectionView::centeredVertically, true);
        })
        .disposed(disposeBag);
    auto close = closeButton;
    auto skip = skipButton;
    viewModel->output.isCloseButtonHidden.subscribe([close](const bool& hidden) { close->setHidden(hidden); }).disposed(disposeBag);
    viewModel->output.isSkipButtonHidden.subscribe([skip](const bool& hidden) { skip->setHidden(hidden); }).disposed(disposeBag);
    auto title = titleLabel;
    viewModel->output.pinMode
        .subscribe([title](const PINMode& mode) {
            // Other modes keep the title given in setupNavigationBar().
            if (mode == PINMode::reset) title->setText(L10n::SecretStorage::changePIN());
        })
        .disposed(disposeBag);
    viewModel->output.saveFailed
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            // If the current page has no cell at that moment, the message is dropped.
            if (auto shown = self ? self->page() : nullptr) shown->showError(text);
        })
        .disposed(disposeBag);
}

// Null when the list has no cell for the current page, for instance while it is still out of view,
// so callers must check.
std::shared_ptr<PinStepCell> PinController::page() const {
    return std::dynamic_pointer_cast<PinStepCell>(collectionView->cellForItem(ui::IndexPath(page_, 0)));
}

std::optional<foundation::CGSize> PinController::sizeForItem(ui::CollectionView& view, ui::CollectionViewLayout&, const ui::IndexPath&) {
    // One page fills the list exactly, which the page offsets rely on.
    return view.frame().size;
}

void PinController::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) {
    // The number pad comes up for the page coming into view, never for one laid out as the screen goes.
    if (leaving_) return;
    if (auto* page = dynamic_cast<PinStepCell*>(&cell)) page->pinView->becomeFirstResponder();
}

void PinController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    leaving_ = false;
}

void PinController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Set before the focus is given up, so that a layout caused by the closing keyboard cannot
    // bring it up again through willDisplayCell.
    leaving_ = true;
    // Goes through all visible cells, since two pages can be in view if the screen leaves in the
    // middle of a scroll.
    for (const auto& cell : collectionView->visibleCells())
        if (auto page = std::dynamic_pointer_cast<PinStepCell>(cell)) page->pinView->resignFirstResponder();
}

// Each call makes a fresh view model and screen, so no digits or page position carry over from an
// earlier one.
PinEntry makePinEntry() {
    auto viewModel = PinViewModel::make(PINMode::standart);
    auto controller = std::make_shared<PinController>(viewModel);
    // The screen holds its view model; the stream must not keep the screen.
    return {controller, viewModel->output.close};
}

}  // namespace vevizor
