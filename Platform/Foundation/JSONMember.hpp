#pragma once

#include <string>
#include <type_traits>

namespace foundation::json {

// `document[key]` when `document` is an object holding `key` with a value of T's kind (a number for a
// floating-point T, true or false for bool, text for a string, the fallback's kind, object or array,
// for a JSON T), else `fallback`. For input from outside: a value of the wrong kind reads as absent,
// where the JSON library's value() throws.
template <class T, class Document>
T memberOr(const Document& document, const std::string& key, T fallback) {
    if (!document.is_object()) return fallback;
    auto found = document.find(key);
    if (found == document.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) return found->template get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        // Integers too; none can be out of a double's range.
        if (found->is_number()) return found->template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (found->is_string()) return found->template get<std::string>();
    } else if constexpr (std::is_same_v<T, Document>) {
        if (found->type() == fallback.type()) return *found;
    } else {
        static_assert(std::is_same_v<T, bool>, "memberOr reads numbers, flags, text and JSON values");
    }
    return fallback;
}

}  // namespace foundation::json
