#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

ui::MessageConfig bottomSheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    config.presentationContext = ui::MessageConfig::PresentationContext::window(0);
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.6), false);
    config.interactiveHide = false;
    return config;
}

std::shared_ptr<DeleteAssetsConfirmationView> DeleteAssetsConfirmationView::make() {
    auto view = std::make_shared<DeleteAssetsConfirmationView>();
    view->setupView();
    return view;
}

void DeleteAssetsConfirmationView::setupView() {
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(L10n::Alert::Delete::wantToProceed());
    messageLabel = std::make_shared<ui::Label>();
    messageLabel->setText(L10n::Alert::Delete::deletingWillMoveFiles());
    deleteButton = std::make_shared<ui::Button>();
    deleteButton->setTitle(L10n::Button::Title::delete_());
    cancelButton = std::make_shared<ui::Button>();
    cancelButton->setTitle(L10n::Button::Title::cancel());
    std::shared_ptr<ui::View> previous;
    for (const auto& view : {std::static_pointer_cast<ui::View>(titleLabel), std::static_pointer_cast<ui::View>(messageLabel),
                             std::static_pointer_cast<ui::View>(deleteButton), std::static_pointer_cast<ui::View>(cancelButton)}) {
        addSubview(view);
        ui::layout(view).make([&](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(16);
            if (previous) make.top.equalTo(previous->bottomAnchor()).offset(16);
            else make.top.equalToSuperview().inset(20);
        });
        previous = view;
    }
    ui::layout(cancelButton).update([](ui::ConstraintMaker& make) { make.bottom.equalToSuperview().inset(16); });
    ui::reactive::tap(deleteButton).bind(deleteConfirmedSubject).disposed(disposeBag);
    ui::reactive::tap(cancelButton).bind(cancelTapSubject).disposed(disposeBag);
}

}  // namespace vevizor
