/*
 * Declares a home tile that supplies its base with a thumbnail strip, margins and badge placement,
 * and serves as the strip's delegate for cell sizes. Create it with the factory, then bind it
 * once.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Flows/Main/AssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"

namespace ui::reactive {
// Declared ahead so that this header does not pull in the list bindings; code that uses the data
// source itself must include them.
template <class Section>
class CollectionViewSectionedAnimatedDataSource;
}

namespace vevizor {

class CleanAssetsPreviewModel;

// A home tile with a strip of three thumbnails of its category (similar photos, videos).
class MultiAssetsPreviewerView final : public AssetsPreviewerView, public ui::CollectionViewDelegate {
public:
    using Section = AnimatableSection<std::shared_ptr<CleanAssetsPreviewModel>>;
    using DataSource = ui::reactive::CollectionViewSectionedAnimatedDataSource<Section>;

    // Use this rather than the constructor: binding and layout take weak references to the tile,
    // which need it to be held by a shared pointer.
    static std::shared_ptr<MultiAssetsPreviewerView> make(std::string title);
    ~MultiAssetsPreviewerView() override;

    const std::shared_ptr<ui::CollectionView>& collectionView();
    const std::shared_ptr<DataSource> dataSource;

    // Called once: a section without items folds the tile.
    void bind(const rx::Observable<Section>& previewsDataSource, const rx::Observable<std::string>& size,
              const rx::Observable<std::string>& count);

    // Square thumbnails as high as the strip.
    std::optional<foundation::CGSize> sizeForItem(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                  const ui::IndexPath& indexPath) override;

    std::string className() const override { return "MultiAssetsPreviewerView"; }

    explicit MultiAssetsPreviewerView(std::string title);

protected:
    std::shared_ptr<ui::View> contentView() const override;
    std::shared_ptr<VerticalStack> sizeAndCountStack() const override { return sizeAndCountStackView_; }
    void makeEmptyBadgeConstraints(ui::ConstraintMaker& make) const override;
    ui::EdgeInsets marginsWhen(bool presented) const override;
    void layoutBeforeFolding() override;

private:
    // Null until the content view is first asked for; mutable because that const method creates
    // it. Go through collectionView() unless it has surely been created.
    mutable std::shared_ptr<ui::CollectionView> collectionView_;
    const std::shared_ptr<VerticalStack> sizeAndCountStackView_;
};

}  // namespace vevizor
