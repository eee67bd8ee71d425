#pragma once

#include <map>
#include <optional>
#include <string>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace vevizor {

// Small records kept in the user defaults as JSON text (a string object). A record that does not
// encode stores nothing; a key that is absent, holds something other than text or does not decode
// reads as no value. Neither reports an error.
template <class T>
void setEncodedValue(foundation::UserDefaults& defaults, const T& value, const std::string& key) {
    std::string text;
    try {
        text = foundation::JSONEncoder().encodeToString(value);
    } catch (...) {
        return;
    }
    defaults.set(foundation::Value(std::move(text)), key);
}

template <class T>
std::optional<T> decodedValue(const foundation::UserDefaults& defaults, const std::string& key) {
    auto text = defaults.stringForKey(key);
    if (!text) return std::nullopt;
    try {
        return foundation::JSONDecoder().decode<T>(*text);
    } catch (...) {
        return std::nullopt;
    }
}

// The tab bar's red-dot flags: tab title -> tapped.
inline std::optional<std::map<std::string, bool>> decodedTabFlags(const foundation::UserDefaults& defaults,
                                                                  const std::string& key) {
    return decodedValue<std::map<std::string, bool>>(defaults, key);
}

}  // namespace vevizor
