#include <gtest/gtest.h>

#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/StackView.hpp"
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

    // Asked for more than is left, it drags to the end and no further: nothing springs back, and
    // once at the end there is nothing to drag.
    struct Drags : ScrollViewDelegate {
        std::vector<bool> decelerating;
        void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override { decelerating.push_back(willDecelerate); }
    };
    auto drags = std::make_shared<Drags>();
    scroll->setDelegate(drags);
    ASSERT_TRUE(Interaction::scroll(*scroll, 0, 1000));
    EXPECT_NEAR(scroll->contentOffset().y, 2000 - 844, 1e-6);
    EXPECT_EQ(drags->decelerating, std::vector<bool>{false});
    EXPECT_FALSE(Interaction::scroll(*scroll, 0, 100));
    EXPECT_EQ(drags->decelerating.size(), 1u);
    EXPECT_NEAR(scroll->contentOffset().y, 2000 - 844, 1e-6);
}

}  // namespace

namespace {

// Zooms one content view and writes what it is told as "willBegin", "zoom <scale>", "end <scale>".
class ZoomDelegate final : public ScrollViewDelegate {
public:
    std::shared_ptr<View> content;
    std::vector<std::string> events;
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return content; }
    void scrollViewWillBeginZooming(ScrollView&, View* view) override {
        events.push_back(view == content.get() ? "willBegin" : "willBegin other");
    }
    void scrollViewDidZoom(ScrollView& view) override { events.push_back("zoom " + std::to_string(view.zoomScale())); }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
        events.push_back("end " + std::to_string(scale));
    }
};

// A 200-point square zoomable from 1 to 3 inside a horizontally paging strip of two pages.
struct ZoomStage {
    uitest::Stage stage;
    std::shared_ptr<ScrollView> pages = ScrollView::make(CGRect(0, 0, 200, 200));
    std::shared_ptr<ScrollView> zoomable = ScrollView::make(CGRect(0, 0, 200, 200));
    std::shared_ptr<ZoomDelegate> delegate = std::make_shared<ZoomDelegate>();

    ZoomStage() {
        auto screen = std::make_shared<ViewController>();
        pages->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
        pages->isPagingEnabled = true;
        pages->setContentSize({400, 200});
        screen->view()->addSubview(pages);
        zoomable->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
        zoomable->minimumZoomScale = 1;
        zoomable->maximumZoomScale = 3;
        delegate->content = View::make(CGRect(0, 0, 200, 200));
        zoomable->addSubview(delegate->content);
        zoomable->setContentSize({200, 200});
        zoomable->setDelegate(delegate);
        pages->addSubview(zoomable);
        stage.show(screen);
    }
};

}  // namespace

// A pinch scales the zoomed view about the point between the fingers, within the limits; the
// content size follows and the delegate hears begin, every change and the end.
TEST(ScrollViewZoom, pinchZoomsAboutTheFingersWithinTheLimits) {
    struct Case {
        double pinch, scale;
        CGPoint offset;
    };
    for (const Case& c : {Case{2, 2, {100, 100}}, Case{5, 3, {200, 200}}, Case{0.5, 1, {0, 0}}}) {
        ZoomStage s;
        ASSERT_TRUE(Interaction::pinch(*s.zoomable, c.pinch)) << c.pinch;
        EXPECT_DOUBLE_EQ(s.zoomable->zoomScale(), c.scale) << c.pinch;
        EXPECT_EQ(s.zoomable->contentSize(), (CGSize{200 * c.scale, 200 * c.scale})) << c.pinch;
        EXPECT_EQ(s.delegate->content->frame(), CGRect(0, 0, 200 * c.scale, 200 * c.scale)) << c.pinch;
        EXPECT_NEAR(s.zoomable->contentOffset().x, c.offset.x, 1e-9) << c.pinch;
        EXPECT_NEAR(s.zoomable->contentOffset().y, c.offset.y, 1e-9) << c.pinch;
        ASSERT_GE(s.delegate->events.size(), 2u);
        EXPECT_EQ(s.delegate->events.front(), "willBegin");
        EXPECT_EQ(s.delegate->events.back(), "end " + std::to_string(c.scale));
        EXPECT_FALSE(s.zoomable->isZooming());
    }
    // Nothing to zoom, or no room between the limits: the pinch is not taken.
    ZoomStage s;
    s.zoomable->maximumZoomScale = 1;
    EXPECT_FALSE(Interaction::pinch(*s.zoomable, 2));
    s.zoomable->maximumZoomScale = 3;
    s.delegate->content = nullptr;
    EXPECT_FALSE(Interaction::pinch(*s.zoomable, 2));
    EXPECT_DOUBLE_EQ(s.zoomable->zoomScale(), 1);
}

// At rest a zoomable view leaves drags to the pages around it; zoomed in, it pans its own content
// until its edge.
TEST(ScrollViewZoom, aZoomedViewTakesTheDragFromTheEnclosingPages) {
    ZoomStage s;
    ASSERT_TRUE(Interaction::swipe(*s.zoomable, -150, 0));
    s.stage.advance(1);
    EXPECT_EQ(s.pages->contentOffset().x, 200);
    s.pages->setContentOffset({0, 0});
    s.zoomable->setZoomScale(2);
    EXPECT_EQ(s.zoomable->contentOffset(), (CGPoint{100, 100}));
    ASSERT_TRUE(Interaction::pan(*s.zoomable, -50, 0));
    s.stage.advance(1);
    EXPECT_EQ(s.pages->contentOffset().x, 0);
    EXPECT_GT(s.zoomable->contentOffset().x, 100);
    // At its trailing edge the zoomed view lets a further drag turn the page, and takes one back.
    s.zoomable->setContentOffset({200, 100});
    ASSERT_TRUE(Interaction::swipe(*s.zoomable, -150, 0));
    s.stage.advance(1);
    EXPECT_EQ(s.pages->contentOffset().x, 200);
    EXPECT_EQ(s.zoomable->contentOffset().x, 200);
    s.pages->setContentOffset({0, 0});
    ASSERT_TRUE(Interaction::pan(*s.zoomable, 50, 0));
    s.stage.advance(1);
    EXPECT_EQ(s.pages->contentOffset().x, 0);
    EXPECT_LT(s.zoomable->contentOffset().x, 200);
}

// Zooming to a rectangle fills the view with it (within the limits) and centres it; an animated
// change takes its values at once and reports its end after the animation; a double tap is two taps.
TEST(ScrollViewZoom, zoomToRectCentresItAndAnimatedZoomsEndOnTheClock) {
    ZoomStage s;
    s.zoomable->zoomToRect(CGRect(80, 20, 80, 80), false);
    EXPECT_DOUBLE_EQ(s.zoomable->zoomScale(), 2.5);
    EXPECT_EQ(s.zoomable->contentOffset(), (CGPoint{200, 50}));
    s.zoomable->zoomToRect(CGRect(0, 0, 10, 10), false);
    EXPECT_DOUBLE_EQ(s.zoomable->zoomScale(), 3);
    EXPECT_EQ(s.zoomable->contentOffset(), (CGPoint{0, 0}));
    s.delegate->events.clear();
    s.zoomable->setZoomScale(1, true);
    EXPECT_DOUBLE_EQ(s.zoomable->zoomScale(), 1);
    EXPECT_EQ(s.delegate->content->frame(), CGRect(0, 0, 200, 200));
    EXPECT_EQ(s.delegate->events, std::vector<std::string>{"zoom 1.000000"});
    s.stage.advance(ScrollView::scrollAnimationDuration);
    EXPECT_EQ(s.delegate->events, (std::vector<std::string>{"zoom 1.000000", "end 1.000000"}));

    int doubleTaps = 0;
    auto recognizer = TapGestureRecognizer::make([&](GestureRecognizer&) { ++doubleTaps; });
    recognizer->numberOfTapsRequired = 2;
    s.zoomable->addGestureRecognizer(recognizer);
    ASSERT_TRUE(Interaction::tap(*s.zoomable));
    EXPECT_EQ(doubleTaps, 0);
    s.stage.advance(1);
    ASSERT_TRUE(Interaction::doubleTap(*s.zoomable));
    EXPECT_EQ(doubleTaps, 1);
}

namespace {

using namespace ui;

// Content that reaches under the home indicator keeps the size its rows give it: the scroll view
// keeps it clear through its inset, so the rows' margins do not take the safe area again (they
// would grow with the overlap they make, pass after pass), and its last row scrolls into view.
TEST(ScrollView, contentUnderTheSafeAreaKeepsItsSizeAndItsLastRowScrollsIntoView) {
  // Taller than the frame, and fitting the frame but not the part clear of the bar and the indicator.
  for (CGFloat height : {780.0, 720.0}) {
    SCOPED_TRACE(height);
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    auto scroll = ScrollView::make();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    screen->view()->addSubview(scroll);
    LayoutConstraint::activate({scroll->topAnchor().equalTo(screen->view()->topAnchor()),
                                scroll->leadingAnchor().equalTo(screen->view()->leadingAnchor()),
                                scroll->trailingAnchor().equalTo(screen->view()->trailingAnchor()),
                                scroll->bottomAnchor().equalTo(screen->view()->bottomAnchor())});
    auto tall = View::make();
    tall->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({tall->heightAnchor().equalTo(height)});
    auto title = Label::make();
    title->setText("Manage Contacts");
    auto row = StackView::make({title});
    row->setLayoutMargins({16, 16, 16, 16});
    row->setLayoutMarginsRelativeArrangement(true);
    row->accessibilityIdentifier = "last";
    auto column = StackView::make({tall, row});
    column->setAxis(LayoutAxis::vertical);
    column->setLayoutMargins({16, 16, 16, 16});
    column->setLayoutMarginsRelativeArrangement(true);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(column);
    const auto& guide = scroll->contentLayoutGuide();
    LayoutConstraint::activate({column->topAnchor().equalTo(guide->topAnchor()), column->leadingAnchor().equalTo(guide->leadingAnchor()),
                                column->trailingAnchor().equalTo(guide->trailingAnchor()),
                                column->bottomAnchor().equalTo(guide->bottomAnchor()),
                                column->widthAnchor().equalTo(scroll->widthAnchor())});
    stage.show(screen);
    const CGFloat rowHeight = title->intrinsicContentSize().height + 32;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        screen->view()->setNeedsLayout();
        screen->view()->layoutIfNeeded();
        EXPECT_NEAR(row->frame().height(), rowHeight, 1e-6);
        EXPECT_NEAR(scroll->contentSize().height, 16 + height + rowHeight + 16, 1e-6);
    }
    ASSERT_TRUE(Interaction::scroll(*scroll, 0, 1000));
    const CGRect onScreen = row->convertTo(row->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), 844 - scroll->safeAreaInsets().bottom + 1e-6);
    EXPECT_TRUE(Interaction::reachability(*row)) << Interaction::reachability(*row).reason;
  }
}

}  // namespace
