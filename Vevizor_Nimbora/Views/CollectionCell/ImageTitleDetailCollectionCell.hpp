#pragma once

#include <memory>

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace vevizor {

// A rounded cell with an icon, a title and a count; subclasses and owners fill them in.
class ImageTitleDetailCollectionCell : public BaseCollectionCell {
public:
    explicit ImageTitleDetailCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<ui::Label> title = ui::Label::make();
    const std::shared_ptr<ui::ImageView> imageView = ui::ImageView::make();
    const std::shared_ptr<ui::Label> countLabel = ui::Label::make();
    // Made on first use.
    const std::shared_ptr<ui::StackView>& stack();

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "ImageTitleDetailCollectionCell"; }

private:
    std::shared_ptr<ui::StackView> stack_;
};

}  // namespace vevizor
