// The deleted history as the app stores it: JSON data under "deletedHistory" in the user defaults. A
// list that reads is stored again and reads back equal; one that does not is kept aside, never lost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No preferences folder: the suite lives in memory, new for every input.
    foundation::ProcessEnvironment environment;
    environment.bundleIdentifier = "fuzz";
    foundation::setEnvironment(environment);
    auto defaults = foundation::UserDefaults::standard();
    const foundation::Data stored(std::vector<uint8_t>(data, data + size));
    defaults->set(foundation::Value(stored), "deletedHistory");
    auto history = vevizor::readDeletedHistory(*defaults);
    history.push_back({1, foundation::Date(0)});
    vevizor::storeDeletedHistory(*defaults, history);
    if (vevizor::readDeletedHistory(*defaults) != history) std::abort();
    return 0;
}
