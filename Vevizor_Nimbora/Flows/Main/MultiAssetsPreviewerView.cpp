/*
 * Builds a home tile around a horizontal strip of square thumbnails and feeds it from three
 * streams. The strip is created lazily and then reused, so layout, binding and the public accessor
 * all reach the same collection view. Each new section first decides whether the tile is presented
 * and then goes to the animated data source, whose cells are sized from the strip's height. The
 * size and count texts take a separate path through the base class.
 */
#include "Vevizor_Nimbora/Flows/Main/MultiAssetsPreviewerView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<MultiAssetsPreviewerView::DataSource> makeDataSource() {
    auto dataSource = std::make_shared<MultiAssetsPreviewerView::DataSource>(
        [](auto&, ui::CollectionView& view, const ui::IndexPath& indexPath,
           const std::shared_ptr<CleanAssetsPreviewModel>& item) -> std::shared_ptr<ui::CollectionViewCell> {
            auto cell = dequeueReusableCell<MainAssetsPreviewCell>(view, indexPath);
            // The thumbnail is requested in pixels, not points: a strip 96 points high on a 3x
            // screen asks for 288 by 288.
            const double side = view.bounds().height() * ui::Screen::main().scale();
            cell->configure(item, foundation::CGSize{side, side});
            return cell;
        });
    dataSource->animationConfiguration = {ui::reactive::RowAnimation::automatic, ui::reactive::RowAnimation::automatic,
                                          ui::reactive::RowAnimation::automatic};
    return dataSource;
}

}  // namespace

MultiAssetsPreviewerView::MultiAssetsPreviewerView(std::string title)
    : AssetsPreviewerView(std::move(title)), dataSource(makeDataSource()), sizeAndCountStackView_(VerticalStack::make()) {}

MultiAssetsPreviewerView::~MultiAssetsPreviewerView() = default;

std::shared_ptr<MultiAssetsPreviewerView> MultiAssetsPreviewerView::make(std::string title) {
    return makeView<MultiAssetsPreviewerView>(std::move(title));
}

const std::shared_ptr<ui::CollectionView>& MultiAssetsPreviewerView::collectionView() {
    // Called for its side effect: it creates the strip on first use, so the member returned below
    // is already filled even before the tile is laid out.
    contentView();
    return collectionView_;
}

std::shared_ptr<ui::View> MultiAssetsPreviewerView::contentView() const {
    if (!collectionView_) {
        auto layout = ui::FlowLayout::make();
        layout->setScrollDirection(ui::ScrollDirection::horizontal);
        layout->setMinimumLineSpacing(4);
        collectionView_ = ui::CollectionView::make(layout);
        collectionView_->setBackgroundColor(ui::Color::clear());
        collectionView_->layer()->setCornerRadius(8);
        collectionView_->setScrollEnabled(false);
        collectionView_->showsHorizontalScrollIndicator = false;
        collectionView_->showsVerticalScrollIndicator = false;
        // The strip only shows: a touch on it is the tile's tap.
        collectionView_->setUserInteractionEnabled(false);
        registerCell<MainAssetsPreviewCell>(*collectionView_);
    }
    return collectionView_;
}

void MultiAssetsPreviewerView::layoutBeforeFolding() {
    // The tile is handed over weakly, so the strip it owns does not own it back. Going through the
    // accessor also creates the strip, which the constraint below reads straight from the member.
    collectionView()->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(weakAs<MultiAssetsPreviewerView>()));
    sizeAndCountStackView_->addArrangedSubview(sizeLabel);
    sizeAndCountStackView_->addArrangedSubview(countLabel);
    ui::layout(collectionView_).make([this](ui::ConstraintMaker& make) {
        // A strip 300 points wide gets a height of 300 / 3 - 4 = 96. Three squares of 96 and two
        // gaps of 4 take 296, so three thumbnails fit in the width.
        make.height.equalTo(collectionView_->widthAnchor()).dividedBy(3).offset(-4);
    });
}

ui::EdgeInsets MultiAssetsPreviewerView::marginsWhen(bool presented) const {
    // The folded tile gets 32 points above and below instead of 16; the sides stay at 16 in both
    // states.
    const double vertical = presented ? 16 : 32;
    return {vertical, 16, vertical, 16};
}

void MultiAssetsPreviewerView::makeEmptyBadgeConstraints(ui::ConstraintMaker& make) const {
    // Beside the title, on one row.
    make.centerY.equalToSuperview();
    make.trailing.equalToSuperview().inset(16);
}

std::optional<foundation::CGSize> MultiAssetsPreviewerView::sizeForItem(ui::CollectionView& view,
                                                                        ui::CollectionViewLayout&,
                                                                        const ui::IndexPath&) {
    // This side is in points, unlike the pixel side given to the cell for its picture, so no
    // screen scale is applied.
    const double side = view.bounds().height();
    return foundation::CGSize{side, side};
}

void MultiAssetsPreviewerView::bind(const rx::Observable<Section>& previewsDataSource,
                                    const rx::Observable<std::string>& size, const rx::Observable<std::string>& count) {
    // The subscription ends up in the tile's own dispose bag, so a strong capture would keep the
    // tile alive through itself.
    std::weak_ptr<MultiAssetsPreviewerView> weak = weakAs<MultiAssetsPreviewerView>();
    // Repeated equal sections stop here. For the others the tile is folded or unfolded before the
    // section reaches the data source, and the map then wraps it in a list because the data source
    // takes several sections while the tile has one.
    auto sections = previewsDataSource.distinctUntilChanged()
                        .doOn({.onNext =
                                   [weak](const Section& section) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       self->setPresented(!section.items.empty());
                                   }})
                        .map([](const Section& section) { return std::vector<Section>{section}; });
    ui::reactive::items(collectionView(), dataSource)(sections).disposed(disposeBag);
    bindTexts(size, count);
}

}  // namespace vevizor
