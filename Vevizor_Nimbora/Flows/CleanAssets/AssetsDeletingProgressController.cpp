/*
 * Shows the progress of a deletion and asks for confirmation before it is ended early. Progress
 * values flow from the view model to the bar and its spoken percentage. The back button merely
 * sends a tap; the confirmation sheet appears when the model's terminateModal output asks for it.
 * The sheet's two buttons return to the model through that same tap input, so the model takes
 * every decision and the screen takes none.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"

#include <cmath>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

using Tap = AssetsDeletingProgressViewModel::Input::Tap;

namespace {

// Centred wrapping text of the screen and its sheet, in one of the label family's fonts.
template <class LabelClass>
std::shared_ptr<ui::Label> centredText(double size, ui::FontWeight weight, const std::string& colour,
                                       const std::string& text) {
    // The label is made with a size alone, so the font is set again to bring in the weight. Zero
    // lines means no limit, which lets long translations wrap.
    auto label = LabelClass::make(CustomFont::FontSize::custom(size));
    label->setFont(ui::Font::systemFont(size, weight));
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(UIColor::themed(colour));
    label->setText(text);
    return label;
}

// Both buttons share the title colour and shape and differ in background alone.
std::shared_ptr<ui::Button> sheetButton(const std::string& title, const std::string& background) {
    auto button = ui::Button::make();
    button->layer()->setCornerRadius(12);
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textButtonPrimary"));
    button->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    button->setBackgroundColor(UIColor::themed(background));
    return button;
}

// A phone reads a progress bar out as its whole percentage.
std::string percentText(double fraction) {
    // Clamped first, so 1.2 reads as "100%" and a negative value as "0%". Rounding goes to the
    // nearest whole number: 0.426 gives "43%", and 0.996 already reads "100%".
    return std::to_string(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100))) + "%";
}

}  // namespace

std::shared_ptr<AssetsDeletingProgressController::TerminateDeletingView>
AssetsDeletingProgressController::TerminateDeletingView::make() {
    return makeView<TerminateDeletingView>();
}

AssetsDeletingProgressController::TerminateDeletingView::TerminateDeletingView()
    : titleLabel(centredText<BoldLabel>(20, ui::FontWeight::bold, "textPrimary", L10n::AssetsDeleting::doYouWantToTerminate())),
      descriptionLabel(centredText<SystemLabel>(16, ui::FontWeight::regular, "textSecondary", L10n::AssetsDeleting::yourProgress())),
      terminateButton(sheetButton(L10n::AssetsDeleting::terminate(), "buttonBackgroundDestructive")),
      keepDeletingButton(sheetButton(L10n::AssetsDeleting::keepDeleting(), "buttonBackgroundSecondary")) {}

void AssetsDeletingProgressController::TerminateDeletingView::setupView() {
    setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    layer()->setCornerRadius(16);
    // Rounds the top corners alone and leaves the sheet's lower edge square.
    layer()->maskedCorners = ui::topLeft | ui::topRight;
    auto buttons = VerticalStack::make({terminateButton, keepDeletingButton});
    buttons->setSpacing(8);
    // Equal filling gives both buttons one height, so the minimum of 52 points set on the
    // terminate button below holds for the other as well.
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    auto stack = VerticalStack::make({titleLabel, descriptionLabel, buttons});
    stack->setSpacing(20);
    // Without this flag the stack would ignore the margins set on the next line, and its content
    // would touch the sheet's edges.
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({20, 16, 16, 16});
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(terminateButton).make([](ui::ConstraintMaker& make) { make.height.greaterThanOrEqualTo(52); });
}

// The view model is moved to the base class here, so the constructor's body must not read the
// parameter. The sheet is not built with the screen; each request makes its own.
AssetsDeletingProgressController::AssetsDeletingProgressController(
    std::shared_ptr<AssetsDeletingProgressViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      trashImageView(ui::ImageView::make(UIImage::themed("illustrationBin"))),
      titleLabel(centredText<SystemLabel>(16, ui::FontWeight::regular, "textPrimary", L10n::AssetsDeleting::cleaningUp())),
      captionLabel(centredText<SystemLabel>(16, ui::FontWeight::regular, "textPrimary", L10n::AssetsDeleting::recentlyDeletedAlbum())),
      progressBar(GradientProgressBar::make()) {
    trashImageView->contentMode = ui::ContentMode::scaleAspectFit;
    progressBar->accessibilityIdentifier = "deletingProgress.bar";
    // Gives the bar a spoken value before the first progress arrives.
    progressBar->accessibilityValue = percentText(0);
}

// Lays out the whole screen rather than a navigation bar. The back button is an ordinary subview
// in the top leading corner, the picture, bar and title are centred as one stack, and the caption
// stays at the bottom of the safe area.
void AssetsDeletingProgressController::setupNavigationBar() {
    view()->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    view()->addSubview(backButton);
    ui::layout(backButton).make([](ui::ConstraintMaker& make) {
        (make.leading + make.top).equalToSuperview().inset(16);
        make.size.equalTo(foundation::CGSize{28, 28});
    });
    auto stack = VerticalStack::make({trashImageView, progressBar, titleLabel});
    stack->setSpacing(16);
    view()->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(32);
        make.center.equalToSuperview();
    });
    view()->addSubview(captionLabel);
    ui::layout(captionLabel).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalTo(view()->safeAreaLayoutGuide()).inset(16);
    });
    // The bar's height is fixed at 8 points, so the stack cannot stretch it.
    ui::layout(progressBar).make([](ui::ConstraintMaker& make) { make.height.equalTo(8); });
}

void AssetsDeletingProgressController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView.onNext({});
    // Reports the wish to go back and closes nothing itself; the model decides what follows.
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(viewModel->input.tap).disposed(disposeBag);
    // The closure captures the bar weakly, so the subscription does not prolong its life; values
    // that come after it is gone are ignored.
    std::weak_ptr<GradientProgressBar> bar = progressBar;
    viewModel->output.progress
        .subscribe([bar](double value) {
            auto b = bar.lock();
            if (!b) return;
            b->setProgress(value);
            // Updated together with the drawn progress, so that what is read out matches what is
            // seen.
            b->accessibilityValue = percentText(value);
        })
        .disposed(disposeBag);
    progressBar->progressGradientLayer->colors = {UIColor::themed("backgroundToggleOn"),
                                                  UIColor::themed("buttonGradient1Onboarding")};
    // These closures hang on the model's own output; a strong capture would let the model keep
    // itself alive.
    std::weak_ptr<AssetsDeletingProgressViewModel> model = viewModel;
    viewModel->output.terminateModal
        .flatMapLatest([model](const rx::Unit&) {
            auto sheet = TerminateDeletingView::make();
            ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
            // Tells the model that the sheet has been presented, apart from the answer the user
            // gives later.
            if (auto m = model.lock()) m->input.terminateProccessView.onNext({});
            return rx::merge(ui::reactive::tap(sheet->terminateButton).map([](const rx::Unit&) { return Tap::terminate; }),
                             ui::reactive::tap(sheet->keepDeletingButton).map([](const rx::Unit&) { return Tap::keepDeleting; }));
        })
        .subscribe([model](Tap tap) {
            // The answer goes to the model first, then the sheet is hidden, whichever button was
            // tapped. hideAll closes every message the shared presenter shows, not this sheet
            // alone.
            if (auto m = model.lock()) m->input.tap.onNext(tap);
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
