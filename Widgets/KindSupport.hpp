#pragma once

#include <cstddef>
#include <string>

#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// A text of the running bundle's "Localizable" table (the app's or the extension's own), the English
// text when the table lacks the key. Read at each call: the bundle keeps its table per environment.
std::string kindText(const std::string& key, const std::string& english);

// 0, 1 and 2 for the small, medium and large family: the column of a style table.
constexpr size_t widgetSizeIndex(WidgetSize size) {
    switch (size) {
    case WidgetSize::small: return 0;
    case WidgetSize::medium: return 1;
    case WidgetSize::large: return 2;
    }
    return 0;
}

}  // namespace vevizor
