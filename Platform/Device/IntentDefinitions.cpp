/*
 * Reads the intents an app bundle declares from the Intents.json file in its folder.
 * declaredIntents parses the file and hands each entry to definitionOf, which gives back a
 * complete definition or drops the entry. declaredIntent searches the main bundle's list by class
 * name. No result is kept between calls, so each lookup reads the file again.
 */
#include "Platform/Device/IntentDefinitions.hpp"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace device {

namespace {


// An entry needs a class name, a title and a response object with its own class name, or the
// result is nullopt. The other members are optional and keep their defaults when absent or of the
// wrong type.
std::optional<IntentDefinition> definitionOf(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    // Absent and non-string members both read as empty, so one empty() test below catches either
    // case.
    auto text = [&](const char* key) {
        auto found = entry.find(key);
        return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    IntentDefinition definition;
    definition.className = text("className");
    definition.title = text("title");
    definition.description = text("description");
    definition.category = text("category");
    if (definition.className.empty() || definition.title.empty()) return std::nullopt;
    if (auto automations = entry.find("eligibleForAutomations"); automations != entry.end() && automations->is_boolean())
        definition.eligibleForAutomations = automations->get<bool>();
    // Parameters without a string name are skipped and the rest kept:
    // [{"name":"a"},{"x":1},{"name":"b"}] gives a and b.
    if (auto parameters = entry.find("parameters"); parameters != entry.end() && parameters->is_array())
        for (const auto& parameter : *parameters)
            if (parameter.is_object() && parameter.contains("name") && parameter["name"].is_string())
                definition.parameters.push_back(parameter["name"].get<std::string>());
    auto response = entry.find("response");
    if (response == entry.end() || !response->is_object()) return std::nullopt;
    if (auto name = response->find("className"); name != response->end() && name->is_string())
        definition.responseClassName = name->get<std::string>();
    if (auto codes = response->find("codes"); codes != response->end() && codes->is_array())
        for (const auto& code : *codes)
            if (code.is_string()) definition.responseCodes.push_back(code.get<std::string>());
    if (definition.responseClassName.empty()) return std::nullopt;
    return definition;
}

}  // namespace

std::vector<IntentDefinition> declaredIntents(const foundation::Bundle& bundle) {
    std::vector<IntentDefinition> declared;
    const auto path = bundle.bundlePath() / "Intents.json";
    std::error_code missing;
    // With the error_code overload a missing file is simply false and not an exception. A
    // directory of that name is turned away too.
    if (!std::filesystem::is_regular_file(path, missing)) return declared;
    nlohmann::json file;
    // Parsing throws on malformed JSON; that and a failed read both end as an empty list.
    try {
        const auto bytes = foundation::fileio::readRegularFile(path, foundation::readbounds::intentDefinitions);
        file = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (...) {
        return declared;
    }
    // end() stands for "no intents" whether the root is not an object or the key is absent.
    auto intents = file.is_object() ? file.find("intents") : file.end();
    if (intents == file.end() || !intents->is_array()) return declared;
    for (const auto& entry : *intents)
        if (auto definition = definitionOf(entry)) declared.push_back(std::move(*definition));
    return declared;
}

std::optional<IntentDefinition> declaredIntent(const std::string& className) {
    auto bundle = foundation::Bundle::main();
    if (!bundle) return std::nullopt;
    // The list is a temporary that lives until the loop ends, so the match can be moved out of it.
    // With duplicate class names the first in the file wins.
    for (auto& definition : declaredIntents(*bundle))
        if (definition.className == className) return std::move(definition);
    return std::nullopt;
}

}  // namespace device
