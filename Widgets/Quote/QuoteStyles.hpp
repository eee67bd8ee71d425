#pragma once

#include <optional>
#include <string>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// One fixed line over an optional background. An image name, even an empty one, wins over the
// background colour; an absent text draws an empty line.
struct QuoteStyle {
    std::optional<std::string> imageName;
    std::optional<std::string> backgroundColorName;
    std::optional<std::string> text;
    std::string fontName;
    float fontSize = 0;
    declarative::TextAlignment alignment = declarative::TextAlignment::center;
    declarative::Alignment contentAlignment = declarative::Alignment::center();
};

// The motivation widget's look: the same fields as a quote's.
struct MotivationStyle : QuoteStyle {};

QuoteStyle smallQuoteStyle(QuoteType type);
QuoteStyle mediumQuoteStyle(QuoteType type);
QuoteStyle largeQuoteStyle(QuoteType type);
QuoteStyle quoteStyle(QuoteType type, WidgetSize size);

MotivationStyle smallMotivationStyle(MotivationType type);
MotivationStyle mediumMotivationStyle(MotivationType type);
MotivationStyle largeMotivationStyle(MotivationType type);
MotivationStyle motivationStyle(MotivationType type, WidgetSize size);

// Coded size-and-style records; nothing stores one.
struct QuoteModel {
    WidgetSize size = WidgetSize::small;
    QuoteType type = QuoteType::one;
};
NIMBORA_JSON_FIELDS(QuoteModel, size, type)
struct MotivationModel {
    WidgetSize size = WidgetSize::small;
    MotivationType type = MotivationType::one;
};
NIMBORA_JSON_FIELDS(MotivationModel, size, type)

}  // namespace vevizor
