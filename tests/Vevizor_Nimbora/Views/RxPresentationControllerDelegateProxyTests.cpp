/*
 * Swipes a presented sheet down and checks that its dismissal reaches both the reactive will and
 * did streams and a delegate that was set before them. The swipe and the clock drive everything:
 * the events land in local lists, which must show will before did, each carrying the sheet's own
 * controller. Dropping the sheet afterwards must complete the did stream.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Views/RxPresentationControllerDelegateProxy.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;

struct EarlierDelegate : ui::AdaptivePresentationControllerDelegate {
    std::vector<std::string> calls;
    void presentationControllerWillDismiss(ui::PresentationController&) override { calls.push_back("will"); }
    void presentationControllerDidDismiss(ui::PresentationController&) override { calls.push_back("did"); }
};

TEST(RxPresentationControllerDelegateProxy, aSwipedDownSheetReportsWillThenDidAndStillTellsTheEarlierDelegate) {
    uitest::Stage stage;
    auto root = std::make_shared<ui::ViewController>();
    stage.show(root);
    auto sheet = std::make_shared<ui::ViewController>();
    root->present(sheet, false);
    stage.settle();
    auto controller = sheet->presentationController();
    auto earlier = std::make_shared<EarlierDelegate>();
    // Set before the first subscription, so the streams have to work alongside a delegate that is
    // already in place.
    controller->delegate = earlier;

    std::vector<std::string> events;
    std::vector<ui::PresentationController*> carried;
    bool completed = false;
    auto will = presentationControllerWillDismiss(controller).subscribe([&](const auto& c) {
        events.push_back("will");
        carried.push_back(c.get());
    });
    auto did = presentationControllerDidDismiss(controller).subscribe(
        [&](const auto& c) {
            events.push_back("did");
            carried.push_back(c.get());
        },
        {}, [&] { completed = true; });

    ASSERT_TRUE(ui::Interaction::swipeSheetDown());
    stage.advance(ui::ViewController::presentationDuration);
    EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(carried, (std::vector<ui::PresentationController*>{controller.get(), controller.get()}));
    EXPECT_EQ(earlier->calls, (std::vector<std::string>{"will", "did"}));

    // The proxy goes with its controller and ends the did-dismiss stream.
    EXPECT_FALSE(completed);
    // The carried list holds raw pointers, so letting go of these two references is enough on the
    // test's side for the controller to be destroyed.
    controller.reset();
    sheet.reset();
    stage.settle();
    EXPECT_TRUE(completed);
}

}  // namespace
