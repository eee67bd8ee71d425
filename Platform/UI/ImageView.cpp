/*
 * Holds one image and works out its natural size, its tint and the rectangle it takes up in the
 * view. Changing the image asks for both a new layout and a new drawing, since its size may
 * differ.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/ImageView.hpp"

#include <algorithm>

namespace ui {

ImageView::ImageView(std::shared_ptr<Image> image) : View(CGRect()), image_(std::move(image)) {
    setUserInteractionEnabled(false);
    // With an image the view starts at the image's own size; without one its frame stays empty.
    if (image_) setFrame(CGRect(CGPoint{}, image_->size()));
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    foundation::assertOnMain("ImageView::setImage");
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

Color ImageView::displayedTintColor() const {
    if (image_ && image_->tintColor()) return *image_->tintColor();
    return tintColor();
}

CGRect ImageView::imageRect() const {
    CGRect b = bounds();
    if (!image_) return CGRect::zero();
    CGSize s = image_->size();
    // An image without area would divide by zero below.
    if (s.width <= 0 || s.height <= 0) return b;
    double sx = b.width() / s.width, sy = b.height() / s.height;
    switch (contentMode) {
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
        // For a 200 by 50 image in 100 by 100 bounds the ratios are 0.5 and 2. Fit takes 0.5 and
        // gives 100 by 25 at y 37.5; fill takes 2 and gives 400 by 100 at x -150, beyond the
        // bounds on both sides.
        double k = contentMode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = s.width * k, h = s.height * k;
        return CGRect(b.midX() - w / 2, b.midY() - h / 2, w, h);
    }
    case ContentMode::center: return CGRect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height);
    case ContentMode::topLeft: return CGRect(b.minX(), b.minY(), s.width, s.height);
    case ContentMode::top: return CGRect(b.midX() - s.width / 2, b.minY(), s.width, s.height);
    case ContentMode::bottom: return CGRect(b.midX() - s.width / 2, b.maxY() - s.height, s.width, s.height);
    case ContentMode::left: return CGRect(b.minX(), b.midY() - s.height / 2, s.width, s.height);
    case ContentMode::right: return CGRect(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height);
    default: return b;
    }
}

CGSize ImageView::intrinsicContentSize() const {
    if (!image_) return {noIntrinsicMetric, noIntrinsicMetric};
    return image_->size();
}

// Read out as a phone does: its label where it has one, else what the image is.
std::string ImageView::outlineText() const {
    if (accessibilityLabel) return *accessibilityLabel;
    return image_ ? image_->description() : "";
}

}  // namespace ui
