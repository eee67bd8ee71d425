#pragma once

#include <cctype>
#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTest.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigCoreProtocol.hpp"

namespace vevizor {

// An app version as (major, minor, patch). Test names carry one in their last three numbers
// ("algorithm_upgrade_2_4_9" is 2.4.9); versions compare part by part, so 2.4.10 is older than 2.5.1.
struct ProjectVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;

    // "2.5.1"; none for anything else.
    static std::optional<ProjectVersion> fromText(const std::string& text);
    // The digits run together, one digit a part: 251 is 2.5.1.
    static ProjectVersion fromDigits(int64_t digits);
    // The digits run together again (2.4.9 -> 249).
    int64_t digits() const;

    auto operator<=>(const ProjectVersion&) const = default;
};

// The version a test name ends with ("_2_4_9": one or two digits each); none without one.
std::optional<ProjectVersion> testNameVersion(const std::string& name);

// How remote texts become the service's primitive values.
template <class V>
std::optional<V> valueFromRemoteText(const std::string& text);
// Leading decimal number, whitespace and sign skipped, saturating at 32 bits; never fails.
template <>
std::optional<int64_t> valueFromRemoteText<int64_t>(const std::string& text);
// True for a first character (after whitespace, sign and leading zeros) Y, y, T, t or 1-9.
template <>
std::optional<bool> valueFromRemoteText<bool>(const std::string& text);
template <>
std::optional<std::string> valueFromRemoteText<std::string>(const std::string& text);

template <class T>
concept RemoteConfigPrimitive = requires(typename T::Value value) {
    { T::configKey() } -> std::convertible_to<std::string>;
    { T::make(value) } -> std::same_as<T>;
};

template <class T>
concept RemoteConfigVariadic = requires(const std::string& text) {
    { T::configKey() } -> std::convertible_to<std::string>;
    { T::fromRawValue(text) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept FeatureABTestType = requires(ABTestGroup<T> group) {
    { T::basicName() } -> std::convertible_to<std::string>;
    { T::testedValue(group) } -> std::same_as<typename T::TestedValue>;
};

// The app's single entry to remote configuration: defaults, fetch and activation, typed reads with
// fixed fallbacks, and A/B-test group assignment. No value is cached: every read asks the client.
class RemoteConfigServiceProtocol {
public:
    using TestGroups = std::vector<std::pair<std::string, std::string>>;
    virtual ~RemoteConfigServiceProtocol() = default;

    virtual void setup(std::shared_ptr<RemoteConfigCoreProtocol> remoteConfig, bool useDebugPrefixForDebug,
                       std::optional<int64_t> overrideInstallTime, ProjectVersion projectVersion) = 0;
    // One empty value once the fetch (and, on success, the activation) has ended; never completes,
    // never fails. Each subscription fetches once.
    virtual rx::Observable<rx::Unit> fetchRemoteValues() = 0;
    // The fetched remote values by key; keys that only have defaults are not listed.
    virtual std::map<std::string, std::string> remoteValues() const = 0;
    // The remote tests this launch qualifies for, each with its group letter; stores each group.
    virtual TestGroups getABTestsValues() = 0;
    // The client's number for the key, 0 when it has none.
    virtual int64_t getInt(const std::string& key) const = 0;
    // Replaces the defaults; only before setup.
    virtual void setDefaults(std::map<std::string, std::string> defaults) = 0;
    // The first name of a comma-separated list that applies to this app version, or "".
    virtual std::string extractSuitableTestName(const std::string& text) const = 0;

    // The client's text for a key (the activated value, else its default); stops before setup.
    virtual std::optional<std::string> clientText(const std::string& key) const = 0;
    virtual std::optional<int64_t> clientInt(const std::string& key) const = 0;
    virtual bool clientBool(const std::string& key) const = 0;
    // The service's own copy of a key's default.
    virtual std::optional<std::string> defaultText(const std::string& key) const = 0;
    // The override, else the stored install time (seconds since 1970, 0 until the first fetch).
    virtual int64_t installTime() const = 0;
    // The group letter stored for a test at a launch at which it qualified.
    virtual std::optional<std::string> storedGroupText(const std::string& testName) const = 0;

    // A primitive value: the client's text if it converts, else the default's; neither stops.
    template <RemoteConfigPrimitive T>
    typename T::Value get() const;
    // A variadic value: its default must convert (else it stops); the client's text wins when it converts.
    template <RemoteConfigVariadic T>
    T get() const;
    template <RemoteConfigVariadic T>
    T getVariadicValue() const;
    // A raw-representable R read under S's key, or under a key given as text.
    template <class S, RemoteConfigVariadic R>
    R getDerivedValue() const {
        return getDerivedValue<R>(S::configKey());
    }
    template <RemoteConfigVariadic R>
    R getDerivedValue(const std::string& key) const;
    // Flags and texts of primitive records; the flag never looks at the defaults.
    template <RemoteConfigPrimitive T>
        requires std::same_as<typename T::Value, bool>
    T getBooleanValue() const {
        return T::make(clientBool(T::configKey()));
    }
    template <RemoteConfigPrimitive T>
        requires std::same_as<typename T::Value, std::string>
    T getStringValue() const;
    // A JSON record; any failure is none, and a client text that does not decode does not fall back.
    template <class T>
    std::optional<T> getObject() const;

    template <class T>
    ABTestGroup<T> testGroupFor() const {
        return getDerivedValue<ABTestGroup<T>>(T::basicName());
    }
    template <FeatureABTestType T>
    typename T::TestedValue testValue() const;

    // The start-date checks: the user is in when the test started strictly before the install.
    bool userIsEligible(const std::string& testName) const;
    template <class T>
    bool userIsEligible() const {
        return get<TestStartDate<T>>() < installTime();
    }

protected:
    [[noreturn]] static void missingValue(const std::string& key);
    // The located-in-keys check of a test.
    bool isLocatedInKeys(const std::string& basicName, const std::optional<std::vector<std::string>>& keys) const;
    // A stored letter that names a group, read as the test's group; none for anything else.
    template <class T>
    std::optional<ABTestGroup<T>> storedGroup() const;
};

// The one shared instance of the service.
class RemoteConfigService final : public foundation::Object, public RemoteConfigServiceProtocol {
public:
    // One per device, like the other shared stores (a test that installs another device starts afresh).
    static std::shared_ptr<RemoteConfigService> shared();
    // A separate instance for tests.
    static std::shared_ptr<RemoteConfigService> make();

    void setup(std::shared_ptr<RemoteConfigCoreProtocol> remoteConfig, bool useDebugPrefixForDebug,
               std::optional<int64_t> overrideInstallTime, ProjectVersion projectVersion) override;
    rx::Observable<rx::Unit> fetchRemoteValues() override;
    std::map<std::string, std::string> remoteValues() const override;
    TestGroups getABTestsValues() override;
    int64_t getInt(const std::string& key) const override;
    void setDefaults(std::map<std::string, std::string> defaults) override;
    std::string extractSuitableTestName(const std::string& text) const override;

    std::optional<std::string> clientText(const std::string& key) const override;
    std::optional<int64_t> clientInt(const std::string& key) const override;
    bool clientBool(const std::string& key) const override;
    std::optional<std::string> defaultText(const std::string& key) const override;
    int64_t installTime() const override;
    std::optional<std::string> storedGroupText(const std::string& testName) const override;

    std::map<std::string, std::string> defaultConfigValues() const;
    // The app version as the digits run together (251 for 2.5.1).
    int64_t projectVersion() const;

private:
    RemoteConfigService() = default;
    std::shared_ptr<RemoteConfigCoreProtocol> client() const;

    mutable std::mutex mutex_;
    std::shared_ptr<RemoteConfigCoreProtocol> remoteConfig_;
    std::map<std::string, std::string> defaults_;
    bool useDebugPrefixForDebug_ = false;
    std::optional<int64_t> overrideInstallTime_;
    ProjectVersion projectVersion_;
};

// The defaults the app hands over at launch: "none" for every A/B-test key.
std::map<std::string, std::string> remoteConfigDefaults();

// ---- templates

template <RemoteConfigPrimitive T>
typename T::Value RemoteConfigServiceProtocol::get() const {
    const auto key = T::configKey();
    using V = typename T::Value;
    if (auto text = clientText(key)) {
        if (auto value = valueFromRemoteText<V>(*text)) return *value;
    }
    if (auto text = defaultText(key)) {
        if (auto value = valueFromRemoteText<V>(*text)) return *value;
    }
    missingValue(key);
}

template <RemoteConfigVariadic T>
T RemoteConfigServiceProtocol::get() const {
    const auto key = T::configKey();
    auto fallback = defaultText(key) ? T::fromRawValue(*defaultText(key)) : std::nullopt;
    if (!fallback) missingValue(key);
    if (auto text = clientText(key)) {
        if (auto value = T::fromRawValue(*text)) return *value;
    }
    return *fallback;
}

template <RemoteConfigVariadic T>
T RemoteConfigServiceProtocol::getVariadicValue() const {
    const auto key = T::configKey();
    if (auto value = T::fromRawValue(clientText(key).value_or(""))) return *value;
    if (auto value = T::fromRawValue(defaultText(key).value_or(""))) return *value;
    missingValue(key);
}

template <RemoteConfigVariadic R>
R RemoteConfigServiceProtocol::getDerivedValue(const std::string& key) const {
    if (auto text = clientText(key)) {
        if (auto value = R::fromRawValue(*text)) return *value;
    }
    if (auto text = defaultText(key)) {
        if (auto value = R::fromRawValue(*text)) return *value;
    }
    missingValue(key);
}

template <RemoteConfigPrimitive T>
    requires std::same_as<typename T::Value, std::string>
T RemoteConfigServiceProtocol::getStringValue() const {
    const auto key = T::configKey();
    if (auto text = clientText(key)) return T::make(*text);
    return T::make(defaultText(key).value_or(""));
}

template <class T>
std::optional<T> RemoteConfigServiceProtocol::getObject() const {
    const auto key = T::configKey();
    auto text = clientText(key);
    if (!text) text = defaultText(key);
    try {
        return foundation::JSONDecoder().decode<T>(text.value_or(""));
    } catch (...) {
        return std::nullopt;
    }
}

template <class T>
std::optional<ABTestGroup<T>> RemoteConfigServiceProtocol::storedGroup() const {
    auto text = storedGroupText(T::basicName());
    if (!text) return std::nullopt;
    std::string upper = *text;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A letter after "g" (stored like any other) names no group: go on as if none were stored.
    return ABTestGroup<T>::fromRawValue(upper);
}

template <FeatureABTestType T>
typename T::TestedValue RemoteConfigServiceProtocol::testValue() const {
    if (T::shouldUseGroupFromUserPropertiesIfPossible()) {
        if (auto group = storedGroup<T>()) return T::testedValue(*group);
    }
    auto group = ABTestGroup<T>::none();
    if ((!T::isForNewUsers || userIsEligible<T>()) && isLocatedInKeys(T::basicName(), T::shouldBeLocatedInKeys())) {
        group = testGroupFor<T>();
    }
    return T::testedValue(group);
}

}  // namespace vevizor
