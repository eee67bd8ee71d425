// The analysis caches the photo engine keeps in the user defaults: groups and records with their
// archived feature prints, read back at launch.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace {
template <class T>
void decode(std::string_view text) {
    try {
        auto list = foundation::JSONDecoder().decode<std::vector<T>>(text);
        foundation::JSONEncoder().encode(list);
    } catch (const foundation::Error&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    decode<vevizor::Section<vevizor::GalleryAsset>>(text);
    decode<vevizor::GalleryAsset>(text);
    decode<vevizor::MediaAssetSection<vevizor::MediaAsset>>(text);
    return 0;
}
