#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/HowToEmptyView.hpp"

namespace vevizor {

DeletedAssetsViewController::DeletedAssetsViewController(std::shared_ptr<DeletedAssetsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr) {
    isModalInPresentation = true;
}

void DeletedAssetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto centred = [](const std::shared_ptr<ui::Label>& label, double size) {
        label->setNumberOfLines(0);
        label->textAlignment = ui::TextAlignment::center;
        label->setFont(ui::Font::systemFont(size, ui::FontWeight::bold));
        label->setTextColor(UIColor::themed("textPrimary"));
    };
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->accessibilityIdentifier = "deletedAssets.title";
    centred(titleLabel, 26);
    titleLabel->setText(L10n::Reusable::awesome());
    captionLabel = std::make_shared<ui::Label>();
    captionLabel->accessibilityIdentifier = "deletedAssets.caption";
    centred(captionLabel, 17);
    captionLabel->setText(viewModel->captionText);
    storageOptimizedLabel = std::make_shared<ui::Label>();
    storageOptimizedLabel->accessibilityIdentifier = "deletedAssets.storageOptimized";
    storageOptimizedLabel->setNumberOfLines(0);
    storageOptimizedLabel->setText(viewModel->storageOptimizedText);
    youCleanYourStorageLabel = std::make_shared<ui::Label>();
    youCleanYourStorageLabel->setNumberOfLines(0);
    youCleanYourStorageLabel->setText(viewModel->youCleanYourStorageText);
    youCleanYourStorageLabel->setHidden(!viewModel->showsStorageShare);
    howToEmptyButton = std::make_shared<ui::Button>();
    howToEmptyButton->accessibilityIdentifier = "deletedAssets.howToEmpty";
    howToEmptyButton->setTitle(L10n::DeletedAssets::howToEmpty());
    gotitButton = std::make_shared<ui::Button>();
    gotitButton->setTitle(L10n::Button::Title::gotit());
    view()->addSubview(titleLabel);
    view()->addSubview(captionLabel);
    view()->addSubview(storageOptimizedLabel);
    view()->addSubview(youCleanYourStorageLabel);
    view()->addSubview(howToEmptyButton);
    view()->addSubview(gotitButton);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalToSuperview().inset(72);
    });
    ui::layout(storageOptimizedLabel).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalTo(titleLabel->bottomAnchor()).offset(16);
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
    ui::layout(howToEmptyButton).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.bottom.equalTo(gotitButton->topAnchor()).offset(-24);
    });
    ui::layout(captionLabel).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.bottom.equalTo(howToEmptyButton->topAnchor()).offset(-24);
    });
    viewModel->onView().onNext({});
    ui::reactive::tap(gotitButton).bind(viewModel->input.gotIt).disposed(disposeBag);
    ui::reactive::tap(howToEmptyButton).bind(viewModel->input.howToEmpty).disposed(disposeBag);
    std::weak_ptr<DeletedAssetsViewController> weak = weakAs<DeletedAssetsViewController>();
    viewModel->input.howToEmpty
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showHowToEmpty();
        })
        .disposed(disposeBag);
}

// Each opening is a new sheet; only the latest one's Close is heard.
void DeletedAssetsViewController::showHowToEmpty() {
    auto sheet = HowToEmptyView::make();
    ui::MessagePresenter::shared().show(HowToEmptyView::config(), sheet);
    viewModel->input.howToEmptyScreenView.onNext({});
    howToEmptyBag_ = rx::DisposeBag();
    ui::reactive::tap(sheet->closeButton)
        .subscribe([close = viewModel->input.close](const rx::Unit&) {
            close.onNext({});
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(howToEmptyBag_);
}

}  // namespace vevizor
