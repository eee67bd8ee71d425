/*
 * Builds a sheet with a title, one selectable row per order offered to the category, and an Apply
 * button. The stored order, if offered, is ticked while the rows are built and put into
 * sortOptionSubject. A tap on a row moves the tick, emits the order there and writes it to the
 * storage. Apply reads the latest order from that subject and passes it to applySortSubject, which
 * the owner listens to.
 */
#include "Vevizor_Nimbora/Views/Sheets/AssetsSortingView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {

// The newest order leaves the switch and shares the final return, so every path yields a title.
std::string rowTitle(AssetsSortType type) {
    switch (type) {
        case AssetsSortType::largest: return L10n::Sort::largest();
        case AssetsSortType::oldest: return L10n::Sort::oldest();
        case AssetsSortType::newest: break;
    }
    return L10n::Sort::newest();
}

}  // namespace

// Only videos can be ordered by size, and there that order comes first.
std::vector<AssetsSortType> AssetsSortingView::offeredOrders(DeletedAssetsType category) {
    if (category == DeletedAssetsType::videos) return {SortType::largest, SortType::newest, SortType::oldest};
    return {SortType::newest, SortType::oldest};
}

std::shared_ptr<AssetsSortingView> AssetsSortingView::make(DeletedAssetsType category,
                                                           std::shared_ptr<SortingStorage> storage) {
    // build() calls shared_from_this(), which works only once a shared_ptr owns the view, so it
    // can't run in the constructor.
    auto view = std::make_shared<AssetsSortingView>();
    view->build(category, storage);
    return view;
}

void AssetsSortingView::build(DeletedAssetsType category, const std::shared_ptr<SortingStorage>& storage) {
    titleLabel = ui::Label::make();
    titleLabel->setFont(styling::font(CustomFont::FontType::systemBold(), CustomFont::StandardSize::h2));
    titleLabel->setNumberOfLines(0);
    styling::centred(*titleLabel, ColorAssets::white().color());
    titleLabel->setText(L10n::Sort::title());
    buttonsStackView = VerticalStack::make();
    buttonsStackView->setSpacing(8);
    applyButton = ui::Button::make();
    applyButton->setClipsToBounds(true);
    applyButton->layer()->setCornerRadius(16);
    applyButton->setTitle(L10n::Reusable::apply());
    applyButton->setTitleColor(ColorAssets::white().color());
    applyButton->setBackgroundColor(ui::Color(0.289230, 0.361610, 0.928988, 1));
    applyButton->titleLabel()->setFont(styling::font(CustomFont::FontType::systemMedium(), CustomFont::StandardSize::h3));

    // The view owns disposeBag and so the subscriptions. A strong pointer captured in them would
    // keep the view alive through itself.
    std::weak_ptr<AssetsSortingView> weak = std::static_pointer_cast<AssetsSortingView>(shared_from_this());
    // If the stored order is not among those offered, no row is ticked and the subject stays empty
    // until a tap.
    const auto stored = storedSortType(*storage, category);
    const auto tick = UIImage::named("icon24PxCheckMark")->withTintColor(ui::Color::whiteColor(), ui::ImageRenderingMode::alwaysOriginal);
    for (auto order : offeredOrders(category)) {
        auto row = RightSelectionButton::make(rowTitle(order), tick, nullptr);
        row->setBackgroundColor(ui::Color(0.411340, 0.450207, 0.611145, 0.2));
        row->setClipsToBounds(true);
        row->layer()->setCornerRadius(16);
        row->accessibilityValue = "not selected";
        buttonsStackView->addArrangedSubview(row);
        if (stored == order) {
            // Seeds the subject so that Apply works at once with the stored order, without a row
            // tap.
            sortOptionSubject.onNext(order);
            row->checkBoxImageView->setImage(row->selectedImage);
            row->accessibilityValue = "selected";
        }
        std::weak_ptr<RightSelectionButton> tapped = row;
        // The handler holds the storage by shared pointer, so it stays available for as long as
        // the subscription does.
        ui::reactive::tap(row)
            .subscribe([weak, tapped, order, category, storage](const rx::Unit&) {
                auto self = weak.lock();
                auto button = tapped.lock();
                if (!self || !button) return;
                // Every row is unticked first and the tapped one ticked afterwards, so exactly one
                // stays selected, even when the ticked row is tapped again. The accessibility
                // value has to change together with the image, or the two would disagree.
                for (const auto& view : self->buttonsStackView->arrangedSubviews()) {
                    if (auto other = std::dynamic_pointer_cast<RightSelectionButton>(view)) {
                        other->checkBoxImageView->setImage(other->deselectedImage);
                        other->accessibilityValue = "not selected";
                    }
                }
                self->sortOptionSubject.onNext(order);
                storeSortType(*storage, category, order);
                button->checkBoxImageView->setImage(button->selectedImage);
                button->accessibilityValue = "selected";
            })
            .disposed(disposeBag);
    }

    auto stack = VerticalStack::make({titleLabel, buttonsStackView, applyButton});
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({32, 24, 24, 24});
    stack->setBackgroundColor(ui::Color(13.0 / 255, 19.0 / 255, 40.0 / 255, 1));
    stack->layer()->setCornerRadius(16);
    stack->setCustomSpacing(24, titleLabel);
    stack->setCustomSpacing(24, buttonsStackView);
    stack->setCustomSpacing(24, applyButton);
    addSubview(stack);
    // The stack must already be a subview here, since the constraints refer to its superview.
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(applyButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    // Each tap on Apply takes the newest order chosen so far. The subject replays its last value,
    // so this late subscription still gets the order emitted while the rows were built. The
    // handler captures the outgoing subject and not the view.
    ui::reactive::tap(applyButton)
        .withLatestFrom(sortOptionSubject.asObservable())
        .subscribe([apply = applySortSubject](AssetsSortType order) { apply.onNext(order); })
        .disposed(disposeBag);
}

}  // namespace vevizor
