/*
 * Shows how much a deletion freed and offers instructions for emptying the recently deleted items.
 * The constructor creates the views, setupNavigationBar() stacks them, and viewDidLoad() connects
 * them to the view model. Taps go into the model's input; the texts and the request to open the
 * instructions come back through its output. The sheet's Close button feeds the model's input too,
 * but through a bag of its own, so that it can be replaced without disturbing the screen's other
 * subscriptions.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/HowToEmptyView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::ImageView> deletedAssetsImage(const std::string& name) {
    auto view = ui::ImageView::make();
    view->setImage(UIImage::themed(name));
    // Keeps the picture's proportions when the layout squeezes its height.
    view->contentMode = ui::ContentMode::scaleAspectFit;
    return view;
}

std::shared_ptr<ui::Label> deletedAssetsLabel(const std::string& identifier) {
    auto label = ui::Label::make();
    label->accessibilityIdentifier = identifier;
    // Zero means no line limit, so long translations wrap instead of being cut off.
    label->setNumberOfLines(0);
    return label;
}

// The link-style button: the info symbol before an underlined title.
std::shared_ptr<ui::Button> deletedAssetsHowToEmptyButton() {
    auto button = ui::Button::make(ui::ButtonType::custom);
    button->accessibilityIdentifier = "deletedAssets.howToEmpty";
    // Template rendering drops the symbol's own colours, which lets the tint set below colour it.
    auto info = ui::Image::systemNamed("info.circle")->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    button->setImage(info, ui::stateNormal);
    button->setImage(info, ui::stateHighlighted);
    button->setTintColor(UIColor::themed("textPrimary"));
    // The inset opens a gap of 8 points between symbol and title. In right-to-left layouts the
    // symbol sits on the other side of the title, so the sign flips to push it the opposite way.
    button->imageEdgeInsets.right = cleanAssetsTexts::isRightToLeft() ? -8 : 8;
    button->titleLabel()->setNumberOfLines(0);
    return button;
}

}  // namespace

// Only the heading gets its text here, because it is fixed. The other labels and the link button
// stay empty until viewDidLoad() binds the model's texts to them.
DeletedAssetsViewController::DeletedAssetsViewController(std::shared_ptr<DeletedAssetsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      imageView(deletedAssetsImage("illustrationFineRisk")),
      titleLabel(ui::Label::make()),
      storageOptimizedLabel(deletedAssetsLabel("deletedAssets.storageOptimized")),
      youCleanYourStorageLabel(deletedAssetsLabel("deletedAssets.youCleanYourStorage")),
      infoImageView(deletedAssetsImage("illustrationDeleteRecent")),
      captionLabel(deletedAssetsLabel("deletedAssets.caption")),
      howToEmptyButton(deletedAssetsHowToEmptyButton()),
      gotitButton(makeGradientAccentButton(L10n::Button::Title::gotit(), 16)) {
    imageView->setContentHuggingPriority(1000, ui::LayoutAxis::vertical);
    // The picture is the part meant to give way: low compression resistance lets it shrink on
    // short screens before the texts are clipped, while the hugging priority of 1000 above keeps
    // it from growing past its natural height.
    imageView->setContentCompressionResistancePriority(250, ui::LayoutAxis::vertical);
    titleLabel->accessibilityIdentifier = "deletedAssets.title";
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setText(L10n::Reusable::awesome());
    titleLabel->textAlignment = ui::TextAlignment::center;
    titleLabel->setFont(CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h14)}.font());
    captionLabel->setTextColor(UIColor::themed("textPrimary"));
    gotitButton->accessibilityIdentifier = "deletedAssets.gotIt";
    gotitButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
}

void DeletedAssetsViewController::setupNavigationBar() {
    view()->setBackgroundColor(UIColor::named("darkTwo"));
    auto upper = VerticalStack::make({imageView, titleLabel, storageOptimizedLabel, youCleanYourStorageLabel});
    upper->setSpacing(16);
    auto lower = VerticalStack::make({infoImageView, captionLabel, howToEmptyButton, gotitButton});
    lower->setSpacing(24);
    contentStack = VerticalStack::make({upper, lower});
    // Without this flag the stack would ignore the margins set on the next line.
    contentStack->setLayoutMarginsRelativeArrangement(true);
    contentStack->setLayoutMargins({36, 24, 24, 24});
    // With just two arranged stacks this puts one at the top and the other at the bottom, leaving
    // the spare height between them.
    contentStack->setDistribution(ui::StackDistribution::equalCentering);
    view()->addSubview(contentStack);
    // Pinning to the safe area keeps the buttons clear of the home indicator and the picture clear
    // of the status bar.
    ui::layout(contentStack).make([this](ui::ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
}

void DeletedAssetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Placed here, the success haptic plays once per loading of the screen, not each time it
    // reappears.
    ui::NotificationFeedbackGenerator().notificationOccurred(ui::NotificationFeedbackGenerator::FeedbackType::success);
    viewModel->onView().onNext({});
    ui::reactive::tap(gotitButton).bind(viewModel->input.gotIt).disposed(disposeBag);
    ui::reactive::tap(howToEmptyButton).bind(viewModel->input.howToEmpty).disposed(disposeBag);

    const auto& output = viewModel->output;
    // The label's sink takes an optional text, so each value is wrapped before it is bound.
    auto bindText = [this](const rx::Observable<ui::AttributedString>& text, const std::shared_ptr<ui::Label>& label) {
        text.map([](const ui::AttributedString& value) { return std::optional<ui::AttributedString>(value); })
            .bind(ui::reactive::attributedText(label))
            .disposed(disposeBag);
    };
    bindText(output.storageOptimizedAttributedString, storageOptimizedLabel);
    bindText(output.youCleanYourSrotageAttributedString, youCleanYourStorageLabel);
    bindText(output.captionAttributedString, captionLabel);
    // The button's title needs a setter that names a control state, so a small binder is built for
    // it. Setting the normal state is enough, as other states fall back to it.
    std::function<void(ui::Button&, const ui::AttributedString&)> setTitle = [](ui::Button& button,
                                                                               const ui::AttributedString& title) {
        button.setAttributedTitle(title, ui::stateNormal);
    };
    output.howToEmptyAttributedString.bind(ui::reactive::Binder<ui::AttributedString>(howToEmptyButton, setTitle))
        .disposed(disposeBag);
    // Where the used storage cannot be read there is no share to tell.
    youCleanYourStorageLabel->setHidden(!viewModel->showsStorageShare);

    // The subscription lives in this controller's own disposeBag; a strong capture would form a
    // cycle and keep the screen alive for good.
    std::weak_ptr<DeletedAssetsViewController> weak = weakAs<DeletedAssetsViewController>();
    output.howToEmpty
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showHowToEmpty();
        })
        .disposed(disposeBag);
}

// Each opening is a new sheet; only the latest one's Close is heard.
void DeletedAssetsViewController::showHowToEmpty() {
    auto sheet = HowToEmptyView::make();
    ui::MessagePresenter::shared().show(HowToEmptyView::config(), sheet);
    // Sent on every opening, so showing the sheet again counts as another view.
    viewModel->input.howToEmptyScreenView.onNext({});
    // Assigning a fresh bag disposes the previous sheet's subscription. This must come before the
    // new subscription is added, or that one would be dropped as well.
    howToEmptyBag_ = rx::DisposeBag();
    // The handler captures only the close subject, not the controller, so it needs no weak
    // pointer.
    ui::reactive::tap(sheet->closeButton)
        .subscribe([close = viewModel->input.close](const rx::Unit&) {
            close.onNext({});
            // Hides whatever the shared presenter is showing, not this sheet alone.
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(howToEmptyBag_);
}

}  // namespace vevizor
