#include <gtest/gtest.h>

#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/PropertyAnimator.hpp"
#include "Platform/UI/VisualEffectView.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

class Animations : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<View> view = View::make(CGRect(0, 0, 100, 100));
    std::vector<bool> completions;
    View::Completion record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(Animations, modelValuesChangeAtOnceAndCompletionWaitsForTheClock) {
    View::animate(0.3, 0.1, curveEaseOut, [&] { view->setAlpha(0.2); }, record());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
    auto records = AnimationLog::shared().records("opacity");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].from, AnimationValue(1.0));
    EXPECT_EQ(records[0].to, AnimationValue(0.2));
    EXPECT_DOUBLE_EQ(records[0].duration, 0.3);
    EXPECT_NEAR(records[0].delay, 0.1, 1e-9);
    EXPECT_EQ(records[0].options, curveEaseOut);
    stage.advance(0.39);
    EXPECT_TRUE(completions.empty());
    stage.advance(0.01);
    EXPECT_EQ(completions, (std::vector<bool>{true}));
}

TEST_F(Animations, completionIsImmediateWhenOffOrInstantAndFalseWhenRemoved) {
    View::setAnimationsEnabled(false);
    View::animate(0.3, [&] { view->setAlpha(0.5); }, record());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    View::setAnimationsEnabled(true);
    View::animate(0, [&] { view->setAlpha(0.4); }, record());
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_TRUE(AnimationLog::shared().records().empty());

    View::animate(1.0, [&] { view->setCenter({10, 10}); }, record());
    view->layer()->removeAllAnimations();
    stage.settle();
    EXPECT_EQ(completions, (std::vector<bool>{true, true, false}));
    stage.advance(2);
    EXPECT_EQ(completions.size(), 3u);
}

// Blocks started inside performWithoutAnimation, also nested in an outer animation, apply at once
// and complete at once; afterwards animations are on again and the outer block still animates.
TEST_F(Animations, performWithoutAnimationAppliesInnerBlocksAtOnce) {
    View::animate(0.5, [&] {
        view->setCenter({20, 20});
        View::performWithoutAnimation([&] {
            EXPECT_FALSE(View::areAnimationsEnabled());
            View::animate(0.3, 0.2, animationNone, [&] { view->setAlpha(0.3); }, record());
            View::animateSpring(0.5, 0, 0.8, 0, animationNone, [&] { view->setBounds(CGRect(0, 0, 50, 50)); }, record());
        });
    }, record());
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_DOUBLE_EQ(view->alpha(), 0.3);
    EXPECT_TRUE(AnimationLog::shared().records("opacity").empty());
    EXPECT_TRUE(AnimationLog::shared().records("bounds").empty());
    EXPECT_EQ(AnimationLog::shared().records("position").size(), 1u);
    EXPECT_TRUE(View::areAnimationsEnabled());
    stage.advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool>{true, true, true}));
}

// A view that is hidden, or under a hidden view, holds its animations back: nothing of them is due on
// the clock however long it stays so, and once it is shown each runs its whole length from then, its
// keyframes at their places. One under way when the view is hidden ends on its time.
// The ways a view is out of sight and back in it.
struct Hiding {
    using Views = std::function<void(const std::shared_ptr<View>& parent, const std::shared_ptr<View>& child)>;
    const char* name;
    Views hide, show;
};
std::vector<Hiding> hidings() {
    auto visible = View::make(CGRect(0, 0, 100, 100));
    return {
        {"hidden itself", [](auto&, auto& child) { child->setHidden(true); }, [](auto&, auto& child) { child->setHidden(false); }},
        {"under a hidden view", [](auto& parent, auto&) { parent->setHidden(true); },
         [](auto& parent, auto&) { parent->setHidden(false); }},
        {"moved out of a hidden view", [](auto& parent, auto&) { parent->setHidden(true); },
         [visible](auto&, auto& child) { visible->addSubview(child); }},
    };
}

TEST_F(Animations, aHiddenViewsAnimationsWaitUntilItIsShown) {
    for (const auto& c : hidings()) {
        SCOPED_TRACE(c.name);
        AnimationLog::shared().clear();
        completions.clear();
        auto parent = View::make(CGRect(0, 0, 100, 100));
        auto child = View::make(CGRect(0, 0, 10, 10));
        parent->addSubview(child);
        c.hide(parent, child);
        View::animateKeyframes(0.8, 0, 0, [&] {
            View::addKeyframe(0, 0.5, [&] { child->setAlpha(0.5); });
            View::addKeyframe(0.5, 0.5, [&] { child->setAlpha(1); });
        }, record());
        stage.advance(30);
        EXPECT_TRUE(completions.empty());
        EXPECT_TRUE(AnimationLog::shared().records("opacity").empty());
        const auto due = foundation::Clock::current().deadlines().earliest();
        EXPECT_FALSE(due && *due < stage.clock->monotonic() + 60) << "a hidden view's animation is due on the clock";

        const double shown = currentMediaTime();
        c.show(parent, child);
        auto records = AnimationLog::shared().records("opacity");
        ASSERT_EQ(records.size(), 2u);
        EXPECT_NEAR(records[0].startTime, shown, 1e-9);
        EXPECT_NEAR(records[1].startTime, shown + 0.4, 1e-9);
        stage.advance(0.79);
        EXPECT_TRUE(completions.empty());
        stage.advance(0.01);
        EXPECT_EQ(completions, (std::vector<bool>{true}));
        child->removeFromSuperview();
    }

    completions.clear();
    View::animate(0.5, [&] { view->setAlpha(0.1); }, record());
    view->setHidden(true);
    stage.advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool>{true}));
}

// What keeps time of its own follows the same rule: a vector animation's run and a property
// animator's, started while their view is out of sight, start their time once it is shown.
TEST_F(Animations, aHiddenViewsVectorAnimationAndPropertyAnimatorWaitUntilItIsShown) {
    // 30 frames at 30 a second.
    auto clip = VectorAnimation::fromJSON(
        R"({"v":"5.7.4","nm":"clip","fr":30,"ip":0,"op":30,"w":10,"h":10,"layers":[{}]})");
    for (const auto& c : hidings()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ended;
        auto parent = View::make(CGRect(0, 0, 100, 100));
        auto child = AnimationView::make(clip);
        parent->addSubview(child);
        c.hide(parent, child);
        child->play([&](bool finished) { ended.push_back(finished ? "clip" : "clip cut"); });
        auto animator = PropertyAnimator::make(0.5, [&] { child->setAlpha(0.5); });
        animator->addCompletion([&](AnimatingPosition) { ended.push_back("animator"); });
        animator->startAnimation();
        stage.advance(30);
        EXPECT_TRUE(ended.empty());
        EXPECT_TRUE(child->isAnimationPlaying());
        EXPECT_DOUBLE_EQ(child->currentFrame(), 0);
        EXPECT_DOUBLE_EQ(animator->fractionComplete(), 0);
        const auto due = foundation::Clock::current().deadlines().earliest();
        EXPECT_FALSE(due && *due < stage.clock->monotonic() + 60) << "a hidden view's run is due on the clock";

        c.show(parent, child);
        stage.advance(0.25);
        EXPECT_NEAR(child->currentFrame(), 7.5, 1e-6);
        EXPECT_NEAR(animator->fractionComplete(), 0.5, 1e-6);
        stage.advance(0.25);
        EXPECT_EQ(ended, (std::vector<std::string>{"animator"}));
        stage.advance(0.5);
        EXPECT_EQ(ended, (std::vector<std::string>{"animator", "clip"}));
        child->removeFromSuperview();
    }

    // One under way when its view is hidden ends on its time.
    std::vector<std::string> ended;
    auto clipView = AnimationView::make(clip);
    view->addSubview(clipView);
    clipView->play([&](bool) { ended.push_back("clip"); });
    stage.advance(0.5);
    view->setHidden(true);
    stage.advance(0.5);
    EXPECT_EQ(ended, (std::vector<std::string>{"clip"}));
}

TEST_F(Animations, layerAnimationsEndByKeyPathRepeatOrBeginLater) {
    auto layer = view->layer();
    std::vector<std::string> stops;
    auto fade = BasicAnimation::make("opacity");
    fade->duration = 0.5;
    fade->beginTime = currentMediaTime() + 0.3;
    fade->didStop = [&](bool finished) { stops.push_back(finished ? "fade done" : "fade cut"); };
    layer->add(fade, "fade");
    auto pulse = BasicAnimation::make("transform.scale");
    pulse->repeatCount = INFINITY;
    pulse->autoreverses = true;
    pulse->didStop = [&](bool finished) { stops.push_back(finished ? "pulse done" : "pulse cut"); };
    layer->add(pulse, "pulse");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"fade", "pulse"}));
    stage.advance(0.79);
    EXPECT_TRUE(stops.empty());
    stage.advance(0.01);
    EXPECT_EQ(stops, (std::vector<std::string>{"fade done"}));
    EXPECT_EQ(layer->animation("fade"), nullptr);
    stage.advance(100);
    EXPECT_NE(layer->animation("pulse"), nullptr);
    layer->removeAnimation("pulse");
    stage.settle();
    EXPECT_EQ(stops, (std::vector<std::string>{"fade done", "pulse cut"}));
}

// The presentation shows a property on its way: along the block's curve, the blocks of one property
// adding up, and the model's value once each has ended (or before a delayed one begins).
TEST_F(Animations, thePresentationValueMovesAlongEachRunningAnimation) {
    auto shown = [&] { return std::get<double>(view->layer()->presentationValue("opacity")); };
    View::animate(1.0, 0, curveLinear, [&] { view->setAlpha(0); }, {});
    EXPECT_DOUBLE_EQ(shown(), 1) << "at its start the change has not begun to show";
    stage.advance(0.25);
    EXPECT_NEAR(shown(), 0.75, 1e-9);
    // A second block from the model's value adds its own way on top of the first's.
    View::animate(1.0, 0, curveLinear, [&] { view->setAlpha(0.5); }, {});
    EXPECT_NEAR(shown(), 0.75, 1e-9) << "a new block starts from what is shown";
    stage.advance(0.5);
    EXPECT_NEAR(shown(), 0.5, 1e-9) << "the first a quarter from its end, the second half way";
    stage.advance(0.25);
    EXPECT_NEAR(shown(), 0.375, 1e-9) << "the first has ended";
    stage.advance(1);
    EXPECT_DOUBLE_EQ(shown(), 0.5);

    // Ease in and out: slow at both ends, half way at half time; a delayed block shows nothing before it begins.
    View::animate(1.0, 0.5, curveEaseInOut, [&] { view->setCenter({100, 0}); }, {});
    auto x = [&] { return std::get<CGPoint>(view->layer()->presentationValue("position")).x; };
    EXPECT_DOUBLE_EQ(x(), 50);
    stage.advance(0.5);
    EXPECT_DOUBLE_EQ(x(), 50);
    stage.advance(0.1);
    EXPECT_GT(x(), 50);
    EXPECT_LT(x(), 60) << "slow at its start";
    stage.advance(0.4);
    EXPECT_NEAR(x(), 75, 1e-6);
    stage.advance(0.5);
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(view->layer()->presentationValue("shadowPath")));
}

TEST_F(Animations, standAloneLayersAnimateImplicitlyUnlessActionsAreDisabled) {
    auto shape = ShapeLayer::make();
    view->layer()->addSublayer(shape);
    shape->setStrokeEnd(0.5);
    EXPECT_EQ(AnimationLog::shared().records("strokeEnd").size(), 1u);
    Transaction::begin();
    Transaction::setDisableActions(true);
    shape->setStrokeEnd(0.7);
    Transaction::commit();
    EXPECT_EQ(AnimationLog::shared().records("strokeEnd").size(), 1u);
    EXPECT_DOUBLE_EQ(shape->strokeEnd(), 0.7);
    // A view's own layer never animates outside an animation block.
    view->setAlpha(0.3);
    EXPECT_TRUE(AnimationLog::shared().records("opacity").empty());
}

TEST_F(Animations, pausedAnimatorHoldsTheBlurAtItsFraction) {
    auto blur = VisualEffectView::make();
    auto animator = PropertyAnimator::make(1.0, [&] { blur->setEffect(BlurEffect{BlurEffect::Style::dark}); });
    animator->pauseAnimation();
    animator->setFractionComplete(0.2);
    EXPECT_DOUBLE_EQ(blur->effectFraction(), 0.2);
    stage.advance(5);
    EXPECT_DOUBLE_EQ(blur->effectFraction(), 0.2);  // paused: time does not move it
    animator->startAnimation();
    stage.advance(0.4);
    EXPECT_NEAR(blur->effectFraction(), 0.6, 1e-9);
    bool ended = false;
    animator->addCompletion([&](AnimatingPosition at) { ended = at == AnimatingPosition::end; });
    stage.advance(0.4);
    EXPECT_TRUE(ended);
    EXPECT_DOUBLE_EQ(blur->effectFraction(), 1.0);
}

}  // namespace

namespace {

TEST(Transaction, completionWaitsForTheAnimationsAddedInIt) {
    uitest::Stage stage;
    auto root = View::make(CGRect(0, 0, 100, 100));
    auto shape = ShapeLayer::make();
    root->layer()->addSublayer(shape);
    bool done = false;
    Transaction::begin();
    Transaction::setAnimationDuration(0.6);
    Transaction::setCompletionBlock([&] { done = true; });
    auto spin = BasicAnimation::make("transform.rotation.z");
    spin->duration = 1.0;
    shape->add(spin, "spin");
    shape->setStrokeEnd(0.2);  // implicit, 0.6 s
    Transaction::commit();
    stage.advance(0.9);
    EXPECT_FALSE(done);
    stage.advance(0.1);
    EXPECT_TRUE(done);
}

}  // namespace
