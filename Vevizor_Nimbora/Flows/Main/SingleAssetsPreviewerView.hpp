#pragma once

#include <memory>
#include <string>

#include "Vevizor_Nimbora/Flows/Main/AssetsPreviewerView.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

class CleanAssetsPreviewModel;

// A home tile with one large picture of its category (live photos, screenshots).
class SingleAssetsPreviewerView final : public AssetsPreviewerView {
public:
    using Item = std::shared_ptr<CleanAssetsPreviewModel>;

    static std::shared_ptr<SingleAssetsPreviewerView> make(std::string title);

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<VerticalStack> sizeAndCountStackView;

    // Called once: a null item folds the tile and keeps the last picture in the hidden view.
    void bind(const rx::Observable<Item>& previewItem, const rx::Observable<std::string>& size,
              const rx::Observable<std::string>& count);

    void layoutSubviews() override;
    std::string className() const override { return "SingleAssetsPreviewerView"; }

    explicit SingleAssetsPreviewerView(std::string title);

protected:
    std::shared_ptr<ui::View> contentView() const override;
    std::shared_ptr<VerticalStack> sizeAndCountStack() const override { return sizeAndCountStackView; }
    void makeEmptyBadgeConstraints(ui::ConstraintMaker& make) const override;
    ui::EdgeInsets marginsWhen(bool presented) const override;
    void layoutBeforeFolding() override;

private:
    double badgeHeight() const;
};

}  // namespace vevizor
