#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"

namespace vevizor {

using Tap = AssetsDeletingProgressViewModel::Input::Tap;

namespace {
void stack(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views) {
    std::shared_ptr<ui::View> previous;
    for (const auto& view : views) {
        parent.addSubview(view);
        ui::layout(view).make([&](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(24);
            if (previous) make.top.equalTo(previous->bottomAnchor()).offset(16);
            else make.top.equalToSuperview().inset(60);
        });
        previous = view;
    }
}
}  // namespace

std::shared_ptr<AssetsDeletingProgressController::TerminateDeletingView>
AssetsDeletingProgressController::TerminateDeletingView::make() {
    auto view = std::make_shared<TerminateDeletingView>();
    view->setupView();
    return view;
}

void AssetsDeletingProgressController::TerminateDeletingView::setupView() {
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(L10n::AssetsDeleting::doYouWantToTerminate());
    descriptionLabel = std::make_shared<ui::Label>();
    descriptionLabel->setText(L10n::AssetsDeleting::yourProgress());
    terminateButton = std::make_shared<ui::Button>();
    terminateButton->setTitle(L10n::AssetsDeleting::terminate());
    keepDeletingButton = std::make_shared<ui::Button>();
    keepDeletingButton->setTitle(L10n::AssetsDeleting::keepDeleting());
    stack(*this, {titleLabel, descriptionLabel, terminateButton, keepDeletingButton});
    ui::layout(keepDeletingButton).update([](ui::ConstraintMaker& make) { make.bottom.equalToSuperview().inset(16); });
}

AssetsDeletingProgressController::AssetsDeletingProgressController(
    std::shared_ptr<AssetsDeletingProgressViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr) {}

void AssetsDeletingProgressController::viewDidLoad() {
    ViewController::viewDidLoad();
    backButton = std::make_shared<ui::Button>();
    backButton->accessibilityIdentifier = "deletingProgress.back";
    backButton->accessibilityLabel = "Back";
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(L10n::AssetsDeleting::cleaningUp());
    captionLabel = std::make_shared<ui::Label>();
    captionLabel->setText(L10n::AssetsDeleting::recentlyDeletedAlbum());
    progressBar = std::make_shared<ui::ProgressView>();
    progressBar->accessibilityIdentifier = "deletingProgress.bar";
    view()->addSubview(backButton);
    ui::layout(backButton).make([](ui::ConstraintMaker& make) {
        (make.leading + make.top).equalToSuperview().inset(16);
        (make.width + make.height).equalTo(28);
    });
    stack(*view(), {titleLabel, progressBar, captionLabel});

    viewModel->onView.onNext({});
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(viewModel->input.tap).disposed(disposeBag);
    std::weak_ptr<ui::ProgressView> bar = progressBar;
    viewModel->output.progress
        .subscribe([bar](double value) {
            if (auto b = bar.lock()) b->setProgress(static_cast<float>(value));
        })
        .disposed(disposeBag);
    std::weak_ptr<AssetsDeletingProgressViewModel> model = viewModel;
    viewModel->output.terminateModal
        .flatMapLatest([model](const rx::Unit&) {
            auto sheet = TerminateDeletingView::make();
            ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
            if (auto m = model.lock()) m->input.terminateProccessView.onNext({});
            return rx::merge(ui::reactive::tap(sheet->terminateButton).map([](const rx::Unit&) { return Tap::terminate; }),
                             ui::reactive::tap(sheet->keepDeletingButton).map([](const rx::Unit&) { return Tap::keepDeleting; }));
        })
        .subscribe([model](Tap tap) {
            if (auto m = model.lock()) m->input.tap.onNext(tap);
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
