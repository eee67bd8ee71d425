/*
 * Checks how an information panel turns a content value into a title, a detail text, a picture, an
 * animation and a button. The fixture puts one panel on a shown screen, and the tests configure
 * it, sometimes repeatedly, to see what a later configure replaces and what it leaves in place.
 * Pictures are replaced each time, while the button's title and its observers outlive the content
 * that brought them. Taps go through the interaction helper, which finds the button by its text.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/InformationView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;

struct InformationViewTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
    std::shared_ptr<InformationView> view;

    // The base class is set up first, before the panel is made. The panel is pinned to the
    // screen's edges and shown, so that the text lookups and taps in the tests have a laid-out
    // view to work on.
    void SetUp() override {
        ResourcesTest::SetUp();
        view = InformationView::make();
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
        stage.show(screen);
    }
};

TEST_F(InformationViewTest, titleAndDetailAloneShowNoPictureAnimationOrButton) {
    InformationViewModel content;
    content.title_ = "No contacts";
    content.subTitle_ = "Your address book is empty";
    view->configure(content);
    EXPECT_EQ(view->title->text(), "No contacts");
    EXPECT_EQ(view->detail->text(), "Your address book is empty");
    // Parts the content does not supply stay empty: no image, no animation, and a hidden button.
    EXPECT_FALSE(view->imageView->image());
    EXPECT_FALSE(view->imageContainer->animation());
    EXPECT_TRUE(view->button->isHidden());
    // The plain content never brings a colour, so the title stays "white".
    EXPECT_EQ(view->title->textColor(), ColorAssets::white().color());
    EXPECT_EQ(view->backgroundColor(), ColorAssets::dark().color());
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("No contacts")));
}

// Configuring twice adds up: each configure with an observer connects one more, and none is
// disconnected.
TEST_F(InformationViewTest, theButtonStaysWithItsFirstTitleAndEveryObserverGetsLaterTaps) {
    int first = 0, second = 0;
    rx::PublishSubject<rx::Unit> firstTaps, secondTaps;
    auto a = firstTaps.subscribe([&](const rx::Unit&) { ++first; });
    auto b = secondTaps.subscribe([&](const rx::Unit&) { ++second; });

    InformationViewModel withButton;
    withButton.title_ = "Access needed";
    withButton.buttonTitle_ = "Allow";
    withButton.buttonTapObserver_ = rx::AnyObserver<rx::Unit>(firstTaps.asObserver());
    view->configure(withButton);
    EXPECT_FALSE(view->button->isHidden());
    ASSERT_TRUE(ui::Interaction::tapText("Allow"));
    EXPECT_EQ(first, 1);

    // No button title this time. The panel keeps the button visible with the old "Allow" instead
    // of hiding it.
    InformationViewModel without;
    without.title_ = "Still needed";
    without.buttonTapObserver_ = rx::AnyObserver<rx::Unit>(secondTaps.asObserver());
    view->configure(without);
    EXPECT_FALSE(view->button->isHidden());
    EXPECT_EQ(view->button->title(), "Allow");
    ASSERT_TRUE(ui::Interaction::tapText("Allow"));
    // A single tap reaches both observers: first goes from 1 to 2 and second from 0 to 1. Code
    // that reuses a panel has to expect its earlier observers to fire too.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(InformationViewTest, anAnimationLoopsAndANamedImageWinsOverAPictureValue) {
    // Implements the interface directly, so the test can supply a title colour and change the name
    // and the picture between two configures.
    struct Custom final : InformationViewPresentable {
        std::optional<std::string> name;
        std::shared_ptr<ui::Image> picture;
        std::optional<std::string> imageName() const override { return name; }
        std::shared_ptr<ui::Image> image() const override { return picture; }
        std::optional<std::string> title() const override { return "Saved"; }
        std::optional<std::string> subTitle() const override { return std::nullopt; }
        std::optional<std::string> animationName() const override { return "loader"; }
        std::optional<std::string> buttonTitle() const override { return std::nullopt; }
        std::optional<rx::AnyObserver<rx::Unit>> buttonTapObserver() const override { return std::nullopt; }
        std::optional<ui::Color> titleColor() const override { return ui::Color::red(); }
    };
    Custom content;
    // The name is still unset here, so the picture value is the one shown.
    content.picture = UIImage::icon24PxCheckMark();
    view->configure(content);
    EXPECT_EQ(view->imageView->image(), content.picture);
    EXPECT_EQ(view->title->textColor(), ui::Color::red());
    ASSERT_TRUE(view->imageContainer->animation());
    EXPECT_TRUE(view->imageContainer->isAnimationPlaying());
    // Ten seconds on, the animation must still be playing, which is how the test tells a loop from
    // a single run.
    stage.advance(10);
    EXPECT_TRUE(view->imageContainer->isAnimationPlaying());
    EXPECT_FALSE(view->detail->text());

    // The picture is still set, yet the named image replaces it.
    content.name = "icon24PxAdviceMark";
    view->configure(content);
    EXPECT_EQ(view->imageView->image(), ui::Image::named("icon24PxAdviceMark"));
    // A name that matches no image clears the image view. The panel does not fall back to the
    // picture, which content still holds.
    content.name = "noSuchImage";
    view->configure(content);
    EXPECT_FALSE(view->imageView->image());
}

}  // namespace
