/*
 * Turns a prompt record into what the screen shows for it: wording, buttons and the answer behind
 * each button. promptAlert fills the parts common to all kinds from the prompt's context and the
 * main bundle, then a switch on the kind sets the title and the actions. The context is free-form
 * JSON, so the helpers test types before reading and fall back to default wording. For a prompt
 * that picks from a list, the button's answer is a starting point, and withChoices adds the chosen
 * identifiers to it.
 */
#include "Platform/Device/PromptAlert.hpp"

#include <optional>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/JSONMember.hpp"

namespace device {

namespace {

// The fallback serves for a context that is not an object, an absent key or a value that is not a
// string. An empty string in the context is still returned as it is.
std::string contextText(const PromptRecord& prompt, const char* key, std::string fallback) {
    if (prompt.context.is_object()) {
        auto found = prompt.context.find(key);
        if (found != prompt.context.end() && found->is_string()) return found->get<std::string>();
    }
    return fallback;
}

std::vector<PromptAlert::Choice> choices(const PromptRecord& prompt) {
    std::vector<PromptAlert::Choice> out;
    // The order of the tests matters: on a const JSON object, operator[] must not be used with an
    // absent key, so contains comes first.
    if (!prompt.context.is_object() || !prompt.context.contains("choices") || !prompt.context["choices"].is_array())
        return out;
    for (const auto& item : prompt.context["choices"]) {
        // The identifier is what an answer reports, so an item without one cannot be offered and
        // is skipped.
        if (!item.is_object() || !item.contains("identifier") || !item["identifier"].is_string()) continue;
        PromptAlert::Choice choice;
        choice.identifier = item["identifier"].get<std::string>();
        // The label falls back to the identifier, so a row without a label still has text.
        choice.label = foundation::json::memberOr(item, "label", choice.identifier);
        choice.selected = foundation::json::memberOr(item, "selected", false);
        choice.file = foundation::json::memberOr(item, "file", std::string());
        choice.isVideo = foundation::json::memberOr(item, "video", false);
        out.push_back(std::move(choice));
    }
    return out;
}

// What a deletion prompt names: the facility's own words ("items"), else the count it passed ("count",
// of which "videos" are videos), as a phone says it: "this photo", "2 videos", "3 items".
std::string deletedItems(const PromptRecord& prompt) {
    const auto& context = prompt.context;
    // Only JSON integers count; 2.0 is stored as a floating-point number and reads as absent.
    auto number = [&context](const char* key) -> std::optional<int64_t> {
        if (!context.is_object()) return std::nullopt;
        auto found = context.find(key);
        if (found == context.end() || !found->is_number_integer()) return std::nullopt;
        return found->get<int64_t>();
    };
    const auto count = number("count");
    // A count below 1 is treated like a missing one, which avoids wording such as "0 photos".
    if (!count || *count < 1) return contextText(prompt, "items", "these items");
    const int64_t videos = number("videos").value_or(0);
    // The noun depends on the mix: of 3 items, 0 videos gives "3 photos", 3 videos gives "3
    // videos" and 1 video gives "3 items".
    const std::string kind = videos == 0 ? "photo" : videos == *count ? "video" : "item";
    const std::string fallback = *count == 1 ? "this " + kind : std::to_string(*count) + " " + kind + "s";
    return contextText(prompt, "items", fallback);
}

// The share sheet of what the app's sheet offers; false when it offered nothing.
bool shareSheet(const PromptRecord& prompt, PromptAlert& alert) {
    const auto& context = prompt.context;
    // Returning before the alert is touched leaves the caller free to set its own buttons. An
    // empty array is still an offer and gives a sheet with Close alone.
    if (!context.is_object() || !context.contains("activities") || !context["activities"].is_array()) return false;
    alert.actions = {{"Close", "cancel", true}};
    for (const auto& activity : context["activities"]) {
        const auto type = foundation::json::memberOr(activity, "type", std::string());
        const auto title = foundation::json::memberOr(activity, "title", type);
        // The type is what the answer reports as the chosen activity, so an activity without one
        // gets no button.
        if (type.empty()) continue;
        alert.actions.push_back({title, PromptAnswer("complete", {{"activity", type}}), false});
        // This only counts; the buttons keep the order of the context. Activities that send must
        // therefore be listed first for the count to describe the leading ones after Close.
        if (foundation::json::memberOr(activity, "sends", false)) ++alert.shareTargets;
    }
    // Set even when the text is empty, so a filled optional tells this sheet from the plain Close
    // and Share form.
    alert.sharedItems = contextText(prompt, "items", "");
    return true;
}

}  // namespace

// The answer is taken by value, so the caller's action stays unchanged unless it is moved in. An
// earlier "identifiers" list is replaced, while other details, such as an activity, remain.
PromptAnswer withChoices(PromptAnswer answer, const std::vector<std::string>& identifiers) {
    answer.detail["identifiers"] = identifiers;
    return answer;
}

PromptAlert promptAlert(const PromptRecord& prompt) {
    auto bundle = foundation::Bundle::main();
    // After the display name come the bundle identifier and finally "This app", so a title has a
    // name to show even for a bundle that gives neither.
    const std::string app =
        contextText(prompt, "appName", bundle->object("displayName").value_or(bundle->bundleIdentifier().value_or("This app")));
    PromptAlert alert;
    // Left empty when the context has no message; the kinds with a hint of their own test for that
    // below and do not overwrite a given text.
    alert.message = contextText(prompt, "message", "");
    alert.icon = bundle->object("iconName").value_or("");
    alert.choices = choices(prompt);
    // Only the wording varies; the answers are fixed as "allow" and "deny". Use it just for kinds
    // whose row in PromptScript's table accepts both.
    auto allowDeny = [&](std::string title, std::string allow, std::string deny) {
        alert.title = std::move(title);
        alert.actions = {{std::move(deny), "deny", true}, {std::move(allow), "allow", false}};
    };
    // The answer values used below must be among those PromptScript's table lists for the kind,
    // since its check throws on others. A kind without a case would come out with no title and no
    // buttons.
    switch (prompt.kind) {
        case PromptKind::tracking:
            allowDeny("Allow \"" + app + "\" to track your activity across other companies' apps and websites?",
                      "Allow", "Ask App Not to Track");
            break;
        case PromptKind::photoAuthorization:
            alert.title = "\"" + app + "\" Would Like to Access Your Photos";
            // The person picks the photos next, in the device's selection prompt.
            alert.actions = {{"Limit Access...", PromptAnswer("limited", {{"choose", true}}), false},
                             {"Allow Full Access", "allow", false},
                             {"Don't Allow", "deny", true}};
            break;
        case PromptKind::limitedLibraryPicker:
            alert.title = "Select the photos \"" + app + "\" may access";
            if (alert.message.empty()) alert.message = "Tap photos to choose them, then Done.";
            // Done starts with an empty list, so pressing it with nothing chosen still answers
            // "select" with a valid array.
            alert.actions = {{"Cancel", "cancel", true},
                             {"Done", PromptAnswer("select", {{"identifiers", nlohmann::json::array()}}), false}};
            break;
        case PromptKind::photoDeletion:
            allowDeny("Allow \"" + app + "\" to delete " + deletedItems(prompt) + "?",
                      "Delete", "Don't Allow");
            break;
        case PromptKind::contacts:
            allowDeny("\"" + app + "\" Would Like to Access Your Contacts", "Allow", "Don't Allow");
            break;
        case PromptKind::notifications:
            allowDeny("\"" + app + "\" Would Like to Send You Notifications", "Allow", "Don't Allow");
            break;
        case PromptKind::appleSignIn:
            alert.title = "Sign in with your account";
            alert.actions = {{"Cancel", "cancel", true}, {"Continue", "allow", false}};
            break;
        case PromptKind::googleSignIn:
            alert.title = "\"" + app + "\" Wants to Use the Sign-in Service to Sign In";
            alert.actions = {{"Cancel", "cancel", true}, {"Continue", "allow", false}};
            break;
        case PromptKind::photoPicker:
            alert.title = "Select Photos";
            alert.actions = {{"Cancel", "cancel", true},
                             {"Add", PromptAnswer("select", {{"identifiers", nlohmann::json::array()}}), false}};
            break;
        case PromptKind::shareSheet:
            alert.title = "Share";
            // Without listed activities, Share answers a bare "complete" that names no activity.
            if (!shareSheet(prompt, alert)) alert.actions = {{"Close", "cancel", true}, {"Share", "complete", false}};
            break;
        case PromptKind::mailResult:
            alert.title = "New Message";
            alert.answeredOnItsScreen = true;
            // Mail has its own answer words: it is "cancelled" here, where the other sheets use
            // "cancel".
            alert.actions = {{"Cancel", "cancelled", true}, {"Save Draft", "saved", false}, {"Send", "sent", false}};
            break;
        case PromptKind::productPage:
            alert.title = "App Store";
            // The product page has no cancel answer, so closing it is reported as "fail".
            alert.actions = {{"Close", "fail", true}, {"Open", "load", false}};
            break;
        case PromptKind::storeReview:
            alert.title = "Enjoying " + app + "?";
            if (alert.message.empty()) alert.message = "Tap a star to rate it on the store.";
            alert.ratesWithStars = true;
            // The submit answer holds no rating at this point; the number of stars is known only
            // once the person has chosen.
            alert.actions = {{"Not Now", "notNow", true}, {"Submit", "submit", false}};
            break;
    }
    return alert;
}

}  // namespace device
