#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::shared_ptr<NoPhotoAccessEmptyStateView> NoPhotoAccessEmptyStateView::make() {
    auto view = std::make_shared<NoPhotoAccessEmptyStateView>();
    view->build();
    return view;
}

void NoPhotoAccessEmptyStateView::build() {
    accessibilityIdentifier = "emptyState";
    largeTitleLabel = std::make_shared<ui::Label>();
    largeTitleDescriptionLabel = std::make_shared<ui::Label>();
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(L10n::Permission::Denied::Photos::Information::title());
    titleLabel->setNumberOfLines(0);
    descriptionLabel = std::make_shared<ui::Label>();
    descriptionLabel->setText(L10n::CleanPhotos::toProceedYourGallery());
    descriptionLabel->setNumberOfLines(0);
    settingsButton = std::make_shared<ui::Button>();
    settingsButton->setTitle(L10n::CleanPhotos::openSettings());
    std::shared_ptr<ui::View> previous;
    for (const auto& view : {std::static_pointer_cast<ui::View>(largeTitleLabel), std::static_pointer_cast<ui::View>(largeTitleDescriptionLabel),
                             std::static_pointer_cast<ui::View>(titleLabel), std::static_pointer_cast<ui::View>(descriptionLabel),
                             std::static_pointer_cast<ui::View>(settingsButton)}) {
        addSubview(view);
        ui::layout(view).make([&](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(16);
            if (previous) make.top.equalTo(previous->bottomAnchor()).offset(8);
            else make.top.equalToSuperview();
        });
        previous = view;
    }
    ui::layout(settingsButton).update([](ui::ConstraintMaker& make) { make.height.equalTo(56); });
}

}  // namespace vevizor
