#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Extensions/DeletedAssetsCount.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"
#include "tests/Support/ChildProcess.hpp"

namespace vevizor {
namespace {

using foundation::Value;

class DefaultStorageTests : public ::testing::Test {
protected:
    device::TestDevice device;
    std::shared_ptr<foundation::UserDefaults> defaults = foundation::UserDefaults::standard();
    std::shared_ptr<foundation::Keychain> keychain = foundation::Keychain::shared();

    std::string suiteFile() const {
        defaults->synchronize();  // the file is written behind the writers
        std::ifstream in(defaults->filePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::shared_ptr<std::vector<bool>> record(const rx::Observable<bool>& stream, rx::DisposeBag& bag) {
        auto seen = std::make_shared<std::vector<bool>>();
        stream.subscribe([seen](bool value) { seen->push_back(value); }).disposed(bag);
        return seen;
    }
};

// Every key this store owns: what an absent key reads as, and the kind and JSON form a write leaves in
// the defaults file, which later versions and other features read.
TEST_F(DefaultStorageTests, KeyTable) {
    struct Row {
        std::string key;
        std::function<Value(DefaultStorage&)> read;  // the value the app sees
        Value whenAbsent;
        std::function<void(DefaultStorage&)> write;
        Value afterWrite;
        std::string fileForm;  // the member in the suite file
    };
    const Capi click{"fb.1.2", "", "Agent/1"};
    std::vector<Row> rows{
        {"onboardingWasShown", [](DefaultStorage& s) { return Value(s.onboardingWasShown()); }, Value(false),
         [](DefaultStorage& s) { s.setOnboardingWasShown(true); }, Value(true), R"("onboardingWasShown":{"bool":true})"},
        {"is_idfa_shown", [](DefaultStorage& s) { return Value(s.isIdfaShown()); }, Value(true),
         [this](DefaultStorage&) { defaults->set(Value(false), "is_idfa_shown"); }, Value(false),
         R"("is_idfa_shown":{"bool":false})"},
        {"isUserAccount", [](DefaultStorage& s) { return Value(s.isUserAccount()); }, Value(false),
         [](DefaultStorage& s) { s.saveTokens(TokenType{"a.b.c", "r-1"}); }, Value(true), R"("isUserAccount":{"bool":true})"},
        {"userId", [](DefaultStorage& s) { return s.userId() ? Value(*s.userId()) : Value(); }, Value(),
         [](DefaultStorage& s) { s.saveUserInfo({"internal-7", "", "", ""}); }, Value("internal-7"),
         R"("userId":{"string":"internal-7"})"},
        {"capi", [](DefaultStorage& s) { return s.capi() ? Value(s.capi()->fbp) : Value(); }, Value(),
         [this, click](DefaultStorage&) { setEncodedValue(*defaults, click, "capi"); }, Value("fb.1.2"),
         R"("capi":{"string":"{\"fbp\":\"fb.1.2\",\"fbc\":\"\",\"ua\":\"Agent/1\"}"})"},
        {"isRefreshedJwtAuth", [this](DefaultStorage&) { return Value(defaults->boolForKey("isRefreshedJwtAuth")); },
         Value(false), [](DefaultStorage&) { API().saveRefreshedTokens({"a.b.c", "r-2"}); }, Value(true),
         R"("isRefreshedJwtAuth":{"bool":true})"},
        {"deletedPhotosCount", [this](DefaultStorage&) { return Value(defaults->integerForKey("deletedPhotosCount")); },
         Value(int64_t{0}), [](DefaultStorage&) { incrementDeletedPhotosCount(3); }, Value(int64_t{3}),
         R"("deletedPhotosCount":{"int":3})"},
        {"deletedVideosCount", [this](DefaultStorage&) { return Value(defaults->integerForKey("deletedVideosCount")); },
         Value(int64_t{0}), [](DefaultStorage&) { incrementDeletedVideosCount(2); }, Value(int64_t{2}),
         R"("deletedVideosCount":{"int":2})"},
        {"isMoreAppsButtonPressed", [](DefaultStorage& s) { return Value(s.isMoreAppsButtonPressed()); }, Value(false),
         [](DefaultStorage& s) { s.setIsMoreAppsButtonPressed(true); }, Value(true),
         R"("isMoreAppsButtonPressed":{"bool":true})"},
        {"wasTabTapped", [](DefaultStorage& s) { return Value(static_cast<int64_t>(s.wasTabTapped().count("Swipe"))); },
         Value(int64_t{0}), [](DefaultStorage& s) { s.setWasTabTapped({{"Swipe", true}}); }, Value(int64_t{1}),
         R"("wasTabTapped":{"string":"{\"Swipe\":true}"})"},
        // Nothing in the app writes the compressions count: only what another version left is read.
        {"compressedCount", [](DefaultStorage& s) { return Value(s.compressedCount()); }, Value(int64_t{0}),
         [this](DefaultStorage&) { defaults->set(Value(int64_t{4}), "compressedCount"); }, Value(int64_t{4}),
         R"("compressedCount":{"int":4})"},
    };
    auto storage = DefaultStorage::shared();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.read(*storage), row.whenAbsent);
        row.write(*storage);
        EXPECT_EQ(row.read(*storage), row.afterWrite);
        EXPECT_NE(suiteFile().find(row.fileForm), std::string::npos) << suiteFile();
    }
    // A value of another kind reads as the default; the tracking flag's default is true.
    defaults->set(Value("yes"), "is_idfa_shown");
    EXPECT_TRUE(storage->isIdfaShown());
    defaults->set(Value("1"), "onboardingWasShown");
    EXPECT_FALSE(storage->onboardingWasShown());
    // Red dots that do not read are no red-dot memory at all.
    defaults->set(Value("{\"Swipe\": 1}"), "wasTabTapped");
    EXPECT_TRUE(storage->wasTabTapped().empty());
}

// The composite answers for the photo library, the swipe feature and the vault with their keys: what one
// side writes the other reads, and the PIN flag's writes reach the composite's observable.
TEST_F(DefaultStorageTests, TheCompositesFeatureMembersShareTheFeaturesKeys) {
    std::shared_ptr<Storage> storage = DefaultStorage::shared();
    auto swipe = UserDefaultsSwipeStorage::standard();
    auto photos = UserDefaultsCleanPhotosStorage::shared();

    storage->setIsSwipeRatingModalShown(true);
    EXPECT_TRUE(swipe->isSwipeRatingModalShown());
    EXPECT_NE(suiteFile().find(R"("isSwipeRatingModalShown":{"bool":true})"), std::string::npos);
    swipe->setLikedDictAssetsByMonthIds({{"2024-05", {"a", "b"}}});
    EXPECT_EQ(storage->likedDictAssetsByMonthIds(), (MonthDictionary{{"2024-05", {"a", "b"}}}));
    storage->setLastCachedAlgorithmVersion(7);
    EXPECT_EQ(photos->lastCachedAlgorithmVersion(), 7);

    rx::DisposeBag bag;
    auto pinSet = record(storage->pinSetObservable(), bag);
    ASSERT_TRUE(PinStorage::standard().setPin("2468"));
    PinStorage::standard().setIsPinSet(true);
    EXPECT_EQ(storage->pin(), "2468");
    EXPECT_EQ(*pinSet, (std::vector<bool>{false, true}));
}

TEST_F(DefaultStorageTests, SecretsLiveInTheKeychainOnly) {
    auto storage = DefaultStorage::shared();
    storage->saveTokens(TokenType{"access-secret", "refresh-secret"});
    storage->setAppleIDIdentityToken("apple-secret");
    EXPECT_EQ(storage->apiJwtToken(), "access-secret");
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-secret");
    EXPECT_EQ(storage->appleIDIdentityToken(), "apple-secret");
    auto accounts = keychain->accounts();
    EXPECT_THAT(accounts, ::testing::UnorderedElementsAre("apiJwtToken", "apiJwtRefresh", "appleIDIdentityToken"));
    for (const char* secret : {"access-secret", "refresh-secret", "apple-secret"})
        EXPECT_EQ(suiteFile().find(secret), std::string::npos) << secret;

    // No pair: both tokens go and the account flag is false, whatever it was.
    storage->saveTokens(std::nullopt);
    EXPECT_EQ(storage->apiJwtToken(), std::nullopt);
    EXPECT_EQ(storage->apiJwtRefresh(), std::nullopt);
    EXPECT_FALSE(storage->isUserAccount());
    storage->setAppleIDIdentityToken(std::nullopt);
    EXPECT_TRUE(keychain->accounts().empty());
}

// What a relaunch finds of the account.
struct AccountOnDisk {
    bool isUserAccount;
    std::optional<std::string> token, refresh;
    bool operator==(const AccountOnDisk&) const = default;
};
void PrintTo(const AccountOnDisk& state, std::ostream* out) {
    *out << "{account " << state.isUserAccount << ", token " << state.token.value_or("none") << ", refresh "
         << state.refresh.value_or("none") << "}";
}

// A kill -9 at any step of signing in with Apple or of deleting the account (what the app stores on the
// backend's answer): after the relaunch the account is there with its tokens or gone with them, never
// half. Every write of the two files is tried in turn as the moment of the kill, in a child process
// that opens the store afresh from the files.
TEST_F(DefaultStorageTests, AKillDuringAnAccountChangeLeavesTheAccountWholeOrGone) {
    const TokenType anonymous{"anon-access", "anon-refresh"}, account{"acct-access", "acct-refresh"};
    using State = AccountOnDisk;
    const State signedUp{false, anonymous.token, anonymous.refresh}, whole{true, account.token, account.refresh},
        gone{false, std::nullopt, std::nullopt};
    struct Scenario {
        const char* name;
        std::function<void(DefaultStorage&)> before;
        std::function<void(DefaultStorage&)> change;
        State from, to;
    };
    const std::vector<Scenario> scenarios{
        {"Sign in with Apple",
         [&](DefaultStorage& s) {
             s.setApiJwtToken(anonymous.token);
             s.setApiJwtRefresh(anonymous.refresh);
         },
         [&](DefaultStorage& s) {
             s.setAppleIDIdentityToken("apple-identity");
             s.saveTokens(account);
         },
         signedUp, whole},
        {"account deletion",
         [&](DefaultStorage& s) {
             s.saveTokens(account);
             s.setAppleIDIdentityToken("apple-identity");
         },
         [](DefaultStorage& s) { s.saveTokens(std::nullopt); }, whole, gone},
    };
    auto relaunched = [] {
        foundation::setEnvironment(foundation::environment());
        auto storage = DefaultStorage::shared();
        return std::make_pair(State{storage->isUserAccount(), storage->apiJwtToken(), storage->apiJwtRefresh()}, storage);
    };
    // The child: the change, killed at its step-th write (or finishing when it makes fewer).
    if (auto argument = nimbora::testing::childArgument()) {
        const auto split = argument->find(' ');
        const auto& scenario = scenarios.at(std::stoul(argument->substr(0, split)));
        const int step = std::stoi(argument->substr(split + 1));
        auto storage = DefaultStorage::shared();
        nimbora::testing::killAtFileWrite(step);
        scenario.change(*storage);
        storage->defaults()->synchronize();
        ::_exit(3);  // every write done before the step
    }
    for (size_t index = 0; index < scenarios.size(); ++index) {
        const auto& scenario = scenarios[index];
        int steps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(scenario.name) + ", killed at write " + std::to_string(step));
            {
                auto [state, storage] = relaunched();
                storage->saveTokens(std::nullopt);
                storage->setAppleIDIdentityToken(std::nullopt);
                scenario.before(*storage);
                ASSERT_TRUE(storage->defaults()->synchronize());
                ASSERT_EQ(relaunched().first, scenario.from);
            }
            foundation::RunLoop::main().runUntilIdle();
            const int status = nimbora::testing::runChild(std::to_string(index) + " " + std::to_string(step));
            const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 3;
            ASSERT_TRUE(completed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
            auto [after, reopened] = relaunched();
            if (completed) {
                EXPECT_EQ(after, scenario.to) << "the change done whole";
            } else {
                EXPECT_TRUE(after == scenario.from || after == scenario.to)
                    << "half: account " << after.isUserAccount << ", token " << after.token.value_or("none") << ", refresh "
                    << after.refresh.value_or("none");
            }
            for (const auto& name : keychain->accounts()) EXPECT_EQ(name.find(".staged"), std::string::npos) << name;
            if (completed) break;
            ++steps;
        }
        EXPECT_GE(steps, 3) << scenario.name << ": the change writes the files at several steps";
    }
}

// A keychain or defaults write that fails during an account change: the account is never flagged
// without its tokens nor its tokens gone while it is flagged. A change that fails before its commit
// leaves everything as it was, for good; one that fails after it is finished when the store next
// opens.
TEST_F(DefaultStorageTests, AnAccountChangeWhoseWritesFailIsNeverHalfDone) {
    using foundation::KeychainOperation;
    const TokenType anonymous{"anon-access", "anon-refresh"}, account{"acct-access", "acct-refresh"};
    const AccountOnDisk signedUp{false, anonymous.token, anonymous.refresh},
        whole{true, account.token, account.refresh}, gone{false, std::nullopt, std::nullopt};
    struct Row {
        const char* name;
        bool signIn;  // else the account is deleted
        std::function<void(DefaultStorage&)> fault;
        AccountOnDisk during, afterRelaunch;
    };
    const std::vector<Row> rows{
        {"a token cannot be staged", true,
         [](DefaultStorage&) { foundation::Keychain::injectFailure(KeychainOperation::write, "apiJwtRefresh.staged"); },
         signedUp, signedUp},
        {"the change cannot be committed", true,
         [](DefaultStorage& s) { foundation::FileFaults::inject(foundation::FileOperation::write, s.defaults()->filePath().string()); },
         signedUp, signedUp},
        {"a token cannot take its place", true,
         [](DefaultStorage&) { foundation::Keychain::injectFailure(KeychainOperation::write, "apiJwtToken"); },
         signedUp, whole},
        {"a token cannot be removed", false,
         [](DefaultStorage&) { foundation::Keychain::injectFailure(KeychainOperation::remove, "apiJwtToken"); },
         whole, gone},
    };
    auto relaunched = [] {
        foundation::setEnvironment(foundation::environment());
        return DefaultStorage::shared();
    };
    auto stateOf = [](DefaultStorage& s) { return AccountOnDisk{s.isUserAccount(), s.apiJwtToken(), s.apiJwtRefresh()}; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto storage = relaunched();
        storage->saveTokens(std::nullopt);
        if (row.signIn) {
            storage->setApiJwtToken(anonymous.token);
            storage->setApiJwtRefresh(anonymous.refresh);
        } else {
            ASSERT_TRUE(storage->saveTokens(account));
        }
        ASSERT_TRUE(storage->defaults()->synchronize());
        {
            foundation::Keychain::FailureScope keychainFaults;
            foundation::FileFaults::Scope fileFaults;
            row.fault(*storage);
            EXPECT_FALSE(storage->saveTokens(row.signIn ? std::optional(account) : std::nullopt));
            EXPECT_EQ(stateOf(*storage), row.during);
        }
        auto reopened = relaunched();
        EXPECT_EQ(stateOf(*reopened), row.afterRelaunch);
        for (const auto& name : keychain->accounts()) EXPECT_EQ(name.find(".staged"), std::string::npos) << name;
    }
}

TEST_F(DefaultStorageTests, AnExistingUserIdIsKept) {
    defaults->set(Value("sent-uuid"), "userId");
    DefaultStorage::shared()->saveUserInfo({"internal-7", "a@b.c", "Ann", "2024-01-01"});
    EXPECT_EQ(defaults->stringForKey("userId"), "sent-uuid");
}

TEST_F(DefaultStorageTests, SecretsLeftInTheDefaultsMoveToTheKeychain) {
    defaults->preload({{"apiJwtToken", Value("old-access")}, {"apiJwtRefresh", Value("old-refresh")}});
    auto storage = DefaultStorage::shared();
    EXPECT_EQ(storage->apiJwtToken(), "old-access");
    EXPECT_FALSE(defaults->objectForKey("apiJwtToken"));
    EXPECT_EQ(keychain->read("apiJwtToken").value, "old-access");
    // A write is the first touch of the refresh token: the new value wins and the old copy goes.
    storage->setApiJwtRefresh("new-refresh");
    EXPECT_EQ(storage->apiJwtRefresh(), "new-refresh");
    EXPECT_FALSE(defaults->objectForKey("apiJwtRefresh"));
}

// A token left in the clear by an earlier version leaves the defaults file as soon as the store is made,
// before anything reads it; a copy the keychain already holds is the one kept.
TEST_F(DefaultStorageTests, EverySecretLeftInTheDefaultsMovesWhenTheStoreIsMade) {
    ASSERT_EQ(keychain->add("apiJwtToken", "keychain-access"), foundation::KeychainStatus::success);
    defaults->preload({{"apiJwtToken", Value("stale-access")},
                       {"apiJwtRefresh", Value("clear-refresh")},
                       {"appleIDIdentityToken", Value("clear-apple")}});
    DefaultStorage::shared()->moveSecretsToKeychain();
    for (const auto* account : {"apiJwtToken", "apiJwtRefresh", "appleIDIdentityToken"})
        EXPECT_FALSE(defaults->objectForKey(account)) << account;
    auto file = suiteFile();
    for (const auto* secret : {"stale-access", "clear-refresh", "clear-apple"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret << " in " << file;
    EXPECT_EQ(keychain->read("apiJwtToken").value, "keychain-access");
    EXPECT_EQ(keychain->read("apiJwtRefresh").value, "clear-refresh");
    EXPECT_EQ(keychain->read("appleIDIdentityToken").value, "clear-apple");
}

TEST_F(DefaultStorageTests, AFailedMoveKeepsTheOldCopy) {
    defaults->preload({{"appleIDIdentityToken", Value("old-apple")}});
    foundation::Keychain::injectFailure(foundation::KeychainOperation::write, "appleIDIdentityToken");
    auto storage = DefaultStorage::shared();
    storage->appleIDIdentityToken();
    foundation::Keychain::clearInjectedFailures();
    EXPECT_EQ(defaults->stringForKey("appleIDIdentityToken"), "old-apple");
}

TEST_F(DefaultStorageTests, PinObservableOnAFreshInstall) {
    rx::DisposeBag bag;
    auto storage = DefaultStorage::shared();
    auto values = record(storage->keyChanges("isPinSet", storage->isPinSetSubject()), bag);
    EXPECT_EQ(*values, std::vector<bool>{false});
    defaults->set(Value(true), "isPinSet");
    EXPECT_EQ(*values, (std::vector<bool>{false, true}));
}

TEST_F(DefaultStorageTests, PinSetAtLaunchArrivesTwice) {
    defaults->set(Value(true), "isPinSet");
    rx::DisposeBag bag;
    auto storage = DefaultStorage::shared();
    auto values = record(storage->keyChanges("isPinSet", storage->isPinSetSubject()), bag);
    EXPECT_EQ(*values, (std::vector<bool>{true, true}));
}

TEST_F(DefaultStorageTests, KeyObservablesStartWithTheStoredValueAndDropRemovals) {
    auto storage = DefaultStorage::shared();
    defaults->set(Value(true), "isWidgetTutorialShown");  // before anyone listens: only the start value tells
    rx::DisposeBag bag;
    auto tutorial = record(storage->keyChanges("isWidgetTutorialShown", storage->widgetTutorialShownSubject()), bag);
    auto account = record(storage->isUserAccountChanges(), bag);
    defaults->set(Value(false), "isWidgetTutorialShown");
    defaults->set(Value(true), "isUserAccount");
    defaults->removeObject("isUserAccount");
    defaults->set(Value("text"), "isUserAccount");  // not a Bool: dropped too
    EXPECT_EQ(*tutorial, (std::vector<bool>{true, false}));
    EXPECT_EQ(*account, (std::vector<bool>{false, true}));
}

TEST_F(DefaultStorageTests, EncodedValuesAreTextAndOnlyText) {
    std::map<std::string, std::set<std::string>> liked{{"2024-03", {"b", "a"}}};
    setEncodedValue(*defaults, liked, "likedDictAssetsByMonthIds");
    EXPECT_EQ(defaults->stringForKey("likedDictAssetsByMonthIds"), R"({"2024-03":["a","b"]})");
    EXPECT_EQ((decodedValue<std::map<std::string, std::set<std::string>>>(*defaults, "likedDictAssetsByMonthIds")), liked);

    setEncodedValue(*defaults, std::map<std::string, bool>{{"Home", true}}, "wasTabTapped");
    EXPECT_EQ(decodedTabFlags(*defaults, "wasTabTapped"), (std::map<std::string, bool>{{"Home", true}}));

    // JSON as data, JSON that does not fit and a value that cannot be encoded all give nothing.
    defaults->set(Value(foundation::Data::fromString(R"({"Home":true})")), "wasTabTapped");
    EXPECT_EQ(decodedTabFlags(*defaults, "wasTabTapped"), std::nullopt);
    defaults->set(Value(R"({"fbp":"x","fbc":"y"})"), "capi");
    EXPECT_EQ(DefaultStorage::shared()->capi(), std::nullopt);
    setEncodedValue(*defaults, std::vector<double>{std::nan("")}, "capi");
    EXPECT_EQ(defaults->stringForKey("capi"), R"({"fbp":"x","fbc":"y"})");
}

}  // namespace
}  // namespace vevizor
