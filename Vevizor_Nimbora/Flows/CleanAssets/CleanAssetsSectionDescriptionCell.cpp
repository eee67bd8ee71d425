/*
 * Builds and fills two rows of the cleaning grid: the header with title, size text and date
 * control, and the row above a group with its count and toggle button. setupView creates the views
 * and constraints, and configure then writes a model's current values and subscribes to its
 * subjects for later changes, so setupView has to run first. The subscriptions live in disposeBag,
 * which configure replaces, so a cell follows one model at a time. Taps go the other way: the
 * header turns them into events on selectDatesSubject, while the group row attaches no handler to
 * its public button.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

void CleanAssetsSectionDescriptionCell::setupView() {
    similarCountLabel = std::make_shared<ui::Label>();
    similarCountLabel->setTextColor(ColorAsset("white").color());
    similarCountLabel->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    toggleSelectionButton = std::make_shared<ui::Button>();
    toggleSelectionButton->accessibilityIdentifier = "cleanAssets.group.toggle";
    toggleSelectionButton->setTitleColor(ColorAsset("lightBlueGrey").color());
    toggleSelectionButton->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::regular));
    addSubview(similarCountLabel);
    addSubview(toggleSelectionButton);
    ui::layout(similarCountLabel).make([](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().inset(16);
        make.centerY.equalToSuperview();
    });
    ui::layout(toggleSelectionButton).make([](ui::ConstraintMaker& make) {
        make.trailing.equalToSuperview().inset(16);
        make.centerY.equalToSuperview();
    });
}

void CleanAssetsSectionDescriptionCell::configure(const std::shared_ptr<CleanAssetsSectionDescriptionModel>& model) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    // Publish subjects replay nothing, so the current texts are copied here and the subscriptions
    // below bring the later ones. Without these two lines a reused cell would keep the previous
    // group's texts until the next event.
    similarCountLabel->setText(model->photosCount);
    toggleSelectionButton->setTitle(model->actionTitle);
    // The closures hold the views weakly, so a subscription does not keep a view alive and an
    // event that arrives after the view is gone is dropped.
    std::weak_ptr<ui::Button> button = toggleSelectionButton;
    // Views may be touched on the main thread only, and this hop keeps that rule whatever thread
    // the model sends from.
    model->actionTitleSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([button](const std::string& title) {
            if (auto b = button.lock()) b->setTitle(title);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::Label> label = similarCountLabel;
    model->photosCountSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([label](const std::string& text) {
            if (auto l = label.lock()) l->setText(text);
        })
        .disposed(disposeBag);
}

void CleanAssetsDescriptionCell::setupView() {
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setFont(ui::Font::systemFont(24, ui::FontWeight::bold));
    // The control beside the title limits its width, so a long title shrinks its font instead of
    // being cut off.
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    descriptionLabel = std::make_shared<ui::Label>();
    descriptionLabel->accessibilityIdentifier = "cleanAssets.sizeAndCount";
    descriptionLabel->setTextColor(ColorAsset("lightBlueGrey").color());
    descriptionLabel->setFont(ui::Font::systemFont(10, ui::FontWeight::bold));
    selectDatesContainerView = RoundedView::make();
    selectDatesContainerView->accessibilityIdentifier = "cleanAssets.selectDates";
    selectDatesContainerView->setBackgroundColor(UIColor::themed("buttonNavigationControl"));
    selectDatesContainerView->setUserInteractionEnabled(true);
    calendarImageView = std::make_shared<ui::ImageView>(
        UIImage::named("icon24PxSortbydate")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    datesStackView = HorizontalStack::make();
    datesStackView->setSpacing(8);
    selectedDatesLabel = std::make_shared<ui::Label>();
    selectedDatesLabel->setText(L10n::CleanPhotos::selectDates());
    selectedDatesLabel->setTextColor(ColorAsset("white").color());
    selectedDatesLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    // 1000 is the required priority: the label stays as wide as its text. The control has no width
    // constraint of its own, so its width follows from this label and the insets around it.
    selectedDatesLabel->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    crossButton = std::make_shared<ui::Button>();
    // Half of the 20-point side set below, which makes the button a circle.
    crossButton->layer()->setCornerRadius(10);
    crossButton->setClipsToBounds(true);
    crossButton->setBackgroundColor(ColorAsset("white10").color());
    crossButton->setHidden(true);
    // The symbol lookup may find nothing; the button then simply has no image.
    if (auto cross = ui::Image::systemNamed("xmark")) crossButton->setImage(cross->withTintColor(ColorAsset("white").color()));
    crossButton->accessibilityLabel = "Clear Dates";
    crossButton->imageView()->contentMode = ui::ContentMode::scaleAspectFill;
    // Insets of 6 on each side leave 20 - 6 - 6 = 8 points for the cross.
    crossButton->imageEdgeInsets = {6, 6, 6, 6};
    // A tap on the cross is a tap on the control.
    crossButton->setUserInteractionEnabled(false);

    selectDatesContainerView->addSubview(calendarImageView);
    selectDatesContainerView->addSubview(datesStackView);
    datesStackView->addArrangedSubview(selectedDatesLabel);
    datesStackView->addArrangedSubview(crossButton);
    ui::layout(selectDatesContainerView).make([](ui::ConstraintMaker& make) { make.height.equalTo(40); });
    ui::layout(calendarImageView).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{24, 24});
        make.left.equalToSuperview().inset(12);
        make.centerY.equalToSuperview();
    });
    ui::layout(datesStackView).make([this](ui::ConstraintMaker& make) {
        make.left.equalTo(calendarImageView->rightAnchor()).offset(8);
        make.centerY.equalToSuperview();
        make.height.equalTo(20);
        make.right.equalToSuperview().inset(12);
    });
    ui::layout(crossButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    if (cleanAssetsTexts::isRightToLeft()) selectDatesContainerView->setTransform(ui::AffineTransform::scale(-1, 1));

    auto texts = VerticalStack::make({titleLabel, descriptionLabel});
    titleLabel->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    descriptionLabel->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    auto control = HorizontalStack::make({selectDatesContainerView});
    control->setSpacing(8);
    // Both stacks join the cell before the constraints below tie one to the other, because
    // constraints between two views need a common ancestor.
    addSubview(texts);
    addSubview(control);
    ui::layout(control).make([](ui::ConstraintMaker& make) {
        make.height.equalTo(40);
        make.trailing.equalToSuperview().inset(16);
        make.centerY.equalToSuperview();
    });
    // The trailing edge is an upper bound, so short texts keep their own width and long ones stop
    // 4 points before the control. The closure refers to a local by reference and therefore has to
    // run before setupView returns.
    ui::layout(texts).make([&control](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.leading.equalToSuperview().inset(16);
        make.trailing.lessThanOrEqualTo(control->leadingAnchor()).offset(-4);
    });
    // The cell owns the control, which owns the recognizer and its closure; a strong reference to
    // the cell here would be a cycle that never frees it.
    std::weak_ptr<CleanAssetsDescriptionCell> weak = weakAs<CleanAssetsDescriptionCell>();
    selectDatesContainerView->addGestureRecognizer(ui::TapGestureRecognizer::make([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectDatesButtonTap();
    }));
}

// The event carries no value, so the listener has to know from its own state whether a range is
// set.
void CleanAssetsDescriptionCell::selectDatesButtonTap() { selectDatesSubject.onNext({}); }

void CleanAssetsDescriptionCell::configure(const std::shared_ptr<CleanAssetsDescriptionModel>& model) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    // As in the group row, current values come first because the subjects do not replay them.
    titleLabel->setText(model->title);
    descriptionLabel->setText(model->sizeAndCount);
    // The first value and the later events both go through showRange, so the text, the cross and
    // the inset change together.
    showRange(model->selectedDatesRange);
    std::weak_ptr<ui::Label> description = descriptionLabel;
    model->sizeAndCountSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([description](const std::string& text) {
            if (auto l = description.lock()) l->setText(text);
        })
        .disposed(disposeBag);
    std::weak_ptr<CleanAssetsDescriptionCell> weak = weakAs<CleanAssetsDescriptionCell>();
    model->selectedDatesRangeSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const std::optional<std::string>& text) {
            if (auto self = weak.lock()) self->showRange(text);
        })
        .disposed(disposeBag);
}

// No value means no range: the prompt text returns, the cross is hidden and the right inset goes
// from 8 back to 12. With a label 80 points wide the control measures 12 + 24 + 8 + 80 + 12 = 136
// without a range, and 12 + 24 + 8 + 80 + 8 + 20 + 8 = 160 with one.
void CleanAssetsDescriptionCell::showRange(const std::optional<std::string>& text) {
    selectedDatesLabel->setText(text.value_or(L10n::CleanPhotos::selectDates()));
    crossButton->setHidden(!text);
    // update changes the constant of the right constraint made in setupView; making a second one
    // would conflict with it.
    ui::layout(datesStackView).update([&text](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().inset(text ? 8 : 12);
    });
}

}  // namespace vevizor
