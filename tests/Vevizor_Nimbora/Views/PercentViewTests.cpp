/*
 * Checks a row of five buttons, each standing for a share in percent. A tap on a button goes out
 * through the view's subject, and the colours change when select is called, so the owner has to
 * connect the two. The fixture shows the view at a fixed size and records what the subject sends,
 * and the tests read the colours back as a short string.
 */
#include "Vevizor_Nimbora/Views/PercentView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

struct PercentViewTest : ::testing::Test {
    testing::VideoFixture f;
    std::shared_ptr<PercentView> view = PercentView::make();
    std::vector<Percent> tapped;
    // Declared last and so destroyed first, before the vector that the subscription writes to.
    rx::DisposeBag bag;

    void SetUp() override {
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) {
            (make.leading + make.top).equalToSuperview().offset(16);
            // The fixed width makes the buttons' widths predictable.
            make.width.equalTo(343);
            make.height.equalTo(44);
        });
        f.stage.show(screen);
        view->percentSubject.subscribe([this](const Percent& p) { tapped.push_back(p); }).disposed(bag);
    }
    // A stack entry of another type comes back as a null pointer, which the first test asserts
    // against.
    std::vector<std::shared_ptr<PercentButton>> buttons() const {
        std::vector<std::shared_ptr<PercentButton>> out;
        for (const auto& v : view->stack->arrangedSubviews()) out.push_back(std::dynamic_pointer_cast<PercentButton>(v));
        return out;
    }
    // "B" for the chosen colour, "d" for the others, left to right.
    std::string paint() const {
        // One letter per button, with "?" for a colour that is neither of the two, so a wrong
        // colour shows up at its position in the failure message.
        std::string out;
        for (const auto& b : buttons())
            out += b->backgroundColor() == ColorAssets::lightishBlue().color() ? 'B'
                   : b->backgroundColor() == ColorAssets::darkTwo().color()    ? 'd'
                                                                                : '?';
        return out;
    }
};

TEST_F(PercentViewTest, showsFiveSharesLeftToRightInTheUnchosenColour) {
    std::vector<std::string> titles;
    // Below 0, so that a first button at x = 0 passes the comparison.
    double lastX = -1;
    for (const auto& b : buttons()) {
        ASSERT_TRUE(b);
        titles.push_back(b->title().value_or(""));
        EXPECT_GT(b->frame().origin.x, lastX);
        lastX = b->frame().origin.x;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"85%", "70%", "50%", "30%", "15%"}));
    EXPECT_EQ(paint(), "ddddd");
    // Equal widths with one point between them, on the rounded dark background.
    EXPECT_NEAR(buttons()[0]->frame().size.width, (343.0 - 4) / 5, 1e-6);
    // Five buttons share 343 less four gaps of one point, which gives 339 / 5 = 67.8 each.
    EXPECT_NEAR(buttons()[1]->frame().origin.x - buttons()[0]->frame().maxX(), 1, 1e-6);
    EXPECT_EQ(view->background->backgroundColor(), ColorAssets::dark().color());
    EXPECT_EQ(view->background->layer()->cornerRadius(), 16);
    EXPECT_TRUE(view->background->layer()->masksToBounds);
}

TEST_F(PercentViewTest, aTapPublishesItsShareAndLeavesTheColoursToTheOwner) {
    ASSERT_TRUE(ui::Interaction::tapText("50%"));
    // The same button again: a repeated tap is published again, not dropped as a duplicate.
    ASSERT_TRUE(ui::Interaction::tapText("50%"));
    ASSERT_TRUE(ui::Interaction::tapText("85%"));
    EXPECT_EQ(tapped, (std::vector<Percent>{Percent::three, Percent::three, Percent::one}));
    // Three taps have gone out and no button has changed colour, since nothing here calls select.
    EXPECT_EQ(paint(), "ddddd");
}

TEST_F(PercentViewTest, selectionMovesTheColourAndIgnoresAShareWithoutAButton) {
    // Percent::three is the third button from the left. Choosing another share below also takes
    // the colour off this one.
    view->select(Percent::three);
    EXPECT_EQ(paint(), "ddBdd");
    view->select(Percent::one);
    EXPECT_EQ(paint(), "Bdddd");
    // There is no button for this value, so the earlier choice stays painted; it does not clear
    // the selection.
    view->select(Percent::none);
    EXPECT_EQ(paint(), "Bdddd");
    EXPECT_TRUE(tapped.empty()) << "selecting is not tapping";
}

}  // namespace
}  // namespace vevizor
