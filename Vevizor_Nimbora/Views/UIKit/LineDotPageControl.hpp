#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/View.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

class GradientView;

// The page indicator of the card sliders: the current page is a short pill with a blue-to-purple
// gradient, the others small round dots. Changing the page animates the old line back into a dot
// and the new dot out into a line. Dots start deselected until the page or the count is set.
class LineDotPageControl : public ui::View {
public:
    static std::shared_ptr<LineDotPageControl> make(int64_t numberOfPages);
    explicit LineDotPageControl(int64_t numberOfPages);  // use make()

    const foundation::CGFloat selectedWidth = 24;
    const foundation::CGFloat deselectedWidth = 4;
    const ui::Color selectedColor;
    const ui::Color deselectedColor;
    const std::shared_ptr<HorizontalStack> stackView = HorizontalStack::make();

    int64_t currentPage() const { return currentPage_; }
    void setCurrentPage(int64_t page);
    int64_t numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int64_t count);

    std::vector<std::shared_ptr<GradientView>> dots() const;
    std::string className() const override { return "LineDotPageControl"; }

private:
    void build();
    void rebuildDots();
    void updateDots();

    int64_t currentPage_ = 0;
    int64_t numberOfPages_;
};

}  // namespace vevizor
