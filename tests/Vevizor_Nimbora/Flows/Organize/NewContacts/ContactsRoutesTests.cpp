/*
 * Drives the contacts flow through its screens by taps, swipes, scrolling and typing, and checks
 * what is on top of the navigation stack, where views lie, what is drawn, logged and read out. A
 * fixture fills the address book, shows a navigation controller and starts the coordinator, so
 * each test begins at the menu. Gestures must be followed by settling before anything is looked
 * up, which the fixture's helpers do themselves. The address book, message presenter, service log,
 * default storage and bar appearance are reached through static calls, so tests reset what they
 * depend on.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/ContactsUI/ContactViewController.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/SearchController.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsController.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Views/Messages/DoneBlurView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Platform/Render/PixelProbe.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using testing::person;
using ui::Interaction;

// The contacts flow started from a home screen, on a device whose address book the test fills.
struct RoutesFixture {
    // The members are built in this order: the address book stage stands before the constructor
    // fills it, and home, navigation and router each feed the next one's initializer.
    testing::ContactsStage contacts;
    testing::AppResources resources;
    uitest::Stage stage;
    std::shared_ptr<ViewController> home = std::make_shared<ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make(home);
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);
    std::shared_ptr<NewOrganizeContactsCoordinator> coordinator;
    rx::DisposeBag bag;
    // Counts what the coordinator's stream sends: 0 while the flow runs, 1 once the menu has been
    // left.
    int results = 0;

    // The log is emptied and the book filled before the coordinator starts, so the menu's own view
    // event is the first one logged and the screens find their contacts.
    explicit RoutesFixture(const std::vector<contacts::MutableContact>& book) {
        ui::MessagePresenter::shared().reset();
        sdk::ServiceLog::shared().clear();
        testing::ContactsStage::add(book);
        stage.show(navigation);
        coordinator = std::make_shared<NewOrganizeContactsCoordinator>(router);
        coordinator->start().subscribe([this](const rx::Unit&) { ++results; }).disposed(bag);
        settle();
    }
    // The subscription goes first because its callback writes to this fixture; then the
    // coordinator is dropped and pending messages are cleared. The last settle still has a live
    // stage to work on, since members are destroyed after this body.
    ~RoutesFixture() {
        bag = rx::DisposeBag();
        coordinator.reset();
        ui::MessagePresenter::shared().reset();
        settle();
    }
    // Queued work runs first, so that whatever it starts on the stage gets the advance that
    // follows. A longer wait, such as for an overlay to go, needs its own advance.
    void settle() {
        testing::pump();
        stage.advance(1);
    }
    // Gives null when the top controller is of another type, so a test can assert that the
    // expected screen opened.
    template <class Controller>
    std::shared_ptr<Controller> top() const {
        return std::dynamic_pointer_cast<Controller>(navigation->topViewController());
    }
    // A failed assertion here leaves just this helper, not the calling test, so callers check the
    // resulting screen themselves. The outline in the message shows what was on screen instead.
    void selectRow(ui::TableView& table, const std::string& label) {
        ASSERT_TRUE(Interaction::selectRow(table, label)) << label << "\n" << Interaction::outline();
        settle();
    }
    // The menu must be on top, because the looked-up controller is dereferenced at once; tests
    // that visit several screens go back to it between rows.
    void openFromMenu(const std::string& row) { selectRow(*top<NewOrganizeContactsController>()->tableView, row); }
    void tap(ui::View& view) {
        ASSERT_TRUE(Interaction::tap(view)) << Interaction::outline();
        settle();
    }
    // Backups, "Create Backup", then the new backup's contents (none when a step fails).
    std::shared_ptr<AllBackupedContactsPreviewController> openNewBackup() {
        openFromMenu("Backups");
        auto backups = top<ContactsBackupController>();
        // Null stands for a failed step because fatal assertions need a function returning void;
        // the callers assert on the result.
        if (!backups) return nullptr;
        tap(*backups->createBackupButton);
        // The completion message comes up first, and the 1 that tap already advanced is not enough
        // to get past it to the new row.
        stage.advance(3);
        settle();
        auto row = Interaction::find("backupDate");
        if (!row) return nullptr;
        tap(*row);
        return top<AllBackupedContactsPreviewController>();
    }
};

// Each screen of the flow, the menu too, shows the ad banner under its content, loaded.
TEST(ContactsRoutesTests, EachMenuRowOpensItsScreenAndBackReturnsToTheMenu) {
    RoutesFixture f({person("", "", {}, {}), person("Ann", "", {"+49 30 1"})});
    auto menu = f.top<NewOrganizeContactsController>();
    ASSERT_TRUE(menu) << Interaction::outline();
    // The banner must be a sibling of the content view, not a child of it. The first test for a
    // superview keeps two detached views, both with a null parent, from passing as siblings.
    auto showsItsBanner = [](ViewController& screen) {
        const auto& banner = screen.bannerView();
        return banner->superview() && banner->superview() == screen.containerView->superview() &&
               Interaction::isVisible(*banner) && banner->adView()->isAdValid() && !banner->adView()->subviews().empty();
    };
    EXPECT_TRUE(showsItsBanner(*menu)) << Interaction::outline();
    // Holds a lookup instead of a controller, because the screen does not exist until its row has
    // been tapped.
    struct Route {
        std::string row;
        std::function<std::shared_ptr<ViewController>()> screen;
    };
    const std::vector<Route> routes = {
        {"Duplicates", [&] { return f.top<DuplicateContactsController>(); }},
        {"Incomplete Contacts", [&] { return f.top<NewIncompleteContactsController>(); }},
        {"All Contacts", [&] { return f.top<AllContactsController>(); }},
        {"Backups", [&] { return f.top<ContactsBackupController>(); }},
    };
    for (const auto& route : routes) {
        f.openFromMenu(route.row);
        auto screen = route.screen();
        ASSERT_TRUE(screen) << route.row << "\n" << Interaction::outline();
        EXPECT_TRUE(showsItsBanner(*screen)) << route.row << "\n" << Interaction::outline();
        f.tap(*screen->backButton);
        // Compares with the controller found at the start, so a second menu pushed on top would
        // fail although it looks the same.
        EXPECT_EQ(f.top<NewOrganizeContactsController>(), menu) << "back from " << route.row;
    }
    // Four screens were opened and left, and none of that may end the flow; the one result comes
    // with the step back to home.
    EXPECT_EQ(f.results, 0);
    f.tap(*menu->backButton);
    EXPECT_EQ(f.navigation->topViewController(), f.home);
    EXPECT_EQ(f.results, 1) << "the flow ends with its menu";
}

// Tables draw beyond their bounds (the app's rule), yet the long lists show no row under the ad
// banner or in the safe area below it: that strip shows the page's background alone, on each list
// whose rows run on past the screen.
TEST(ContactsRoutesTests, TheLongListsShowNoRowBelowTheBanner) {
    // A precondition: with tables that clip, rows could not reach the strip and the pixel check
    // would prove nothing.
    ASSERT_EQ(ui::TableView::fixedClipsToBounds(), std::optional<bool>(false)) << "the app's table rule is in force";
    // 40 contacts fill three lists at once: the 20 sharing the name Ann Lee make the duplicated
    // names long, the 20 without a name make the incomplete list long, and together they fill All
    // Contacts.
    std::vector<contacts::MutableContact> book;
    for (int i = 0; i < 20; ++i) book.push_back(person("Ann", "Lee", {"+49 30 " + std::to_string(i)}));
    for (int i = 0; i < 20; ++i) book.push_back(person("", "", {"+49 40 " + std::to_string(i)}));
    RoutesFixture f(book);
    const auto expectCleanStrip = [&](ViewController& screen, const std::string& name) {
        const auto& banner = screen.bannerView();
        ASSERT_TRUE(Interaction::isVisible(*banner)) << name;
        // Converting to no view gives screen coordinates, and the render at scale 1 makes one
        // point one pixel, so the frame can index the picture directly.
        const auto bannerFrame = banner->convertTo(banner->bounds(), nullptr);
        const auto shot = render::renderScreen(1).image();
        // Rounding up and skipping one more row keeps the banner's blended edge out of the strip:
        // a banner ending at 810.5 gives 812. The picture's last row is left out too.
        const int top = static_cast<int>(std::ceil(bannerFrame.maxY())) + 1, bottom = static_cast<int>(shot.height) - 1;
        ASSERT_LT(top, bottom) << name << ": a safe area below the banner";
        // The reference colour comes from the strip itself, at its left end, so the check holds
        // for whatever background the page has. A difference of up to 4 is tolerated.
        const auto background = nimbora::testing::pixelAt(shot, 2, top);
        int strays = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 2; x < static_cast<int>(shot.width) - 2; ++x)
                if (!nimbora::testing::pixelAt(shot, x, y).near(background, 4)) ++strays;
        EXPECT_EQ(strays, 0) << name << ": drawn below the banner";
    };

    for (const std::string row : {"Incomplete Contacts", "All Contacts"}) {
        f.openFromMenu(row);
        auto screen = f.top<ViewController>();
        ASSERT_TRUE(screen) << row;
        expectCleanStrip(*screen, row);
        // Back to the menu, which the next openFromMenu needs on top.
        f.tap(*screen->backButton);
    }
    f.openFromMenu("Duplicates");
    // The long list lies one level deeper here: the Duplicates screen shows a table of kinds, and
    // a row of it opens the list.
    auto kinds = Interaction::find("duplicateKinds");
    ASSERT_TRUE(kinds);
    f.selectRow(static_cast<ui::TableView&>(*kinds), "Duplicated Names");
    auto names = f.top<ViewController>();
    ASSERT_TRUE(names);
    expectCleanStrip(*names, "Duplicated Names");
}

// A backup screen's foot button: 24 points inside the content's sides and foot, 16 points around its
// content (title in system 17 medium), corner radius 12, on a plate rounded at the top that reaches from 24
// points above it down to the foot, the table ending `tableGap` points above the plate.
void expectFootButton(ViewController& screen, ui::Button& button, ui::View& plate, ui::TableView& table, double tableGap) {
    // Frames are compared without conversion, so button, plate and table must all lie directly in
    // the container's coordinates.
    const auto bounds = screen.containerView->bounds();
    const auto frame = button.frame();
    EXPECT_TRUE(Interaction::isVisible(button));
    EXPECT_DOUBLE_EQ(frame.minX(), bounds.minX() + 24);
    EXPECT_DOUBLE_EQ(frame.maxX(), bounds.maxX() - 24);
    EXPECT_DOUBLE_EQ(frame.maxY(), bounds.maxY() - 24);
    // Icon and title stand side by side, so the taller one sets the height, plus 32, rounded up. A
    // title 20.3 high without an icon gives 53; with an icon of 24 it gives 56.
    const auto title = button.titleLabel()->intrinsicContentSize();
    const double icon = button.currentImage() ? button.currentImage()->size().height : 0;
    EXPECT_DOUBLE_EQ(frame.height(), std::ceil(std::max(title.height, icon) + 32)) << "16 points above and below its content";
    EXPECT_EQ(button.titleLabel()->font(), ui::Font::systemFont(17, ui::FontWeight::medium));
    EXPECT_EQ(button.layer()->cornerRadius(), 12);
    // Together with the foot margin this makes the plate 48 points higher than the button: 101 for
    // a button of 53.
    EXPECT_DOUBLE_EQ(plate.frame().minY(), frame.minY() - 24);
    EXPECT_DOUBLE_EQ(plate.frame().maxY(), bounds.maxY());
    // The gap is 0 on the backups screen, where the table meets the plate, and 20 on a backup's
    // contents.
    EXPECT_DOUBLE_EQ(table.frame().maxY(), plate.frame().minY() - tableGap);
    EXPECT_EQ(plate.layer()->cornerRadius(), 40);
    EXPECT_EQ(plate.layer()->maskedCorners, ui::topLeft | ui::topRight);
}

// Pushed, the contacts menu makes every label inside a navigation bar shrink its font to fit, from
// then on: the menu's title and the next screen's.
TEST(ContactsRoutesTests, ThePushedMenuMakesTheLabelsOfNavigationBarsShrinkToFit) {
    // The appearance is static and outlasts a fixture, so it is cleared before the menu is pushed;
    // otherwise a value set by an earlier test would satisfy the checks.
    ui::NavigationBar::labelAppearance() = {};
    RoutesFixture f({person("Ann", "", {"+49 30 1"})});
    EXPECT_EQ(ui::NavigationBar::labelAppearance().adjustsFontSizeToFitWidth, true);
    const auto& bar = f.navigation->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text().value_or(""), "Organize Contacts");
    EXPECT_TRUE(bar->titleLabel()->adjustsFontSizeToFitWidth());
    // The same bar now shows the next screen's title, so this checks that the setting carries over
    // after the menu has been covered.
    f.openFromMenu("Duplicates");
    EXPECT_TRUE(bar->titleLabel()->adjustsFontSizeToFitWidth());
}

// "Create Backup" stands at the foot of the screen's content with room around its title, over the
// ad banner at the foot of the safe area; the loader's wheel sits 28 points inside its plate.
TEST(ContactsRoutesTests, TheBackupsScreenKeepsCreateBackupFullSizeAtItsFoot) {
    RoutesFixture f({person("Ann", "", {"+49 30 1"})});
    f.openFromMenu("Backups");
    auto screen = f.top<ContactsBackupController>();
    ASSERT_TRUE(screen) << Interaction::outline();
    const auto root = screen->view();
    // Safe area, content and banner are all brought into the root view's coordinates, so their
    // edges can be compared directly.
    const auto safe = root->safeAreaLayoutGuide()->layoutFrame();
    const auto content = screen->containerView->convertTo(screen->containerView->bounds(), root.get());
    const auto banner = screen->bannerView()->convertTo(screen->bannerView()->bounds(), root.get());
    // The edges form a chain: content starts at the safe area's top, the banner starts where the
    // content ends, and its 50 points end at the safe area's foot. The content is therefore 50
    // points shorter than the safe area.
    EXPECT_DOUBLE_EQ(content.minY(), safe.minY());
    EXPECT_DOUBLE_EQ(banner.minY(), content.maxY());
    EXPECT_DOUBLE_EQ(banner.height(), 50);
    EXPECT_DOUBLE_EQ(banner.maxY(), safe.maxY());
    EXPECT_DOUBLE_EQ(banner.width(), safe.width());
    expectFootButton(*screen, *screen->createBackupButton, *screen->createBackupContainerView, *screen->tableView, 0);

    // The plate's 100 points less 28 on either side leave the wheel 44. The line, 5 by 11, is
    // centred at 22, half the wheel, and at 5.5, half its own height, so its upper end touches the
    // wheel's top edge.
    EXPECT_EQ(screen->loaderContainerView->frame().size, (foundation::CGSize{100, 100}));
    EXPECT_EQ(screen->replicatorLayer->frame(), foundation::CGRect(28, 28, 44, 44));
    EXPECT_EQ(screen->replicatorLayer->instanceCount, 12);
    EXPECT_EQ(screen->lineLayer->bounds().size, (foundation::CGSize{5, 11}));
    EXPECT_EQ(screen->lineLayer->position(), (foundation::CGPoint{22, 5.5}));
}

// A backup row: a swipe to the left reveals its delete action (each such swipe is logged, also on a
// row already open), one to the right hides it again.
TEST(ContactsRoutesTests, ABackupRowRevealsItsDeleteActionToTheLeftAndHidesItToTheRight) {
    RoutesFixture f({person("Ann", "", {"+49 30 1"})});
    f.openFromMenu("Backups");
    auto backups = f.top<ContactsBackupController>();
    ASSERT_TRUE(backups);
    // The list starts without a backup, so one is made here; the longer advance gets past the
    // completion message before the row is looked for.
    f.tap(*backups->createBackupButton);
    f.stage.advance(3);
    f.settle();
    auto cells = Interaction::findAll(ui::ViewQuery::byType("ContactsBackupCell"));
    ASSERT_EQ(cells.size(), 1u) << Interaction::outline();
    auto cell = std::dynamic_pointer_cast<ContactsBackupCell>(cells.front());
    // Declared before the bag, so the subscription that refers to it ends first.
    size_t revealed = 0;
    rx::DisposeBag bag;
    cell->backDeletionActionWasRevealedSubject.subscribe([&](const rx::Unit&) { ++revealed; }).disposed(bag);
    struct Step {
        double dx;
        ContactsBackupCell::DeletionActionState state;
        double width;
        size_t revealed;
    };
    using State = ContactsBackupCell::DeletionActionState;
    // The second swipe to the left changes neither state nor width but still raises the count from
    // 1 to 2; the two to the right leave it at 2, the last one finding the row already closed.
    for (const Step& step : {Step{-120, State::opened, 60, 1}, Step{-120, State::opened, 60, 2}, Step{120, State::closed, 0, 2},
                             Step{120, State::closed, 0, 2}}) {
        ASSERT_TRUE(Interaction::swipe(*cell, step.dx, 0)) << Interaction::outline();
        // The action's width is measured after settling, when the row has come to rest at 60 or 0.
        f.settle();
        EXPECT_EQ(cell->deletionActionState(), step.state) << step.dx;
        EXPECT_DOUBLE_EQ(cell->deletionActionView->frame().width(), step.width) << step.dx;
        EXPECT_EQ(revealed, step.revealed) << step.dx;
    }
}

// A backup's contents end in "Restore Backup" at full size, its icon 10 points off its title; it
// stood as a strip the height of its icon.
TEST(ContactsRoutesTests, TheBackupContentsKeepRestoreBackupFullSizeAtTheirFoot) {
    RoutesFixture f({person("Ann", "", {"+49 30 1"})});
    auto screen = f.openNewBackup();
    ASSERT_TRUE(screen) << Interaction::outline();
    expectFootButton(*screen, *screen->restoreBackupButton, *screen->restoreBackupButtonContainerView, *screen->tableView, 20);
    // The inset is on the right side of the image. Since the image is centred in what the inset
    // leaves, it moves left by half of it, which is why the gap measured below is 5 and not 10.
    EXPECT_EQ(screen->restoreBackupButton->imageEdgeInsets, (ui::EdgeInsets{0, 0, 0, 10}));
    const auto image = screen->restoreBackupButton->imageView()->frame();
    EXPECT_DOUBLE_EQ(image.height(), 24);
    EXPECT_DOUBLE_EQ(screen->restoreBackupButton->titleLabel()->frame().minX() - image.maxX(), 5) << "half the inset each way";
}

// A backup's contents: letters' headers 50 high in bold white on the screen's colour, rows on
// rounded stacks, a list that neither bounces nor keeps the keyboard, large titles, and
// the restoration's wheel 28 points inside its plate, spinning again when the app comes back.
TEST(ContactsRoutesTests, TheBackupContentsLookAndTheirWheelSpinsAgainOnReturn) {
    // Two initials, A and B, so the list has two letter headers to check.
    RoutesFixture f({person("Ann", "", {"+49 30 1"}), person("Bo", "", {"+49 30 2"})});
    auto screen = f.openNewBackup();
    ASSERT_TRUE(screen) << Interaction::outline();
    EXPECT_TRUE(f.navigation->navigationBar()->settings.prefersLargeTitles);
    // An earlier screen may have left large titles on, so the setting is switched off and the
    // appearance callback run again to see this screen set it.
    f.navigation->navigationBar()->settings.prefersLargeTitles = false;
    screen->viewWillAppear(false);
    EXPECT_TRUE(f.navigation->navigationBar()->settings.prefersLargeTitles) << "the screen turns them on itself";
    EXPECT_FALSE(screen->tableView->bounces);
    EXPECT_EQ(screen->tableView->keyboardDismissMode, ui::KeyboardDismissMode::onDrag);

    // Headers are found by type among the views on screen; the count makes sure that the loop
    // below does not pass for want of any.
    auto headers = Interaction::findAll(ui::ViewQuery::byType("TableViewHeaderFooterView"));
    ASSERT_EQ(headers.size(), 2u) << Interaction::outline();
    for (const auto& view : headers) {
        auto header = std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(view);
        ASSERT_TRUE(header);
        EXPECT_DOUBLE_EQ(header->frame().height(), 50);
        EXPECT_EQ(header->textLabel()->font().weight, ui::FontWeight::bold);
        EXPECT_EQ(header->textLabel()->textColor(), ui::Color::whiteColor());
        EXPECT_EQ(header->backgroundColor(), UIColor::themed("backgroundNavigation"));
    }
    auto cells = Interaction::findAll(ui::ViewQuery::byType("BackupedContactCell"));
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) {
        // The rounded stack has no name of its own here and is reached as the avatar's parent.
        const auto& avatar = std::dynamic_pointer_cast<BackupedContactCell>(cell)->contactImageView;
        auto stack = avatar->superview();
        ASSERT_TRUE(stack);
        EXPECT_DOUBLE_EQ(stack->layer()->cornerRadius(), 16);
        // A picture that is not square fills the 44-point circle instead of being squeezed into it.
        EXPECT_EQ(avatar->frame().size, (foundation::CGSize{44, 44}));
        EXPECT_EQ(avatar->contentMode, ui::ContentMode::scaleAspectFill);
        EXPECT_TRUE(avatar->clipsToBounds());
        // Half of 44, which turns the clipped square into a circle.
        EXPECT_DOUBLE_EQ(avatar->layer()->cornerRadius(), 22);
    }
    EXPECT_TRUE(screen->definesPresentationContext) << "what it presents stays within it";

    EXPECT_EQ(screen->replicatorLayer->frame(), foundation::CGRect(28, 28, 44, 44));
    EXPECT_EQ(screen->replicatorLayer->instanceCount, 12);
    EXPECT_EQ(screen->lineLayer->bounds().size, (foundation::CGSize{5, 11}));
    // Back from the background with the wheel shown (its animation gone there), it spins again; hidden, it stays still.
    for (bool shown : {true, false}) {
        screen->loaderContainerView->setHidden(!shown);
        // Removed by hand to stand for the animation lost in the background; without this the
        // hidden case could find one still running.
        screen->lineLayer->removeAnimation("loader");
        // Posting calls the observers before it returns, so the animation can be checked without
        // settling.
        foundation::NotificationCenter::defaultCenter()->post(foundation::UIApplicationWillEnterForegroundNotification);
        EXPECT_EQ(screen->lineLayer->animation("loader") != nullptr, shown) << (shown ? "shown" : "hidden");
    }
    screen->loaderContainerView->setHidden(true);
}

// Deletes one incomplete contact and follows the order of what comes after: the confirmation, the
// done overlay, and the review once the overlay has gone. The stored session number serves as the
// sign that the review was asked for.
TEST(ContactsRoutesTests, ADeletionShowsTheDoneOverlayAndOnlyThenAsksForTheReview) {
    RoutesFixture f({person("", "", {}, {"n@x.de"}), person("Bo", "", {}, {})});
    // The storage is shared between tests, so a number left there would look like a review already
    // asked for.
    DefaultStorage::shared()->setRatedSessionNumber(std::nullopt);
    f.openFromMenu("Incomplete Contacts");
    auto screen = f.top<NewIncompleteContactsController>();
    ASSERT_TRUE(screen);
    auto checkboxes = Interaction::findAll(ui::ViewQuery::byIdentifier("contactCheckbox"));
    // Two contacts give three boxes: the first has neither name nor phone and is listed twice, Bo
    // has a name but no phone and is listed once.
    ASSERT_EQ(checkboxes.size(), 3u) << Interaction::outline();
    f.tap(*checkboxes[0]);
    f.tap(*screen->deleteButton);
    // The delete button just asks; this tap on the confirmation deletes. It bypasses the fixture's
    // tap, hence the settle after it.
    ASSERT_TRUE(Interaction::tapText("Delete (1)")) << Interaction::outline();
    f.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<DoneBlurView>(ui::MessagePresenter::shared().current()));
    EXPECT_FALSE(DefaultStorage::shared()->ratedSessionNumber()) << "the review waits for the overlay";
    // Outlasts the overlay, after which the number must be set.
    f.stage.advance(3);
    f.settle();
    EXPECT_TRUE(DefaultStorage::shared()->ratedSessionNumber());
    EXPECT_EQ(testing::ContactsStage::stored().size(), 1u);
    // What the menu and the screen reported, with the screen's name and the counts.
    std::vector<std::string> events;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude")) {
        // The service log holds other calls to the same service too, and those have no event to
        // read.
        if (call.call != "logEvent") continue;
        const auto& parameters = call.arguments["eventProperties"];
        std::string event = call.arguments["name"].get<std::string>() + "@" + parameters["screen_name"].get<std::string>();
        if (parameters.contains("count")) event += "#" + std::to_string(parameters["count"].get<int64_t>());
        events.push_back(event);
    }
    // Comparing the whole list also catches an event that is extra, missing or out of order. It
    // starts with the menu's view because the fixture emptied the log before the flow began.
    EXPECT_EQ(events, (std::vector<std::string>{"manual_contacts_screen_view@manual_contacts_screen",
                                                "incomplete_contacts_tap@manual_contacts_screen",
                                                "incompleted_contacts_screen_view@incompleted_contacts_screen",
                                                "select_contact_tap@incompleted_contacts_screen",
                                                "delete_selected_contacts_tap@incompleted_contacts_screen#1",
                                                "delete_selected_contacts_modal_tap@incompleted_contacts_screen#1"}));
}

// Follows a row to the system's contact card and back: the card must be for the tapped contact,
// and closing it must leave the list on top.
TEST(ContactsRoutesTests, ARowOfAllContactsOpensTheContactCardAndCancelClosesIt) {
    RoutesFixture f({person("Ann", "Lee", {"+49 30 1"})});
    f.openFromMenu("All Contacts");
    auto screen = f.top<AllContactsController>();
    ASSERT_TRUE(screen);
    // The log is static, so cards shown earlier are dropped; the single entry expected below then
    // comes from this tap.
    contactsui::ContactViewController::clearShownLog();
    f.selectRow(*screen->tableView, "Ann Lee");
    ASSERT_EQ(contactsui::ContactViewController::shownLog().size(), 1u) << Interaction::outline();
    // The log keeps identifiers, and with one contact in the book the stored one must be the
    // contact shown.
    EXPECT_EQ(contactsui::ContactViewController::shownLog()[0], testing::ContactsStage::stored()[0].identifier());
    auto cancel = Interaction::find("contactCard.cancel");
    ASSERT_TRUE(cancel) << Interaction::outline();
    f.tap(*cancel);
    // The card is presented over the stack, not pushed onto it, so cancelling clears the presented
    // controller and the list stays the top one.
    EXPECT_FALSE(f.navigation->presentedViewController()) << "the card is gone";
    EXPECT_TRUE(f.top<AllContactsController>());
}

// Select all, tapped on the screen, sends the state it switches to: every row ticked, then none.
TEST(ContactsRoutesTests, SelectAllOnEitherListTicksEveryRowAndASecondTapClearsThem) {
    // Chosen to give both lists two rows: one contact lacks a name, the other a phone, so each is
    // incomplete in one way and listed once.
    RoutesFixture f({person("", "", {"+49 30 1"}), person("Bo", "", {}, {})});
    struct Screen {
        std::string row;
        // The raw pointers belong to the controller on the stack and are good until its back
        // button is tapped, so they are fetched anew for each screen.
        std::function<std::pair<ContactsSelectionButton*, ContactsDeleteButton*>()> buttons;
    };
    // Generic because the two controllers are different types with the same two members. A wrong
    // screen on top yields a pair of nulls, which the assertion in the loop catches.
    auto buttonsOf = [](auto screen) {
        return screen ? std::make_pair(screen->selectionButton.get(), screen->deleteButton.get())
                      : std::pair<ContactsSelectionButton*, ContactsDeleteButton*>{};
    };
    const std::vector<Screen> screens = {
        {"Incomplete Contacts", [&] { return buttonsOf(f.top<NewIncompleteContactsController>()); }},
        {"All Contacts", [&] { return buttonsOf(f.top<AllContactsController>()); }},
    };
    // Looks the boxes up again on each call instead of keeping them, so the result reflects the
    // rows on screen at that moment.
    auto ticks = [] {
        std::vector<bool> ticked;
        for (const auto& box : Interaction::findAll(ui::ViewQuery::byIdentifier("contactCheckbox")))
            ticked.push_back(std::static_pointer_cast<ui::Button>(box)->isSelected());
        return ticked;
    };
    for (const auto& screen : screens) {
        f.openFromMenu(screen.row);
        auto [selection, deletion] = screen.buttons();
        ASSERT_TRUE(selection && deletion) << screen.row << "\n" << Interaction::outline();
        ASSERT_EQ(ticks(), (std::vector<bool>{false, false})) << screen.row;
        // Both rows get ticked, the button counts as selected and deletion is offered with the
        // number 2; the second tap must undo each of these.
        f.tap(*selection);
        EXPECT_EQ(ticks(), (std::vector<bool>{true, true})) << screen.row;
        EXPECT_TRUE(selection->isSelected()) << screen.row;
        EXPECT_TRUE(deletion->isEnabled()) << screen.row;
        EXPECT_EQ(deletion->title().value_or(""), "Delete (2)") << screen.row;
        f.tap(*selection);
        EXPECT_EQ(ticks(), (std::vector<bool>{false, false})) << screen.row;
        EXPECT_FALSE(selection->isSelected()) << screen.row;
        EXPECT_FALSE(deletion->isEnabled()) << screen.row;
        auto back = f.top<ViewController>();
        ASSERT_TRUE(back);
        f.tap(*back->backButton);
    }
}

// With no contacts, each list must show its own message and hide the table and the controls that
// act on rows, the search bar included.
TEST(ContactsRoutesTests, AnEmptyBookShowsOnlyTheEmptyStatesOfBothLists) {
    RoutesFixture f({});
    f.openFromMenu("Incomplete Contacts");
    auto incomplete = f.top<NewIncompleteContactsController>();
    ASSERT_TRUE(incomplete);
    EXPECT_TRUE(Interaction::isVisible(*incomplete->emptyStateStackView)) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("No incomplete contacts found")));
    // The casts bring three different view types to one pointer type, which the list needs.
    for (ui::View* hidden : {static_cast<ui::View*>(incomplete->tableView.get()), static_cast<ui::View*>(incomplete->deleteButton.get()),
                             static_cast<ui::View*>(incomplete->selectionButton.get())})
        EXPECT_FALSE(Interaction::isVisible(*hidden)) << hidden->className();
    f.tap(*incomplete->backButton);

    f.openFromMenu("All Contacts");
    auto all = f.top<AllContactsController>();
    ASSERT_TRUE(all);
    EXPECT_TRUE(Interaction::isVisible(*all->emptyStateStackView)) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("No contacts found")));
    EXPECT_FALSE(Interaction::isVisible(*all->tableView));
    EXPECT_FALSE(Interaction::isVisible(*all->deleteButton));
    EXPECT_FALSE(Interaction::isVisible(*all->searchController->searchBar()));
}

// All Contacts searches from the navigation bar: the search bar stands under the bar, above the
// list, and stays under it while the list scrolls (rising with the large title as it shrinks into
// the bar); a short list does not bounce, a long one does.
TEST(ContactsRoutesTests, AllContactsSearchesFromUnderTheNavigationBar) {
    std::vector<contacts::MutableContact> book;
    // Starting at 100 gives the names P100 to P129, of equal length, so that the search for P12
    // further down matches exactly P120 to P129.
    for (int i = 0; i < 30; ++i) book.push_back(person("P" + std::to_string(100 + i), "", {"+49 30 " + std::to_string(i)}));
    RoutesFixture f(book);
    f.openFromMenu("All Contacts");
    auto screen = f.top<AllContactsController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem()->searchController, screen->searchController);
    const auto& bar = screen->searchController->searchBar();
    // Rules out a search bar placed in the table itself, which would scroll away with the rows.
    EXPECT_NE(screen->tableView->tableHeaderView(), bar);
    EXPECT_TRUE(Interaction::isVisible(*bar)) << Interaction::outline();
    const auto& navigationBar = f.navigation->navigationBar();
    // Measured on each call, as both the bar's height and the search bar's place change with
    // scrolling; barFrame below keeps the state before it.
    auto searchFrame = [&] { return bar->convertTo(bar->bounds(), nullptr); };
    auto navigationBarBottom = [&] { return navigationBar->convertTo(navigationBar->bounds(), nullptr).maxY(); };
    const auto barFrame = searchFrame();
    EXPECT_DOUBLE_EQ(barFrame.minY(), navigationBarBottom());
    const auto table = screen->tableView->convertTo(screen->tableView->bounds(), nullptr);
    EXPECT_GE(table.minY(), barFrame.maxY());
    // Far enough to collapse the large title and to leave the list well away from its top.
    Interaction::scroll(*screen->tableView, 0, 400);
    f.settle();
    EXPECT_DOUBLE_EQ(navigationBar->frame().height(), ui::NavigationBar::height) << "the large title went into the bar";
    EXPECT_DOUBLE_EQ(searchFrame().minY(), navigationBarBottom()) << "the list scrolls under a search bar that stays";
    EXPECT_EQ(searchFrame().size, barFrame.size);
    EXPECT_TRUE(screen->tableView->bounces);
    EXPECT_FALSE(screen->tableView->alwaysBounceVertical);

    // A search shows its matches from the top, not at the offset of the list before it.
    auto& list = *screen->tableView;
    // A precondition: the list must be scrolled away from its top, or finding it there after the
    // search would prove nothing.
    ASSERT_GT(list.contentOffset().y, list.minimumContentOffset().y);
    ASSERT_TRUE(Interaction::typeText(*bar->searchTextField(), "P12")) << Interaction::outline();
    f.settle();
    EXPECT_EQ(list.numberOfRows(0), 10);
    // The top is the smallest offset the list allows, which need not be 0 when bars inset it.
    EXPECT_DOUBLE_EQ(list.contentOffset().y, list.minimumContentOffset().y);
    // Checks the row's real place as well, since an offset at the top could still leave it behind
    // the search bar.
    auto first = list.cellForRow({0, 0});
    ASSERT_TRUE(first);
    EXPECT_GE(first->convertTo(first->bounds(), nullptr).minY(), searchFrame().maxY()) << "the first match is clear of the bar";
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

// The lines of the screen that a screen reader would read as an image's name.
std::vector<std::string> imageNamesReadOut() {
    std::vector<std::string> lines;
    // An image without a label of its own appears in the outline under its resource name. The
    // opening quote is part of the match, so a text that merely contains the word image further on
    // is not taken.
    std::istringstream outline(Interaction::outline());
    for (std::string line; std::getline(outline, line);)
        if (line.find("\"image ") != std::string::npos || line.find("\"symbol ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Every screen of the flow reads out its controls by what they do (a check box "Select" with its
// state, the preview's cross "Remove", a backup by its date, time and count) and keeps its
// decoration (chevrons, icons, avatars, pictures) out of what is read.
TEST(ContactsRoutesTests, EveryScreenReadsOutItsControlsByWhatTheyDoAndNoImageByItsName) {
    // The two Ann Lees make a group to merge, the nameless contact fills the incomplete list, and
    // the three together give the count read out for the backup.
    RoutesFixture f({person("Ann", "Lee", {"+49 30 1"}), person("Ann", "Lee", {"+49 30 2"}), person("", "", {"+49 30 3"})});
    auto check = [&](const std::string& screen) {
        // Compares the lines with an empty list instead of counting them, so a failure prints the
        // offending ones.
        EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << screen << "\n" << Interaction::outline();
    };
    check("menu");

    f.openFromMenu("Duplicates");
    check("duplicates");
    auto kinds = Interaction::find("duplicateKinds");
    ASSERT_TRUE(kinds);
    f.selectRow(static_cast<ui::TableView&>(*kinds), "Duplicated Names");
    check("duplicated names");
    auto group = Interaction::find("selectGroup.0");
    ASSERT_TRUE(group) << Interaction::outline();
    f.tap(*group);
    auto preview = Interaction::find("seeMergePreview");
    ASSERT_TRUE(preview);
    f.tap(*preview);
    check("merge preview");
    auto remove = Interaction::find("removePreviewContact");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->accessibilityLabel.value_or(""), "Remove");
    // Three screens deep: from the merge preview to the duplicated names, to the duplicates, to
    // the menu.
    for (int i = 0; i < 3; ++i) f.tap(*f.top<ViewController>()->backButton);

    for (const std::string row : {"Incomplete Contacts", "All Contacts"}) {
        f.openFromMenu(row);
        check(row);
        auto box = Interaction::find("contactCheckbox");
        ASSERT_TRUE(box) << row;
        EXPECT_EQ(box->accessibilityLabel.value_or(""), "Select") << row;
        EXPECT_EQ(box->accessibilityValue.value_or(""), "not selected") << row;
        // The same box is read before and after the tap, so its spoken value has to follow its
        // state.
        f.tap(*box);
        EXPECT_EQ(box->accessibilityValue.value_or(""), "selected") << row;
        f.tap(*f.top<ViewController>()->backButton);
    }

    f.openFromMenu("Backups");
    f.tap(*f.top<ContactsBackupController>()->createBackupButton);
    // The tap has advanced the stage by just 1, so the completion message is still up and gets
    // checked before the longer advance removes it.
    check("backup completion");
    f.stage.advance(3);
    f.settle();
    check("backups");
    auto date = Interaction::find("backupDate");
    ASSERT_TRUE(date);
    // The spoken text belongs to the whole row, so the search climbs from the date label to the
    // enclosing cell; running out of parents ends it with null.
    auto cell = date->superview();
    while (cell && cell->className() != "ContactsBackupCell") cell = cell->superview();
    ASSERT_TRUE(cell);
    const auto spoken = cell->accessibilityLabel.value_or("");
    // Date and time depend on when the test runs, so they are taken from the row's own labels; the
    // count is fixed by the three contacts in the book.
    EXPECT_EQ(spoken, static_cast<ui::Label&>(*date).text().value_or("") + ", " +
                          static_cast<ui::Label&>(*Interaction::find("backupTime")).text().value_or("") + ", 3 Contacts");
    f.tap(*date);
    check("backup contents");
}

}  // namespace
}  // namespace vevizor
