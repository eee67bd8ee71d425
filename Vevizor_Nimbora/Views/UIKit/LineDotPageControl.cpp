/*
 * Shows one view per page in a centred stack and restyles them as the page or count changes.
 * rebuildDots() creates the views, and updateDots() animates colour, gradient and width to match
 * currentPage_; a page change needs only the second, a count change both. The stack itself is the
 * only list of dots, read back through dots().
 */
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/GradientView.hpp"

namespace vevizor {

std::shared_ptr<LineDotPageControl> LineDotPageControl::make(int64_t numberOfPages) {
    auto control = std::make_shared<LineDotPageControl>(numberOfPages);
    control->build();
    return control;
}

LineDotPageControl::LineDotPageControl(int64_t numberOfPages)
    : View(foundation::CGRect()),
      selectedColor(UIColor::themed("iconStepperActive")),
      deselectedColor(UIColor::themed("iconStepperDefault")),
      numberOfPages_(numberOfPages) {
    stackView->setAlignment(ui::StackAlignment::center);
    stackView->setSpacing(8);
    // Page 0 stays leftmost in right-to-left languages too.
    stackView->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
}

void LineDotPageControl::build() {
    setBackgroundColor(ui::Color::clear());
    addSubview(stackView);
    rebuildDots();
    ui::layout(stackView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.bottom.equalToSuperview();
        make.centerX.equalToSuperview();
    });
}

void LineDotPageControl::setCurrentPage(int64_t page) {
    // Stored without a range check: with 3 pages, page 5 matches no index and every dot is drawn
    // deselected.
    currentPage_ = page;
    updateDots();
}

void LineDotPageControl::setNumberOfPages(int64_t count) {
    numberOfPages_ = count;
    // Fresh dots are all deselected, so updateDots() must follow to bring back the pill for
    // currentPage_, which a new count leaves unchanged.
    rebuildDots();
    updateDots();
}

std::vector<std::shared_ptr<GradientView>> LineDotPageControl::dots() const {
    std::vector<std::shared_ptr<GradientView>> result;
    // The cast relies on the stack holding nothing but the GradientViews that rebuildDots() adds.
    for (const auto& view : stackView->arrangedSubviews()) result.push_back(std::static_pointer_cast<GradientView>(view));
    return result;
}

void LineDotPageControl::rebuildDots() {
    stackView->removeAllArrangedSubviews();
    for (int64_t i = 0; i < numberOfPages_; ++i) {
        auto dot = GradientView::make();
        dot->setBackgroundColor(deselectedColor);
        stackView->addArrangedSubview(dot);
        // This creates the width constraint that updateDots() later updates; the height stays 4 in
        // both states.
        ui::layout(dot).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{4, 4}); });
    }
}

void LineDotPageControl::updateDots() {
    const auto views = dots();
    for (size_t i = 0; i < views.size(); ++i) {
        const bool selected = static_cast<int64_t>(i) == currentPage_;
        // Left empty for a deselected dot, which clears an earlier gradient and leaves the flat
        // background.
        std::vector<ui::Color> colours;
        if (selected) colours = {ColorAssets::lightishBlueTwo().color(), ColorAssets::purpleishBlue().color()};
        const ui::Color background = selected ? selectedColor : deselectedColor;
        const foundation::CGFloat width = selected ? selectedWidth : deselectedWidth;
        auto dot = views[i];
        ui::View::animate(0.3, [dot, background, colours, width] {
            dot->setBackgroundColor(background);
            auto& gradient = dot->gradientLayer();
            gradient.colors = colours;
            // In unit coordinates y = 1 is the bottom edge, so the first colour sits at the bottom
            // and the second at the top.
            gradient.startPoint = {0, 1};
            gradient.endPoint = {0, 0};
            ui::layout(dot).update([width](ui::ConstraintMaker& make) { make.width.equalTo(width); });
            dot->layer()->masksToBounds = true;
            dot->layer()->setCornerRadius(dot->frame().size.height / 2);
        });
    }
}

}  // namespace vevizor
