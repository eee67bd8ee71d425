/*
 * Keeps a page position as a fraction and derives the whole current page from it, so a tap, a
 * direct page change and a scroll-driven position all end up in setProgress. The page count bounds
 * that position, and a new count runs the stored position through the same clamp. Only a tap sends
 * valueChanged; the setters change state silently.
 */
#include "Platform/UI/PageControl.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

PageControl::PageControl() : Control(CGRect()) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    setProgress(progress_);
    setHidden(hidesForSinglePage && pages_ <= 1);
    invalidateIntrinsicContentSize();
}

void PageControl::setCurrentPage(int page) { setProgress(page); }

void PageControl::setProgress(double progress) {
    const double last = std::max(0, pages_ - 1);
    // Infinite or NaN input falls back to 0. With 3 pages, 5 clamps to 2, and 1.5 stays 1.5 while
    // the current page rounds to 2.
    progress_ = std::isfinite(progress) ? std::clamp(progress, 0.0, last) : 0.0;
    current_ = static_cast<int>(std::lround(progress_));
}

double PageControl::resolvedIndicatorCornerRadius() const {
    const double round = std::min(indicatorSize.width, indicatorSize.height) / 2;
    return std::clamp(indicatorCornerRadius.value_or(round), 0.0, round);
}

CGRect PageControl::indicatorRect(double index, const CGRect& bounds) const {
    const double width = pages_ * indicatorSize.width + std::max(0, pages_ - 1) * indicatorSpacing;
    // With 3 dots of 8 spaced by 8, the row is 40 wide; in bounds 100 wide from 0, index 0 lands
    // at x 30 and index 0.5 at 38.
    const double x = bounds.midX() - width / 2 + index * (indicatorSize.width + indicatorSpacing);
    return {x, bounds.midY() - indicatorSize.height / 2, indicatorSize.width, indicatorSize.height};
}

void PageControl::touchEnded(CGPoint point) {
    // Read before the base class ends the touch, so the decision rests on the state during the
    // touch.
    bool tracking = isTracking() && isEnabled() && bounds().contains(point);
    Control::touchEnded(point);
    if (!tracking || pages_ == 0) return;
    int next = point.x < bounds().width() / 2 ? current_ - 1 : current_ + 1;
    if (next < 0 || next >= pages_) return;
    setCurrentPage(next);
    sendActions(valueChanged);
}

// The dots with 12 pt on either side, and at least a finger's height.
CGSize PageControl::intrinsicContentSize() const {
    if (pages_ == 0) return {0, 26};
    const double dots = pages_ * indicatorSize.width + (pages_ - 1) * indicatorSpacing;
    return {dots + 24, std::max(26.0, indicatorSize.height + 18)};
}

std::string PageControl::outlineText() const {
    return "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
}

}  // namespace ui
