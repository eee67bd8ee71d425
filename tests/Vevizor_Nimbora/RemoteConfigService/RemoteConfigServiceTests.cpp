/*
 * Drives the remote config service through a fake client and checks how texts become typed values,
 * where a read falls back to, and how A/B test groups are chosen. A test fills the fake's active
 * values directly, or its fetched values that a fetch then activates, and reads them back through
 * the service. Defaults go in before setup, and setup comes before reads and fetches; breaking
 * that order stops the app. The install time and the stored groups live in the standard user
 * defaults, so the same store is used to prepare cases and to check what was written.
 */
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor {
namespace {

using testing::FakeRemoteConfig;

// The type name becomes the key "modal_counter_value", under which the conversion test puts its
// texts.
struct Counter : RemoteConfigStorablePrimitiveValue<Counter, int64_t> {
    static constexpr const char* typeName = "ModalCounterValue";
    int64_t value = 0;
    // The empty braces initialise the base class, which comes first in aggregate initialisation;
    // without them the number would be taken for the base.
    static Counter make(int64_t value) { return {{}, value}; }
};

// Kept apart from the record below so that the JSON field macro works on a plain struct without
// the storable base.
struct Limits {
    int64_t count = 0;
    bool operator==(const Limits&) const = default;
};
NIMBORA_JSON_FIELDS(Limits, count)
struct LimitsRecord : Limits, RemoteConfigStorableValue<LimitsRecord> {
    static constexpr const char* typeName = "LimitsRecord";
};
// The cast picks the overload for the plain struct. Passing the record itself would match this
// same function and recurse without end.
void from_json(const foundation::JSON& json, LimitsRecord& record) { from_json(json, static_cast<Limits&>(record)); }

// A test of this suite's own, with list keys.
struct listed_test_2_4_0 : ABTest<listed_test_2_4_0> {
    static constexpr const char* typeName = "listed_test_2_4_0";
    using TestedValue = std::string;
    // Reads the static below at each call, so a test can switch between no list, an empty list and
    // named lists without declaring further types.
    static std::optional<std::vector<std::string>> shouldBeLocatedInKeys() { return keys; }
    // Hands back the group's own text, so an expectation of "c" or "none" shows directly which
    // group was chosen.
    static TestedValue testedValue(ABTestGroup<listed_test_2_4_0> group) { return group.rawValue(); }
    static inline std::optional<std::vector<std::string>> keys;
};

// A variadic value whose key has no default.
struct Unlisted : RemoteConfigStorableValue<Unlisted> {
    static constexpr const char* typeName = "NoDefaultKey";
    // Only an empty text fails to convert. The "b" used later does convert, which shows that the
    // stop there comes from the missing default and not from the client's text.
    static std::optional<Unlisted> fromRawValue(const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<Unlisted>(Unlisted{});
    }
};

class RemoteConfigServiceTests : public ::testing::Test {
protected:
    // With a manual clock the time moves only when a test sets or advances it, so recorded install
    // times can be compared exactly.
    static device::TestDevice::Options clock() {
        device::TestDevice::Options options;
        options.manualClock = true;
        return options;
    }
    // Called by hand in each test that wants it; the lower-case name keeps it apart from the SetUp
    // hook that GoogleTest runs by itself. Defaults must precede setup. Passing no install time
    // leaves it to be recorded by the first fetch.
    void setUp(ProjectVersion version = ProjectVersion::fromDigits(249), std::optional<int64_t> installTime = 1'700'000'000) {
        service->setDefaults(remoteConfigDefaults());
        service->setup(client, true, installTime, version);
    }
    // The values must be in the fake before the subscription, because subscribing is what runs the
    // fetch. It has finished when this returns, so callers can read the results at once.
    void fetch(std::map<std::string, std::string> values) {
        client->fetched = std::move(values);
        service->fetchRemoteValues().subscribe([](const rx::Unit&) {});
    }
    std::shared_ptr<foundation::UserDefaults> defaults() const { return foundation::UserDefaults::standard(); }

    // Declared first so that it is built before the client and the service and destroyed after
    // them.
    device::TestDevice device{clock()};
    std::shared_ptr<FakeRemoteConfig> client = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<RemoteConfigService> service = RemoteConfigService::make();
};

TEST_F(RemoteConfigServiceTests, ConfigKeysAreTypeNamesInSnakeCase) {
    // An underscore goes in only where a capital follows a small letter or a digit: "aBC" splits
    // once, after the a, and "URLValue" not at all, since its only small letters come after the
    // last capital.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"ErrorModalContacts", "error_modal_contacts"}, {"OnboardingScreensTest", "onboarding_screens_test"},
        {"DefaultErrorAlertModalViewLink", "default_error_alert_modal_view_link"}, {"URLValue", "urlvalue"},
        {"aBC", "a_bc"}, {"Test2Go", "test2_go"}, {"already_snake", "already_snake"}};
    for (const auto& [type, key] : names) EXPECT_EQ(snakeCaseConfigKey(type), key) << type;
    EXPECT_EQ(OnboardingScreensTest::configKey(), "onboarding_screens_test");
    EXPECT_EQ(ErrorModalContacts::configKey(), "error_modal_contacts");
    // A test has two keys: its bare name holds the group, and the same name after "start_date_"
    // holds the start time.
    EXPECT_EQ(TestStartDate<algorithm_upgrade_2_4_9>::configKey(), "start_date_algorithm_upgrade_2_4_9");
    EXPECT_EQ(ABTestGroup<algorithm_upgrade_2_4_9>::configKey(), "algorithm_upgrade_2_4_9");
}

TEST_F(RemoteConfigServiceTests, RemoteTextsBecomeNumbersFlagsAndTexts) {
    setUp();
    // Leading blanks are skipped, a sign is accepted and reading ends at the first other
    // character, so "  42abc" is 42. Without digits the result is 0, and a number too large stops
    // at the 32-bit maximum.
    const std::vector<std::pair<std::string, int64_t>> numbers = {
        {"  42abc", 42}, {"abc", 0}, {"-7", -7}, {"+3", 3}, {"99999999999", 2147483647}, {"", 0}};
    for (const auto& [text, number] : numbers) {
        client->active["modal_counter_value"] = text;
        EXPECT_EQ(service->get<Counter>(), number) << '"' << text << '"';
    }
    // Blanks, a sign and leading zeros are passed over and the next character decides: "007" is
    // true for its 7, " +t" for its t, while "0" has nothing left and is false.
    const std::vector<std::pair<std::string, bool>> flags = {
        {"yes", true}, {"no", false}, {"true", true}, {"007", true}, {" +t", true}, {"0", false}, {"", false}};
    for (const auto& [text, flag] : flags) {
        client->active["error_modal_contacts"] = text;
        EXPECT_EQ(service->get<ErrorModalContacts>(), flag) << '"' << text << '"';
    }
}

TEST_F(RemoteConfigServiceTests, ReadsFallBackFromTheClientToTheDefaultsToFixedValues) {
    setUp();
    // Before any fetch the defaults hold "none" for the test keys.
    EXPECT_EQ(service->getDerivedValue<ABTestGroup<algorithm_upgrade_2_4_9>>("algorithm_upgrade_2_4_9").letter,
              ABTestGroup<algorithm_upgrade_2_4_9>::Letter::none);
    // Neither a fetched value nor a default.
    EXPECT_EQ(service->getInt("default_error_alert_modal_view_count"), 0);
    EXPECT_FALSE(service->getBooleanValue<ErrorModalContacts>().value);
    EXPECT_EQ(service->getStringValue<DefaultErrorAlertModalViewLink>().value, "");

    client->active["default_error_alert_modal_view_link"] = "https://127.0.0.1/form";
    client->active["default_error_alert_modal_view_count"] = "3";
    EXPECT_EQ(service->getStringValue<DefaultErrorAlertModalViewLink>().value, "https://127.0.0.1/form");
    EXPECT_EQ(service->getInt("default_error_alert_modal_view_count"), 3);

    // A client text that is not JSON gives none, even with a default that would decode.
    auto withDefault = RemoteConfigService::make();
    auto other = std::make_shared<FakeRemoteConfig>();
    withDefault->setDefaults({{"limits_record", R"({"count":2})"}});
    withDefault->setup(other, true, 1, ProjectVersion::fromDigits(249));
    // The fallback record has a count of 0, so a default that failed to decode would show up as 0
    // instead of 2.
    EXPECT_EQ(withDefault->getObject<LimitsRecord>().value_or(LimitsRecord{}).count, 2);
    other->active["limits_record"] = "not json";
    EXPECT_EQ(withDefault->getObject<LimitsRecord>(), std::nullopt);
}

TEST_F(RemoteConfigServiceTests, OnlyTheLastDefaultsBeforeSetupReachTheClient) {
    service->setDefaults({{"first", "1"}});
    // Replaces the whole earlier map instead of merging into it, so "first" must be gone from both
    // the client and the service.
    service->setDefaults({{"second", "2"}});
    service->setup(client, true, std::nullopt, ProjectVersion::fromDigits(251));
    EXPECT_EQ(client->defaults, (std::map<std::string, std::string>{{"second", "2"}}));
    EXPECT_EQ(service->defaultConfigValues(), (std::map<std::string, std::string>{{"second", "2"}}));
    EXPECT_EQ(service->projectVersion(), 251);
}

TEST_F(RemoteConfigServiceTests, ProgrammingErrorsStopTheApp) {
    // In this style the child process runs the test again from its start up to the checked
    // statement, so whatever comes before a death check is executed there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second argument is a pattern looked for in what the dying process writes to its error
    // output.
    EXPECT_DEATH(service->getInt("any"), "before setup");
    EXPECT_DEATH(service->fetchRemoteValues().subscribe([](const rx::Unit&) {}), "before setup");
    setUp();
    EXPECT_DEATH(service->setDefaults({}), "after setup");
    // A variadic read needs a convertible default whatever the client holds.
    client->active["no_default_key"] = "b";
    EXPECT_DEATH(service->get<Unlisted>(), "no_default_key");
    // This read asks for no default, so the client text that did not save the read above is enough
    // here.
    EXPECT_NO_FATAL_FAILURE(service->getVariadicValue<Unlisted>());
}

TEST_F(RemoteConfigServiceTests, TheFirstFetchRecordsTheInstallTimeOnce) {
    setUp(ProjectVersion::fromDigits(249), std::nullopt);
    // The clock counts from the platform's reference date, hence the conversion. The .9 shows that
    // the fraction is cut off: rounding would record 1700000124.
    device.clock()->set(foundation::Date::fromTimeIntervalSince1970(1'700'000'123.9).timeIntervalSinceReferenceDate());
    int emitted = 0;
    service->fetchRemoteValues().subscribe([&](const rx::Unit&) { ++emitted; });
    EXPECT_EQ(defaults()->integerForKey("remote_config_service_install_time"), 1'700'000'123);
    // A day later a second write would give 1700086523, so the unchanged number proves that the
    // first one was kept.
    device.clock()->advance(86400);
    service->fetchRemoteValues().subscribe([&](const rx::Unit&) { ++emitted; });
    EXPECT_EQ(defaults()->integerForKey("remote_config_service_install_time"), 1'700'000'123);
    EXPECT_EQ(emitted, 2) << "each subscription fetches once";
    // The defaults are handed over once at setup, and each subscription then fetches before it
    // activates.
    EXPECT_EQ(client->calls, (std::vector<std::string>{"setDefaults", "fetch", "activate", "fetch", "activate"}));

    // With an install time given, nothing is written.
    device::TestDevice fresh;
    // The new device gives standard defaults that do not hold the install time written above, so
    // the check below sees only what this service writes.
    auto overridden = RemoteConfigService::make();
    overridden->setup(std::make_shared<FakeRemoteConfig>(), true, 42, ProjectVersion::fromDigits(249));
    overridden->fetchRemoteValues().subscribe([](const rx::Unit&) {});
    EXPECT_FALSE(foundation::UserDefaults::standard()->objectForKey("remote_config_service_install_time"));
    EXPECT_EQ(overridden->installTime(), 42);
}

TEST_F(RemoteConfigServiceTests, AFailedFetchWritesOneLineActivatesNothingAndStillEmits) {
    setUp();
    client->fetchError = foundation::Error("The Internet connection appears to be offline.");
    // Values are ready in the fake although the fetch fails; if the service activated anyway, they
    // would appear in the remote values checked at the end.
    client->fetched = {{"algorithm_upgrade_2_4_9", "b"}};
    // Capturing starts after setup, so the single expected line can only come from the fetch.
    foundation::LogCapture debug;
    int emitted = 0;
    service->fetchRemoteValues().subscribe([&](const rx::Unit&) { ++emitted; });
    // Subscribers get the same signal as after a success, so code waiting for the fetch goes on
    // when offline.
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                                 "[Remote Config Service] Fetch Error: The Internet connection appears to be offline."}));
    EXPECT_TRUE(service->remoteValues().empty()) << "the values active before stay";
}

TEST_F(RemoteConfigServiceTests, GroupTextsChooseTheirGroup) {
    using G = ABTestGroup<algorithm_upgrade_2_4_9>;
    using L = G::Letter;
    // The exact text "none" is matched first. Otherwise the letters are tried from a onwards, in
    // either case, and the first one found anywhere in the text wins: "group_b" holds both b and g
    // and gives b, and "None" gives e.
    const std::vector<std::pair<std::string, std::optional<L>>> texts = {
        {"b", L::b}, {"B", L::b}, {"none", L::none}, {"abc", L::a}, {"group_b", L::b}, {"None", L::e},
        {"G", L::g}, {"x", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, letter] : texts) {
        auto group = G::fromRawValue(text);
        EXPECT_EQ(group ? std::optional<L>(group->letter) : std::nullopt, letter) << '"' << text << '"';
    }
    // A text that names no group leaves the decision to the default.
    setUp();
    client->active["algorithm_upgrade_2_4_9"] = "x";
    EXPECT_EQ(service->testGroupFor<algorithm_upgrade_2_4_9>().letter, L::none);
}

TEST_F(RemoteConfigServiceTests, TestNamesApplyUpToTheAppVersion) {
    // Names are separated by commas; empty items and names without a version are passed over. In
    // the first row at 247, the 2.4.8 name is too new, so the next one is taken, without the blank
    // before it and its "debug_" prefix. A trailing blank is not removed, and that name no longer
    // ends in a version.
    const std::vector<std::tuple<std::string, int64_t, std::string>> cases = {
        {"onboarding_color_facts_2_4_8, debug_onboarding_mix_screens_2_4_7", 247, "onboarding_mix_screens_2_4_7"},
        {"legacy,onboarding_less_2_4_3", 251, "onboarding_less_2_4_3"},
        {"onboarding_less_2_4_3 ", 251, ""},
        {"onboarding_less_2_4_3", 242, ""},
        {",,onboarding_less_2_4_3", 243, "onboarding_less_2_4_3"},
        {"", 251, ""},
        // Versions compare part by part: 2.4.10 is older than 2.5.1.
        {"new_thing_2_4_10", 251, "new_thing_2_4_10"},
        {"new_thing_2_10_1", 251, ""},
    };
    for (const auto& [text, version, name] : cases) {
        device::TestDevice fresh;
        auto subject = RemoteConfigService::make();
        subject->setup(std::make_shared<FakeRemoteConfig>(), true, 1, ProjectVersion::fromDigits(version));
        EXPECT_EQ(subject->extractSuitableTestName(text), name) << '"' << text << "\" at " << version;
    }
    // The version must end the name, and its first part takes at most two digits, so "x_123_4_5"
    // reads as 23.4.5.
    const std::vector<std::pair<std::string, std::optional<ProjectVersion>>> versions = {
        {"algorithm_upgrade_2_4_9", ProjectVersion{2, 4, 9}}, {"x_2_10_1", ProjectVersion{2, 10, 1}},
        {"x_123_4_5", ProjectVersion{23, 4, 5}}, {"x_2_4_9_", std::nullopt}, {"legacy", std::nullopt}};
    for (const auto& [name, version] : versions) EXPECT_EQ(testNameVersion(name), version) << name;
    EXPECT_EQ(ProjectVersion::fromText("2.5.10"), (ProjectVersion{2, 5, 10}));
    EXPECT_EQ(ProjectVersion::fromText("2.5"), std::nullopt);
}

TEST_F(RemoteConfigServiceTests, OnlySingleLetterTestsOfThisVersionStartedBeforeTheInstallAreAssigned) {
    setUp(ProjectVersion::fromDigits(249), 1'700'000'000);
    // At version 2.4.9 each entry tries one rule: "B" is stored in lower case, the "debug_" name
    // is left out, 2.5.1 is too new, "true" is not a single letter, and z is accepted although no
    // group type has it. A start equal to the install time rules a test out; one second earlier
    // lets it in.
    fetch({{"new_feedback_2_4_3", "B"}, {"debug_test_2_4_3", "a"}, {"onboarding_tier_compare_2_5_1", "b"},
           {"flag_1_0_0", "true"}, {"hide_contacts_2_4_6", "z"},
           {"email_cleanup_2_4_7", "c"}, {"start_date_email_cleanup_2_4_7", "1700000000"},
           {"analyze_storage_2_3_2", "a"}, {"start_date_analyze_storage_2_3_2", "1699999999"}});
    auto groups = service->getABTestsValues();
    // Sorted so that the comparison does not depend on the order in which the service returns the
    // groups.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (RemoteConfigServiceProtocol::TestGroups{
                          {"analyze_storage_2_3_2", "a"}, {"hide_contacts_2_4_6", "z"}, {"new_feedback_2_4_3", "b"}}));
    // Assigned groups are also written to the user defaults, under the test's name between
    // "abtest_" and "_group".
    EXPECT_EQ(defaults()->stringForKey("abtest_new_feedback_2_4_3_group"), "b");
    EXPECT_EQ(defaults()->stringForKey("abtest_hide_contacts_2_4_6_group"), "z");
    EXPECT_FALSE(defaults()->objectForKey("abtest_email_cleanup_2_4_7_group")) << "started at the install itself";
    EXPECT_FALSE(defaults()->objectForKey("abtest_onboarding_tier_compare_2_5_1_group")) << "a newer version";
}

TEST_F(RemoteConfigServiceTests, TestValuesFollowStoredGroupsThenStartDatesAndListKeys) {
    setUp(ProjectVersion::fromDigits(249), 1'700'000'000);
    struct Case {
        const char* label;
        std::map<std::string, std::string> remote;
        std::optional<std::string> stored;
        bool algorithmUpgrade;
    };
    const std::vector<Case> cases = {
        {"remote group b", {{"algorithm_upgrade_2_4_9", "b"}}, std::nullopt, true},
        {"a stored group wins over the remote one", {{"algorithm_upgrade_2_4_9", "a"}}, "b", true},
        {"a stored group needs no start date", {{"start_date_algorithm_upgrade_2_4_9", "1800000000"}}, "B", true},
        {"a start date at the install leaves none",
         {{"algorithm_upgrade_2_4_9", "b"}, {"start_date_algorithm_upgrade_2_4_9", "1700000000"}}, std::nullopt, false},
        {"a start date before the install keeps the group",
         {{"algorithm_upgrade_2_4_9", "b"}, {"start_date_algorithm_upgrade_2_4_9", "1699999999"}}, std::nullopt, true},
        {"a stored letter after g counts as absent", {{"algorithm_upgrade_2_4_9", "b"}}, "z", true},
        {"a stored letter after g with no remote group", {}, "q", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Replaces the whole map, so a start date from one case cannot reach the next.
        client->active = c.remote;
        if (c.stored) {
            defaults()->set(foundation::Value(*c.stored), "abtest_algorithm_upgrade_2_4_9_group");
        } else {
            // A group left over from the case before would win over the remote one and hide what
            // this case checks.
            defaults()->removeObject("abtest_algorithm_upgrade_2_4_9_group");
        }
        EXPECT_EQ(service->testValue<algorithm_upgrade_2_4_9>(), c.algorithmUpgrade);
    }

    // Tests without stored groups ignore a stored letter.
    defaults()->set(foundation::Value("b"), "abtest_analyze_storage_2_3_2_group");
    // With nothing remote, the stored letter is the only thing that could still turn the test on.
    client->active = {};
    EXPECT_FALSE(service->testValue<analyze_storage_2_3_2>());

    // List keys: absent passes, empty fails, otherwise a listed name must be the test's.
    client->active = {{"listed_test_2_4_0", "c"}, {"running_tests", "other_2_4_0,listed_test_2_4_0"}};
    // Each list key yields one name, the first that suits the app version. "running_tests"
    // therefore gives "other_2_4_0" and the test gets none, though it is listed second. With two
    // keys, one naming the test is enough.
    const std::vector<std::pair<std::optional<std::vector<std::string>>, std::string>> lists = {
        {std::nullopt, "c"}, {std::vector<std::string>{}, "none"},
        {std::vector<std::string>{"running_tests"}, "none"},
        // A list key without a fetched value is read from its default.
        {std::vector<std::string>{"running_tests", "listed_by_default"}, "c"}};
    // Written straight into the fake because the service refuses defaults after setup.
    client->defaults->emplace("listed_by_default", "listed_test_2_4_0");
    for (const auto& [keys, group] : lists) {
        listed_test_2_4_0::keys = keys;
        EXPECT_EQ(service->testValue<listed_test_2_4_0>(), group);
    }
    client->active["running_tests"] = "listed_test_2_4_0";
    // Back to one key: the loop ends with "listed_by_default" among the keys, which would let the
    // test pass whatever "running_tests" holds.
    listed_test_2_4_0::keys = std::vector<std::string>{"running_tests"};
    EXPECT_EQ(service->testValue<listed_test_2_4_0>(), "c");
    // The keys are static and outlive this test, so they are cleared for whatever runs next in the
    // process.
    listed_test_2_4_0::keys.reset();
}

TEST_F(RemoteConfigServiceTests, BeforeTheFirstFetchEveryTestWithoutStoredGroupIsNone) {
    setUp(ProjectVersion::fromDigits(249), std::nullopt);
    client->active = {{"algorithm_upgrade_2_4_9", "b"}};
    // Without a given install time the service answers 0 until a fetch records one, and the active
    // group b has no effect until then.
    EXPECT_EQ(service->installTime(), 0);
    EXPECT_FALSE(service->testValue<algorithm_upgrade_2_4_9>());
}

}  // namespace
}  // namespace vevizor
