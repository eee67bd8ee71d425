#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vevizor {

// The remote key of a stored type: its own name in snake case ("ErrorModalContacts" ->
// "error_modal_contacts"): "_" between a lower-case letter or digit and the capital after it, then
// everything lower-cased.
std::string snakeCaseConfigKey(const std::string& typeName);

// A type stored in the remote configuration. Each names itself with `typeName`; a type may replace
// `configKey()` with its own.
template <class Derived>
struct RemoteConfigStorableValue {
    static std::string configKey() { return snakeCaseConfigKey(Derived::typeName); }
};

// A record built from one primitive remote value (an integer, a flag or a text).
template <class Derived, class V>
struct RemoteConfigStorablePrimitiveValue : RemoteConfigStorableValue<Derived> {
    using Value = V;
};

// An A/B test: a type named after the test and the app version that introduced it. A test may
// replace the three operations below by declaring its own.
template <class Derived>
struct ABTest {
    static std::string basicName() { return Derived::typeName; }
    static bool shouldUseGroupFromUserPropertiesIfPossible() { return false; }
    static std::optional<std::vector<std::string>> shouldBeLocatedInKeys() { return std::nullopt; }
    // Every test is for new users; no test can change that.
    static constexpr bool isForNewUsers = true;
};

// The group of one test (so the group of one test is a different type from that of another). Its
// remote key is the test's name.
template <class Test>
struct ABTestGroup {
    enum class Letter { a, b, c, d, e, f, g, none };
    Letter letter = Letter::none;

    static ABTestGroup none() { return {Letter::none}; }
    // "none" exactly gives none; otherwise the first of a to g (in that order) found anywhere in the
    // lower-cased text. Fails (none) without any of them.
    static std::optional<ABTestGroup> fromRawValue(const std::string& text);
    std::string rawValue() const;
    static std::string configKey() { return Test::basicName(); }

    bool operator==(const ABTestGroup&) const = default;
};

// The start of a test, in seconds since 1970: "start_date_<test>".
template <class Test>
struct TestStartDate : RemoteConfigStorablePrimitiveValue<TestStartDate<Test>, int64_t> {
    int64_t value = 0;
    static TestStartDate make(int64_t value) { return {{}, value}; }
    static std::string configKey() { return "start_date_" + Test::basicName(); }
};

// The letter rule shared by every test's group.
std::optional<int> abTestGroupLetterIndex(const std::string& text);

template <class Test>
std::optional<ABTestGroup<Test>> ABTestGroup<Test>::fromRawValue(const std::string& text) {
    auto index = abTestGroupLetterIndex(text);
    if (!index) return std::nullopt;
    return ABTestGroup{static_cast<Letter>(*index)};
}

template <class Test>
std::string ABTestGroup<Test>::rawValue() const {
    static const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "none"};
    return names[static_cast<int>(letter)];
}

}  // namespace vevizor
