#pragma once

#include <memory>

#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace vevizor {

// A rounded cell with an icon, a title and a count; subclasses and owners fill them in.
class ImageTitleDetailCollectionCell : public BaseCollectionCell {
public:
    explicit ImageTitleDetailCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<SystemLabel> title = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    const std::shared_ptr<ui::ImageView> imageView = ui::ImageView::make();
    const std::shared_ptr<SystemLabel> countLabel = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    // Made on first use.
    const std::shared_ptr<HorizontalStack>& stack();

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "ImageTitleDetailCollectionCell"; }

private:
    std::shared_ptr<HorizontalStack> stack_;
};

}  // namespace vevizor
