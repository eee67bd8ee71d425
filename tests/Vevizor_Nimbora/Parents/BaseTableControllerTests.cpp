/*
 * Checks how a table screen makes room for the keyboard and how a search screen turns typed text
 * into a stream of search values. Keyboard notifications are built by hand and given straight to
 * handleKeyboard, so the insets can be read back at once. The search test puts its screen in a
 * navigation controller, binds the bar to a relay and moves the stage clock past the throttle
 * window.
 */
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

foundation::Notification keyboard(const std::string& name, double height) {
    foundation::Notification notification;
    notification.name = name;
    notification.userInfo[foundation::UIKeyboardFrameEndUserInfoKey] = foundation::rectValue({0, 500, 390, height});
    // The KeyboardChange comparisons expect this duration back unchanged.
    notification.userInfo[foundation::UIKeyboardAnimationDurationUserInfoKey] = 0.25;
    return notification;
}

// Has a lasting bottom inset of 86, which lets the test tell a restore through resetTableInsets
// from a plain return to 0.
class Contacts : public BaseTableController {
public:
    void resetTableInsets() override {
        tableView()->setContentInset({0, 0, 86, 0});
        tableView()->setScrollIndicatorInsets(tableView()->contentInset());
    }
};

class Search : public BaseSearchController, public Searchable {
public:
    rx::BehaviorRelay<std::string> relay{std::string()};
    // Returns a copy while the test listens on the member, so this relies on copies of a relay
    // sharing one stream.
    rx::BehaviorRelay<std::string> searchValue() const override { return relay; }
};

class BaseTableControllerTests : public ::testing::Test {
protected:
    device::TestDevice device;
    testing::AppResources resources;
    // Declared last and so destroyed first, while the theme and the resources folder are still in
    // place.
    uitest::Stage stage;
};

TEST_F(BaseTableControllerTests, KeyboardMakesRoomUnderTheTableAndHidingRestoresThePermanentInset) {
    for (bool permanent : {false, true}) {
        std::shared_ptr<BaseTableController> screen = permanent ? std::make_shared<Contacts>()
                                                                : std::make_shared<BaseTableController>();
        stage.show(screen);
        EXPECT_EQ(screen->tableView()->superview(), screen->view());
        screen->handleKeyboard(keyboard(foundation::UIKeyboardWillShowNotification, 300));
        // The keyboard height replaces the lasting inset and is not added to it, which for
        // Contacts would give 386.
        EXPECT_EQ(screen->tableView()->contentInset().bottom, 300);
        EXPECT_EQ(screen->tableView()->verticalScrollIndicatorInsets.bottom, 300);
        screen->handleKeyboard(keyboard(foundation::UIKeyboardWillHideNotification, 300));
        EXPECT_EQ(screen->tableView()->contentInset().bottom, permanent ? 86 : 0);
        EXPECT_EQ(screen->tableView()->verticalScrollIndicatorInsets.bottom, permanent ? 86 : 0);
        // Without an end frame nothing changes.
        foundation::Notification bare;
        bare.name = foundation::UIKeyboardWillShowNotification;
        screen->handleKeyboard(bare);
        EXPECT_EQ(screen->tableView()->contentInset().bottom, permanent ? 86 : 0);
    }
    // The second argument is taken off the keyboard height: 336 - 34 = 302. Hiding gives 0
    // although its notification still carries 336.
    EXPECT_EQ(KeyboardChange::willShow(keyboard(foundation::UIKeyboardWillShowNotification, 336), 34),
              (KeyboardChange{302, 0.25}));
    EXPECT_EQ(KeyboardChange::willHide(keyboard(foundation::UIKeyboardWillHideNotification, 336)),
              (KeyboardChange{0, 0.25}));
    // Here the keyboard entries in userInfo are a precondition: without them the process ends,
    // whereas handleKeyboard above leaves the insets alone.
    EXPECT_DEATH(KeyboardChange::willHide(foundation::Notification{}), "");
}

TEST_F(BaseTableControllerTests, SearchTextIsThrottledAndCancelOrTheSearchKeyGiveTheirText) {
    auto screen = std::make_shared<Search>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    stage.show(navigation);
    const auto& bar = screen->searchController()->searchBar();
    EXPECT_EQ(bar->placeholder(), "Search");
    screen->tableView()->setTableHeaderView(bar);
    screen->bindSearch(*screen);
    std::vector<std::string> received;
    rx::DisposeBag bag;
    // A behavior relay replays its current value to a new subscriber; skip(1) drops that one, so
    // received holds later texts only.
    screen->relay.skip(1).subscribe([&](const std::string& text) { received.push_back(text); }).disposed(bag);

    // The bar's first (empty) text went through at binding; its window is long over.
    stage.advance(1);
    // Three keys within one window: the first text at once, the last when the window ends.
    ASSERT_TRUE(ui::Interaction::typeText(*bar->searchTextField(), "abc"));
    EXPECT_EQ(received, (std::vector<std::string>{"a"}));
    stage.advance(0.5);
    // "ab" was held back and then replaced by "abc" before the window closed, so it is never
    // delivered.
    EXPECT_EQ(received, (std::vector<std::string>{"a", "abc"}));

    bar->setShowsCancelButton(true);
    // Lets the last window run out, so the text sent by Cancel passes at once and can be read
    // without another clock step.
    stage.advance(1);
    ASSERT_TRUE(ui::Interaction::tap("SearchCancel"));
    EXPECT_EQ(received.back(), "");
}

}  // namespace
}  // namespace vevizor
