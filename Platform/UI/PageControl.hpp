#pragma once

#include <optional>

#include "Platform/UI/Control.hpp"

namespace ui {

// Dots for pages, the current one in its own colour; a tap on either side of the current dot moves
// one page that way. The dots' size, distance, corners and outline are settings; the current dot can
// stand between two pages, for a control that follows a scroll as it goes.
class PageControl : public Control {
public:
    PageControl();
    static std::shared_ptr<PageControl> make() { return std::make_shared<PageControl>(); }
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Also puts the current dot on that page.
    void setCurrentPage(int page);
    // Where the current dot stands, in pages from the first (0 to the last page); the current page
    // is the nearest whole one.
    double progress() const { return progress_; }
    void setProgress(double progress);

    bool hidesForSinglePage = false;
    std::optional<Color> pageIndicatorTintColor, currentPageIndicatorTintColor;
    // Each dot's size, the distance between neighbours and the corner radius (at most half the
    // shorter side; none: round).
    CGSize indicatorSize{8, 8};
    double indicatorSpacing = 8;
    std::optional<double> indicatorCornerRadius;
    // An outline around each dot; none at width 0.
    double indicatorBorderWidth = 0;
    std::optional<Color> indicatorBorderColor;
    // The corner radius the dots are drawn with.
    double resolvedIndicatorCornerRadius() const;
    // The dot of page `index` (a fractional index for the current dot between pages), centred in
    // `bounds`.
    CGRect indicatorRect(double index, const CGRect& bounds) const;

    void touchEnded(CGPoint point) override;
    CGSize intrinsicContentSize() const override;
    std::string className() const override { return "PageControl"; }
    std::string outlineText() const override;

private:
    int pages_ = 0, current_ = 0;
    double progress_ = 0;
};

}  // namespace ui
