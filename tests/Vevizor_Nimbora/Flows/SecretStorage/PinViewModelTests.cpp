/*
 * Tests the PIN view model and the PIN storage with no screen involved. A driver plays the part of
 * the pages: it takes the steps and the page in view from the model's outputs, applies each step's
 * own rule to an entry, and reports only accepted entries back. The PIN lives in the keychain and
 * a flag beside it in the user defaults, so the tests set the two apart from each other, make
 * single keychain operations fail, and check that closing, saving and the pin-set state follow the
 * PIN itself. Storage outlives a driver, so loops over cases set their own starting state.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"
#include "tests/Vevizor_Nimbora/Flows/SecretStorage/VaultStage.hpp"

namespace vevizor {
namespace {

using Kind = PinStepCellViewModel::Mode::Kind;

// Drives a PIN view model as its screen does: a page accepts an entry by its own rule and reports it.
struct PinDriver {
    std::shared_ptr<PinViewModel> viewModel;
    PinSteps steps;
    std::vector<PinClose> closes;
    std::vector<std::string> failures;
    int saved = 0;
    int64_t page = 0;
    rx::DisposeBag bag;

    // Nothing settles a run loop here, so the step list has to arrive during subscription;
    // otherwise the first enter() would throw at steps.at(). Later, each scroll output moves the
    // page that the next entry goes to.
    explicit PinDriver(PINMode mode) : viewModel(PinViewModel::make(mode)) {
        viewModel->output.dataSource.subscribe([this](const PinSteps& list) { steps = list; }).disposed(bag);
        viewModel->output.scroll.subscribe([this](const foundation::IndexPath& path) { page = path.item; }).disposed(bag);
        viewModel->output.close.subscribe([this](const PinClose& close) { closes.push_back(close); }).disposed(bag);
        viewModel->output.saveFailed.subscribe([this](const std::string& text) { failures.push_back(text); }).disposed(bag);
        viewModel->pinSavedObservable().subscribe([this](const rx::Unit&) { ++saved; }).disposed(bag);
    }
    // True when the page in view accepted the entry.
    bool enter(const std::string& code) {
        auto step = steps.at(page);
        // A mismatch is settled on the page: the model hears nothing, and the page in view stays
        // the same for another try.
        if (step->mode.kind == Kind::confirm && step->mode.expected != code) return false;
        // A set step takes any code. It's written into the step before the report, because the
        // report carries only the page's index path and not the code.
        if (step->mode.kind == Kind::set) step->confirmationPin = code;
        viewModel->input.stepCompleted.onNext(foundation::IndexPath(page, 0));
        return true;
    }
};

class PinTests : public ::testing::Test {
protected:
    testing::VaultStage stage;
    PinStorage storage = PinStorage::standard();
    // Injected failures are static and would outlast a test that stops early on an ASSERT, so
    // they're cleared here for the next one.
    void TearDown() override { foundation::Keychain::clearInjectedFailures(); }
    // The PIN goes in before the flag. A failed ASSERT leaves only this helper, so the flag stays
    // unset but the calling test carries on.
    void storePin(const std::string& pin) {
        ASSERT_TRUE(storage.setPin(pin));
        storage.setIsPinSet(true);
    }
};

TEST_F(PinTests, EachModeStoresWhatItsStepsAsk) {
    struct Case {
        const char* path;
        PINMode mode;
        std::optional<std::string> before;
        std::vector<std::pair<std::string, bool>> entries;  // code, accepted
        std::vector<PinClose> closes;
        std::optional<std::string> after;
        bool pinSet;
        // Counted apart from closes, because a pass doesn't imply a save: unlocking and switching
        // off both close with pass and save nothing.
        int saved;
    };
    // In the reset case, 9999 is refused against the stored 1111 and the page stays; 1111 moves
    // on, the first 5555 is kept as the new code, and the second matches it, giving one save. In
    // the case that sets over an old PIN, 1111 is refused on the second page although it's still
    // the stored PIN, because that page expects 2222.
    const std::vector<Case> cases{
        {"set", PINMode::set, std::nullopt, {{"1234", true}, {"1234", true}}, {PinClose::pass}, "1234", true, 1},
        {"set, a different confirmation", PINMode::set, std::nullopt, {{"1234", true}, {"4321", false}}, {}, std::nullopt, false, 0},
        {"set over an old PIN confirms the new code", PINMode::set, "1111", {{"2222", true}, {"1111", false}, {"2222", true}},
         {PinClose::pass}, "2222", true, 1},
        {"reset", PINMode::reset, "1111", {{"9999", false}, {"1111", true}, {"5555", true}, {"5555", true}}, {PinClose::pass},
         "5555", true, 1},
        {"switch off", PINMode::switchOff, "1111", {{"1111", true}}, {PinClose::pass}, std::nullopt, false, 0},
        {"unlock", PINMode::standart, "1111", {{"0000", false}, {"1111", true}}, {PinClose::pass}, "1111", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The case before may have left a PIN, such as 1234 from the first one, so both halves are
        // cleared.
        storage.setPin(std::nullopt);
        storage.setIsPinSet(false);
        if (c.before) storePin(*c.before);
        PinDriver driver(c.mode);
        for (const auto& [code, accepted] : c.entries) EXPECT_EQ(driver.enter(code), accepted) << code;
        EXPECT_EQ(driver.closes, c.closes);
        EXPECT_EQ(storage.pin(), c.after);
        EXPECT_EQ(storage.isPinSet(), c.pinSet);
        EXPECT_EQ(driver.saved, c.saved);
    }
}

TEST_F(PinTests, ButtonsAndTapsCloseByMode) {
    for (auto mode : {PINMode::standart, PINMode::set, PINMode::reset, PINMode::switchOff}) {
        PinDriver driver(mode);
        // Both start false, so the inequality below fails unless the streams send a value as soon
        // as they're subscribed. It also means that exactly one of the two buttons shows in each
        // mode.
        bool closeHidden = false, skipHidden = false;
        driver.viewModel->output.isCloseButtonHidden.subscribe([&](const bool& v) { closeHidden = v; }).disposed(driver.bag);
        driver.viewModel->output.isSkipButtonHidden.subscribe([&](const bool& v) { skipHidden = v; }).disposed(driver.bag);
        EXPECT_EQ(closeHidden, mode == PINMode::set);
        EXPECT_NE(closeHidden, skipHidden);
        driver.viewModel->input.tap.skip.onNext({});
        driver.viewModel->input.tap.close.onNext({});
        // Both taps are reported in order: a first close doesn't silence the model.
        EXPECT_EQ(driver.closes, (std::vector<PinClose>{PinClose::skip, PinClose::dismiss}));
        EXPECT_EQ(driver.saved, 0);
    }
}

// A keychain that refuses the PIN never leaves the vault locked behind a PIN nobody can enter.
TEST_F(PinTests, AFailedKeychainWriteKeepsTheVaultOpenAndSaysSo) {
    foundation::Keychain::injectFailure(foundation::KeychainOperation::write, "pin");
    PinDriver driver(PINMode::set);
    driver.enter("1234");
    driver.enter("1234");
    EXPECT_TRUE(driver.closes.empty());
    EXPECT_EQ(driver.failures, std::vector<std::string>{"The PIN could not be saved. Try again."});
    // Reads the raw flag, because isPinSet() would be false anyway with no PIN stored and couldn't
    // show that the flag was left alone.
    EXPECT_FALSE(foundation::UserDefaults::standard()->boolForKey("isPinSet"));
    EXPECT_EQ(driver.saved, 0);
    // Once the keychain takes it, the same page completes.
    foundation::Keychain::clearInjectedFailures();
    // One entry is enough: the driver is still on the confirmation page, whose expected code is
    // 1234.
    driver.enter("1234");
    EXPECT_EQ(driver.closes, std::vector<PinClose>{PinClose::pass});
    EXPECT_EQ(storage.pin(), "1234");
}

TEST_F(PinTests, AFlagWithoutAStoredPinIsNoPin) {
    // Empty until the stream sends something, so silence can't pass for false.
    std::optional<bool> latest;
    rx::DisposeBag bag;
    storage.pinSetObservable().subscribe([&](const bool& v) { latest = v; }).disposed(bag);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool pinSet;
    };
    // The steps build on each other under one subscription, so a change to either half has to
    // reach the stream. The last step removes the PIN and sets the flag again, which is the first
    // state reached from the other side.
    for (const auto& step : std::vector<Step>{
             {"the flag alone", [&] { foundation::UserDefaults::standard()->set(foundation::Value(true), "isPinSet"); }, false},
             {"flag and PIN", [&] { storePin("1234"); }, true},
             {"the PIN lost from the keychain", [&] { storage.setPin(std::nullopt); storage.setIsPinSet(true); }, false},
         }) {
        step.act();
        EXPECT_EQ(storage.isPinSet(), step.pinSet) << step.what;
        EXPECT_EQ(latest, step.pinSet) << step.what;
    }
}

// The stream says first what held when it was obtained, then at once what holds now.
TEST_F(PinTests, APinSetStreamStartsWithWhatHeldWhenItWasObtained) {
    // Obtained before the PIN is stored but subscribed after, so the leading false can only come
    // from the moment of this call.
    auto stream = storage.pinSetObservable();
    storePin("8642");
    std::vector<bool> values;
    rx::DisposeBag bag;
    stream.subscribe([&](const bool& v) { values.push_back(v); }).disposed(bag);
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

// The PIN lives in the keychain, the flag in the defaults: a defaults file that came back damaged (read
// as nothing) or holds the flag as another kind leaves the PIN in force, and the PIN screen still takes it.
TEST_F(PinTests, APinInTheKeychainGuardsTheVaultWhateverTheDefaultsSay) {
    struct Case {
        const char* what;
        std::optional<foundation::Value> flag;
    };
    const std::vector<Case> cases{
        {"no flag (a damaged or empty file reads as nothing)", std::nullopt},
        {"the flag false", foundation::Value(false)},
        {"the flag as text", foundation::Value("true")},
        {"the flag as a number", foundation::Value(int64_t{1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storePin("2468");
        auto defaults = foundation::UserDefaults::standard()->dictionaryRepresentation();
        // Erased first, so that the case without a flag really has none; the other defaults are
        // loaded back as they were.
        defaults.erase("isPinSet");
        if (c.flag) defaults["isPinSet"] = *c.flag;
        foundation::UserDefaults::standard()->preload(defaults);
        EXPECT_TRUE(storage.isPinSet());
        std::optional<bool> first;
        // The subscription is disposed at once, so the value has to come during the subscribe call
        // itself.
        storage.pinSetObservable().take(1).subscribe([&](const bool& v) { first = v; }).dispose();
        EXPECT_EQ(first, true);
        PinDriver unlock(PINMode::standart);
        EXPECT_FALSE(unlock.enter("0000"));
        EXPECT_TRUE(unlock.enter("2468"));
        EXPECT_EQ(unlock.closes, std::vector<PinClose>{PinClose::pass});
    }
    // A keychain that cannot be read for a moment does not say there is no PIN.
    foundation::Keychain::injectFailure(foundation::KeychainOperation::read, "pin");
    // The last case left 2468 stored with a number for a flag, so an unreadable keychain has to
    // count as a PIN being set.
    EXPECT_TRUE(storage.isPinSet());
}

// Switching the PIN off removes it from the keychain before anything says the vault is open; a
// keychain that keeps it keeps the vault shut and says so.
TEST_F(PinTests, SwitchingOffOpensTheVaultOnlyOnceThePinIsGone) {
    storePin("1357");
    std::vector<bool> flags;
    rx::DisposeBag bag;
    storage.pinSetObservable().subscribe([&](const bool& v) { flags.push_back(v); }).disposed(bag);
    {
        // Only removal fails; the PIN can still be read, so the entry is accepted and the failure
        // comes from the step after it.
        foundation::Keychain::injectFailure(foundation::KeychainOperation::remove, "pin");
        PinDriver off(PINMode::switchOff);
        off.enter("1357");
        EXPECT_TRUE(off.closes.empty());
        EXPECT_EQ(off.failures.size(), 1u);
        EXPECT_TRUE(storage.isPinSet());
        foundation::Keychain::clearInjectedFailures();
    }
    PinDriver off(PINMode::switchOff);
    off.enter("1357");
    EXPECT_EQ(off.closes, std::vector<PinClose>{PinClose::pass});
    EXPECT_FALSE(storage.isPinSet());
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was sent.
    // Only the last value matters, since the stream may repeat itself on the way.
    ASSERT_FALSE(flags.empty());
    EXPECT_FALSE(flags.back());
}

}  // namespace
}  // namespace vevizor
