/*
 * Builds a home tile around one square picture and keeps its folded height in step with the size
 * and count badge. Each new item decides whether the tile is presented, and a non-null one is
 * asked for its image, which is set on the main scheduler. When folded, the badge sits under the
 * title, so the bottom margin is computed from the badge's height and checked again on later
 * layout passes.
 */
#include "Vevizor_Nimbora/Flows/Main/SingleAssetsPreviewerView.hpp"

#include <cmath>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainTexts.hpp"
#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// What the formatter writes for nothing in the tile's units: its word form.
std::string zeroBytesText() {
    foundation::ByteCountFormatter formatter;
    formatter.allowedUnits = foundation::ByteCountFormatter::useKB | foundation::ByteCountFormatter::useMB |
                             foundation::ByteCountFormatter::useGB;
    formatter.countStyle = foundation::ByteCountFormatter::CountStyle::file;
    formatter.isAdaptive = false;
    return formatter.string(0);
}

}  // namespace

SingleAssetsPreviewerView::SingleAssetsPreviewerView(std::string title)
    : AssetsPreviewerView(std::move(title)), imageView(ui::ImageView::make()), sizeAndCountStackView(VerticalStack::make()) {
    // The texts for nothing stand in until the bound streams deliver, so the badge height has
    // labels to measure from the start.
    sizeLabel->setText(zeroBytesText());
    countLabel->setText(homeCountText(0, homePhotosWord()));
    imageView->contentMode = ui::ContentMode::scaleAspectFill;
    imageView->layer()->setCornerRadius(8);
    // Aspect fill can draw beyond the view's bounds; without clipping the picture would spill over
    // the square and its rounded corners.
    imageView->setClipsToBounds(true);
}

std::shared_ptr<SingleAssetsPreviewerView> SingleAssetsPreviewerView::make(std::string title) {
    return makeView<SingleAssetsPreviewerView>(std::move(title));
}

std::shared_ptr<ui::View> SingleAssetsPreviewerView::contentView() const { return imageView; }

void SingleAssetsPreviewerView::layoutBeforeFolding() {
    sizeAndCountStackView->addArrangedSubview(sizeLabel);
    sizeAndCountStackView->addArrangedSubview(countLabel);
    ui::layout(imageView).make([this](ui::ConstraintMaker& make) { make.height.equalTo(imageView->widthAnchor()); });
    mainStackView->layoutIfNeeded();
}

double SingleAssetsPreviewerView::badgeHeight() const {
    // What the badge's content asks for; without its count line the badge is held at 28.
    if (countLineRemoved()) return 28;
    const double texts = sizeLabel->intrinsicContentSize().height + countLabel->intrinsicContentSize().height;
    // The taller of the texts and the chevron counts, plus 12 points of padding: texts of 20 and
    // 16 beside a chevron of 24 give 36 + 12 = 48.
    return std::fmax(texts, chevronButton()->intrinsicContentSize().height) + 12;
}

ui::EdgeInsets SingleAssetsPreviewerView::marginsWhen(bool presented) const {
    // Folded, the bottom margin leaves room for the badge under the title.
    const double bottom = presented ? 16 : badgeHeight() + 12 + 16;
    return {16, 16, bottom, 16};
}

void SingleAssetsPreviewerView::layoutSubviews() {
    AssetsPreviewerView::layoutSubviews();
    // The folded margin follows the badge when its count line goes.
    if (isPresented()) return;
    auto margins = mainStackView->layoutMargins();
    const double wanted = marginsWhen(false).bottom;
    // New margins call for another layout pass, so a margin already within half a point is left
    // alone. A change from 76 to 56 is applied once, and the next pass finds no difference and
    // stops here.
    if (std::fabs(margins.bottom - wanted) < 0.5) return;
    margins.bottom = wanted;
    mainStackView->setLayoutMargins(margins);
}

void SingleAssetsPreviewerView::makeEmptyBadgeConstraints(ui::ConstraintMaker& make) const {
    make.leading.equalToSuperview().inset(16);
    make.bottom.equalToSuperview().inset(16);
    // Under the title, in the room the folded margin leaves: this also fixes the badge's height.
    make.top.equalTo(titleLabel->bottomAnchor()).offset(12);
}

void SingleAssetsPreviewerView::bind(const rx::Observable<Item>& previewItem, const rx::Observable<std::string>& size,
                                     const rx::Observable<std::string>& count) {
    std::weak_ptr<SingleAssetsPreviewerView> weak = weakAs<SingleAssetsPreviewerView>();
    std::weak_ptr<ui::ImageView> image = imageView;
    // Two items count as the same when they are one object, both null, or share an id, so a fresh
    // model with a known id does not load its picture again. A change between null and an item
    // passes.
    previewItem
        .distinctUntilChanged(
            [](const Item& a, const Item& b) { return a == b || (a && b && a->id() == b->id()); })
        .doOn({.onNext =
                   [weak](const Item& item) {
                       // This step comes before the null filter because a null item must still
                       // fold the tile, although it never reaches the picture.
                       auto self = weak.lock();
                       if (!self) return;
                       self->setPresented(item != nullptr);
                   }})
        .filter([](const Item& item) { return item != nullptr; })
        .flatMapLatest([](const Item& item) {
            // A newer item replaces the pending image request, so a late picture cannot overwrite
            // a newer one. A null item was filtered out earlier and does not cancel a request
            // under way.
            return item->image(foundation::CGSize{0, 0});
        })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& picture) {
            if (auto view = image.lock()) view->setImage(picture);
        })
        .disposed(disposeBag);
    bindTexts(size, count);
}

}  // namespace vevizor
