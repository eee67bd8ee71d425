#pragma once

#include <cstddef>
#include <string>

#include "Widgets/WidgetContent.hpp"

namespace vevizor {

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
