/*
 * Builds the positive-feedback screen and forwards its two buttons to the view model. The
 * constructor styles the controls and binds the taps, and viewDidLoad later puts the controls into
 * the view and lays them out from top to bottom. A tap is first logged as an analytics event and
 * then passed to the view model's input; the screen does not dismiss itself or open the review
 * page here.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// The parameter hides the member of the same name and is moved from in the initializer list, so
// the body must not use it. bind() is a separate method and therefore reads the member.
PositiveFeedbackViewController::PositiveFeedbackViewController(std::shared_ptr<PositiveFeedbackViewModel> viewModel)
    : viewModel(std::move(viewModel)),
      closeButton(ui::Button::make()),
      imageView(ui::ImageView::make()),
      titleLabel(promptLabel(L10n::Feedback::youAreRankedTop1(), UIColor::themed("textPrimary"),
                             ui::Font::boldSystemFont(26), false)),
      subtitleLabel(promptLabel(L10n::Feedback::itsAPleasureWeMetEachOther() + "\n\n" +
                                    L10n::Feedback::helpUsAndOtherUsersBenefitFromTheApp(),
                                UIColor::themed("textPrimary"), ui::Font::systemFont(17, ui::FontWeight::medium),
                                false)),
      writeReviewButton(ui::Button::make()) {
    modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    closeButton->setImage(UIImage::named("icon24PxClose")->withTintColor(UIColor::themed("iconOpacityIconW40")));
    closeButton->accessibilityLabel = "Close";
    closeButton->accessibilityIdentifier = "positiveFeedback.close";
    imageView->setImage(UIImage::themed("illustrationPositiveReview"));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    writeReviewButton->setTitle(L10n::Feedback::writeReview());
    writeReviewButton->setTitleColor(UIColor::themed("textPrimary"));
    writeReviewButton->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    writeReviewButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    // The rounded corners cut off whatever the button draws only while clipping is on.
    writeReviewButton->setClipsToBounds(true);
    writeReviewButton->layer()->setCornerRadius(12);
    writeReviewButton->accessibilityIdentifier = "positiveFeedback.writeReview";
    bind();
}

std::shared_ptr<PositiveFeedbackViewController> PositiveFeedbackViewController::make(
    std::shared_ptr<PositiveFeedbackViewModel> viewModel) {
    return std::make_shared<PositiveFeedbackViewController>(std::move(viewModel));
}

// Side of the square illustration: 160 in the small width class, 220 in every other one.
double PositiveFeedbackViewController::illustrationSide() {
    return UIScreen::deviceScreenWidth() == UIScreen::DeviceScreenWidth::small ? 160 : 220;
}

void PositiveFeedbackViewController::bind() {
    // The handlers capture a copy of the input observers rather than the controller. The
    // controller owns the buttons, so a strong capture of it would form a cycle and keep the
    // screen alive.
    auto input = viewModel->input;
    ui::reactive::tap(closeButton)
        .subscribe([input](const rx::Unit&) {
            // Logged before the close is emitted, so the event is recorded before any subscriber
            // starts to take the screen down.
            logAnalyticsEvent(PositiveFeedbackEvent(PositiveFeedbackEvent::Case::positiveFeedbackCloseTap));
            input.close.onNext({});
        })
        .disposed(disposeBag);
    ui::reactive::tap(writeReviewButton)
        .subscribe([input](const rx::Unit&) {
            logAnalyticsEvent(PositiveFeedbackEvent(PositiveFeedbackEvent::Case::positiveFeedbackWriteReviewTap));
            input.writeReview.onNext({});
        })
        .disposed(disposeBag);
}

void PositiveFeedbackViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(UIColor::themed("backgroundModal"));
    // All subviews are added before the first constraint is made, since constraints between views
    // need a common ancestor. The casts give the braced list a single element type, which the loop
    // needs to compile.
    for (const auto& subview : {std::static_pointer_cast<ui::View>(closeButton), std::static_pointer_cast<ui::View>(imageView),
                                std::static_pointer_cast<ui::View>(titleLabel), std::static_pointer_cast<ui::View>(subtitleLabel),
                                std::static_pointer_cast<ui::View>(writeReviewButton)})
        root->addSubview(subview);
    auto safeArea = root->safeAreaLayoutGuide();
    ui::layout(closeButton).make([&](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{24, 24});
        // Offsets run down and towards the trailing edge, so insets from the trailing and bottom
        // edges are written as negative numbers.
        make.top.equalTo(safeArea->topAnchor()).offset(20);
        make.trailing.equalTo(safeArea->trailingAnchor()).offset(-24);
    });
    imageView->setContentHuggingPriority(750, ui::LayoutAxis::vertical);
    imageView->setContentCompressionResistancePriority(250, ui::LayoutAxis::vertical);
    const double side = illustrationSide();
    ui::layout(imageView).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        // The top half is a chain in which each view hangs from the one above. From the safe
        // area's top the cross spans 20 to 44, the illustration starts at 64, and with a side of
        // 220 it ends at 284, which puts the title at 320. With a side of 160 the title starts at
        // 260.
        make.top.equalTo(closeButton->bottomAnchor()).offset(20);
        make.size.equalTo(foundation::CGSize{side, side});
    });
    ui::layout(titleLabel).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(imageView->bottomAnchor()).offset(36);
        (make.leading + make.trailing).equalToSuperview().inset(24);
    });
    subtitleLabel->setContentHuggingPriority(250, ui::LayoutAxis::vertical);
    subtitleLabel->setContentCompressionResistancePriority(750, ui::LayoutAxis::vertical);
    ui::layout(subtitleLabel).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(titleLabel->bottomAnchor()).offset(24);
        (make.leading + make.trailing).equalToSuperview().inset(24);
    });
    ui::layout(writeReviewButton).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        // The button hangs from the bottom instead of the chain above, so it keeps its place
        // whatever the length of the texts. It covers the band from 72 to 24 points above the safe
        // area's bottom.
        make.bottom.equalTo(safeArea->bottomAnchor()).offset(-24);
        make.height.equalTo(48);
    });
}

}  // namespace vevizor
