#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

void CleanAssetsSectionDescriptionCell::setupView() {
    similarCountLabel = std::make_shared<ui::Label>();
    toggleSelectionButton = std::make_shared<ui::Button>();
    toggleSelectionButton->accessibilityIdentifier = "cleanAssets.group.toggle";
    contentView()->addSubview(similarCountLabel);
    contentView()->addSubview(toggleSelectionButton);
    ui::layout(similarCountLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.centerY).equalToSuperview();
    });
    ui::layout(toggleSelectionButton).make([](ui::ConstraintMaker& make) {
        (make.trailing + make.centerY).equalToSuperview();
    });
}

void CleanAssetsSectionDescriptionCell::configure(const std::shared_ptr<CleanAssetsSectionDescriptionModel>& model) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    similarCountLabel->setText(model->photosCount);
    toggleSelectionButton->setTitle(model->actionTitle);
    std::weak_ptr<ui::Button> button = toggleSelectionButton;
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
    descriptionLabel = std::make_shared<ui::Label>();
    descriptionLabel->accessibilityIdentifier = "cleanAssets.sizeAndCount";
    selectedDatesLabel = std::make_shared<ui::Label>();
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(descriptionLabel);
    contentView()->addSubview(selectedDatesLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) { (make.leading + make.top).equalToSuperview(); });
    ui::layout(descriptionLabel).make([this](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview();
        make.top.equalTo(titleLabel->bottomAnchor()).offset(4);
    });
    ui::layout(selectedDatesLabel).make([this](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview();
        make.top.equalTo(descriptionLabel->bottomAnchor()).offset(8);
    });
}

void CleanAssetsDescriptionCell::configure(const std::shared_ptr<CleanAssetsDescriptionModel>& model) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    titleLabel->setText(model->title);
    descriptionLabel->setText(model->sizeAndCount);
    selectedDatesLabel->setText(model->selectedDatesRange.value_or(L10n::CleanPhotos::selectDates()));
    std::weak_ptr<ui::Label> description = descriptionLabel;
    model->sizeAndCountSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([description](const std::string& text) {
            if (auto l = description.lock()) l->setText(text);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::Label> dates = selectedDatesLabel;
    model->selectedDatesRangeSubject.observeOn(rx::MainScheduler::instance())
        .subscribe([dates](const std::optional<std::string>& text) {
            if (auto l = dates.lock()) l->setText(text.value_or(L10n::CleanPhotos::selectDates()));
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
