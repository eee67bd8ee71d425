/*
 * Checks a page control that draws the current page as a wide gradient line and the other pages as
 * small dots. SetUp stages a control with four pages; the tests then change the page or the count
 * and read the result through widths, which lays the control out first.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/GradientView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;

struct LineDotPageControlTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
    std::shared_ptr<LineDotPageControl> control;

    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called explicitly.
        ResourcesTest::SetUp();
        control = LineDotPageControl::make(4);
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(control);
        // No width is set, which leaves it to the dots to decide how wide the control is.
        ui::layout(control).make([](ui::ConstraintMaker& make) {
            make.centerX.equalToSuperview();
            make.top.equalToSuperview().offset(100);
            make.height.equalTo(4);
        });
        stage.show(screen);
    }
    std::vector<double> widths() {
        // Frames change only when layout runs, so without this the widths could be those of the
        // previous page.
        control->layoutIfNeeded();
        std::vector<double> result;
        for (const auto& dot : control->dots()) result.push_back(dot->frame().size.width);
        return result;
    }
};

TEST_F(LineDotPageControlTest, startsWithDeselectedDotsAndDrawsTheLineAtTheCurrentPage) {
    // Until a page is set, no dot is selected, not even the first.
    EXPECT_EQ(widths(), (std::vector<double>{4, 4, 4, 4}));
    for (const auto& dot : control->dots()) {
        EXPECT_EQ(dot->backgroundColor(), UIColor::themed("iconStepperDefault"));
        EXPECT_TRUE(dot->gradientLayer().colors.empty());
    }

    ui::AnimationLog::shared().clear();
    control->setCurrentPage(2);
    // Pages count from zero: page 2 widens the third dot from 4 to 24 points.
    EXPECT_EQ(widths(), (std::vector<double>{4, 4, 24, 4}));
    auto line = control->dots()[2];
    EXPECT_EQ(line->backgroundColor(), UIColor::themed("iconStepperActive"));
    EXPECT_EQ(line->gradientLayer().colors,
              (std::vector<ui::Color>{ColorAssets::lightishBlueTwo().color(), ColorAssets::purpleishBlue().color()}));
    EXPECT_EQ(line->gradientLayer().startPoint, foundation::CGPoint(0, 1));
    EXPECT_EQ(line->layer()->cornerRadius(), 2);
    for (const auto& record : ui::AnimationLog::shared().records()) EXPECT_EQ(record.duration, 0.3);

    control->setCurrentPage(0);
    EXPECT_EQ(widths(), (std::vector<double>{24, 4, 4, 4}));
    // The dot that was current must lose its gradient as well as its width, or it would keep the
    // look of the line.
    EXPECT_TRUE(control->dots()[2]->gradientLayer().colors.empty());
    // A page outside the count leaves every dot deselected.
    control->setCurrentPage(7);
    EXPECT_EQ(widths(), (std::vector<double>{4, 4, 4, 4}));
}

TEST_F(LineDotPageControlTest, aNewCountRebuildsTheDots) {
    control->setCurrentPage(1);
    control->setNumberOfPages(6);
    // The current page survives the rebuild: page 1 is still the wide one among six.
    EXPECT_EQ(widths(), (std::vector<double>{4, 24, 4, 4, 4, 4}));
    control->setNumberOfPages(0);
    EXPECT_TRUE(control->dots().empty());
    // The old views must leave the stack too, not just the list of dots.
    EXPECT_TRUE(control->stackView->subviews().empty());
}

}  // namespace
