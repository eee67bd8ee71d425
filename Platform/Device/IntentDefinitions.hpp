#pragma once

#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}

namespace device {

// An intent the app declares to the system in its bundle's intent definitions ("Intents.json"):
// what the shortcuts app offers for a shortcut or an automation. Its wording is the app's.
struct IntentDefinition {
    std::string className;
    std::string title;
    std::string description;
    std::string category;
    bool eligibleForAutomations = false;
    std::vector<std::string> parameters;
    std::string responseClassName;
    // The response's codes by name, in the order of their raw values.
    std::vector<std::string> responseCodes;
};
// The intents `bundle` declares, in file order; none when it has no definitions or they do not read
// (a malformed entry is left out).
std::vector<IntentDefinition> declaredIntents(const foundation::Bundle& bundle);
// The declaration of `className` among the main bundle's intents, if any.
std::optional<IntentDefinition> declaredIntent(const std::string& className);

}  // namespace device
