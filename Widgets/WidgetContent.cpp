/*
 * Ties the widget kinds and styles to their names, counts, titles and JSON form. The tables are
 * indexed by kind or style ordinal, so their order must match the enums and the alternatives of
 * the payload variant. WidgetType::make checks a style ordinal and builds the matching variant;
 * the ordinal, the raw value and the title are then read back from it. Reading JSON also goes
 * through make, to get a payload of the right type before its style is decoded.
 */
#include "Widgets/WidgetContent.hpp"

#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace {

// Shared by all kinds and as long as the largest of them, the clock with seven styles.
constexpr std::array<std::string_view, 7> widgetStyleNames = {"one", "two", "three", "four", "five", "six", "seven"};
// Both writing and reading use these keys, so a changed key makes JSON written earlier unreadable.
constexpr std::array<std::string_view, 7> widgetKindKeys = {"quote",     "device",  "weekend",   "clock",
                                                            "aesthetic", "holiday", "motivation"};
// Each count must equal the number of enumerators of that kind's style and the number of rows in
// its title table: make admits ordinals by this count, and title() then indexes the table without
// a check.
constexpr std::array<int, 7> widgetStyleCounts = {6, 5, 5, 7, 4, 5, 3};

struct WidgetTitle {
    const char* key;
    const char* fallback;
};

// Titles by kind, then style; a null key is a design without a title.
const WidgetTitle* widgetTitleRow(WidgetKind kind) {
    // The tables are static because the caller gets a bare pointer into them. That pointer carries
    // no length, so the caller has to keep the style ordinal below the kind's count.
    static const WidgetTitle quote[] = {{"quote.widget.one.title", "Warm Set"},
                                        {"quote.widget.two.title", "Pink Set"},
                                        {"quote.widget.three.title", "Halvren Set"},
                                        {nullptr, ""},
                                        {nullptr, ""},
                                        {nullptr, ""}};
    static const WidgetTitle device[] = {{"widget.basic.battery.title", "Battery"},
                                         {"widget.basic.storage.title", "Storage"},
                                         {"device.widget.three.title", "Battery Classic"},
                                         {"device.widget.four.title", "Battery Yellow "},
                                         {"device.widget.five.title", "Storage Black&White"}};
    static const WidgetTitle weekend[] = {{"weekend.widget.one.title", "Morning Vibe Set"},
                                          {"weekend.widget.two.title", "Sea Set"},
                                          {"weekend.widget.three.title", "Party Vibe Set"},
                                          {"weekend.widget.four.title", "Modern Set"},
                                          {"weekend.widget.five.title", "Light Sea Set"}};
    // The clock designs are titled by the calendar keys.
    static const WidgetTitle clock[] = {{"calendar.widget.one.title", "Pink Calendar "},
                                        {"calendar.widget.two.title", "Night Calendar"},
                                        {"calendar.widget.three.title", "Violet Calendar "},
                                        {"calendar.widget.four.title", "Black Calendar "},
                                        {"calendar.widget.five.title", "Yellow Calendar"},
                                        {"calendar.widget.six.title", "Olive Calendar"},
                                        {"calendar.widget.seven.title", "Rose Calendar"}};
    static const WidgetTitle aesthetic[] = {{"aesthetic.widget.one.title", "Olive Set"},
                                            {"aesthetic.widget.two.title", "Black & White Set"},
                                            {"aesthetic.widget.three.title", "Roses Bloom Set"},
                                            {"aesthetic.widget.four.title", "Ocean Set"}};
    static const WidgetTitle holiday[] = {{"holiday.widget.one.title", "Warm Feelings"},
                                          {"holiday.widget.two.title", "Neon Year"},
                                          {"holiday.widget.three.title", "Winter Love"},
                                          {"holiday.widget.four.title", "Traditional Style"},
                                          {"holiday.widget.five.title", "Classic Style "}};
    static const WidgetTitle motivation[] = {{"motivation.widget.one.title", "Big City Lights"},
                                             {"motivation.widget.two.title", "Mountain Peak"},
                                             {"motivation.widget.three.title", "Your Choice"}};
    switch (kind) {
        case WidgetKind::quote: return quote;
        case WidgetKind::device: return device;
        case WidgetKind::weekend: return weekend;
        case WidgetKind::clock: return clock;
        case WidgetKind::aesthetic: return aesthetic;
        case WidgetKind::holiday: return holiday;
        case WidgetKind::motivation: return motivation;
    }
    // The switch returns for each enumerator; this line only serves a value cast from outside
    // them.
    return device;
}

// The kind is a template parameter because it decides the model's type, and the style enum is
// taken from that model's field.
template <size_t Index>
std::optional<WidgetType> makeWidgetTypeOfIndex(int styleOrdinal) {
    using Model = std::variant_alternative_t<Index, WidgetType::Payload>;
    using Style = decltype(Model::type);
    // The check has to come before the cast, which would accept any number. Ordinal 6 is refused
    // for a quote, which has six styles, but gives style seven for a clock.
    if (styleOrdinal < 0 || styleOrdinal >= widgetStyleCounts[Index]) return std::nullopt;
    return WidgetType(Model{static_cast<Style>(styleOrdinal)});
}

template <size_t... Indices>
std::optional<WidgetType> makeWidgetType(size_t kind, int styleOrdinal, std::index_sequence<Indices...>) {
    // The fold compares the run-time kind with each index in turn, and only the match builds a
    // model: kind 3 makes a clock. The trailing 0 gives both branches of the conditional the same
    // type. With no match the result stays empty.
    std::optional<WidgetType> made;
    ((kind == Indices ? (made = makeWidgetTypeOfIndex<Indices>(styleOrdinal), 0) : 0), ...);
    return made;
}

}  // namespace

std::string_view styleName(int ordinal) {
    // An ordinal outside 0 ... 6 gives an empty name. The kind is not known here, so 6 gives
    // "seven" even though motivation has only three styles.
    if (ordinal < 0 || ordinal >= static_cast<int>(widgetStyleNames.size())) return {};
    return widgetStyleNames[static_cast<size_t>(ordinal)];
}

// The lookup is unchecked, so the kind must be one of the enumerators.
std::string_view jsonKey(WidgetKind kind) { return widgetKindKeys[static_cast<size_t>(kind)]; }

int styleCount(WidgetKind kind) { return widgetStyleCounts[static_cast<size_t>(kind)]; }

std::optional<WidgetType> WidgetType::make(WidgetKind kind, int styleOrdinal) {
    // The index sequence follows the number of alternatives in the payload, so a kind added to the
    // variant is tried here without a change, but it also needs its entry in the tables above.
    return makeWidgetType(static_cast<size_t>(kind), styleOrdinal,
                          std::make_index_sequence<std::variant_size_v<Payload>>{});
}

int WidgetType::styleOrdinal() const {
    // The cast works for every model because the style enums all count from 0 in declared order.
    return std::visit([](const auto& model) { return static_cast<int>(model.type); }, payload_);
}

std::string WidgetType::styleRawValue() const { return std::string(styleName(styleOrdinal())); }

std::string WidgetType::title() const {
    const WidgetTitle& row = widgetTitleRow(kind())[styleOrdinal()];
    // A null key ends the lookup here, so an untitled design never reaches the localised table.
    if (!row.key) return {};
    // The running deliverable's own table (the app's or the extension's), English when it lacks the key.
    return localizedText(row.key, row.fallback);
}

std::vector<WidgetType> allWidgetTypes() {
    std::vector<WidgetType> types;
    // make is dereferenced unchecked because the loop's bound is the same count that make tests
    // against. The list has 6 + 5 + 5 + 7 + 4 + 5 + 3 = 35 entries.
    for (WidgetKind kind : allWidgetKinds)
        for (int style = 0; style < styleCount(kind); ++style) types.push_back(*WidgetType::make(kind, style));
    return types;
}

void to_json(foundation::JSON& json, const WidgetType& value) {
    json = foundation::JSON::object();
    // The key and the model come from the same payload, so they cannot disagree. A clock in style
    // two becomes {"clock": {"type": "two"}}.
    std::visit([&](const auto& model) { json[std::string(jsonKey(value.kind()))] = foundation::json::encode(model); },
               value.payload());
}

void from_json(const foundation::JSON& json, WidgetType& value) {
    foundation::json::requireObject(json);
    // The first kind member in the document's order decides; the writer never writes two.
    for (auto it = json.begin(); it != json.end(); ++it) {
        // The kind's position in the key table is also its ordinal, which the cast below relies
        // on. Members with other names are passed over.
        for (size_t kind = 0; kind < widgetKindKeys.size(); ++kind) {
            if (it.key() != widgetKindKeys[kind]) continue;
            // The variant must hold the right model before decoding, since the visit below decodes
            // into whichever type it finds there. Style 0 exists in every kind, so make returns a
            // value, and the decoded style then replaces it.
            WidgetType::Payload payload = WidgetType::make(static_cast<WidgetKind>(kind), 0)->payload();
            foundation::json::nested(it.key(), [&] {
                std::visit([&](auto& model) { foundation::json::decode(it.value(), model); }, payload);
            });
            // The caller's value is assigned only after decoding has succeeded; if that throws, it
            // keeps what it held.
            value = WidgetType(payload);
            return;
        }
    }
    // Reached when no member has a kind's name, which includes an empty object.
    throw foundation::DecodingError(foundation::DecodingError::Kind::dataCorrupted, "Unabled to decode enum.");
}

}  // namespace vevizor
