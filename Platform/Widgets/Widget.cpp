/*
 * Turns widget families into names and back, picks a widget's size in points from a table of phone
 * screens, and implements the chained modifiers of a widget's configuration. Each modifier changes
 * a copy and returns it, so a caller must use the result; the original stays as it was.
 */
#include "Platform/Widgets/Widget.hpp"

#include <cmath>

namespace widgets {

std::string familyName(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return "systemSmall";
        case WidgetFamily::systemMedium: return "systemMedium";
        case WidgetFamily::systemLarge: return "systemLarge";
        case WidgetFamily::systemExtraLarge: return "systemExtraLarge";
    }
    // Reached only by a value that matches no case above.
    return "systemSmall";
}

// Compares against familyName's own spellings, exactly and case-sensitively; an unknown name gives
// none, not the small family.
std::optional<WidgetFamily> familyNamed(const std::string& name) {
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                        WidgetFamily::systemExtraLarge})
        if (familyName(family) == name) return family;
    return std::nullopt;
}

foundation::CGSize displaySize(WidgetFamily family, double screenWidth, double screenHeight) {
    // Small-widget side, medium width and large height of the phones' home screens, by screen size.
    struct Sizes {
        double width, height, small, wide, tall;
    };
    static const Sizes table[] = {
        {320, 568, 141, 292, 311}, {375, 667, 148, 321, 324}, {375, 812, 155, 329, 345}, {390, 844, 158, 338, 354},
        {393, 852, 158, 338, 354}, {414, 896, 169, 360, 379}, {428, 926, 170, 364, 382}, {430, 932, 170, 364, 382},
    };
    // This row, 390 × 844, stays chosen if no distance compares as smaller, as with a NaN screen
    // size.
    const Sizes* best = &table[3];
    double distance = INFINITY;
    for (const Sizes& sizes : table) {
        double d = std::hypot(sizes.width - screenWidth, sizes.height - screenHeight);
        // The nearest row wins, the earlier one on a tie: 402 × 874 lies about 23.8 from 393 × 852
        // and 25.1 from 414 × 896, so it takes 158, 338 and 354.
        if (d < distance) distance = d, best = &sizes;
    }
    switch (family) {
        case WidgetFamily::systemSmall: return {best->small, best->small};
        case WidgetFamily::systemMedium: return {best->wide, best->small};
        case WidgetFamily::systemLarge: return {best->wide, best->tall};
        // Two medium widths plus the gap between two small widgets inside a medium one: 338 * 2 +
        // (338 - 2 * 158) = 698.
        case WidgetFamily::systemExtraLarge: return {best->wide * 2 + (best->wide - 2 * best->small), best->tall};
    }
    return {best->small, best->small};
}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(std::string name) const {
    // The copied callbacks still share one provider when StaticConfiguration made them, since they
    // capture it by shared pointer.
    WidgetConfiguration copy = *this;
    copy.displayName = std::move(name);
    return copy;
}

WidgetConfiguration WidgetConfiguration::withDescription(std::string text) const {
    WidgetConfiguration copy = *this;
    copy.description = std::move(text);
    return copy;
}

WidgetConfiguration WidgetConfiguration::withSupportedFamilies(std::vector<WidgetFamily> families) const {
    WidgetConfiguration copy = *this;
    copy.supportedFamilies = std::move(families);
    return copy;
}

WidgetConfiguration WidgetConfiguration::withContentMarginsDisabled() const {
    WidgetConfiguration copy = *this;
    copy.contentMarginsDisabled = true;
    return copy;
}

}  // namespace widgets
