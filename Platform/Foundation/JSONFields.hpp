#pragma once

#include <string_view>

#include "Platform/Foundation/JSONCoding.hpp"

namespace foundation::json {

// A record's field list written once for both directions, where NIMBORA_JSON_FIELDS cannot say all of
// it (a part with a form of its own is coded beside the list). `list(record, field)` calls
// `field(key, member)` for each field in order; a generic lambda serves the const and the mutable
// record alike:
//   constexpr auto assetFields = [](auto& asset, auto&& field) { field("id", asset.id); ... };
template <class T, class List>
void encodeFields(JSON& json, const T& record, const List& list) {
    json = JSON::object();
    list(record, [&](std::string_view key, const auto& member) { encodeField(json, key, member); });
}

template <class T, class List>
void decodeFields(const JSON& json, T& record, const List& list) {
    list(record, [&](std::string_view key, auto& member) { decodeField(json, key, member); });
}

}  // namespace foundation::json
