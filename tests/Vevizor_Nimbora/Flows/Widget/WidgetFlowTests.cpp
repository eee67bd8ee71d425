/*
 * Drives the widgets flow through simulated taps and swipes and checks what comes out: the screen
 * on top, the saved widget, the messages, the analytics lines and the stored flags. The fixture
 * starts the coordinator on a navigation stack, so its tests begin with the gallery at index 1 and
 * an empty service log. A card then opens its preview, from which the person adds the design or
 * goes on to the tutorial. The helpers move the stage's clock after acting, because transitions,
 * timed messages and the tutorial's count depend on it. The tests at the end use no fixture and
 * check image rounding, page sizes and the view model alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WigdetsController.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/AlertView.hpp"
#include "Widgets/WidgetProvider.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// Logged events are compared as whole strings: the event name, a space, then compact JSON with its
// keys in alphabetical order. A change in spacing or key order fails these tests just as a wrong
// value does.
const std::string galleryView = R"(widgets_screen_view {"screen_name":"widgets_screen"})";
const std::string previewView = R"(widget_preview_screen_view {"screen_name":"widget_preview_screen"})";
const std::string tutorialView = R"(widgets_tutorial_screen_view {"screen_name":"widgets_tutorial_screen"})";
std::string addTap(const std::string& size) {
    return R"(widget_preview_add_tap {"screen_name":"widget_preview_screen","widgetSize":")" + size + R"("})";
}
// The index is the design's name, not a position: the card "widget.three" logs "index":"three".
std::string previewTap(const std::string& index) {
    return R"(widgets_preview_tap {"group":"basic","index":")" + index + R"(","screen_name":"widgets_screen","type":"more"})";
}

// The widgets flow over the extra-tools stack, as the tab runs it.
class WidgetFlowTests : public ::testing::Test {
protected:
    // Declared first, so it is built before the members below and destroyed after them; the shared
    // storage is fetched with the stage already in place.
    testing::ShellStage stage;
    // The plain root controller takes index 0, which puts the gallery at index 1 and leaves
    // something to swipe back to.
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<testing::NamedController>("ExtraToolsController"));
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);
    std::shared_ptr<WidgetCoordinator> coordinator = std::make_shared<WidgetCoordinator>(router, std::make_shared<CoordinatorFactory>());
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    std::vector<Alert> galleryAlerts;
    // Counts what the coordinator's start() emits, which is how a test sees that the flow has
    // ended.
    int results = 0;
    // Declared last, so it is destroyed first: the subscriptions capture this and write to results
    // and galleryAlerts, and must end before those go.
    rx::DisposeBag bag;

    void SetUp() override {
        stage.show(navigation);
        coordinator->start().subscribe([this](const rx::Unit&) { ++results; }).disposed(bag);
        // The gallery has to be on the stack before the next line asks for it, as gallery() looks
        // it up at index 1.
        stage.advance(1);
        gallery()->viewModel->alertObservable().subscribe([this](const Alert& alert) { galleryAlerts.push_back(alert); }).disposed(bag);
        // Drops whatever the start logged, so a test sees just the events that it causes itself.
        sdk::ServiceLog::shared().clear();
    }
    void TearDown() override {
        // The shared presenter outlives the test, so a message left in it would show up in the
        // next one. The coordinator's presenter is reset separately.
        ui::MessagePresenter::shared().reset();
        coordinator->messagePresenter->reset();
    }
    // Looks the gallery up by position, not as the top screen, so it is found under a preview or
    // tutorial too. With nothing but the root on the stack, at(1) throws.
    std::shared_ptr<WigdetsController> gallery() const {
        return std::dynamic_pointer_cast<WigdetsController>(navigation->viewControllers().at(1));
    }
    static std::string top() { return Interaction::topViewController()->className(); }
    // Null when another kind of screen is on top, so take what you need from the preview before
    // leaving it.
    std::shared_ptr<WidgetPreviewController> preview() const {
        return std::dynamic_pointer_cast<WidgetPreviewController>(Interaction::topViewController());
    }
    void tap(const std::string& target) {
        auto result = Interaction::tap(target);
        // A failed ASSERT returns from this helper only; the calling test runs on. The reason and
        // the outline of the screen are printed to explain the failures that follow.
        ASSERT_TRUE(result) << target << ": " << result.reason << "\n" << Interaction::outline(true);
        // This second counts in the callers' timing: a message shown by the tap is already a
        // second old when tap() returns, and a movie it started has played for a second.
        stage.advance(1);
    }
    // Turns the preview's pages to `index`, as a swipe does.
    void showPage(int index) {
        auto pager = preview()->pageController;
        // Asking for the page already shown counts as forward, since only a lower index turns
        // back.
        const auto direction = index < preview()->pageControl()->currentPage() ? ui::PageNavigationDirection::reverse
                                                                             : ui::PageNavigationDirection::forward;
        pager->showPage(pager->orderedViewControllers().at(static_cast<size_t>(index)), direction);
        stage.advance(1);
        ASSERT_EQ(preview()->pageControl()->currentPage(), index);
    }
    // The kinds passed to the widget centre, one entry per logged call in log order, so a repeated
    // reload shows up as a repeated kind.
    static std::vector<std::string> reloads() {
        std::vector<std::string> kinds;
        for (const auto& call : sdk::ServiceLog::shared().calls("widgetCenter")) kinds.push_back(call.arguments["kind"].get<std::string>());
        return kinds;
    }
    // Messages whose view is not an AlertView are left out, and an alert without title text gives
    // an empty string instead of being dropped.
    static std::vector<std::string> messageTitles(const ui::MessagePresenter& presenter) {
        std::vector<std::string> titles;
        for (const auto& entry : presenter.messages())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(entry.view)) titles.push_back(alert->title->text().value_or(""));
        return titles;
    }
    // Reads through the shared provider, whatever coordinator->provider has been set to.
    std::vector<WidgetContent> saved() const { return WidgetProvider::shared()->load(); }
};

TEST_F(WidgetFlowTests, TheGalleryOffersTheFiveDeviceDesignsOneCardASection) {
    auto collection = gallery()->collectionView();
    auto source = collection->dataSource();
    ASSERT_EQ(source->numberOfSections(*collection), 5);
    std::vector<std::string> cards;
    for (int64_t section = 0; section < 5; ++section) {
        EXPECT_EQ(source->numberOfItems(*collection, section), 1);
        cards.push_back(source->cellForItem(*collection, ui::IndexPath::forItem(0, section))->accessibilityIdentifier);
    }
    // The order is part of the check: "two" comes before "one".
    EXPECT_EQ(cards, (std::vector<std::string>{"widget.two", "widget.one", "widget.three", "widget.four", "widget.five"}));
    for (const auto& section : WidgetsViewModel::makeBlocks()) EXPECT_EQ(section.header, "");
    auto layout = std::dynamic_pointer_cast<ui::FlowLayout>(collection->collectionViewLayout());
    const auto width = ui::Screen::main().bounds().size.width;
    // The card takes the screen's width less 32 points, so a screen 375 wide gives cards of 343 by
    // 155.
    EXPECT_EQ(layout->itemSize(), (foundation::CGSize{width - 32, 155}));
    EXPECT_EQ(layout->sectionInset().top, 24);
    EXPECT_EQ(navigation->navigationBar()->topItem()->title, "Widgets ");
    // The tab container's bottom cover changes the bottom inset alone.
    const auto before = collection->contentInset();
    gallery()->bottomInsetObserver()->onNext(50);
    stage.settle();
    EXPECT_EQ(collection->contentInset(), (ui::EdgeInsets{before.top, before.left, 50, before.right}));
}

TEST_F(WidgetFlowTests, ACardOpensItsPreviewAndEveryScreenReportsItself) {
    tap("widget.three");
    ASSERT_EQ(top(), "WidgetPreviewController");
    EXPECT_EQ(preview()->nameTitle->text(), std::optional<std::string>("Battery Classic"));
    EXPECT_EQ(preview()->navigationItem()->title, "Preview Widget");
    // The tap is logged before the screen it opens reports itself.
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{previewTap("three"), previewView}));
    sdk::ServiceLog::shared().clear();
    tap("widgetTutorialButton");
    ASSERT_EQ(top(), "WidgetTutorialController");
    tap("playButton");
    // With the second that tap() adds, the movie has played for 3 seconds when the next tap pauses
    // it. That gives the "time":"3" below; the second after the pause adds nothing.
    stage.advance(2);
    tap("playButton");
    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(1);
    EXPECT_EQ(top(), "WidgetPreviewController");
    // Page 1 is the medium size, which the add event below has to name.
    showPage(1);
    tap("addWidget");
    // The completed event follows the pause because it goes out as the tutorial leaves the screen.
    // Swiping back to the preview logs no second preview view, whereas returning to the gallery
    // after the add does log a gallery view.
    EXPECT_EQ(stage.loggedEvents(),
              (std::vector<std::string>{
                  R"(widgets_help_tap {"screen_name":"widget_preview_screen"})", tutorialView,
                  R"(widgets_tutorial_play_tap {"screen_name":"widgets_tutorial_screen","type":"play"})",
                  R"(widgets_tutorial_play_tap {"screen_name":"widgets_tutorial_screen","type":"pause"})",
                  R"(widgets_tutorial_completed {"screen_name":"widgets_tutorial_screen","time":"3"})", addTap("medium"), galleryView}));
}

// The first add saves the one choice, returns to the gallery, confirms at the top and proposes the
// tutorial once; later adds only confirm.
TEST_F(WidgetFlowTests, AddingSavesTheDesignConfirmsAndProposesTheTutorialOnce) {
    // This call makes a new set of blocks, later than the gallery's own. A saved date no later
    // than this one therefore comes from before the card was tapped; a date taken at the add would
    // fall after it.
    const auto galleryDate = WidgetsViewModel::makeBlocks().front().items.front().date;
    tap("widget.four");
    tap("addWidget");
    EXPECT_EQ(top(), "WigdetsController");
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved()[0].type.kind(), WidgetKind::device);
    EXPECT_EQ(saved()[0].type.styleRawValue(), "four");
    EXPECT_LE(saved()[0].date, galleryDate) << "dated when the gallery was made";
    // One add asks for one reload, and for the device widget's kind alone.
    EXPECT_EQ(reloads(), std::vector<std::string>{"gen.halvren.app.vevizor.device.widget"});
    EXPECT_EQ(messageTitles(*coordinator->messagePresenter), std::vector<std::string>{"Widget Added"});
    auto confirmation = std::dynamic_pointer_cast<AlertView>(coordinator->messagePresenter->messages().front().view);
    ASSERT_TRUE(confirmation->imageView->image()) << "icon24PxDone is in the catalogue";
    EXPECT_EQ(confirmation->imageView->image()->assetName(), "icon24PxDone");
    // Read while the confirmation is still up, as messages() is empty once it has gone.
    const auto config = coordinator->messagePresenter->messages().front().config;
    EXPECT_EQ(config.presentationStyle, ui::MessageConfig::PresentationStyle::top);
    ASSERT_EQ(galleryAlerts.size(), 1u);
    EXPECT_EQ(galleryAlerts[0].title->string(), "How to Add Widgets");
    EXPECT_EQ(galleryAlerts[0].type, AlertType::bottom);
    EXPECT_EQ(galleryAlerts[0].actions, (std::vector<Action>{Action::cancel(), Action::howToAdd()}));
    EXPECT_TRUE(storage->isWidgetTutorialProposed());
    // The add's tap already used one second, so the message is 5 seconds old here, well past its
    // 3.
    stage.advance(4);
    EXPECT_TRUE(coordinator->messagePresenter->messages().empty()) << "the confirmation goes after 3 s";
    // The proposal is still waiting at the bottom of the gallery. It is answered here so that the
    // next card is tapped without it.
    auto cancel = Interaction::find(ui::ViewQuery::byText("Cancel"));
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(Interaction::tap(*cancel));
    stage.advance(1);

    tap("widget.one");
    tap("addWidget");
    EXPECT_EQ(saved()[0].type.styleRawValue(), "one") << "replaced, not appended";
    EXPECT_EQ(saved().size(), 1u);
    // One title, not two, because the first confirmation had gone before the second add.
    EXPECT_EQ(messageTitles(*coordinator->messagePresenter), std::vector<std::string>{"Widget Added"});
    EXPECT_EQ(galleryAlerts.size(), 1u) << "proposed once";
}

// The size shown goes to analytics only: every page saves the same content.
TEST_F(WidgetFlowTests, EveryPageSavesTheSameContent) {
    // With the flag already set, no proposal comes up after an add to stand between one pass and
    // the next.
    storage->setIsWidgetTutorialProposed(true);
    std::vector<std::string> stored;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tap("widget.two");
        showPage(page);
        tap("addWidget");
        // Encoding the whole list lets the comparison cover all that is written out, not just the
        // style.
        stored.push_back(foundation::JSONEncoder().encodeToString(saved()));
    }
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_EQ(stored[0], stored[2]);
    std::vector<std::string> adds;
    // The log is not cleared between passes, so it also holds the taps and views of three rounds;
    // only the add lines matter here.
    for (const auto& line : stage.loggedEvents())
        if (line.starts_with("widget_preview_add_tap")) adds.push_back(line);
    // Pages 0, 1 and 2 are small, medium and large.
    EXPECT_EQ(adds, (std::vector<std::string>{addTap("small"), addTap("medium"), addTap("large")}));
}

// A save that stores nothing keeps the old choice and the preview, and says so instead of confirming.
TEST_F(WidgetFlowTests, AFailedSaveKeepsThePreviewAndTellsThePerson) {
    nimbora::testing::TemporaryDirectory folder;
    // A regular file stands where the path below needs a folder, so the save cannot succeed. The
    // stream is a temporary and closes at the end of this statement, which leaves the file in
    // place before it is used.
    std::ofstream(folder / "file") << "not a folder";
    // Replaced after the flow has started, which works because the coordinator uses this member
    // when the add comes.
    coordinator->provider = std::make_shared<WidgetProvider>(foundation::URL::fileURL(folder / "file" / "selectedWidget.json"));
    tap("widget.two");
    tap("addWidget");
    EXPECT_EQ(top(), "WidgetPreviewController");
    EXPECT_EQ(messageTitles(*coordinator->messagePresenter), std::vector<std::string>{"Something went wrong"});
    EXPECT_TRUE(reloads().empty());
    EXPECT_TRUE(galleryAlerts.empty());
    // The flag stays unset, so the first add that does succeed can still propose the tutorial.
    EXPECT_FALSE(storage->isWidgetTutorialProposed());
}

TEST_F(WidgetFlowTests, TheProposalsAnswers) {
    struct Case {
        Action answer;
        std::string screen, event;
    };
    // The order matters: Cancel leaves the gallery on top, while the second answer pushes the
    // tutorial, which stays there. The answers go straight into the view model, with no alert on
    // screen.
    for (const auto& c : std::vector<Case>{{Action::cancel(), "WigdetsController", "widgets_how_to_add_cancel_tap"},
                                           {Action::howToAdd(), "WidgetTutorialController", "widgets_how_to_add_go_tap"}}) {
        SCOPED_TRACE(c.event);
        // Cleared for each case, so the event found below must come from this answer.
        sdk::ServiceLog::shared().clear();
        gallery()->viewModel->onAlertAction().onNext(c.answer);
        stage.advance(1);
        EXPECT_EQ(top(), c.screen);
        const auto logged = stage.loggedEvents();
        // Searched for instead of comparing the whole log, because opening the tutorial logs
        // events of its own.
        EXPECT_NE(std::find(logged.begin(), logged.end(), c.event + R"( {"screen_name":"widgets_screen"})"), logged.end());
    }
    EXPECT_TRUE(storage->isWidgetTutorialShown());
}

// Opening the tutorial sets its flag before the screen shows; the preview's button follows at once.
TEST_F(WidgetFlowTests, TheTutorialButtonFollowsTheFlag) {
    tap("widget.one");
    // Kept in a variable because preview() gives null once the tutorial is on top, and the button
    // is checked again then.
    auto button = preview()->tutorialButton;
    EXPECT_TRUE(button->image->assetName().starts_with("icon32PxHowToUse1"));
    bool shownFirst = false;
    // The stream sends the stored value on subscription, and the test on shown passes over that
    // first false. The callback runs during the write itself, so top() names the screen that was
    // showing when the flag changed.
    storage->isWidgetTutorialShownChanges()
        .subscribe([&](bool shown) { if (shown && top() == "WidgetPreviewController") shownFirst = true; })
        .disposed(bag);
    tap("widgetTutorialButton");
    EXPECT_TRUE(shownFirst) << "the flag is set while the preview is still on top";
    EXPECT_EQ(button->image->assetName(), "icon32PxHowToUse2");
}

TEST_F(WidgetFlowTests, OnlyHolidayAndMotivationPreviewsSetTheirFlags) {
    struct Case {
        WidgetType type;
        bool holiday, motivation;
    };
    // The cases share one storage and the flags add up. The motivation row expects the holiday
    // flag to be true because the row before it set that flag, so the rows cannot be reordered
    // freely.
    for (const auto& c : std::vector<Case>{{WidgetType::device(DeviceWidgetType::two), false, false},
                                           {WidgetType::holiday(HolidayType::three), true, false},
                                           {WidgetType::motivation(MotivationType::one), true, true}}) {
        // Called directly, since the gallery offers device designs only and has no card for the
        // other kinds.
        coordinator->showPreview({foundation::Date::now(), c.type}, gallery()->viewModel);
        stage.advance(1);
        EXPECT_EQ(storage->isHolidayShown(), c.holiday);
        EXPECT_EQ(storage->isMotivationShown(), c.motivation);
    }
}

TEST_F(WidgetFlowTests, TheFlowEndsWhenTheGalleryGoes) {
    tap("widget.two");
    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(1);
    // The first swipe takes off just the preview; the flow is still running while the gallery is
    // on the stack.
    EXPECT_EQ(results, 0);
    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(1);
    EXPECT_EQ(results, 1);
}

// A screen before may leave the back swipe with a delegate that refuses it (a full-screen swipe of
// its own): the preview and the tutorial each take the delegate off as they appear.
struct RefusingSwipeBack : ui::GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
};

TEST_F(WidgetFlowTests, ThePreviewAndTheTutorialLetTheBackSwipeThrough) {
    auto refusing = std::make_shared<RefusingSwipeBack>();
    const auto& gesture = navigation->interactivePopGestureRecognizer();
    // The second target is a button on the screen that the first one opens, so the order is fixed.
    for (const std::string opens : {"widget.two", "widgetTutorialButton"}) {
        // Set again on each pass because the screen opened before has taken it off.
        gesture->delegate = refusing;
        tap(opens);
        // The gesture holds its delegate weakly, but this test still owns the object. Expired
        // therefore means that the screen cleared the delegate, not that the object died.
        EXPECT_TRUE(gesture->delegate.expired()) << opens;
        EXPECT_TRUE(gesture->isEnabled()) << opens;
    }
    ASSERT_EQ(top(), "WidgetTutorialController");
    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(1);
    EXPECT_EQ(top(), "WidgetPreviewController");
}

// The avatar look: a circle of half the view's width, drawn into the view's own image.
TEST(WidgetPreviewImages, MakeRoundedDrawsTheCircleIntoTheImage) {
    testing::ShellStage stage;
    auto square = ui::Image::filled({44, 44}, ui::Color(1, 0, 0));
    auto view = ui::ImageView::make(square);
    view->setFrame({0, 0, 44, 44});
    makeRounded(*view);
    // Half of the 44-point width.
    EXPECT_EQ(view->layer()->cornerRadius(), 22);
    EXPECT_TRUE(view->clipsToBounds());
    auto drawn = view->image();
    // Rounding has to give the view a new image with pixels of its own, not hand back the square.
    ASSERT_TRUE(drawn && drawn != square && drawn->hasBitmap());
    EXPECT_EQ(drawn->size(), (foundation::CGSize{44, 44}));
    const auto& pixels = *drawn->pixels();
    // Turns a point into a pixel through the image's scale, then steps over whole rows of 4-byte
    // pixels to the alpha byte at offset 3. At scale 2 the image is 88 pixels wide, so the point
    // (22, 22) is column 44, row 44 and byte (44 * 88 + 44) * 4 + 3 = 15667.
    auto alphaAt = [&](double x, double y) {
        const auto column = static_cast<size_t>(x * drawn->scale()), row = static_cast<size_t>(y * drawn->scale());
        return pixels.rgba[(row * static_cast<size_t>(pixels.width) + column) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(22, 22), 255) << "the middle is drawn";
    // This point lies about 29.7 from the centre at (22, 22), outside the radius of 22.
    EXPECT_EQ(alphaAt(1, 1), 0) << "the corner is cut away";

    auto empty = ui::ImageView::make(square);
    empty->setFrame({});
    makeRounded(*empty);
    EXPECT_EQ(empty->image(), square) << "a view without size keeps its image";
    EXPECT_TRUE(empty->clipsToBounds());
}

TEST(WidgetPageSizes, PagesFitTheScreen) {
    struct Case {
        double width;
        foundation::CGSize small, medium, large;
    };
    // The small page is 155 square at both widths. At 320 the wider pages take the screen less 32,
    // which is 288; at 375 they are 329, not 343. The large page's height is 1.04 times its width
    // in both rows: 329 * 1.04 = 342.16 and 288 * 1.04 = 299.52.
    for (const auto& c : std::vector<Case>{{375, {155, 155}, {329, 155}, {329, 342.16}}, {320, {155, 155}, {288, 155}, {288, 299.52}}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(widgetPageSize(WidgetSize::small, c.width), c.small);
        EXPECT_EQ(widgetPageSize(WidgetSize::medium, c.width), c.medium);
        // Compared with a tolerance because a fractional size may not come out of floating-point
        // arithmetic exactly.
        EXPECT_NEAR(widgetPageSize(WidgetSize::large, c.width).width, c.large.width, 1e-9);
        EXPECT_NEAR(widgetPageSize(WidgetSize::large, c.width).height, c.large.height, 1e-9);
    }
}

TEST(WidgetsViewModelTests, OnlyHowToAddAsksForTheTutorial) {
    device::TestDevice device;
    auto model = WidgetsViewModel::make();
    int asked = 0;
    auto subscription = model->output().howToAddObservable.subscribe([&](const rx::Unit&) { ++asked; });
    // Cancel goes first, while the count is still 0, so an answer wrongly passed on would show.
    model->onAlertAction().onNext(Action::cancel());
    EXPECT_EQ(asked, 0);
    model->onAlertAction().onNext(Action::howToAdd());
    EXPECT_EQ(asked, 1);
    subscription.dispose();
}

}  // namespace
}  // namespace vevizor
