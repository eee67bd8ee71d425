#include <gtest/gtest.h>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/UI/Interaction.hpp"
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
    void type(const std::string& keys) {
        auto result = Interaction::typeText(*screen->page->pinView, keys);
        ASSERT_TRUE(result) << result.reason;
    }
    bool errorShown() const { return screen->page->errorLabel->layer()->opacity() > 0.5; }
};

// Every page is configured again after each accepted step; an entry still counts once.
TEST_F(PinControllerTests, SettingAPinTakesTwoEqualEntriesAndStoresItOnce) {
    show(PINMode::set);
    EXPECT_TRUE(screen->closeButton->isHidden());
    EXPECT_FALSE(screen->skipButton->isHidden());
    type("12");
    EXPECT_EQ(screen->page->pinView->filled(), 2u);
    type("\b2");
    type("34");
    EXPECT_EQ(screen->page->titleLabel->text(), "Confirm PIN");
    EXPECT_EQ(screen->page->pinView->filled(), 0u) << "the confirmation page starts empty";
    type("1299");
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(screen->page->pinView->filled(), 0u);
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
    const auto& pinView = *screen->page->pinView;
    EXPECT_EQ(pinView.keyboardType, ui::KeyboardType::numberPad);
    type("abcd");
    EXPECT_EQ(pinView.filled(), 0u);
    screen->page->pinView->insertText("12ab");
    screen->page->pinView->insertText("1٣");
    EXPECT_EQ(pinView.filled(), 0u) << "a paste holding anything but ASCII digits is refused whole";
    type("1a2 3-4");
    EXPECT_EQ(screen->page->titleLabel->text(), "Confirm PIN");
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
    EXPECT_EQ(screen->page->errorLabel->text(), "The PIN could not be saved. Try again.");
    type("9999");
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(screen->page->errorLabel->text(), "Incorrect PIN. Try Again.");
    foundation::Keychain::clearInjectedFailures();
    type("1234");
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(closes, std::vector<PinClose>{PinClose::pass});
}

}  // namespace
}  // namespace vevizor
