/*
 * Runs the keychain against the two files named by the test's own environment: one holds the items
 * as JSON with sealed values, the other the key. The tests go through Keychain::shared() and then
 * look at, or rewrite, those files directly, so they check what is on disk as well as the returned
 * statuses. Injected failures are static state of Keychain, shared by every instance, and must be
 * cleared between tests. The later tests push the items file past its read bound, first through
 * the keychain and then from outside it.
 */
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Keychain;
using foundation::KeychainOperation;
using foundation::KeychainStatus;

class KeychainTests : public ::testing::Test {
protected:
    // Injected failures belong to the class and not to an instance, so without this one test's
    // failure would still be armed in the next.
    void TearDown() override { Keychain::clearInjectedFailures(); }
    const foundation::ProcessEnvironment& files() const { return env.environment(); }

    nimbora::testing::TemporaryEnvironment env;
    // Captures the system log for the whole test; the read bound tests also search it for the
    // expected messages.
    foundation::LogCapture quiet{foundation::LogChannel::systemLog};
    const std::string secret = "eyJhbGciOiJIUzI1NiJ9.c2PcofB6RUVzr9Nn.sig";
};

TEST_F(KeychainTests, ItemsRoundTripWithTheirStatuses) {
    nimbora::testing::FlushingToDisk flushing;
    auto keychain = Keychain::shared();
    // With nothing stored, all three report itemNotFound rather than failure, and update does not
    // create the item.
    EXPECT_EQ(keychain->read("apiJwtToken").status, KeychainStatus::itemNotFound);
    EXPECT_FALSE(keychain->read("apiJwtToken").value);
    EXPECT_EQ(keychain->update("apiJwtToken", "x"), KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain->remove("apiJwtToken"), KeychainStatus::itemNotFound);

    EXPECT_EQ(keychain->add("apiJwtToken", secret), KeychainStatus::success);
    // A second add must leave the first value in place: the read further down expects the secret,
    // not "other".
    EXPECT_EQ(keychain->add("apiJwtToken", "other"), KeychainStatus::duplicateItem);
    // The service is part of an item's identity, so the same account is added twice here without
    // being a duplicate.
    EXPECT_EQ(keychain->add("pin", "1234", std::string("vault")), KeychainStatus::success);
    EXPECT_EQ(keychain->add("pin", "9999", std::string("other-service")), KeychainStatus::success);

    // A new instance (a new process) reads what the first one stored.
    foundation::setEnvironment(foundation::environment());
    // Setting the environment, even to an equal one, makes shared() hand out another instance. The
    // assertion stops the test if it did not, since the reads below would then prove nothing about
    // the files.
    auto again = Keychain::shared();
    ASSERT_NE(again, keychain);
    EXPECT_EQ(again->read("apiJwtToken").value, secret);
    EXPECT_EQ(again->read("pin", std::string("vault")).value, "1234");
    EXPECT_EQ(again->read("pin", std::string("missing")).status, KeychainStatus::itemNotFound);

    EXPECT_EQ(again->update("apiJwtToken", "\xD0\xA1-renewed"), KeychainStatus::success);
    EXPECT_EQ(again->read("apiJwtToken").value, "\xD0\xA1-renewed");
    // Both "pin" items go in one call, the one in "vault" and the one in "other-service", so the
    // read without a service finds neither.
    EXPECT_EQ(again->remove("pin"), KeychainStatus::success) << "no service: every service";
    EXPECT_EQ(again->read("pin").status, KeychainStatus::itemNotFound);
    EXPECT_EQ(again->accounts(), (std::vector<std::string>{"apiJwtToken"}));
}

TEST_F(KeychainTests, NoSecretIsStoredLoggedOrShownInTheClear) {
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto keychain = Keychain::shared();
    ASSERT_EQ(keychain->add("apiJwtRefresh", secret), KeychainStatus::success);
    // Makes the update fail so that the error path has its chance to log. The new value still
    // contains the whole secret, so the search below would catch it in a message.
    Keychain::injectFailure(KeychainOperation::write, "apiJwtRefresh");
    EXPECT_EQ(keychain->update("apiJwtRefresh", secret + "-2"), KeychainStatus::failure);

    auto items = nimbora::testing::fileContents(files().keychainFile);
    auto key = nimbora::testing::fileContents(files().keychainKeyFile);
    EXPECT_EQ(key.size(), 32u);
    // Looks for three forms: the whole secret, its middle segment alone, and its Base64. A value
    // stored merely as Base64 would not match the first two.
    for (const std::string& leak : {secret, std::string("c2PcofB6RUVzr9Nn"), foundation::Data::fromString(secret).base64EncodedString()}) {
        EXPECT_EQ(items.find(leak), std::string::npos);
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(leak), std::string::npos) << line;
        EXPECT_EQ(keychain->description().find(leak), std::string::npos);
    }
    // It also shows that the items file was really written, so the searches above did not pass on
    // an empty string.
    EXPECT_NE(items.find("apiJwtRefresh"), std::string::npos) << "account names are not secret";
    for (const auto& path : {files().keychainFile, files().keychainKeyFile}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits; 0600 is read and write for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

TEST_F(KeychainTests, TamperedOrMovedItemsDoNotOpen) {
    auto keychain = Keychain::shared();
    ASSERT_EQ(keychain->add("a", "alpha"), KeychainStatus::success);
    ASSERT_EQ(keychain->add("b", "beta"), KeychainStatus::success);
    auto document = foundation::json::parse(nimbora::testing::fileContents(files().keychainFile));
    // Swapping the sealed values between items must not hand one item's secret out as the other's.
    std::swap(document["items"][0]["sealed"], document["items"][1]["sealed"]);
    // The nonce moves with its sealed value, so each pair still matches. A failure then shows that
    // the value is tied to its item, not just that the nonce was wrong.
    std::swap(document["items"][0]["nonce"], document["items"][1]["nonce"]);
    // The temporary stream closes at the end of the statement, so the whole document is on file
    // before the next read.
    std::ofstream(files().keychainFile, std::ios::trunc) << document.dump();
    EXPECT_EQ(keychain->read("a").status, KeychainStatus::failure);

    std::ofstream(files().keychainKeyFile, std::ios::trunc) << "short";
    EXPECT_EQ(keychain->read("b").status, KeychainStatus::failure);
    // A fresh key would let this add succeed but leave the items already sealed under the old one
    // impossible to open.
    EXPECT_EQ(keychain->add("c", "gamma"), KeychainStatus::failure) << "a damaged key is never replaced";
    EXPECT_EQ(nimbora::testing::fileContents(files().keychainKeyFile), "short");
}

TEST_F(KeychainTests, InjectedFailuresPerOperationAndAccount) {
    auto keychain = Keychain::shared();
    ASSERT_EQ(keychain->add("pin", "1111"), KeychainStatus::success);
    ASSERT_EQ(keychain->add("token", "t"), KeychainStatus::success);
    Keychain::injectFailure(KeychainOperation::write, "pin");
    Keychain::injectFailure(KeychainOperation::read, "token");
    // Without an account the failure applies to every account, which is why removing "pin2" fails
    // below.
    Keychain::injectFailure(KeychainOperation::remove);
    EXPECT_EQ(keychain->update("pin", "2222"), KeychainStatus::failure);
    EXPECT_EQ(keychain->add("pin2", "x"), KeychainStatus::success);
    // The failed update left the old value whole.
    EXPECT_EQ(keychain->read("pin").value, "1111");
    EXPECT_EQ(keychain->read("token").status, KeychainStatus::failure);
    EXPECT_EQ(keychain->remove("pin2"), KeychainStatus::failure);
    Keychain::clearInjectedFailures();
    EXPECT_EQ(keychain->remove("pin2"), KeychainStatus::success);
    // The injected read failure only hid the item; its value was there all along.
    EXPECT_EQ(keychain->read("token").value, "t");
}

TEST_F(KeychainTests, ConcurrentWritersKeepEveryItem) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                Keychain::shared()->add("item-" + std::to_string(t) + "-" + std::to_string(i), std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    // The threads ignore what add returns, so the count is the check: 4 threads times 10 distinct
    // names is 40. A writer saving over another's change would leave fewer.
    EXPECT_EQ(Keychain::shared()->accounts().size(), 40u);
    EXPECT_EQ(Keychain::shared()->read("item-3-9").value, "9");
}

// A change that would make the items file longer than the bound it is read back with would lock every
// item at the next read (the PIN among them): it fails, and the file stays as it was.
TEST_F(KeychainTests, AChangePastTheItemsFilesReadBoundFailsAndKeepsTheFile) {
    auto keychain = Keychain::shared();
    ASSERT_EQ(keychain->add("pin", "1234"), KeychainStatus::success);
    // The token added next has bound / 4 * 3 + 4096 bytes, which Base64 turns into the bound plus
    // about 5460 characters.
    const auto before = nimbora::testing::fileContents(files().keychainFile);
    // Base64 makes it a third longer: past the bound in the file.
    EXPECT_EQ(keychain->add("token", std::string(foundation::readbounds::keychainItemsFile / 4 * 3 + 4096, 't')),
              KeychainStatus::failure);
    EXPECT_EQ(nimbora::testing::fileContents(files().keychainFile), before);
    EXPECT_TRUE(quiet.contains("it is kept as it was")) << testing::PrintToString(quiet.lines());
    EXPECT_EQ(keychain->read("pin").value, "1234");
}

// A file already past the bound (an earlier version stored a server's huge tokens as they came) would
// lock every item for good: the items that fit are kept (the largest go, named in the log), and the
// file as it was stays beside it. Past the ceiling of that repair the file is left unread.
TEST_F(KeychainTests, AnItemsFileAlreadyPastItsBoundKeepsTheItemsThatFitAndTheFileAside) {
    auto keychain = Keychain::shared();
    ASSERT_EQ(keychain->add("pin", "1234", std::string("vault")), KeychainStatus::success);
    ASSERT_EQ(keychain->add("apiJwtToken", secret), KeychainStatus::success);
    auto document = foundation::json::parse(nimbora::testing::fileContents(files().keychainFile));
    // Starts from a stored item so that the entry has every field, then gets its own service,
    // account and oversized value.
    auto huge = document["items"][1];
    huge["service"] = "sdk";
    huge["account"] = "googleSignIn";
    // Just past the bound once in Base64.
    huge["sealed"] = foundation::Data(std::vector<uint8_t>(foundation::readbounds::keychainItemsFile / 4 * 3 + 4096, 7))
                         .base64EncodedString();
    document["items"].push_back(huge);
    // Written straight to the file because add refuses a change that passes the bound.
    std::ofstream(files().keychainFile, std::ios::trunc) << document.dump();
    const auto original = nimbora::testing::fileContents(files().keychainFile);
    ASSERT_GT(original.size(), foundation::readbounds::keychainItemsFile);

    // This first read meets the oversized file and sets off the repair; the reads after it work on
    // the smaller file.
    EXPECT_EQ(keychain->read("pin", std::string("vault")).value, "1234");
    EXPECT_EQ(keychain->read("apiJwtToken").value, secret);
    // The dropped item is reported as missing, not as a failure.
    EXPECT_EQ(keychain->read("googleSignIn").status, KeychainStatus::itemNotFound);
    EXPECT_LE(std::filesystem::file_size(files().keychainFile), foundation::readbounds::keychainItemsFile);
    auto aside = files().keychainFile;
    aside += ".oversized-1";
    EXPECT_EQ(nimbora::testing::fileContents(aside), original);
    EXPECT_TRUE(quiet.contains("(dropped: \"googleSignIn\"")) << testing::PrintToString(quiet.lines());
    for (const auto& line : quiet.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;

    // Past the ceiling nothing is read or changed (a sparse file: it costs no disk).
    std::filesystem::resize_file(files().keychainFile, foundation::readbounds::keychainItemsFileToRepair + 1);
    // One byte past the ceiling is enough: the read fails and the size stays as it was set.
    EXPECT_EQ(keychain->read("pin", std::string("vault")).status, KeychainStatus::failure);
    EXPECT_EQ(std::filesystem::file_size(files().keychainFile), foundation::readbounds::keychainItemsFileToRepair + 1);
    // The first repair took the suffix 1, so another copy would be expected under 2.
    auto second = files().keychainFile;
    second += ".oversized-2";
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(KeychainWithoutDevice, FailsInsteadOfPretending) {
    Keychain keychain("", "");
    // This test has no fixture, so it captures the log itself.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    EXPECT_EQ(keychain.add("a", "b"), KeychainStatus::failure);
    // It must be failure and not itemNotFound, which a caller would take to mean that nothing had
    // been saved.
    EXPECT_EQ(keychain.read("a").status, KeychainStatus::failure);
}

}  // namespace
