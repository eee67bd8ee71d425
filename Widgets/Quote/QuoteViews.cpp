#include "Widgets/Quote/QuoteViews.hpp"

namespace vevizor {

namespace {

declarative::View quoteLayout(const QuoteStyle& style, const std::string& text) {
    // The bottom layer fills the widget, so that the content alignment places the text in it. An
    // empty picture name selects the picture and names no artwork: nothing is drawn there (an absent
    // picture filled to the widget would grow to its own square).
    declarative::View background = declarative::View(declarative::Color::clear());
    if (style.imageName) {
        if (!style.imageName->empty()) background = declarative::Image(*style.imageName).resizable().scaledToFill();
    } else if (style.backgroundColorName) {
        background = declarative::View(declarative::Color::named(*style.backgroundColorName));
    }
    std::vector<declarative::View> layers = {background};
    layers.push_back(declarative::Text(text)
                         .font(declarative::Font::custom(style.fontName, style.fontSize))
                         .lineLimit(std::nullopt)
                         .multilineTextAlignment(style.alignment)
                         .foregroundColor(declarative::Color::whiteColor())
                         .minimumScaleFactor(0.5)
                         .padding(16));
    return declarative::ZStack(style.contentAlignment, std::move(layers)).ignoresSafeArea();
}

}  // namespace

declarative::View SUQuoteView::body() const {
    if (isTimePresentable && dateFormatter) return quoteLayout(style, dateFormatter->string(entry.date));
    return quoteLayout(style, style.text.value_or(""));
}

declarative::View SUMotivationView::body() const { return quoteLayout(style, style.text.value_or("")); }

std::shared_ptr<foundation::DateFormatter> quoteTimeFormatter(const foundation::Locale& locale,
                                                              const foundation::TimeZone& timeZone) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setLocale(locale);
    formatter->setTimeZone(timeZone);
    formatter->setLocalizedDateFormatFromTemplate("jj:mm");
    return formatter;
}

}  // namespace vevizor
