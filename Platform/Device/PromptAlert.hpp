#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/PromptScript.hpp"

namespace device {

// What the on-screen form of a waiting prompt says, and the answer behind each of its buttons.
struct PromptAlert {
    struct Action {
        std::string title;
        PromptAnswer answer;
        bool isCancel = false;
    };
    // An item of a prompt that picks from a list (the prompt context's "choices"); the identifiers
    // of the chosen ones go into the answer's detail under "identifiers".
    struct Choice {
        std::string identifier;
        std::string label;
        bool selected = false;
        // A photo or video shown as its picture (the context's "file", "video"); none: a line of text.
        std::string file;
        bool isVideo = false;
    };
    std::string title;
    std::string message;
    std::vector<Action> actions;
    std::vector<Choice> choices;
    // The rating sheet: five stars above the buttons; the answer carries the stars chosen ("stars").
    bool ratesWithStars = false;
    // The asset name of the app's icon, as its bundle names it ("iconName"), for the sheets that show it.
    std::string icon;
    // The share sheet, when the app's sheet named what it shares (the context's "items") and what it
    // offers ("activities", each a type and a title): its actions are Close, then one for each activity, the
    // first `shareTargets` of them the ones that send elsewhere (a row of their own on the sheet).
    std::optional<std::string> sharedItems;
    size_t shareTargets = 0;
    // The app's own screen of the prompt answers it (the mail composer's buttons): the system shows no
    // alert of its own, and the actions are what the console answers with.
    bool answeredOnItsScreen = false;
    bool picksFromList() const { return !choices.empty(); }
};
// The app is named by the prompt's "appName", else by the main bundle's "displayName" (its Info.json).
// `answer` with the chosen identifiers in its detail.
PromptAnswer withChoices(PromptAnswer answer, const std::vector<std::string>& identifiers);
PromptAlert promptAlert(const PromptRecord& prompt);

}  // namespace device
