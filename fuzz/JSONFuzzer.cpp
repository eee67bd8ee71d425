// Stored and received JSON: the bounded parse, the Value conversion and the decoder of records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Foundation/JSONCoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    namespace json = foundation::json;
    try {
        auto document = json::parse(text);
        auto value = json::toValue(document);
        json::serialize(json::fromValue(value));
        json::serialize(document);
    } catch (const foundation::Error&) {
    }
    try {
        foundation::JSONDecoder().decode<std::map<std::string, std::vector<foundation::Date>>>(text);
    } catch (const foundation::Error&) {
    }
    return 0;
}
