#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

PinController::PinController(std::shared_ptr<PinViewModel> model)
    : viewModel(std::move(model)),
      skipButton(ui::Button::make()),
      closeButton(ui::Button::make()),
      titleLabel(ui::Label::make()),
      page(makeView<PinStepCell>()) {}

void PinController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    titleLabel->setText(L10n::Reusable::secret());
    titleLabel->textAlignment = ui::TextAlignment::center;
    titleLabel->setTextColor(ui::Color::whiteColor());
    skipButton->setTitle(L10n::Reusable::skip());
    closeButton->setImage(UIImage::icon24PxClose());
    closeButton->setTintColor(ui::Color::whiteColor());
    closeButton->accessibilityLabel = "Close";
    auto topBar = HorizontalStack::make({closeButton, ui::View::make(), skipButton});
    topBar->setLayoutMarginsRelativeArrangement(true);
    topBar->setLayoutMargins({0, 16, 0, 16});
    auto column = VerticalStack::make({topBar, page});
    view()->addSubview(column);
    view()->addSubview(titleLabel);
    ui::layout(column).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()->topAnchor());
        make.bottom.equalTo(view()->safeAreaLayoutGuide()->bottomAnchor());
        (make.leading + make.trailing).equalToSuperview();
    });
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
    std::weak_ptr<PinController> weak = weakAs<PinController>();
    viewModel->output.dataSource
        .subscribe([weak](const PinSteps& steps) {
            auto self = weak.lock();
            if (!self) return;
            self->steps_ = steps;
            self->show(self->page_);
        })
        .disposed(disposeBag);
    viewModel->output.scroll
        .subscribe([weak](const foundation::IndexPath& path) {
            if (auto self = weak.lock()) self->page_ = path.item;
        })
        .disposed(disposeBag);
    auto close = closeButton;
    auto skip = skipButton;
    viewModel->output.isCloseButtonHidden.subscribe([close](const bool& hidden) { close->setHidden(hidden); }).disposed(disposeBag);
    viewModel->output.isSkipButtonHidden.subscribe([skip](const bool& hidden) { skip->setHidden(hidden); }).disposed(disposeBag);
    auto title = titleLabel;
    viewModel->output.pinMode
        .subscribe([title](const PINMode& mode) {
            if (mode == PINMode::reset) title->setText(L10n::SecretStorage::changePIN());
        })
        .disposed(disposeBag);
    auto shown = page;
    viewModel->output.saveFailed.subscribe([shown](const std::string& text) { shown->showError(text); }).disposed(disposeBag);
}

void PinController::show(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(steps_.size())) return;
    auto step = steps_[index];
    auto completed = viewModel->input.stepCompleted;
    page->configure(step, [completed, index] { completed.onNext(foundation::IndexPath(index, 0)); });
}

void PinController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    page->pinView->becomeFirstResponder();
}

void PinController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    page->pinView->resignFirstResponder();
}

PinEntry makePinEntry() {
    auto viewModel = PinViewModel::make(PINMode::standart);
    auto controller = std::make_shared<PinController>(viewModel);
    // The screen holds its view model; the stream must not keep the screen.
    return {controller, viewModel->output.close};
}

}  // namespace vevizor
