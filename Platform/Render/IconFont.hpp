#pragma once

#include <optional>
#include <string>

namespace render {

// The packaged icon font (Material Design Icons, as its package installs it): its family name, and the
// character of an icon by its name ("heart-outline"), read from the package's style sheet; none for a
// name the set does not have, or when the package is not installed.
extern const char* const iconFontFamily;
std::optional<std::string> iconFontCharacter(const std::string& name);

}  // namespace render
