/*
 * Keeps a remote configuration in plain maps, so that a test decides what a fetch brings, whether
 * it fails and what is in force. A test fills `fetched`, the code under test fetches and
 * activates, and from then on values are read from `active` first and from the defaults second.
 * The names of the calls that set defaults, fetch or activate are logged in order.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

namespace vevizor::testing {

// A client that answers as the service requires: every key has a text (the active value, else its
// default, else ""), and fetch and activation are immediate.
class FakeRemoteConfig final : public RemoteConfigCoreProtocol {
public:
    std::map<std::string, std::string> fetched;  // what the next successful fetch brings
    std::map<std::string, std::string> active;
    std::optional<std::map<std::string, std::string>> defaults;
    // Left unset, a fetch succeeds; otherwise this error goes to the completion as it is.
    std::optional<foundation::Error> fetchError;
    std::vector<std::string> calls;

    struct Value final : RemoteConfigServiceValueProtocol {
        std::string text;
        std::optional<std::string> stringValue() const override { return text; }
        std::optional<int64_t> intValue() const override {
            try {
                size_t used = 0;
                const double number = std::stod(text, &used);
                // The whole text must be a whole number: "3.0" gives 3, while "2.5" and "3x" give
                // nothing.
                if (used != text.size() || number != static_cast<double>(static_cast<int64_t>(number))) return std::nullopt;
                return static_cast<int64_t>(number);
            } catch (...) {
                // `stod` throws for text that does not start with a number. Empty text, which is
                // also what an unknown key has, counts as 0; other text gives nothing.
                return text.empty() ? std::optional<int64_t>(0) : std::nullopt;
            }
        }
        foundation::Data dataValue() const override { return foundation::Data::fromString(text); }
        bool boolValue() const override { return text == "true" || text == "1"; }
    };

    std::shared_ptr<RemoteConfigServiceSettingsProtocol> settings() const override { return nullptr; }
    void setSettings(const std::shared_ptr<RemoteConfigServiceSettingsProtocol>&) override {}
    void setDefaults(const std::optional<std::map<std::string, std::string>>& values) override {
        calls.push_back("setDefaults");
        defaults = values;
    }
    void fetch(FetchCompletion completion) override {
        calls.push_back("fetch");
        // Runs before `fetch` returns, so callers must be ready for a completion on their own
        // stack.
        completion(fetchError);
    }
    bool activateFetched() override {
        calls.push_back("activate");
        const bool changed = active != fetched;
        // Replaces the whole map, so keys absent from `fetched` drop out. `fetched` is left as it
        // was, and a second activation therefore reports no change.
        active = fetched;
        return changed;
    }
    std::shared_ptr<RemoteConfigServiceValueProtocol> value(const std::string& key) const override {
        auto value = std::make_shared<Value>();
        // An active key wins even when its text is empty.
        if (auto it = active.find(key); it != active.end()) {
            value->text = it->second;
        } else if (defaults && defaults->count(key)) {
            value->text = defaults->at(key);
        }
        return value;
    }
    std::vector<std::string> allKeys() const override {
        std::vector<std::string> keys;
        // Keys that have only a default are not listed.
        for (const auto& [key, text] : active) keys.push_back(key);
        return keys;
    }
};

}  // namespace vevizor::testing
