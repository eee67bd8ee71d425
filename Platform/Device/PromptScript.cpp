/*
 * Defines the prompt kinds with the answers each accepts, and keeps the scripted answers that are
 * given to them. kindTable is the one source for names, accepted answers and the list of kinds. A
 * script holds a queue and a default for each kind; next uses up the queue first and then repeats
 * the default. Answers are checked against the table when they are queued, set as default or
 * parsed, so next hands them out without checking again.
 */
#include "Platform/Device/PromptScript.hpp"

#include "Platform/Device/DeviceError.hpp"

#include <algorithm>

namespace device {

namespace {

struct KindInfo {
    PromptKind kind;
    std::string_view name;
    std::vector<std::string> answers;
};

// Built once on first use and kept until the program ends, so references into it, such as those
// from allowedAnswers, stay valid. A new kind needs a row here, or info throws for it; each row
// includes "ask".
const std::vector<KindInfo>& kindTable() {
    static const std::vector<KindInfo> table = {
        {PromptKind::tracking, "tracking", {"allow", "deny", "restricted", "notDetermined", "ask"}},
        {PromptKind::photoAuthorization, "photoAuthorization", {"allow", "limited", "deny", "restricted", "ask"}},
        {PromptKind::limitedLibraryPicker, "limitedLibraryPicker", {"select", "cancel", "ask"}},
        {PromptKind::photoDeletion, "photoDeletion", {"allow", "deny", "fail", "ask"}},
        {PromptKind::contacts, "contacts", {"allow", "deny", "restricted", "ask"}},
        {PromptKind::notifications, "notifications", {"allow", "deny", "fail", "ask"}},
        {PromptKind::appleSignIn, "appleSignIn", {"allow", "cancel", "fail", "ask"}},
        {PromptKind::googleSignIn, "googleSignIn", {"allow", "cancel", "fail", "ask"}},
        {PromptKind::photoPicker, "photoPicker", {"select", "cancel", "ask"}},
        {PromptKind::shareSheet, "shareSheet", {"complete", "cancel", "ask"}},
        {PromptKind::mailResult, "mailResult", {"sent", "saved", "cancelled", "failed", "ask"}},
        {PromptKind::productPage, "productPage", {"load", "fail", "ask"}},
        {PromptKind::storeReview, "storeReview", {"submit", "notNow", "ask"}},
    };
    return table;
}

const KindInfo& info(PromptKind kind) {
    for (const auto& entry : kindTable())
        if (entry.kind == kind) return entry;
    throw DeviceError("Unknown prompt kind");
}

// Throws before the callers store anything, so a refused answer leaves the script as it was. The
// detail must be an object because toJSON adds a "value" member to it.
void check(PromptKind kind, const PromptAnswer& answer) {
    const auto& accepted = info(kind).answers;
    if (std::find(accepted.begin(), accepted.end(), answer.value) == accepted.end())
        throw DeviceError("The " + std::string(name(kind)) + " prompt has no answer \"" + answer.value + "\"");
    if (!answer.detail.is_object())
        throw DeviceError("The detail of a " + std::string(name(kind)) + " answer must be an object");
}

}  // namespace

const std::vector<PromptKind>& allPromptKinds() {
    // The lambda runs once, at the first call; the kinds come in the order of the table's rows.
    static const std::vector<PromptKind> kinds = [] {
        std::vector<PromptKind> all;
        for (const auto& entry : kindTable()) all.push_back(entry.kind);
        return all;
    }();
    return kinds;
}

std::string_view name(PromptKind kind) { return info(kind).name; }

// The match is exact, including case. An unknown name gives nullopt and not an exception, so the
// caller can word its own error.
std::optional<PromptKind> promptKindNamed(std::string_view text) {
    for (const auto& entry : kindTable())
        if (entry.name == text) return entry.kind;
    return std::nullopt;
}

const std::vector<std::string>& allowedAnswers(PromptKind kind) { return info(kind).answers; }

nlohmann::json PromptAnswer::toJSON() const {
    // An answer without detail is written as a bare string. One with detail becomes a single
    // object, such as {"choose":true,"value":"limited"}.
    if (detail.empty()) return value;
    nlohmann::json json = detail;
    // "value" is a reserved key: a detail member of that name would be overwritten here.
    json["value"] = value;
    return json;
}

PromptAnswer PromptAnswer::fromJSON(const nlohmann::json& json, PromptKind kind) {
    PromptAnswer answer;
    if (json.is_string()) {
        answer.value = json.get<std::string>();
    } else if (json.is_object() && json.contains("value") && json["value"].is_string()) {
        answer.value = json["value"].get<std::string>();
        answer.detail = json;
        // Taken out so that the detail holds only the extras. An object with nothing but "value"
        // ends up with an empty detail and is written back as a plain string.
        answer.detail.erase("value");
    } else {
        throw DeviceError("A " + std::string(name(kind)) + " answer must be a string or an object with a \"value\"");
    }
    check(kind, answer);
    return answer;
}

void PromptScript::enqueue(PromptKind kind, PromptAnswer answer) {
    // Checked before entries[kind], which would otherwise create an entry for a refused answer.
    check(kind, answer);
    entries[kind].queue.push_back(std::move(answer));
}

void PromptScript::setDefault(PromptKind kind, PromptAnswer answer) {
    check(kind, answer);
    entries[kind].defaultAnswer = std::move(answer);
}

PromptAnswer PromptScript::next(PromptKind kind) {
    // Asking for a kind creates its entry if there is none, so the kind appears in toJSON from
    // then on.
    auto& entry = entries[kind];
    // The default is copied and stays for later calls, while a queued answer is used up. With
    // "deny" queued and "allow" as default, three calls give deny, allow, allow.
    if (entry.queue.empty()) return entry.defaultAnswer;
    PromptAnswer answer = std::move(entry.queue.front());
    entry.queue.pop_front();
    return answer;
}

const PromptScript::Entry& PromptScript::entry(PromptKind kind) const {
    // A const lookup cannot insert, so a kind without an entry gets this shared one with its
    // initial values.
    static const Entry asking;
    auto found = entries.find(kind);
    return found == entries.end() ? asking : found->second;
}

nlohmann::json PromptScript::toJSON() const {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [kind, entry] : entries) {
        nlohmann::json queue = nlohmann::json::array();
        for (const auto& answer : entry.queue) queue.push_back(answer.toJSON());
        // Writes the full form with both members even when the queue is empty. fromJSON reads the
        // same form back.
        json[std::string(name(kind))] = {{"default", entry.defaultAnswer.toJSON()}, {"queue", queue}};
    }
    return json;
}

PromptScript PromptScript::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw DeviceError("\"prompts\" must be an object");
    PromptScript script;
    for (const auto& [key, value] : json.items()) {
        auto kind = promptKindNamed(key);
        if (!kind) throw DeviceError("Unknown prompt \"" + key + "\"");
        Entry entry;
        // A value is either one answer, which becomes the default, or the full form. "deny" and
        // {"value":"limited","choose":true} are single answers; {"queue":["deny","allow"]} is the
        // full form and keeps the initial default. A "value" member makes it a single answer even
        // beside "queue". An empty object is not the full form and is refused by
        // PromptAnswer::fromJSON.
        bool fullForm = value.is_object() && (value.contains("default") || value.contains("queue")) &&
                        !value.contains("value");
        if (!fullForm) {
            entry.defaultAnswer = PromptAnswer::fromJSON(value, *kind);
        } else {
            if (value.contains("default")) entry.defaultAnswer = PromptAnswer::fromJSON(value["default"], *kind);
            if (value.contains("queue")) {
                if (!value["queue"].is_array()) throw DeviceError("The queue of \"" + key + "\" must be an array");
                for (const auto& answer : value["queue"]) entry.queue.push_back(PromptAnswer::fromJSON(answer, *kind));
            }
        }
        // Stored in a local script, so an error in a later prompt throws without giving the caller
        // a half-read one.
        script.entries[*kind] = std::move(entry);
    }
    return script;
}

nlohmann::json PromptRecord::toJSON() const {
    nlohmann::json json = {{"id", identifier},
                           {"kind", std::string(name(kind))},
                           {"shownAt", shownAt.timeIntervalSinceReferenceDate()}};
    // Members with nothing to say are left out and not written as null; a prompt still waiting has
    // neither "answer" nor "answeredAt".
    if (!context.is_null()) json["context"] = context;
    if (answer) json["answer"] = answer->toJSON();
    if (answeredAt) json["answeredAt"] = answeredAt->timeIntervalSinceReferenceDate();
    return json;
}

}  // namespace device
