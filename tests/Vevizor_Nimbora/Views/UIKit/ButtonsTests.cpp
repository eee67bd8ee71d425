/*
 * Exercises the button family: corner radii, gradient layers, the press animation, titles,
 * colours, and the subjects that publish taps and toggles. Checks that depend on size go through
 * laidOut, which pins the button in a host view and forces a layout pass before the radius or the
 * gradient is read. Checks that need real touches put the button on a screen through the fixture's
 * stage and drive it with ui::Interaction, while plain properties are read straight after
 * makeView.
 */
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

// Members are built in the order they are declared and destroyed in reverse, so the device exists
// before the resources and the stage, and the hosts go before all three.
class ButtonsTests : public ::testing::Test {
protected:

    // Lays `button` out alone at the given size.
    template <class T>
    std::shared_ptr<T> laidOut(std::shared_ptr<T> button, foundation::CGSize size) {
        // The host is larger than the sizes the tests ask for, so the button takes its size from
        // the constraints and not from the host's bounds.
        auto host = ui::View::make({0, 0, 400, 400});
        host->addSubview(button);
        ui::layout(button).make([&](ui::ConstraintMaker& make) {
            (make.top + make.left).equalToSuperview();
            make.size.equalTo(size);
        });
        // Corner radii follow the laid-out height, so the pass has to run before the button is
        // handed back.
        host->layoutIfNeeded();
        // The caller gets a pointer to the button alone; without this entry the host would be
        // released on return, while the test is still looking at the button.
        hosts_.push_back(host);
        return button;
    }
    static bool hasGradient(const GradientedButton& button) {
        // The layer is compared by identity, so some other sublayer does not count, and a gradient
        // layer that has been taken out of the tree gives false.
        for (const auto& layer : button.layer()->sublayers())
            if (layer == button.gradientLayer) return true;
        return false;
    }

    device::TestDevice device;
    testing::AppResources resources;
    uitest::Stage stage;
    std::vector<std::shared_ptr<ui::View>> hosts_;
};

TEST_F(ButtonsTests, CornersFollowTheHeightUnlessFixed) {
    // An explicit radius wins over the height: 16 stays 16, although half of 56 would be 28.
    auto fixed = laidOut(makeView<AccentButton>("Go", ui::Color::whiteColor(), ui::Color::red(), ui::Color::blue(), 16.0),
                         {200, 56});
    EXPECT_EQ(fixed->layer()->cornerRadius(), 16);
    // With no radius given, the button becomes a pill: 56 / 2 = 28.
    auto pill = laidOut(makeView<AccentButton>("Go", ui::Color::whiteColor(), ui::Color::red(), ui::Color::blue()),
                        {200, 56});
    EXPECT_EQ(pill->layer()->cornerRadius(), 28);
    // Masking is what clips the content and the sublayers to the rounded corners.
    EXPECT_TRUE(pill->layer()->masksToBounds);
    EXPECT_EQ(pill->title(), "Go");
    ASSERT_TRUE(hasGradient(*pill));
    EXPECT_EQ(pill->gradientLayer->colors, (std::vector<ui::Color>{ui::Color::red(), ui::Color::blue()}));
    EXPECT_EQ(pill->gradientLayer->cornerRadius(), 28) << "the gradient follows the corners";

    // This button has a radius of 16 before any layout, and the first pass replaces it with half
    // the height: 40 / 2 = 20.
    auto rounded = makeView<RoundedButton>();
    EXPECT_EQ(rounded->layer()->cornerRadius(), 16);
    laidOut(rounded, {120, 40});
    EXPECT_EQ(rounded->layer()->cornerRadius(), 20);
}

TEST_F(ButtonsTests, GradientMembersDimWhenDisabledAndTheActiveOneIsFlat) {
    auto active = laidOut(makeView<ActiveButton>(), {200, 48});
    EXPECT_FALSE(hasGradient(*active));
    EXPECT_EQ(active->backgroundColor(), UIColor::themed("buttonBackgroundPrimaryActive"));
    EXPECT_EQ(active->accessibilityIdentifier, "activeButton");
    // The accent button is not laid out until after the loop, so its dimming must work before any
    // layout.
    auto accent = makeView<AccentButton>("Go", ui::Color::whiteColor(), ui::Color::red(), ui::Color::blue());
    // The casts give both pointers the same base type, which the braced list needs for its element
    // type to be deduced.
    for (GradientedButton* button : {static_cast<GradientedButton*>(active.get()), static_cast<GradientedButton*>(accent.get())}) {
        button->setEnabled(false);
        EXPECT_EQ(button->alpha(), 0.25);
        // Enabling again must bring back full opacity, so the dimming is a state and not a one-way
        // change.
        button->setEnabled(true);
        EXPECT_EQ(button->alpha(), 1.0);
    }
    laidOut(accent, {200, 48});
    // Checked before the removal, so that the final check shows removeGradient taking away a
    // gradient that was really there.
    EXPECT_TRUE(hasGradient(*accent));
    accent->removeGradient();
    EXPECT_FALSE(hasGradient(*accent));
}

TEST_F(ButtonsTests, PressShrinksTheButtonAndReleaseRestoresItAlsoOutside) {
    auto screen = std::make_shared<ui::ViewController>();
    stage.show(screen);
    auto button = makeView<RoundedButton>();
    button->setTitle("Scan", ui::stateNormal);
    screen->view()->addSubview(button);
    ui::layout(button).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.size.equalTo(foundation::CGSize{160, 48});
    });
    for (bool liftOutside : {false, true}) {
        SCOPED_TRACE(liftOutside ? "lifted outside" : "lifted inside");
        // The log is shared between the rounds. Left uncleared, the second round would find four
        // transform records and not two.
        ui::AnimationLog::shared().clear();
        auto touch = ui::Interaction::touchDown(*button);
        ASSERT_TRUE(touch);
        EXPECT_EQ(button->transform(), ui::AffineTransform::scale(0.95, 0.95));
        // The button is 48 points high, so its edge is 24 points from its centre; moving 200
        // points down ends the touch well outside it.
        if (liftOutside) touch->moveBy(0, 200);
        touch->lift();
        EXPECT_TRUE(button->transform().isIdentity());
        const auto records = ui::AnimationLog::shared().records("transform");
        // One record belongs to the press and one to the release, in that order.
        ASSERT_EQ(records.size(), 2u);
        for (const auto& record : records) {
            EXPECT_EQ(record.duration, 0.1);
            EXPECT_TRUE(record.options & ui::allowUserInteraction);
        }
        // The curve sits in bits 16 and 17 of the options. Masking with 3 << 16 drops the other
        // flags, such as allowUserInteraction, so the curves can be compared by value: ease in for
        // the press, ease out for the release.
        EXPECT_EQ(records[0].options & (3u << 16), static_cast<unsigned>(ui::curveEaseIn));
        EXPECT_EQ(records[1].options & (3u << 16), static_cast<unsigned>(ui::curveEaseOut));
    }
}

TEST_F(ButtonsTests, TitleButtonTurnsBlueWhenDisabledAndTheBaseFontIsBoldSeventeen) {
    auto title = makeView<TitleButton>("Select All", ui::Color::whiteColor());
    EXPECT_EQ(title->title(ui::stateNormal), "Select All");
    EXPECT_EQ(title->titleColor(ui::stateNormal), ui::Color::whiteColor());
    EXPECT_EQ(title->titleColor(ui::stateDisabled), UIColor::named("lightishBlue"));
    EXPECT_EQ(title->titleLabel()->font(), ui::Font::systemFont(17, ui::FontWeight::bold));
}

TEST_F(ButtonsTests, PercentButtonIsTitledWithTheShareItSaves) {
    // The title is the share saved, not the share kept: Percent::one reads 85% because it keeps
    // 15%, and Percent::none saves nothing.
    const std::pair<Percent, const char*> rows[] = {{Percent::one, "85%"},  {Percent::two, "70%"},
                                                    {Percent::three, "50%"}, {Percent::four, "30%"},
                                                    {Percent::five, "15%"},  {Percent::none, "0%"}};
    for (const auto& [percent, title] : rows) {
        auto button = makeView<PercentButton>(percent);
        EXPECT_EQ(button->title(), title);
        EXPECT_EQ(button->percent, percent);
    }
    auto button = makeView<PercentButton>(Percent::three);
    EXPECT_EQ(button->titleColor(ui::stateNormal), UIColor::named("white"));
    EXPECT_EQ(button->backgroundColor(), UIColor::named("darkTwo"));
    EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFont(17, ui::FontWeight::medium));
    EXPECT_TRUE(button->clipsToBounds());
}

TEST_F(ButtonsTests, CompositeButtonsShowOnlyTheIconsTheyAreGiven) {
    StackButton::Props props;
    props.edgeInsets = {8, 12, 8, 12};
    props.backgroundColor = ui::Color::blue();
    props.cornerRadius = 10;
    props.tintColor = ui::Color::whiteColor();
    props.title = "Sort";
    // Only the first image is set. The last one is left out, so its icon view must be hidden.
    props.firstImage = UIImage::named("icon24PxClose");
    auto button = laidOut(makeView<StackButton>(props), {160, 44});
    EXPECT_FALSE(button->firstIconView->isHidden());
    EXPECT_TRUE(button->lastIconView->isHidden());
    EXPECT_EQ(button->contentView->layer()->cornerRadius(), 10);
    EXPECT_EQ(button->titleLabel->text(), "Sort");
    int taps = 0;
    // Declared after the counter, the bag is destroyed first and ends the subscription before the
    // counter it refers to goes away.
    rx::DisposeBag bag;
    button->tapSubject.subscribe([&](rx::Unit) { ++taps; }).disposed(bag);
    auto screen = std::make_shared<ui::ViewController>();
    stage.show(screen);
    // Adding the button here moves it out of the host that laidOut made, so its position is pinned
    // again below, relative to the screen.
    screen->view()->addSubview(button);
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    EXPECT_TRUE(ui::Interaction::tap(*button));
    EXPECT_EQ(taps, 1);

    auto answer = RightSelectionButton::make("Too slow", UIImage::named("icon24PxClose"), nullptr);
    // A missing check box image is accepted and leaves the image view empty.
    EXPECT_EQ(answer->checkBoxImageView->image(), nullptr);
    EXPECT_EQ(answer->leftTitleLabel->text(), "Too slow");
}

TEST_F(ButtonsTests, CheckBoxPublishesTheValueBeforeEachToggle) {
    auto box = makeView<CheckBoxButton>(UIImage::named("icon24PxClose"), UIImage::named("icon24PxCheckMark"));
    std::vector<bool> published;
    rx::DisposeBag bag;
    box->checkBoxSelectedSubject.subscribe([&](bool value) { published.push_back(value); }).disposed(bag);
    // Sending the action directly runs the handlers without a touch, so the box needs no screen
    // and no layout here.
    box->sendActions(ui::touchUpInside);
    box->sendActions(ui::touchUpInside);
    // The subject fires before the flip: the first toggle publishes false and leaves true, the
    // second publishes true and leaves false. A subscriber that wants the new state has to negate
    // the value.
    EXPECT_EQ(published, (std::vector<bool>{false, true}));
    EXPECT_FALSE(box->isChecked);
    EXPECT_EQ(box->currentImage(), box->uncheckedImage);
}

}  // namespace
}  // namespace vevizor
