/*
 * Turns remote texts into typed values and A/B-test groups, drawing on the client, a table of
 * defaults and UserDefaults. Defaults go in first, setup hands them to the client, and a
 * subscription to fetchRemoteValues then records the install time, fetches and activates. Test
 * assignment compares the version ending a test's name with the app's and its start date with the
 * install time, then stores the letter. One non-recursive mutex guards the setup state, so methods
 * copy what they need and release it before calling another that locks.
 */
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

#include <algorithm>
#include <ctime>
#include <regex>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/TextValues.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace vevizor {

namespace {

constexpr const char* installTimeKey = "remote_config_service_install_time";

// getABTestsValues writes under this key and storedGroupText reads it back, so changing the format
// loses the groups already stored.
std::string storedGroupKey(const std::string& testName) { return "abtest_" + testName + "_group"; }

// Text made up of spaces and tabs alone gives "". Other whitespace, such as a line break, is kept.
std::string trimmedSpacesAndTabs(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The search resumes where the piece was cut out, so text before that point is not looked at
// again. The piece must not be empty: it would be found at the same place forever.
std::string removingAll(std::string text, const std::string& piece) {
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
    return text;
}

bool isSingleLetter(const std::string& text) {
    // The cast matters because isalpha is undefined for negative char values.
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]));
}

}  // namespace

// Puts an underscore where a lowercase letter or digit meets a capital, then lowercases
// everything. A run of capitals stays together: "ABTestGroup" becomes "abtest_group".
std::string snakeCaseConfigKey(const std::string& typeName) {
    static const std::regex boundary("([a-z0-9])([A-Z])");
    auto snake = std::regex_replace(typeName, boundary, "$1_$2");
    std::transform(snake.begin(), snake.end(), snake.begin(), [](unsigned char c) { return std::tolower(c); });
    return snake;
}

std::optional<int> abTestGroupLetterIndex(const std::string& text) {
    // Tested before the letter scan, which would find the "e" in "none" and return 4.
    if (text == "none") return 7;
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Looks for the lowest letter from a to g anywhere in the text, not for the first one written:
    // "Group B" gives 1, because "b" is tried before "g".
    for (int index = 0; index < 7; ++index) {
        if (lower.find(static_cast<char>('a' + index)) != std::string::npos) return index;
    }
    return std::nullopt;
}

std::optional<ProjectVersion> ProjectVersion::fromText(const std::string& text) {
    static const std::regex version("^(\\d+)\\.(\\d+)\\.(\\d+)$");
    std::smatch match;
    if (!std::regex_match(text, match, version)) return std::nullopt;
    return ProjectVersion{std::stoll(match[1]), std::stoll(match[2]), std::stoll(match[3])};
}

// Minor and patch take one decimal digit each and major takes the rest, so 1234 is 12.3.4.
ProjectVersion ProjectVersion::fromDigits(int64_t digits) {
    return {digits / 100, (digits / 10) % 10, digits % 10};
}

// Joins the parts as text, so 2.4.10 gives 2410. Only versions with a one-digit minor and patch
// come back unchanged through fromDigits, and ordering should use the struct's own comparison.
int64_t ProjectVersion::digits() const {
    return std::stoll(std::to_string(major) + std::to_string(minor) + std::to_string(patch));
}

std::optional<ProjectVersion> testNameVersion(const std::string& name) {
    // Anchored at the end only, so whatever precedes the three numbers is ignored. Even a trailing
    // space prevents a match.
    static const std::regex suffix("(\\d{1,2})_(\\d{1,2})_(\\d{1,2})$");
    std::smatch match;
    if (!std::regex_search(name, match, suffix)) return std::nullopt;
    return ProjectVersion{std::stoll(match[1]), std::stoll(match[2]), std::stoll(match[3])};
}

template <>
std::optional<int64_t> valueFromRemoteText<int64_t>(const std::string& text) {
    return foundation::intValue(text);
}

template <>
std::optional<bool> valueFromRemoteText<bool>(const std::string& text) {
    return foundation::boolValue(text);
}

template <>
std::optional<std::string> valueFromRemoteText<std::string>(const std::string& text) {
    return text;
}

void RemoteConfigServiceProtocol::missingValue(const std::string& key) {
    foundation::fatalError("Remote config: no convertible value or default for key " + key);
}

// A start date that is missing or not a whole number counts as 0, which lets in anyone with a
// recorded install time. Before the first fetch the install time is itself 0, and 0 < 0 keeps the
// user out.
bool RemoteConfigServiceProtocol::userIsEligible(const std::string& testName) const {
    return clientInt("start_date_" + testName).value_or(0) < installTime();
}

// Each key holds a comma-separated list of test names, and the test is located there if the first
// name suiting this app version is its own. No list of keys means no restriction, while an empty
// list matches nothing. A key with neither a client text nor a default stops the app.
bool RemoteConfigServiceProtocol::isLocatedInKeys(const std::string& basicName,
                                                  const std::optional<std::vector<std::string>>& keys) const {
    if (!keys) return true;
    for (const auto& key : *keys) {
        auto text = clientText(key);
        if (!text) text = defaultText(key);
        if (!text) missingValue(key);
        if (extractSuitableTestName(*text) == basicName) return true;
    }
    return false;
}

std::shared_ptr<RemoteConfigService> RemoteConfigService::shared() {
    static foundation::PerEnvironment<RemoteConfigService> instance;
    return instance.get([] { return make(); });
}

std::shared_ptr<RemoteConfigService> RemoteConfigService::make() {
    // The constructor is private, so make_shared could not reach it.
    return std::shared_ptr<RemoteConfigService>(new RemoteConfigService());
}

// Returns a shared copy taken under the lock, so callers use the client with the mutex released.
std::shared_ptr<RemoteConfigCoreProtocol> RemoteConfigService::client() const {
    std::lock_guard lock(mutex_);
    if (!remoteConfig_) foundation::fatalError("Remote config service used before setup");
    return remoteConfig_;
}

void RemoteConfigService::setup(std::shared_ptr<RemoteConfigCoreProtocol> remoteConfig, bool useDebugPrefixForDebug,
                                std::optional<int64_t> overrideInstallTime, ProjectVersion projectVersion) {
    std::map<std::string, std::string> defaults;
    {
        std::lock_guard lock(mutex_);
        remoteConfig_ = std::move(remoteConfig);
        useDebugPrefixForDebug_ = useDebugPrefixForDebug;
        overrideInstallTime_ = overrideInstallTime;
        projectVersion_ = projectVersion;
        defaults = defaults_;
    }
    // client() locks the mutex again, so the block above must have ended first.
    client()->setDefaults(defaults);
}

void RemoteConfigService::setDefaults(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(mutex_);
    // Only setup hands the defaults to the client, so they must be complete before it.
    if (remoteConfig_) foundation::fatalError("Remote config defaults set after setup");
    defaults_ = std::move(defaults);
}

std::map<std::string, std::string> RemoteConfigService::defaultConfigValues() const {
    std::lock_guard lock(mutex_);
    return defaults_;
}

int64_t RemoteConfigService::projectVersion() const {
    std::lock_guard lock(mutex_);
    return projectVersion_.digits();
}

// The work starts at subscription, not at this call, and setup must have run by then. If the
// service is already gone, the observable stays silent.
rx::Observable<rx::Unit> RemoteConfigService::fetchRemoteValues() {
    std::weak_ptr<RemoteConfigService> weak = weakAs<RemoteConfigService>();
    return rx::Observable<rx::Unit>::create([weak](rx::AnyObserver<rx::Unit> observer) {
        auto service = weak.lock();
        if (!service) return rx::Disposables::create();
        auto remoteConfig = service->client();
        const auto defaults = foundation::UserDefaults::standard();
        // Recorded once, before the fetch, so that start dates can be compared with it afterwards.
        // A nonzero override leaves the stored time untouched.
        if (service->installTime() == 0) {
            // The clock counts from the reference date, so the offset turns its time into seconds
            // since 1970, the scale of the install time.
            const double since1970 = foundation::Clock::current().now() + foundation::Date::timeIntervalBetween1970AndReferenceDate;
            defaults->set(foundation::Value(static_cast<int64_t>(since1970)), installTimeKey);
        }
        remoteConfig->fetch([remoteConfig, observer](std::optional<foundation::Error> error) {
            if (error) {
                foundation::debugPrint("[Remote Config Service] Fetch Error: " + error->localizedDescription());
            } else {
                // Blocks until the activation ends or times out, so subscribers are told after
                // that. What it returns is not needed here.
                remoteConfig->activateFetched();
            }
            // Sent after a failure too, so a launch waiting on it goes on with the values it
            // already has.
            observer.onNext(rx::Unit{});
        });
        // Disposing the subscription does not cancel the fetch.
        return rx::Disposables::create();
    });
}

std::optional<std::string> RemoteConfigService::clientText(const std::string& key) const {
    return client()->value(key)->stringValue();
}

std::optional<int64_t> RemoteConfigService::clientInt(const std::string& key) const {
    return client()->value(key)->intValue();
}

bool RemoteConfigService::clientBool(const std::string& key) const { return client()->value(key)->boolValue(); }

std::optional<std::string> RemoteConfigService::defaultText(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = defaults_.find(key);
    return it == defaults_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

int64_t RemoteConfigService::installTime() const {
    {
        std::lock_guard lock(mutex_);
        // The override wins even when it is 0. The lock ends with this block, before UserDefaults
        // is read.
        if (overrideInstallTime_) return *overrideInstallTime_;
    }
    return foundation::UserDefaults::standard()->integerForKey(installTimeKey);
}

std::optional<std::string> RemoteConfigService::storedGroupText(const std::string& testName) const {
    return foundation::UserDefaults::standard()->stringForKey(storedGroupKey(testName));
}

std::map<std::string, std::string> RemoteConfigService::remoteValues() const {
    auto remoteConfig = client();
    std::map<std::string, std::string> values;
    for (const auto& key : remoteConfig->allKeys()) {
        // Remote keys whose value has no text are left out.
        if (auto text = remoteConfig->value(key)->stringValue()) values[key] = *text;
    }
    return values;
}

int64_t RemoteConfigService::getInt(const std::string& key) const { return clientInt(key).value_or(0); }

// Takes the first suitable name in list order, not the newest. For app version 2.4.8, "a_2_4_9,
// b_2_4_7" skips the first piece as too new and returns "b_2_4_7" without its leading space.
std::string RemoteConfigService::extractSuitableTestName(const std::string& text) const {
    ProjectVersion project;
    {
        std::lock_guard lock(mutex_);
        project = projectVersion_;
    }
    size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const auto piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The version must end the piece exactly as it stands, untrimmed.
        if (auto version = testNameVersion(piece); version && *version <= project) {
            // The marker is removed wherever it stands in the name, so a debug test is matched by
            // its plain name.
            return trimmedSpacesAndTabs(removingAll(piece, "debug_"));
        }
        if (comma == std::string::npos) return {};
        start = comma + 1;
    }
}

// Walks the remote values in key order and keeps those that pass each filter. A test that no
// longer qualifies is missing from the result, but the letter stored for it earlier is not erased.
RemoteConfigServiceProtocol::TestGroups RemoteConfigService::getABTestsValues() {
    bool dropDebug;
    ProjectVersion project;
    {
        // Released before remoteValues, which locks the same mutex through client().
        std::lock_guard lock(mutex_);
        dropDebug = useDebugPrefixForDebug_;
        project = projectVersion_;
    }
    TestGroups groups;
    const auto defaults = foundation::UserDefaults::standard();
    for (const auto& [test, text] : remoteValues()) {
        if (dropDebug && test.find("debug") != std::string::npos) continue;
        // Test keys share the map with other settings; longer texts, such as start dates or
        // "none", drop out here.
        if (!isSingleLetter(text)) continue;
        if (!userIsEligible(test)) continue;
        const auto version = testNameVersion(test);
        // A name without a version is skipped, as is a test meant for a later app version.
        if (!version || *version > project) continue;
        const std::string letter(1, static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))));
        // Stored in lowercase; storedGroup turns it back to uppercase before reading it as a
        // group.
        defaults->set(foundation::Value(letter), storedGroupKey(test));
        groups.emplace_back(test, letter);
    }
    return groups;
}

// Must reach the service through setDefaults before setup. A test read through getDerivedValue
// stops the app when neither the client nor this table has a usable text for its key, so a new
// test needs an entry here.
std::map<std::string, std::string> remoteConfigDefaults() {
    std::map<std::string, std::string> defaults;
    for (const char* test :
         {"onboarding_due_date_2_2_9", "onboarding_new_title_2_3_3", "onboarding_personalized_2_3_5",
          "onboarding_facts_2_3_6", "onboarding_similar_2_3_9", "onboarding_less_2_4_3", "onboarding_mechanics_2_4_4",
          "onboarding_paywall_adaptation_2_4_5", "onboarding_mix_screens_2_4_7", "onboarding_overheating_2_4_7",
          "onboarding_color_facts_2_4_8", "onboarding_tier_compare_2_5_1", "onboarding_discounted_price_2_5_1",
          "analyze_storage_2_3_2", "remove_analyze_storage_2_4_2", "new_feedback_2_4_3", "email_cleanup_2_4_7",
          "hide_contacts_2_4_6", "algorithm_upgrade_2_4_9"}) {
        defaults[test] = "none";
    }
    return defaults;
}

}  // namespace vevizor
