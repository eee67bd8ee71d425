/*
 * Covers the message views from configuration to tap: the modal sheet, the toast, the alert
 * banner, the delete confirmation and the frosted effect view. Views are filled from a model, an
 * alert or plain arguments and then checked through their subviews. Taps are simulated with
 * sendActions, which runs the button's handlers, and the resulting events are read from rx
 * subjects. Subscriptions are tied to a DisposeBag, so the bag has to live until the last tap has
 * been sent.
 */
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/Messages/AlertView.hpp"
#include "Vevizor_Nimbora/Views/Messages/DeleteConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/TextMessage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

class ModalMessageTests : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the device is there before the
    // resources and the stage, and outlasts both.
    device::TestDevice device;
    testing::AppResources resources;
    uitest::Stage stage;
};

TEST_F(ModalMessageTests, ButtonStyleAndAxisFollowTheActions) {
    struct Row {
        std::vector<Action> actions;
        ui::LayoutAxis axis;
        std::vector<bool> secondary;
    };
    // With no axis given, one or two actions share a row and three are stacked. Style follows the
    // action and not its position: keepBoth is secondary both as the first of two and as the
    // second of three, while replace and deleteCount are prominent.
    const std::vector<Row> rows = {
        {{Action::ok()}, ui::LayoutAxis::horizontal, {false}},
        {{Action::keepBoth(), Action::deleteCount(2)}, ui::LayoutAxis::horizontal, {true, false}},
        {{Action::replace(), Action::keepBoth(), Action::cancel()}, ui::LayoutAxis::vertical, {false, true, true}},
    };
    for (const auto& row : rows) {
        auto message = makeView<ModalMessage>();
        auto model = std::make_shared<MessageViewModel>(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                        ui::AttributedString("Done"), std::nullopt, row.actions,
                                                        std::nullopt);
        message->configure(model);
        EXPECT_EQ(message->buttons->axis(), row.axis);
        EXPECT_FALSE(message->buttons->isHidden());
        // Stops the test before the loop could index past the last button.
        ASSERT_EQ(message->buttons->arrangedSubviews().size(), row.secondary.size());
        for (size_t i = 0; i < row.secondary.size(); ++i) {
            const auto& button = message->buttons->arrangedSubviews()[i];
            // Each button is tested against both classes, so one that is neither of them fails
            // too.
            EXPECT_EQ(std::dynamic_pointer_cast<InactiveButton>(button) != nullptr, row.secondary[i]) << i;
            EXPECT_EQ(std::dynamic_pointer_cast<ActiveButton>(button) != nullptr, !row.secondary[i]) << i;
        }
        // The id is made from the texts and not from the actions, so all rows expect the same one.
        // A missing body is written as nil.
        EXPECT_EQ(message->id(), "MessageView:title=Optional(\"Done\"), body=nil");
    }
    auto empty = makeView<ModalMessage>();
    empty->configure(std::make_shared<MessageViewModel>(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, std::vector<Action>{},
                                                        ui::LayoutAxis::vertical));
    // With no actions the whole button stack is hidden, even though an axis was passed explicitly.
    EXPECT_TRUE(empty->buttons->isHidden());
}

TEST_F(ModalMessageTests, LaidOutSheetRoundsItsCardAndButtons) {
    auto message = makeView<ModalMessage>();
    message->configure(std::make_shared<MessageViewModel>(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                          ui::AttributedString("Delete?"), ui::AttributedString("Sure?"),
                                                          std::vector<Action>{Action::delete_(), Action::cancel()},
                                                          std::nullopt));
    auto host = ui::View::make({0, 0, 390, 844});
    host->addSubview(message);
    // Only the sides and the bottom are pinned, so the sheet takes its height from its content.
    ui::layout(message).make([](ui::ConstraintMaker& make) { (make.leading + make.trailing + make.bottom).equalToSuperview(); });
    // Resolves the constraints into frames; the corner radii are read only after this pass.
    host->layoutIfNeeded();
    EXPECT_EQ(message->layer()->cornerRadius(), 16);
    // The card has rounded corners without masking its sublayers, so content reaching into a
    // corner is not cut off by the card itself.
    EXPECT_FALSE(message->layer()->masksToBounds);
    for (const auto& button : message->buttons->arrangedSubviews()) EXPECT_EQ(button->layer()->cornerRadius(), 12);
    EXPECT_EQ(message->id(), "MessageView:title=Optional(\"Delete?\"), body=Optional(\"Sure?\")");
}

TEST_F(ModalMessageTests, MessageViewModelDeliversActionsOnlyToCurrentSubscribers) {
    auto model = std::make_shared<MessageViewModel>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::vector<Action>{}, std::nullopt);
    std::vector<std::string> early, late;
    rx::DisposeBag bag;
    model->actionObservable().subscribe([&](const Action& a) { early.push_back(a.rawValue()); }).disposed(bag);
    // Sent between the two subscriptions. The subject replays nothing, so the late subscriber
    // stays empty, and an action sent before its receiver subscribes is lost.
    model->onAction().onNext(Action::cancel());
    model->actionObservable().subscribe([&](const Action& a) { late.push_back(a.rawValue()); }).disposed(bag);
    EXPECT_EQ(early, (std::vector<std::string>{"cancel"}));
    EXPECT_TRUE(late.empty());
}

TEST_F(ModalMessageTests, ToastTextStartsAfterItsIcon) {
    for (bool withImage : {false, true}) {
        auto toast = std::make_shared<TextMessage>(foundation::CGRect{0, 0, 390, 100});
        toast->configure("Thank you for feedback!", withImage ? UIImage::named("icon24PxCheckMark") : nullptr,
                         ui::Color::blue(), ui::Color::whiteColor());
        toast->layoutIfNeeded();
        // The text starts at 8 without an icon and moves to 40 with one. Without a picture the
        // image view is not just hidden: it is in no superview, so it takes no part in the layout.
        EXPECT_EQ(toast->textLabel->frame().minX(), withImage ? 40 : 8);
        EXPECT_EQ(toast->imageView->superview() != nullptr, withImage);
    }
}

TEST_F(ModalMessageTests, BannerShowsWhatTheAlertHasAndSendsTheTappedAction) {
    Alert plain;
    plain.title = ui::AttributedString("Widget Added");
    plain.imageName = "icon24PxDone";
    auto banner = makeView<AlertView>();
    banner->configure(plain);
    // No message and no actions were set, so both of their views must be hidden and leave only
    // picture and title.
    EXPECT_TRUE(banner->detailLabel->isHidden());
    EXPECT_TRUE(banner->buttons->isHidden());
    EXPECT_FALSE(banner->imageView->isHidden());

    // Copied once the title and picture are set, so the two banners differ only in message and
    // actions.
    Alert choice = plain;
    choice.message = ui::AttributedString("Add another?");
    choice.actions = {Action::ok(), Action::howToAdd()};
    auto withActions = makeView<AlertView>();
    withActions->configure(choice);
    EXPECT_FALSE(withActions->detailLabel->isHidden());
    ASSERT_EQ(withActions->buttons->arrangedSubviews().size(), 2u);
    EXPECT_EQ(withActions->buttons->spacing(), 16);
    std::vector<std::string> sent;
    rx::DisposeBag bag;
    withActions->actionSubject.subscribe([&](const Action& a) { sent.push_back(a.rawValue()); }).disposed(bag);
    // Buttons keep the order of the actions, so index 1 is howToAdd. Tapping the second one shows
    // that a button sends its own action and not simply the first.
    auto second = std::dynamic_pointer_cast<AccentButton>(withActions->buttons->arrangedSubviews()[1]);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->cornerRadius) << "pill-shaped";
    second->sendActions(ui::touchUpInside);
    EXPECT_EQ(sent, (std::vector<std::string>{"howToAdd"}));
}

TEST_F(ModalMessageTests, DeleteConfirmationFiresOneEventPerTap) {
    // The text passed in becomes the delete button's title unchanged, so the caller does the
    // counting and wording.
    auto sheet = makeView<DeleteConfirmationView>("Delete 3 items");
    EXPECT_EQ(sheet->deleteButton->title(ui::stateNormal), "Delete 3 items");
    EXPECT_EQ(sheet->cancelButton->title(ui::stateNormal), "Cancel");
    int confirmed = 0, cancelled = 0;
    rx::DisposeBag bag;
    sheet->deleteConfirmedSubject.subscribe([&](rx::Unit) { ++confirmed; }).disposed(bag);
    sheet->cancelTapSubject.subscribe([&](rx::Unit) { ++cancelled; }).disposed(bag);
    sheet->deleteButton->sendActions(ui::touchUpInside);
    // A second tap gives a second event: the first neither disables the button nor completes the
    // subject. A receiver that must delete only once has to see to that itself.
    sheet->deleteButton->sendActions(ui::touchUpInside);
    sheet->cancelButton->sendActions(ui::touchUpInside);
    EXPECT_EQ(confirmed, 2);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ModalMessageTests, FrostShowsItsIntensityAndItsAnimatorIsFinishedWithTheView) {
    // Declared outside the block so that this reference keeps the animator alive after the view is
    // gone and its final state can still be read.
    std::shared_ptr<ui::PropertyAnimator> animator;
    {
        IntensityVisualEffectView none(ui::BlurEffect{ui::BlurEffect::Style::light}, 0);
        EXPECT_EQ(none.effectFraction(), 0);
        // The fraction is how far the blur effect has been applied: 0.3 means the animation is
        // held 30 per cent of the way.
        IntensityVisualEffectView frost(ui::BlurEffect{ui::BlurEffect::Style::light}, 0.3);
        EXPECT_DOUBLE_EQ(frost.effectFraction(), 0.3);
        animator = frost.animator;
        EXPECT_EQ(animator->state(), ui::AnimatingState::active);
    }
    // UIKit treats releasing a paused animator as an error, so the end of the view has to bring it
    // from active to inactive. An animator left active here would mean the view had gone without
    // finishing it.
    EXPECT_EQ(animator->state(), ui::AnimatingState::inactive);
}

}  // namespace
}  // namespace vevizor
