/*
 * Tests who decides about access to contacts and where that decision is kept. A request reaches
 * the current test device, whose prompt answers by a default or waits for the test to answer. The
 * decision is then read back through the authorization status, the device's prompt log and the
 * rows of its Settings app. A test therefore sets up its device before it touches the store.
 */
#include "Platform/Contacts/ContactStore.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using contacts::AuthorizationStatus;
using contacts::ContactStore;
using contacts::EntityType;

struct Reply {
    bool granted = false;
    // Starts as true so that a reply that never came fails the check that replies arrive off the
    // main thread.
    bool onMain = true;
};

// Makes one request and turns the main run loop until its reply is in. The callback runs on
// another thread, so the mutex guards the reply on both sides. If the wait ends without a reply,
// the test is marked as failed and a default Reply is returned instead of reading an empty
// optional.
Reply request() {
    std::mutex mutex;
    std::optional<Reply> reply;
    ContactStore::make()->requestAccess(EntityType::contacts, [&](bool granted, auto) {
        std::lock_guard lock(mutex);
        reply = Reply{granted, foundation::isMainThread()};
    });
    foundation::RunLoop::main().runUntil([&] {
        std::lock_guard lock(mutex);
        return reply.has_value();
    });
    std::lock_guard lock(mutex);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(Reply{});
}

TEST(ContactStoreTests, TheFirstRequestAsksTheDeviceAndItsDecisionIsKeptOffMain) {
    struct Row {
        const char* answer;
        bool granted;
        AuthorizationStatus status;
    };
    for (const Row& row : {Row{"allow", true, AuthorizationStatus::authorized},
                           Row{"deny", false, AuthorizationStatus::denied},
                           Row{"restricted", false, AuthorizationStatus::restricted}}) {
        // Each row gets a device of its own, so it starts undecided whatever the row before it
        // chose.
        device::TestDevice device(device::TestDevice::Options{
            .configure = [&](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, row.answer); }});
        EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::notDetermined);
        // The second attempt must get the same answer from the kept decision: the prompt log still
        // has one entry after both.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto reply = request();
            EXPECT_EQ(reply.granted, row.granted) << row.answer;
            EXPECT_FALSE(reply.onMain) << row.answer;
        }
        EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), row.status) << row.answer;
        EXPECT_EQ(device.device().promptLog().size(), 1u) << row.answer << ": a decision is not asked again";
    }
    device::TestDevice fresh;
    EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::notDetermined)
        << "the decision belongs to its device";
}

// The address book's folder is the device's own: with Contacts a link to a folder outside, the decision
// is neither written nor read there (it lasts the run), the database is not made there, and the
// refusal is logged.
TEST(ContactStoreTests, ALinkedContactsFolderIsRefusedAndNothingOutsideIsTouched) {
    nimbora::testing::TemporaryDirectory outside;
    std::ofstream(outside / "Authorization.json") << R"({"status":3})";
    // The capture has to start before the folder is used, or the refusal would be logged unseen.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    device::TestDevice device(device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "deny"); }});
    const auto folder = device.folder().addressBookDirectory();
    // The real folder is removed first because a link cannot be created where something already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_symlink(outside.path(), folder);
    EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::notDetermined)
        << "the decision outside is not read";
    // The request is still answered although its decision cannot be stored in the folder.
    EXPECT_FALSE(request().granted);
    EXPECT_THROW(contacts::AddressBook::current(), contacts::ContactStoreError);
    EXPECT_EQ(nimbora::testing::fileContents(outside / "Authorization.json"), R"({"status":3})");
    // One entry is the planted file itself, so no database or other file was made beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()), {}), 1);
    EXPECT_TRUE(log.contains("The address book: ")) << testing::PrintToString(log.lines());
}

TEST(ContactStoreTests, AnAskingPromptKeepsTheRequestOpenUntilTheUserAnswers) {
    device::TestDevice device;  // every prompt asks
    std::atomic<int> replies{0};
    std::atomic<bool> granted{false};
    ContactStore::make()->requestAccess(EntityType::contacts, [&](bool value, auto) {
        granted = value;
        ++replies;
    });
    // There is no wait before this, so the prompt has to be pending by the time requestAccess
    // returns. Until it is answered, the status stays undetermined.
    auto pending = device.device().pendingPrompts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::notDetermined);
    device.device().answer(pending[0].identifier, "allow");
    foundation::RunLoop::main().runUntil([&] { return replies.load() == 1; });
    EXPECT_TRUE(granted.load());
    EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::authorized);
}

// The Settings app lists the decision as the "Contacts" switch once the app has asked, and what is
// chosen there is the decision from then on, without a prompt.
TEST(ContactStoreTests, TheSettingsAppsContactsSwitchShowsAndChangesTheDecision) {
    device::TestDevice device(device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "deny"); }});
    // Reads the rows afresh on each call, so a check sees the value as it stands after the latest
    // request or choice. A missing row marks the test as failed and gives an empty row, so the
    // remaining checks can still run.
    auto row = [&] {
        ContactStore::authorizationStatus(EntityType::contacts);
        for (const auto& each : device.device().settingsRows())
            if (each.title == "Contacts") return each;
        ADD_FAILURE() << "no Contacts row";
        return device::SettingsRow{};
    };
    EXPECT_TRUE(row().isSwitch);
    EXPECT_TRUE(row().endsAppWhenChanged) << "a privacy access";
    // Before any decision the value is empty, a third state beside on and off.
    EXPECT_EQ(row().value(), "") << "not asked yet";
    EXPECT_FALSE(request().granted);
    EXPECT_EQ(row().value(), device::settingsOff);
    // The prompt's default is still "deny", so the granted request below shows that the choice
    // made here was used and not the prompt.
    row().choose(device::settingsOn);
    EXPECT_EQ(ContactStore::authorizationStatus(EntityType::contacts), AuthorizationStatus::authorized);
    EXPECT_TRUE(request().granted);
    EXPECT_EQ(row().value(), device::settingsOn);
    row().choose(device::settingsOff);
    EXPECT_FALSE(request().granted);
    EXPECT_EQ(device.device().promptLog().size(), 1u) << "the Settings app's choice asks nothing";
    // Each comparison adds 0 or 1, so this counts the rows with that title: reading and changing
    // the decision must not list it twice.
    size_t rows = 0;
    for (const auto& each : device.device().settingsRows()) rows += each.title == "Contacts";
    EXPECT_EQ(rows, 1u);
}

}  // namespace
