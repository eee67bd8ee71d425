#pragma once

#include <memory>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Widgets/Quote/QuoteStyles.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// One white line over the style's background; with `isTimePresentable` the entry's time instead.
struct SUQuoteView {
    QuoteStyle style;
    WidgetContent entry;
    bool isTimePresentable = false;
    std::shared_ptr<const foundation::DateFormatter> dateFormatter;
    declarative::View body() const;
};

// The motivation widget: the quote's layout, never the time.
struct SUMotivationView {
    MotivationStyle style;
    WidgetContent entry;
    declarative::View body() const;
};

// A new formatter of the locale's hour and minutes ("jj:mm") in the locale and zone given.
std::shared_ptr<foundation::DateFormatter> quoteTimeFormatter(const foundation::Locale& locale,
                                                              const foundation::TimeZone& timeZone);

}  // namespace vevizor
