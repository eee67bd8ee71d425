#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/Render/Canvas.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Settings/About/AboutController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/FakeRateUsModalView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/Videos/VideoScreensStage.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// The screen as drawn; kept as `name` when a folder is given. A picture of one colour would mean
// nothing was drawn.
void screenPicture(const std::string& name) {
    auto image = render::renderScreen().image();
    EXPECT_EQ(image.width, static_cast<int>(ui::Screen::main().bounds().width() * ui::Screen::main().scale()));
    size_t differing = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        differing += image.rgba[i] != image.rgba[0] || image.rgba[i + 1] != image.rgba[1] || image.rgba[i + 2] != image.rgba[2];
    EXPECT_GT(differing, image.rgba.size() / 4 / 50) << name;
    if (const char* folder = std::getenv("NIMBORA_PICTURES_DIR"); folder && *folder)
        render::writePNG(image, std::filesystem::path(folder) / (name + ".png"));
}

// Two screens that no road of the app reaches: the about page (no settings section lists its row)
// and the rate-us card (the step that would show it never runs). They are built here as their
// presenters would build them, on a phone's screen with the app's bundle, theme and fonts, and drawn
// as the console's screenshot draws the screen. With NIMBORA_PICTURES_DIR set the pictures are kept
// there under the contact sheet's numbers.
class UnreachedScreensTests : public ::testing::Test {
protected:
    testing::PromptStage stage;

    UnreachedScreensTests() {
        // The phone's fonts, not the fixed-advance measurer of the other UI tests.
        ui::TextMeasurer::setCurrent(nullptr);
    }

    static void picture(const std::string& name) { screenPicture(name); }
    // Whether all of `view` lies inside the screen and inside every clipping view around it.
    static bool wholeOnScreen(const ui::View& view) {
        auto rect = view.convertTo(view.bounds(), nullptr);
        for (auto outer = view.superview(); outer; outer = outer->superview()) {
            if (!outer->clipsToBounds()) continue;
            auto clip = outer->convertTo(outer->bounds(), nullptr);
            if (rect.minY() < clip.minY() - 0.5 || rect.maxY() > clip.maxY() + 0.5) return false;
        }
        auto screen = ui::Screen::main().bounds();
        return rect.minX() >= -0.5 && rect.maxX() <= screen.width() + 0.5 && rect.minY() >= -0.5 &&
               rect.maxY() <= screen.height() + 0.5;
    }
};

// Pushed over the settings list as its coordinator would: the title and the back arrow in the bar,
// the icon, name, description and contact sentence whole, the page scrolling to its end.
TEST_F(UnreachedScreensTests, TheAboutPageShowsItsTextsWholeAndScrollsToItsEnd) {
    auto about = std::make_shared<AboutController>();
    about->viewModel = std::make_shared<AboutViewModel>();
    stage.navigation->push(about, false);
    stage.advance();
    ASSERT_EQ(stage.navigation->topViewController(), about);
    auto bar = stage.navigation->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), L10n::About::Screen::title());
    ASSERT_TRUE(bar->backButton());
    EXPECT_FALSE(bar->backButton()->isHidden());

    for (const auto& text : {about->descriptionLabel(), about->contactsTextView})
        EXPECT_GE(text->bounds().height() + 0.5, text->intrinsicContentSize().height) << text->text().substr(0, 30);
    EXPECT_TRUE(wholeOnScreen(*about->appIcon));
    EXPECT_TRUE(wholeOnScreen(*about->titleLabel));
    picture("250-about-(no-row-lists-it)");

    // Taller than the phone: the end of the page, with the contact sentence, is a scroll away.
    const auto& scroll = about->scrollView;
    const double overflow = scroll->contentSize().height - scroll->bounds().height();
    ASSERT_GT(overflow, 0);
    EXPECT_FALSE(wholeOnScreen(*about->contactsTextView));
    scroll->setContentOffset({0, overflow});
    stage.advance();
    EXPECT_TRUE(wholeOnScreen(*about->contactsTextView));
    picture("251-about-scrolled-to-the-contact-line");
}

// Shown as the cleaning flows' review step would show it: in the middle, over a 70 % dim.
TEST_F(UnreachedScreensTests, TheRateUsCardSitsInTheMiddleAndTakesAStar) {
    auto card = FakeRateUsModalView::make();
    card->bindAnalytics();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, card);
    stage.advance();
    ASSERT_EQ(stage.message<FakeRateUsModalView>(), card);
    ASSERT_EQ(card->subviews().size(), 1u);
    const auto frame = card->subviews().front()->convertTo(card->subviews().front()->bounds(), nullptr);
    const auto screen = ui::Screen::main().bounds();
    EXPECT_DOUBLE_EQ(frame.width(), 280);
    EXPECT_NEAR(frame.midX(), screen.midX(), 0.5);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{card->logoImageView, card->titleLabel, card->subtitleLabel,
                                                                  card->cancelButton, card->submitButton})
        EXPECT_TRUE(wholeOnScreen(*view)) << view->className();
    EXPECT_GE(card->subtitleLabel->bounds().height() + 0.5, card->subtitleLabel->intrinsicContentSize().height);
    EXPECT_FALSE(card->submitButton->isEnabled());
    picture("252-rate-us-card-(no-flow-shows-it)");

    ASSERT_TRUE(Interaction::tap("rateUs.star.4")) << Interaction::outline();
    stage.advance();
    EXPECT_TRUE(card->submitButton->isEnabled());
    picture("253-rate-us-card-four-stars");
}

// The compressing screen is reached, but a short video's copy is written before any screenshot can
// be taken: it is drawn here while the copy is being written, the particles over the thin bar.
TEST(UnreachedScreensPictures, TheCompressingScreenWhileTheCopyIsWritten) {
    testing::VideoScreensStage stage;
    ui::TextMeasurer::setCurrent(nullptr);
    auto asset = stage.addVideo("compressing", nimbora::testing::clipOf(4));
    auto model = NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::three, VideoType::compressed), Compressor::make());
    auto screen = std::make_shared<NewCompressingVideoController>(model);
    stage.navigation->push(screen, false);
    stage.advance(0.5);
    ASSERT_EQ(stage.navigation->topViewController(), screen);
    EXPECT_EQ(screen->navigationItem()->title, L10n::Video::Compressing::Progress::Screen::title());
    screenPicture("254-compressing-video-(over-before-a-screenshot)");
    model->input.tap.onNext(NewCompressingVideoViewModel::Input::Tap::abort);
    stage.settle();
}

}  // namespace
}  // namespace vevizor
