#pragma once

#include <string>

#include "Platform/Foundation/Value.hpp"

namespace foundation {
class UserDefaults;
}

namespace vevizor {

// Keeps a stored value that no longer reads (a damaged list, an index) aside before it is replaced: under
// `key` for the first one, then "<key>.2", "<key>.3"... for later ones, so none is ever overwritten; a
// value already kept under one of them is not kept twice. Returns the key it is kept under.
std::string keepAside(foundation::UserDefaults& defaults, const std::string& key, const foundation::Value& value);

}  // namespace vevizor
