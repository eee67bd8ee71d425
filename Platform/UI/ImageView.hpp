#pragma once

#include <memory>

#include "Platform/UI/Image.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(std::shared_ptr<Image> image = nullptr);
    static std::shared_ptr<ImageView> make(std::shared_ptr<Image> image = nullptr) {
        return std::make_shared<ImageView>(std::move(image));
    }

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> highlightedImage;
    bool isHighlighted = false;
    // Colour a template image is drawn in: the image's own tint, else the view's tint colour.
    Color displayedTintColor() const;
    // Where the image lands in the bounds under the content mode.
    CGRect imageRect() const;

    CGSize intrinsicContentSize() const override;
    std::string className() const override { return "ImageView"; }
    std::string outlineText() const override;

private:
    std::shared_ptr<Image> image_;
};

}  // namespace ui
