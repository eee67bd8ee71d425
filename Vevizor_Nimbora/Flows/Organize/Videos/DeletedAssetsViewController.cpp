#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

DeletedAssetsViewController::DeletedAssetsViewController(std::shared_ptr<DeletedAssetsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr) {
    isModalInPresentation = true;
}

void DeletedAssetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    storageOptimizedLabel = std::make_shared<ui::Label>();
    storageOptimizedLabel->accessibilityIdentifier = "deletedAssets.storageOptimized";
    storageOptimizedLabel->setNumberOfLines(0);
    storageOptimizedLabel->setText(viewModel->storageOptimizedText);
    youCleanYourStorageLabel = std::make_shared<ui::Label>();
    youCleanYourStorageLabel->setNumberOfLines(0);
    youCleanYourStorageLabel->setText(viewModel->youCleanYourStorageText);
    gotitButton = std::make_shared<ui::Button>();
    gotitButton->setTitle(L10n::Button::Title::gotit());
    view()->addSubview(storageOptimizedLabel);
    view()->addSubview(youCleanYourStorageLabel);
    view()->addSubview(gotitButton);
    ui::layout(storageOptimizedLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalToSuperview().inset(120);
    });
    ui::layout(youCleanYourStorageLabel).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalTo(storageOptimizedLabel->bottomAnchor()).offset(24);
    });
    ui::layout(gotitButton).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.bottom.equalToSuperview().inset(48);
        make.height.equalTo(56);
    });
    viewModel->onView().onNext({});
    ui::reactive::tap(gotitButton).bind(viewModel->input.gotIt).disposed(disposeBag);
}

}  // namespace vevizor
