#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Date.hpp"

namespace device {

// The system prompts a device can show. Their names are the keys of device.json's "prompts".
enum class PromptKind {
    tracking,            // allow, deny, restricted, notDetermined
    photoAuthorization,  // allow, limited (detail "identifiers": the subset, or "choose": true to pick it
                         // in the limitedLibraryPicker prompt), deny, restricted
    limitedLibraryPicker,  // select (detail "identifiers"): the photos a limited app may see; cancel
                           // keeps the ones it had
    photoDeletion,       // allow, deny, fail
    contacts,            // allow, deny, restricted
    notifications,       // allow, deny, fail
    appleSignIn,         // allow (detail: the credential), cancel, fail
    googleSignIn,        // allow (detail: the user), cancel, fail
    photoPicker,         // select (detail "identifiers"), cancel
    shareSheet,          // complete (detail "activity"), cancel
    mailResult,          // sent, saved, cancelled, failed
    productPage,         // load, fail
    storeReview,         // submit (detail "stars": 1 to 5), notNow: the store's rating sheet
};
// Every kind accepts "ask" as well: the prompt waits until someone answers it.

const std::vector<PromptKind>& allPromptKinds();
std::string_view name(PromptKind kind);
std::optional<PromptKind> promptKindNamed(std::string_view name);
// The answers `kind` accepts, "ask" included.
const std::vector<std::string>& allowedAnswers(PromptKind kind);

// One answer: a value such as "allow" or "limited", and the facility-specific detail that goes with it
// (an object, empty for most). In JSON a bare string, or {"value": ..., other detail keys}.
struct PromptAnswer {
    std::string value;
    nlohmann::json detail = nlohmann::json::object();

    PromptAnswer() = default;
    PromptAnswer(std::string value, nlohmann::json detail = nlohmann::json::object())
        : value(std::move(value)), detail(std::move(detail)) {}
    PromptAnswer(const char* value) : PromptAnswer(std::string(value)) {}

    static PromptAnswer ask() { return PromptAnswer("ask"); }
    bool isAsk() const { return value == "ask"; }

    nlohmann::json toJSON() const;
    // Throws DeviceError when the JSON is neither form or the value is not one `kind` accepts.
    static PromptAnswer fromJSON(const nlohmann::json& json, PromptKind kind);

    bool operator==(const PromptAnswer&) const = default;
};

// How the device answers its prompts: per kind a queue of answers consumed in order, then a default
// for every later prompt. Kinds not mentioned ask.
struct PromptScript {
    struct Entry {
        std::deque<PromptAnswer> queue;
        PromptAnswer defaultAnswer = PromptAnswer::ask();
        bool operator==(const Entry&) const = default;
    };
    std::map<PromptKind, Entry> entries;

    // Both throw DeviceError for an answer the kind does not accept.
    void enqueue(PromptKind kind, PromptAnswer answer);
    void setDefault(PromptKind kind, PromptAnswer answer);
    // The head of the kind's queue (removed), or its default.
    PromptAnswer next(PromptKind kind);
    const Entry& entry(PromptKind kind) const;

    // {"tracking": {"default": "allow", "queue": ["notDetermined"]}, ...}; a bare answer for a kind is
    // its default. Unknown kinds and unknown answers throw DeviceError.
    nlohmann::json toJSON() const;
    static PromptScript fromJSON(const nlohmann::json& json);

    bool operator==(const PromptScript&) const = default;
};

// A prompt the device showed: what was asked, when, and its answer once there is one.
struct PromptRecord {
    uint64_t identifier = 0;
    PromptKind kind = PromptKind::tracking;
    nlohmann::json context;  // what the facility passed along (a message, the assets concerned ...)
    foundation::Date shownAt{0.0};
    std::optional<PromptAnswer> answer;
    std::optional<foundation::Date> answeredAt;

    bool isPending() const { return !answer.has_value(); }
    nlohmann::json toJSON() const;
};

}  // namespace device
