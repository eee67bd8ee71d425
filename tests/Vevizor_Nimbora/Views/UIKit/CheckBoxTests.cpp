/*
 * Checks which image the check box shows, what a tap reports and whether the box can be released.
 * The show helper puts a box on a stage, so that ui::Interaction can find it by identifier and tap
 * it. The image shown is read through the base button, and updateImage brings it in line with
 * isChecked.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;

struct CheckBoxTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
    std::shared_ptr<CheckBox> show(bool checked) {
        auto box = CheckBox::make(checked);
        // The taps below look the box up by this identifier.
        box->accessibilityIdentifier = "box";
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(box);
        ui::layout(box).make([](ui::ConstraintMaker& make) {
            make.center.equalToSuperview();
            make.size.equalTo(foundation::CGSize{24, 24});
        });
        stage.show(screen);
        return box;
    }
};

// What the box shows (its stored `image` is only the one it was made with).
std::shared_ptr<ui::Image> shown(const CheckBox& box) { return box.ui::Button::image(ui::stateNormal); }

// A box made checked still shows the plan image; the selected image appears once updateImage has
// run.
TEST_F(CheckBoxTest, showsThePlanImageUntilItIsFirstDrawn) {
    auto box = show(true);
    EXPECT_TRUE(box->isChecked);
    EXPECT_EQ(shown(*box)->assetName(), UIImage::themed("icon24PxPlanDefault")->assetName());
    EXPECT_EQ(shown(*box)->tintColor(), UIColor::themed("textTertiary"));
    box->updateImage();
    EXPECT_EQ(shown(*box)->assetName(), UIImage::themed("icon24PxCheckboxSelected")->assetName());
    EXPECT_EQ(shown(*box)->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
    // The state is changed by hand here, so updateImage is called to redraw from it.
    box->isChecked = false;
    box->updateImage();
    EXPECT_EQ(shown(*box)->assetName(), "icon24PxCheckboxDefault");
    EXPECT_EQ(shown(*box)->tintColor(), UIColor::themed("textTertiary"));
}

TEST_F(CheckBoxTest, eachTapFlipsTheBoxAndReportsTheStateBeforeIt) {
    auto box = show(false);
    std::vector<bool> reported;
    auto subscription = box->checkBoxSelectedSubject.subscribe([&](const bool& v) { reported.push_back(v); });
    // Starting from false, three taps report false, true, false and leave the box checked, since
    // an odd number of flips inverts it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui::Interaction::tap("box"));
    EXPECT_TRUE(box->isChecked);
    EXPECT_EQ(reported, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(shown(*box)->assetName(), UIImage::themed("icon24PxCheckboxSelected")->assetName());
}

// If the tap handler held a strong pointer to its own box, the box would keep itself alive and the
// weak pointer would not expire. The box is not added to a screen, because a superview would hold
// it as well.
TEST_F(CheckBoxTest, theTapBindingDoesNotKeepTheBoxAlive) {
    std::weak_ptr<CheckBox> weak;
    {
        auto box = CheckBox::make(false);
        weak = box;
    }
    EXPECT_TRUE(weak.expired());
}

}  // namespace
