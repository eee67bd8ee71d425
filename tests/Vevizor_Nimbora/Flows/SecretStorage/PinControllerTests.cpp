#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "tests/Vevizor_Nimbora/Flows/SecretStorage/VaultStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class PinControllerTests : public ::testing::Test {
protected:
    testing::VaultStage stage;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PinController> screen;
    std::vector<PinClose> closes;
    int saved = 0;
    rx::DisposeBag bag;

    void show(PINMode mode) {
        auto viewModel = PinViewModel::make(mode);
        viewModel->output.close.subscribe([this](const PinClose& close) { closes.push_back(close); }).disposed(bag);
        viewModel->pinSavedObservable().subscribe([this](const rx::Unit&) { ++saved; }).disposed(bag);
        screen = std::make_shared<PinController>(viewModel);
        window = ui::Window::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        testing::VaultStage::settle();
    }
    void TearDown() override {
        foundation::Keychain::clearInjectedFailures();
        if (window) window->setRootViewController(nullptr);
        testing::VaultStage::settle();
    }
    // Lets the clock run past the slide to the next page.
    void slide() {
        stage.device.clock()->advance(1);
        testing::VaultStage::settle();
    }
    void type(const std::string& keys) {
        auto result = Interaction::typeText(*screen->page()->pinView, keys);
        ASSERT_TRUE(result) << result.reason;
        slide();
    }
    bool errorShown() const { return screen->page()->errorLabel->layer()->opacity() > 0.5; }
};

// Every page is configured again after each accepted step; an entry still counts once.
TEST_F(PinControllerTests, SettingAPinTakesTwoEqualEntriesAndStoresItOnce) {
    show(PINMode::set);
    EXPECT_TRUE(screen->closeButton->isHidden());
    EXPECT_FALSE(screen->skipButton->isHidden());
    type("12");
    EXPECT_EQ(screen->page()->pinView->filled(), 2u);
    type("\b2");
    type("34");
    EXPECT_EQ(screen->page()->titleLabel->text(), "Confirm PIN");
    EXPECT_EQ(screen->page()->pinView->filled(), 0u) << "the confirmation page starts empty";
    type("1299");
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(screen->page()->pinView->filled(), 0u);
    EXPECT_TRUE(closes.empty());
    type("1234");
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(closes, std::vector<PinClose>{PinClose::pass});
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(PinStorage::standard().pin(), "1234");
}

TEST_F(PinControllerTests, UnlockingRejectsAWrongPinAndPassesTheRightOne) {
    ASSERT_TRUE(PinStorage::standard().setPin("2468"));
    PinStorage::standard().setIsPinSet(true);
    show(PINMode::standart);
    EXPECT_FALSE(screen->closeButton->isHidden());
    EXPECT_TRUE(screen->skipButton->isHidden());
    type("1111");
    EXPECT_TRUE(errorShown());
    EXPECT_TRUE(closes.empty());
    type("2468");
    EXPECT_EQ(closes, std::vector<PinClose>{PinClose::pass});
    ASSERT_TRUE(Interaction::tap(*screen->closeButton));
    EXPECT_EQ(closes, (std::vector<PinClose>{PinClose::pass, PinClose::dismiss}));
    EXPECT_EQ(saved, 0);
}

// The entry is a number pad's: a letter typed or pasted is refused and fills no dot.
TEST_F(PinControllerTests, OnlyDigitsAreTaken) {
    show(PINMode::set);
    const auto& pinView = *screen->page()->pinView;
    EXPECT_EQ(pinView.keyboardType, ui::KeyboardType::numberPad);
    type("abcd");
    EXPECT_EQ(pinView.filled(), 0u);
    screen->page()->pinView->insertText("12ab");
    screen->page()->pinView->insertText("1٣");
    EXPECT_EQ(pinView.filled(), 0u) << "a paste holding anything but ASCII digits is refused whole";
    type("1a2 3-4");
    EXPECT_EQ(screen->page()->titleLabel->text(), "Confirm PIN");
    type("1234");
    EXPECT_EQ(PinStorage::standard().pin(), "1234");
}

// Each line for its own event: after a refused keychain write, a wrong entry still says it is wrong.
TEST_F(PinControllerTests, EachErrorLineSaysWhatJustHappened) {
    foundation::Keychain::injectFailure(foundation::KeychainOperation::write, "pin");
    show(PINMode::set);
    type("1234");
    type("1234");
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(screen->page()->errorLabel->text(), "The PIN could not be saved. Try again.");
    type("9999");
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(screen->page()->errorLabel->text(), "Incorrect PIN. Try Again.");
    foundation::Keychain::clearInjectedFailures();
    type("1234");
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(closes, std::vector<PinClose>{PinClose::pass});
}

// A PIN the keychain cannot give is not called wrong: the page says it could not be checked, and
// checks the entry again against the PIN read once more, so the right PIN opens once it reads.
TEST_F(PinControllerTests, APinThatCannotBeReadIsNotCalledWrong) {
    ASSERT_TRUE(PinStorage::standard().setPin("2468"));
    PinStorage::standard().setIsPinSet(true);
    foundation::Keychain::injectFailure(foundation::KeychainOperation::read, "pin");
    show(PINMode::standart);
    for (const auto* entry : {"2468", "1111"}) {
        type(entry);
        EXPECT_TRUE(errorShown()) << entry;
        EXPECT_EQ(screen->page()->errorLabel->text(), "The PIN could not be checked. Try again.") << entry;
        EXPECT_EQ(screen->page()->pinView->filled(), 0u) << entry;
    }
    EXPECT_TRUE(closes.empty());
    foundation::Keychain::clearInjectedFailures();
    type("1111");
    EXPECT_EQ(screen->page()->errorLabel->text(), "Incorrect PIN. Try Again.");
    type("2468");
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(closes, std::vector<PinClose>{PinClose::pass});
}

// The steps are pages side by side that only the program moves: an accepted step brings the next one
// into view, the number pad comes up for it, and its hint line stays above the keyboard.
TEST_F(PinControllerTests, AnAcceptedStepBringsTheNextPageWithTheKeyboardUp) {
    show(PINMode::set);
    const auto& pages = *screen->collectionView;
    EXPECT_FALSE(pages.isScrollEnabled());
    EXPECT_TRUE(pages.isPagingEnabled);
    EXPECT_FALSE(pages.bounces);
    const double width = pages.bounds().width();
    ASSERT_GT(width, 0);
    EXPECT_EQ(screen->page()->frame().size, pages.bounds().size) << "a page fills the list";
    EXPECT_TRUE(screen->page()->pinView->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::isShown());
    ASSERT_TRUE(Interaction::typeText(*screen->page()->pinView, "1234"));
    testing::VaultStage::settle();
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_DOUBLE_EQ(pages.contentOffset().x, width) << "the next page is the one in view";
    slide();
    auto confirm = screen->page();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->titleLabel->text(), "Confirm PIN");
    EXPECT_TRUE(confirm->pinView->isFirstResponder());
    ASSERT_FALSE(confirm->hintLabel->isHidden());
    const double keyboardTop = ui::Screen::main().bounds().height() - ui::Screen::main().keyboardHeight;
    EXPECT_LE(confirm->hintLabel->convertTo(confirm->hintLabel->bounds(), nullptr).maxY(), keyboardTop)
        << "the hint is not under the keyboard";
}

// The next page slides in rather than jumping: part way through the slide the list shows the two
// pages side by side, moving on, until the next page alone fills it.
TEST_F(PinControllerTests, AnAcceptedStepSlidesTheNextPageIn) {
    show(PINMode::set);
    const auto& pages = *screen->collectionView;
    const double width = pages.bounds().width();
    ASSERT_GT(width, 0);
    auto shownOffset = [&] { return std::get<foundation::CGRect>(pages.layer()->presentationValue("bounds")).minX(); };
    ASSERT_TRUE(Interaction::typeText(*screen->page()->pinView, "1234"));
    testing::VaultStage::settle();
    EXPECT_DOUBLE_EQ(shownOffset(), 0) << "the slide starts from the first page";
    std::vector<double> seen;
    for (int step = 0; step < 2; ++step) {
        stage.device.clock()->advance(0.1);
        testing::VaultStage::settle();
        seen.push_back(shownOffset());
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], seen[0]);
    EXPECT_LT(seen[1], width);
    slide();
    EXPECT_DOUBLE_EQ(shownOffset(), width);
    EXPECT_EQ(screen->page()->titleLabel->text(), "Confirm PIN");
}

// The screen's title, each page's heading and the hint per page, in every mode.
TEST_F(PinControllerTests, EachModeTitlesTheScreenAndHintsOnlyWhereAPinIsMade) {
    struct Case {
        PINMode mode;
        std::optional<std::string> stored;
        std::string title;
        std::vector<std::pair<std::string, bool>> pages;  // heading, hint shown
    };
    const std::vector<Case> cases{
        {PINMode::set, std::nullopt, "Secret", {{"Set PIN", true}, {"Confirm PIN", true}}},
        {PINMode::reset, "2468", "Change PIN", {{"Enter an Old PIN", false}, {"Set a new PIN", true}, {"Confirm new PIN", true}}},
        {PINMode::standart, "2468", "Secret", {{"Enter PIN", false}}},
        {PINMode::switchOff, "2468", "Secret", {{"Enter PIN to Switch OFF", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + " " + c.pages.front().first);
        if (c.stored) {
            ASSERT_TRUE(PinStorage::standard().setPin(*c.stored));
            PinStorage::standard().setIsPinSet(true);
        }
        show(c.mode);
        EXPECT_EQ(screen->titleLabel->text(), c.title);
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            auto page = screen->page();
            ASSERT_TRUE(page);
            EXPECT_EQ(page->titleLabel->text(), c.pages[i].first);
            EXPECT_EQ(!page->hintLabel->isHidden(), c.pages[i].second) << c.pages[i].first;
            // A heading that fits the page stands on one line, whatever the page showed before.
            EXPECT_EQ(page->titleLabel->numberOfVisibleLines(), 1) << c.pages[i].first;
            if (i + 1 < c.pages.size()) type(i == 0 && c.stored ? *c.stored : "1357");
        }
        window->setRootViewController(nullptr);
        testing::VaultStage::settle();
        ASSERT_TRUE(PinStorage::standard().setPin(std::nullopt));
    }
}

// The keyboard leaves with the screen.
TEST_F(PinControllerTests, TheKeyboardGoesWhenTheScreenDoes) {
    show(PINMode::set);
    auto pinView = screen->page()->pinView;
    ASSERT_TRUE(pinView->isFirstResponder());
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();
    window->setRootViewController(nullptr);
    testing::VaultStage::settle();
    EXPECT_FALSE(pinView->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isShown());
    EXPECT_EQ(posts->names(), std::vector<std::string>{foundation::UIKeyboardWillHideNotification});
}

// The screen's and the page's texts as they are drawn.
TEST_F(PinControllerTests, TheScreenKeepsItsLook) {
    show(PINMode::set);
    const auto medium17 = ui::Font::systemFont(17, ui::FontWeight::medium);
    EXPECT_EQ(screen->titleLabel->font(), medium17);
    EXPECT_EQ(screen->page()->errorLabel->font(), medium17);
    EXPECT_EQ(screen->page()->hintLabel->font(), medium17);
    EXPECT_EQ(screen->page()->titleLabel->font(), ui::Font::boldSystemFont(26));
    EXPECT_EQ(screen->skipButton->titleLabel()->font(), ui::Font::systemFont(17));
    EXPECT_EQ(screen->closeButton->contentHuggingPriority(ui::LayoutAxis::horizontal), 1000);
}

}  // namespace
}  // namespace vevizor
