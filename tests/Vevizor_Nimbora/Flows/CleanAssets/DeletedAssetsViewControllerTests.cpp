/*
 * Puts the screen shown after a deletion on a test stage, with a real view model behind it, and
 * checks its pictures, texts, link, button and layout. Each test builds its own
 * DeletedAssetsScreen, which fixes the phone's storage figures before the model is made and then
 * shows the controller. Expected texts come partly from literals and partly from the model's own
 * output streams, so label and stream are compared directly. The haptic log and the message
 * presenter are shared objects that outlive a test, so the fixture clears the first on entry and
 * resets the second on exit. The last test goes on from the link to the sheet it opens.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/HowToEmptyView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// The result screen of a deletion of 0.5 GB on a phone with `total` bytes of which `available` are free.
struct DeletedAssetsScreen {
    // The defaults leave 64 - 24 = 40 GB used, so the 0.5 GB freed is a share of 1.25 %. The
    // figures are captured by value and set through the device's own options, so they are in force
    // before any later member is built.
    explicit DeletedAssetsScreen(int64_t total = 64'000'000'000, int64_t available = 24'000'000'000)
        : device(device::TestDevice::Options{.configure = [=](device::DeviceSettings& settings) {
              settings.storage.total = total;
              settings.storage.available = available;
          }}) {
        // Must come before the screen is shown: the first test expects exactly one record, the one
        // made by showing it.
        ui::HapticLog::shared().clear();
        stage.show(screen);
    }
    // A sheet opened by a test would otherwise still be the presenter's current message when the
    // next test starts.
    ~DeletedAssetsScreen() { ui::MessagePresenter::shared().reset(); }

    // Relies on the stream delivering its text during subscribe: the value is returned straight
    // after, and it would be an empty string if nothing had arrived by then.
    static ui::AttributedString first(const rx::Observable<ui::AttributedString>& text) {
        ui::AttributedString value;
        text.subscribe([&](const ui::AttributedString& shown) { value = shown; });
        return value;
    }
    static std::string assetName(const std::shared_ptr<ui::Image>& image) { return image ? image->assetName() : ""; }
    // Used for the buttons of both the screen and the sheet; the title is added to the failure
    // messages to tell which one failed.
    static void expectGradientButton(AccentButton& button, const std::string& title) {
        EXPECT_EQ(button.currentTitle(), title);
        EXPECT_EQ(button.titleColor(ui::stateNormal), UIColor::named("white"));
        EXPECT_EQ(button.topGradientColor(), UIColor::named("lightishBlueTwo")) << title;
        EXPECT_EQ(button.bottomGradientColor(), UIColor::named("purpleishBlue")) << title;
        EXPECT_EQ(button.cornerRadius, 16) << title;
        EXPECT_EQ(button.backgroundColor(), UIColor::themed("buttonBackgroundPrimaryActive")) << title;
    }

    // Members are built in this order and destroyed in reverse, so the device and the resources
    // exist before the model and the controller and outlast them.
    device::TestDevice device;
    testing::AppResources resources;
    uitest::Stage stage;
    std::shared_ptr<DeletedAssetsViewModel> model = std::make_shared<DeletedAssetsViewModel>(500'000'000);
    std::shared_ptr<DeletedAssetsViewController> screen = std::make_shared<DeletedAssetsViewController>(model);
};

TEST(DeletedAssetsViewControllerTests, PictureTextsButtonsAndTheirStacks) {
    DeletedAssetsScreen f;
    auto& s = *f.screen;
    EXPECT_EQ(s.view()->backgroundColor(), UIColor::named("darkTwo"));
    EXPECT_EQ(ui::HapticLog::shared().records().size(), 1u);
    EXPECT_EQ(ui::HapticLog::shared().records().at(0).style, "success");

    // The two pictures, fitted; the upper one gives way first when the screen is short.
    EXPECT_EQ(f.assetName(s.imageView->image()), f.assetName(UIImage::themed("illustrationFineRisk")));
    EXPECT_EQ(f.assetName(s.infoImageView->image()), f.assetName(UIImage::themed("illustrationDeleteRecent")));
    for (const auto& picture : {s.imageView, s.infoImageView}) EXPECT_EQ(picture->contentMode, ui::ContentMode::scaleAspectFit);
    // At 1000, the required priority, the picture does not stretch beyond its natural height,
    // while the 250 below makes it yield before views with a higher resistance.
    EXPECT_EQ(s.imageView->contentHuggingPriority(ui::LayoutAxis::vertical), 1000);
    EXPECT_EQ(s.imageView->contentCompressionResistancePriority(ui::LayoutAxis::vertical), 250);

    EXPECT_EQ(s.titleLabel->text(), "Awesome! 🎉");
    EXPECT_EQ(s.titleLabel->font(), ui::Font::systemFont(26, ui::FontWeight::bold));
    EXPECT_EQ(s.titleLabel->textColor(), UIColor::themed("textPrimary"));
    EXPECT_EQ(s.titleLabel->textAlignment, ui::TextAlignment::center);
    // The view model's styled texts, on as many lines as they take.
    const std::pair<std::shared_ptr<ui::Label>, rx::Observable<ui::AttributedString>> texts[] = {
        {s.storageOptimizedLabel, f.model->output.storageOptimizedAttributedString},
        {s.youCleanYourStorageLabel, f.model->output.youCleanYourSrotageAttributedString},
        {s.captionLabel, f.model->output.captionAttributedString},
    };
    for (const auto& [label, text] : texts) {
        EXPECT_EQ(label->attributedText(), f.first(text)) << *label->text();
        // Zero lines means no limit, so a long translation wraps instead of being cut off.
        EXPECT_EQ(label->numberOfLines(), 0) << *label->text();
        EXPECT_TRUE(Interaction::isVisible(*label)) << *label->text();
    }

    // The link: the info symbol, tinted, 8 points off its underlined title.
    auto& howTo = *s.howToEmptyButton;
    for (unsigned state : {ui::stateNormal, ui::stateHighlighted}) {
        // Stops the test here when a state has no image, because the next lines dereference it.
        ASSERT_TRUE(howTo.image(state)) << state;
        EXPECT_TRUE(howTo.image(state)->isSymbolImage());
        EXPECT_EQ(howTo.image(state)->assetName(), "info.circle");
        EXPECT_EQ(howTo.image(state)->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
    }
    EXPECT_EQ(howTo.tintColor(), UIColor::themed("textPrimary"));
    EXPECT_EQ(howTo.imageEdgeInsets.right, 8);
    EXPECT_EQ(howTo.attributedTitle(ui::stateNormal), f.first(f.model->output.howToEmptyAttributedString));
    EXPECT_EQ(howTo.titleLabel()->numberOfLines(), 0);
    DeletedAssetsScreen::expectGradientButton(*s.gotitButton, "Got It");

    // Two stacks spread over the safe area within its margins: picture, title and figures 16 apart
    // at the top, the caption and the buttons 24 apart at the foot.
    auto& outer = *s.contentStack;
    ASSERT_EQ(outer.arrangedSubviews().size(), 2u);
    EXPECT_EQ(outer.distribution(), ui::StackDistribution::equalCentering);
    EXPECT_TRUE(outer.isLayoutMarginsRelativeArrangement());
    // The insets run top, left, bottom, right. The frame checks below follow from them: 36 above
    // the upper stack, 24 under the lower one, and 24 + 24 = 48 off the button's width.
    EXPECT_EQ(outer.layoutMargins(), (ui::EdgeInsets{36, 24, 24, 24}));
    const auto safe = s.view()->safeAreaLayoutGuide()->layoutFrame();
    // The stack itself covers the whole safe area, so its margins lie inside it and the frames of
    // its children are measured from the safe area's corner.
    EXPECT_EQ(outer.frame(), safe);
    auto upper = std::dynamic_pointer_cast<ui::StackView>(outer.arrangedSubviews()[0]);
    auto lower = std::dynamic_pointer_cast<ui::StackView>(outer.arrangedSubviews()[1]);
    ASSERT_TRUE(upper && lower);
    // Compares the very view objects and their order, so a view that is added, dropped or moved
    // fails here.
    EXPECT_EQ(upper->arrangedSubviews(), (std::vector<std::shared_ptr<ui::View>>{s.imageView, s.titleLabel,
                                                                                 s.storageOptimizedLabel, s.youCleanYourStorageLabel}));
    EXPECT_EQ(lower->arrangedSubviews(), (std::vector<std::shared_ptr<ui::View>>{s.infoImageView, s.captionLabel,
                                                                                 s.howToEmptyButton, s.gotitButton}));
    EXPECT_EQ(upper->spacing(), 16);
    EXPECT_EQ(lower->spacing(), 24);
    EXPECT_DOUBLE_EQ(upper->frame().minY(), 36);
    // The lower stack's frame is relative to the outer stack, hence the subtraction from the safe
    // area's height and not from its bottom edge.
    EXPECT_DOUBLE_EQ(safe.height() - lower->frame().maxY(), 24);
    EXPECT_DOUBLE_EQ(s.titleLabel->frame().minY() - s.imageView->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(s.gotitButton->frame().minY() - s.howToEmptyButton->frame().maxY(), 24);
    EXPECT_DOUBLE_EQ(s.gotitButton->frame().width(), safe.width() - 48);
    // Whatever height is left over falls between the two stacks; they must not touch or overlap.
    EXPECT_GT(lower->frame().minY(), upper->frame().maxY());
}

// Where the storage cannot be read there is no share to tell: its line is left out.
TEST(DeletedAssetsViewControllerTests, UnreadableStorageLeavesTheShareOut) {
    // With a total of zero nothing counts as used, so there is no percentage to show; the line
    // with the freed size does not depend on it and stays.
    DeletedAssetsScreen f(0, 0);
    EXPECT_FALSE(f.model->showsStorageShare);
    EXPECT_FALSE(Interaction::isVisible(*f.screen->youCleanYourStorageLabel));
    EXPECT_TRUE(Interaction::isVisible(*f.screen->storageOptimizedLabel));
}

// The sheet: its title over five numbered rows on plates and its Close, on a card rounded at the top.
TEST(DeletedAssetsViewControllerTests, HowToEmptySheet) {
    DeletedAssetsScreen f;
    ASSERT_TRUE(Interaction::tap(*f.screen->howToEmptyButton)) << Interaction::outline();
    // Lets the presentation move on before the sheet is looked up and its frames are read.
    f.stage.advance(1);
    // The cast gives null when nothing is presented or when another kind of view is, and the
    // assertion then prints the outline of what is on screen.
    auto sheet = std::dynamic_pointer_cast<HowToEmptyView>(ui::MessagePresenter::shared().current());
    ASSERT_TRUE(sheet) << Interaction::outline();
    EXPECT_EQ(sheet->titleLabel->text(), L10n::DeletedAssets::howToEmptyAlbum());
    EXPECT_EQ(sheet->titleLabel->font(), ui::Font::systemFont(26, ui::FontWeight::bold));
    DeletedAssetsScreen::expectGradientButton(*sheet->closeButton, "Close");

    // The card is reached as the title's superview. The pointer from superview() has to be turned
    // into a shared one before it can be cast to a stack.
    auto card = std::dynamic_pointer_cast<ui::StackView>(sheet->titleLabel->superview()->shared_from_this());
    ASSERT_TRUE(card);
    // As the card fills the sheet from its origin, a position inside the card is also the position
    // inside the sheet.
    EXPECT_EQ(card->frame(), sheet->bounds());
    EXPECT_EQ(card->backgroundColor(), UIColor::themed("backgroundModal"));
    EXPECT_EQ(card->layer()->cornerRadius(), 24);
    EXPECT_EQ(card->layer()->maskedCorners, ui::topLeft | ui::topRight);
    EXPECT_EQ(card->layoutMargins(), (ui::EdgeInsets{48, 24, 24, 24}));
    EXPECT_EQ(card->spacing(), 28);
    EXPECT_DOUBLE_EQ(sheet->titleLabel->frame().minY(), 48);

    // Both sizes are asserted first because the loop indexes the two lists up to 4.
    ASSERT_EQ(sheet->stepRows.size(), 5u);
    ASSERT_EQ(sheet->stepLabels.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        auto& row = *sheet->stepRows[i];
        EXPECT_EQ(row.backgroundColor(), UIColor::themed("buttonBackgroundDisabled"));
        EXPECT_EQ(row.layer()->cornerRadius(), 12);
        EXPECT_EQ(row.alignment(), ui::StackAlignment::top);
        EXPECT_EQ(row.spacing(), 12);
        ASSERT_EQ(row.arrangedSubviews().size(), 2u);
        auto badge = row.arrangedSubviews()[0];
        // The badge sits 12 points in from the plate's top left corner; its radius of 12 is half
        // its side of 24, which makes it a circle.
        EXPECT_EQ(badge->frame(), foundation::CGRect(12, 12, 24, 24)) << i;
        EXPECT_EQ(badge->backgroundColor(), UIColor::themed("buttonPremiumBackground"));
        EXPECT_EQ(badge->layer()->cornerRadius(), 12);
        ASSERT_EQ(badge->subviews().size(), 1u);
        auto number = std::dynamic_pointer_cast<ui::Label>(badge->subviews()[0]);
        ASSERT_TRUE(number);
        // Rows are numbered from one: index 0 shows "1" and index 4 shows "5".
        EXPECT_EQ(number->text(), std::to_string(i + 1));
        EXPECT_EQ(number->font(), ui::Font::systemFont(14, ui::FontWeight::medium));
        EXPECT_EQ(row.arrangedSubviews()[1], sheet->stepLabels[i]);
        EXPECT_EQ(sheet->stepLabels[i]->text(), sheet->steps[i]);
        EXPECT_EQ(sheet->stepLabels[i]->font(), ui::Font::systemFont(17, ui::FontWeight::regular));
        // The plate's margin of 12, the badge's width of 24 and the spacing of 12 put the text at
        // 48.
        EXPECT_DOUBLE_EQ(sheet->stepLabels[i]->frame().minX(), 12 + 24 + 12) << i;
        // The first row has no row above it to measure from. The gap of 20 differs from the card's
        // own spacing of 28.
        if (i > 0) {
            EXPECT_DOUBLE_EQ(row.frame().minY() - sheet->stepRows[i - 1]->frame().maxY(), 20) << i;
        }
    }
}

}  // namespace
}  // namespace vevizor
