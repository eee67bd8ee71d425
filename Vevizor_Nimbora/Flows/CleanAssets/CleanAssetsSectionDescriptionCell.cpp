#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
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
    selectDatesContainerView = std::make_shared<ui::Button>();
    selectDatesContainerView->accessibilityIdentifier = "cleanAssets.selectDates";
    selectedDatesLabel = std::make_shared<ui::Label>();
    crossButton = std::make_shared<ui::ImageView>(UIImage::named("closeDarkBackground24px"));
    crossButton->setHidden(true);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(descriptionLabel);
    contentView()->addSubview(selectDatesContainerView);
    selectDatesContainerView->addSubview(selectedDatesLabel);
    selectDatesContainerView->addSubview(crossButton);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) { (make.leading + make.top).equalToSuperview(); });
    ui::layout(descriptionLabel).make([this](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview();
        make.top.equalTo(titleLabel->bottomAnchor()).offset(4);
    });
    ui::layout(selectDatesContainerView).make([this](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview();
        make.top.equalTo(descriptionLabel->bottomAnchor()).offset(8);
        make.height.equalTo(40);
    });
    ui::layout(selectedDatesLabel).make([](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().inset(12);
        make.centerY.equalToSuperview();
    });
    ui::layout(crossButton).make([this](ui::ConstraintMaker& make) {
        make.leading.equalTo(selectedDatesLabel->trailingAnchor()).offset(8);
        make.trailing.equalToSuperview().inset(12);
        make.centerY.equalToSuperview();
        make.size.equalTo(foundation::CGSize{20, 20});
    });
}

void CleanAssetsDescriptionCell::configure(const std::shared_ptr<CleanAssetsDescriptionModel>& model) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    titleLabel->setText(model->title);
    descriptionLabel->setText(model->sizeAndCount);
    showRange(model->selectedDatesRange);
    ui::reactive::tap(selectDatesContainerView).bind(selectDatesSubject.asObserver()).disposed(disposeBag);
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

void CleanAssetsDescriptionCell::showRange(const std::optional<std::string>& text) {
    selectedDatesLabel->setText(text.value_or(L10n::CleanPhotos::selectDates()));
    crossButton->setHidden(!text);
}

}  // namespace vevizor
