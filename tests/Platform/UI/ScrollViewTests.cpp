#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

struct Adjustment {
    ContentInsetAdjustmentBehavior behavior;
    CGSize content;
    EdgeInsets adjusted;
};

TEST(ScrollView, theSafeAreaJoinsTheInsetsAsTheBehaviourSaysAndTheTopStaysInView) {
    uitest::Stage stage;
    const Adjustment cases[] = {
        {ContentInsetAdjustmentBehavior::never, {390, 2000}, {0, 0, 10, 0}},
        {ContentInsetAdjustmentBehavior::always, {100, 100}, {47, 0, 44, 0}},
        {ContentInsetAdjustmentBehavior::automatic, {390, 100}, {47, 0, 44, 0}},
        {ContentInsetAdjustmentBehavior::scrollableAxes, {390, 100}, {0, 0, 10, 0}},
        {ContentInsetAdjustmentBehavior::scrollableAxes, {390, 2000}, {47, 0, 44, 0}},
    };
    for (const auto& c : cases) {
        auto screen = std::make_shared<ViewController>();
        auto scroll = ScrollView::make(CGRect(0, 0, 390, 844));
        scroll->setContentInset({0, 0, 10, 0});
        scroll->setContentInsetAdjustmentBehavior(c.behavior);
        scroll->setContentSize(c.content);
        screen->view()->addSubview(scroll);
        stage.show(screen);
        EXPECT_EQ(scroll->adjustedContentInset(), c.adjusted) << static_cast<int>(c.behavior);
        EXPECT_EQ(scroll->contentOffset().y, -c.adjusted.top) << static_cast<int>(c.behavior);
    }
}

TEST(ScrollView, contentPinnedToTheContentGuideSizesAndScrollsTheContent) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    auto scroll = ScrollView::make(CGRect(0, 0, 390, 844));
    scroll->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
    screen->view()->addSubview(scroll);
    auto content = View::make();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(content);
    const auto& guide = scroll->contentLayoutGuide();
    LayoutConstraint::activate({content->topAnchor().equalTo(guide->topAnchor()), content->leadingAnchor().equalTo(guide->leadingAnchor()),
                                content->trailingAnchor().equalTo(guide->trailingAnchor()),
                                content->bottomAnchor().equalTo(guide->bottomAnchor()),
                                content->widthAnchor().equalTo(scroll->frameLayoutGuide()->widthAnchor()),
                                content->heightAnchor().equalTo(2000)});
    auto button = View::make(CGRect(0, 1800, 100, 44));
    button->accessibilityIdentifier = "far";
    content->addSubview(button);
    stage.show(screen);
    EXPECT_EQ(scroll->contentSize(), (CGSize{390, 2000}));
    EXPECT_EQ(content->frame(), CGRect(0, 0, 390, 2000));
    EXPECT_FALSE(Interaction::find("far"));
    ASSERT_TRUE(Interaction::scroll(*scroll, 0, 1000));
    EXPECT_NEAR(scroll->contentOffset().y, 1000, 1e-6);
    EXPECT_EQ(content->frame(), CGRect(0, 0, 390, 2000));  // laid out again, still in place
    EXPECT_NEAR(button->convertTo(button->bounds(), nullptr).minY(), 800, 1e-6);
    EXPECT_TRUE(Interaction::find("far"));
}

}  // namespace
