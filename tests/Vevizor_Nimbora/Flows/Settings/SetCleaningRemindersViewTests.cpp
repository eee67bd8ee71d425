/*
 * Shows the reminder card through the message presenter once in the dark theme and once in the
 * light one, and measures it after layout. Each pass sets the theme, builds a new view, waits for
 * it to appear, compares its colours, fonts and frames with the themed values, and clears it away.
 */
#include "Vevizor_Nimbora/Flows/Settings/SetCleaningRemindersView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

// The card as the home screen shows it, in the middle of the screen, in either theme: the theme's
// modal surface, primary text and illustration, 24 in from the screen's sides, its texts whole.
TEST(SetCleaningRemindersViewTests, TheCardTakesTheThemeAndFitsItsTexts) {
    testing::PromptStage stage;
    for (const Theme theme : {Theme::dark, Theme::light}) {
        SCOPED_TRACE(rawValue(theme));
        // The theme is set before the view is made, and the themed colours and image looked up
        // below resolve against that same theme.
        ThemeManager::shared().setTheme(theme);
        auto view = SetCleaningRemindersView::make();
        ui::MessageConfig config;
        config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
        // With no time limit the card cannot leave by itself while it is being measured.
        config.duration = ui::MessageConfig::Duration::forever();
        ui::MessagePresenter::shared().show(config, view);
        stage.advance();
        ASSERT_EQ(stage.message<SetCleaningRemindersView>(), view);

        ASSERT_EQ(view->subviews().size(), 1u);
        const auto& card = view->subviews().front();
        EXPECT_EQ(card->backgroundColor(), UIColor::themed("backgroundModal"));
        const auto screen = view->window()->bounds();
        // Converting to a null view gives window coordinates, so the margins can be compared with
        // the window's bounds: on a 375-wide window the card would run from 24 to 351.
        const auto frame = card->convertTo(card->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(frame.minX(), 24);
        EXPECT_DOUBLE_EQ(frame.maxX(), screen.width() - 24);
        EXPECT_GT(frame.minY(), 0);
        EXPECT_LT(frame.maxY(), screen.height());

        EXPECT_EQ(view->imageView->image()->assetName(), UIImage::themed("illustrationSetRemind")->assetName());
        for (const auto& label : std::vector<std::shared_ptr<ui::Label>>{view->titleLabel, view->subtitleLabel}) {
            EXPECT_EQ(label->textColor(), UIColor::themed("textPrimary")) << *label->text();
            // A label shorter than its intrinsic height would cut its text off; the half point
            // allows for rounding in the layout.
            EXPECT_GE(label->bounds().height() + 0.5, label->intrinsicContentSize().height) << *label->text();
        }
        EXPECT_EQ(view->titleLabel->font(), ui::Font::systemFont(20, ui::FontWeight::bold));
        EXPECT_EQ(view->subtitleLabel->font(), ui::Font::systemFont(14, ui::FontWeight::medium));
        EXPECT_EQ(view->setButton->bounds().height(), 48);
        EXPECT_EQ(view->setButton->backgroundColor(), UIColor::themed("buttonBackgroundPrimaryActive"));
        EXPECT_EQ(view->noThanksButton->bounds().width(), view->setButton->bounds().width());
        EXPECT_LT(view->noThanksButton->frame().minX(), view->setButton->frame().minX()) << "No, thanks on the left";
        for (const auto& button : {view->setButton, view->noThanksButton})
            EXPECT_EQ(button->titleColor(), UIColor::themed("textButtonPrimary"));
        // The first theme's card has to be gone before the next pass, or the stage could find it
        // in place of the new one.
        ui::MessagePresenter::shared().hideAll();
        stage.advance();
    }
}

}  // namespace
}  // namespace vevizor
