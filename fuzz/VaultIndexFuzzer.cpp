// The vault's stored index as a launch reads it: a list of photo and video entries, each with an id
// and the URL of its copy. An index that reads is written and read back equal, and every entry's
// picture URL can be made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/StorageAsset.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    auto index = vevizor::decodeIndex(json);
    if (!index) return 0;
    for (const auto& asset : *index) {
        (void)asset.imageURL().absoluteString();
        (void)asset.url().lastPathComponent();
    }
    auto again = vevizor::decodeIndex(nlohmann::json::parse(vevizor::encodeIndex(*index).dump()));
    if (!again || *again != *index) std::abort();
    return 0;
}
