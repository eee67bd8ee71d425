#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

// The three widget families. The size carries no dimensions: the host (or the app's preview) decides
// them.
enum class WidgetSize { small, medium, large };
NIMBORA_JSON_ENUM(WidgetSize, {WidgetSize::small, "small"}, {WidgetSize::medium, "medium"},
                  {WidgetSize::large, "large"})
inline constexpr std::array<WidgetSize, 3> allWidgetSizes = {WidgetSize::small, WidgetSize::medium, WidgetSize::large};

// The styles within each kind. A style's raw value is its own name ("one" ... "seven").
enum class QuoteType { one, two, three, four, five, six };
enum class DeviceWidgetType { one, two, three, four, five };
enum class WeekendType { one, two, three, four, five };
enum class ClockType { one, two, three, four, five, six, seven };
enum class AestheticType { one, two, three, four };
enum class HolidayType { one, two, three, four, five };
enum class MotivationType { one, two, three };

// "one" ... "seven" for the style ordinals 0 ... 6.
std::string_view styleName(int ordinal);

#define VEVIZOR_WIDGET_STYLE_NAMES_5(T) \
    {T::one, "one"}, {T::two, "two"}, {T::three, "three"}, {T::four, "four"}, {T::five, "five"}
NIMBORA_JSON_ENUM(QuoteType, VEVIZOR_WIDGET_STYLE_NAMES_5(QuoteType), {QuoteType::six, "six"})
NIMBORA_JSON_ENUM(DeviceWidgetType, VEVIZOR_WIDGET_STYLE_NAMES_5(DeviceWidgetType))
NIMBORA_JSON_ENUM(WeekendType, VEVIZOR_WIDGET_STYLE_NAMES_5(WeekendType))
NIMBORA_JSON_ENUM(ClockType, VEVIZOR_WIDGET_STYLE_NAMES_5(ClockType), {ClockType::six, "six"},
                  {ClockType::seven, "seven"})
NIMBORA_JSON_ENUM(AestheticType, {AestheticType::one, "one"}, {AestheticType::two, "two"},
                  {AestheticType::three, "three"}, {AestheticType::four, "four"})
NIMBORA_JSON_ENUM(HolidayType, VEVIZOR_WIDGET_STYLE_NAMES_5(HolidayType))
NIMBORA_JSON_ENUM(MotivationType, {MotivationType::one, "one"}, {MotivationType::two, "two"},
                  {MotivationType::three, "three"})
#undef VEVIZOR_WIDGET_STYLE_NAMES_5

// The device styles the widgets screen offers, in its order.
inline constexpr std::array<DeviceWidgetType, 5> galleryDeviceWidgetTypes = {
    DeviceWidgetType::two, DeviceWidgetType::one, DeviceWidgetType::three, DeviceWidgetType::four,
    DeviceWidgetType::five};

// One payload record per kind: the style chosen within it, under "type".
template <class Style>
struct StyledWidgetModel {
    Style type = Style::one;
};
template <class Style>
void to_json(foundation::JSON& json, const StyledWidgetModel<Style>& value) {
    json = foundation::JSON::object();
    foundation::json::encodeField(json, "type", value.type);
}
template <class Style>
void from_json(const foundation::JSON& json, StyledWidgetModel<Style>& value) {
    foundation::json::decodeField(json, "type", value.type);
}
using QuoteWidgetModel = StyledWidgetModel<QuoteType>;
using DeviceWidgetModel = StyledWidgetModel<DeviceWidgetType>;
using WeekendWidgetModel = StyledWidgetModel<WeekendType>;
using ClockWidgetModel = StyledWidgetModel<ClockType>;
using AestheticWidgetModel = StyledWidgetModel<AestheticType>;
using HolidayWidgetModel = StyledWidgetModel<HolidayType>;
using MotivationWidgetModel = StyledWidgetModel<MotivationType>;

// The seven kinds, in their declared order (the variant's index is the kind's ordinal).
enum class WidgetKind { quote, device, weekend, clock, aesthetic, holiday, motivation };
inline constexpr std::array<WidgetKind, 7> allWidgetKinds = {WidgetKind::quote,     WidgetKind::device,
                                                             WidgetKind::weekend,   WidgetKind::clock,
                                                             WidgetKind::aesthetic, WidgetKind::holiday,
                                                             WidgetKind::motivation};
// The kind's key in JSON ("quote", "device", ...).
std::string_view jsonKey(WidgetKind kind);
// How many styles the kind has.
int styleCount(WidgetKind kind);

// A widget: its kind with the style chosen within that kind. Passed by value; code that tells types
// apart switches on the kind, then on the style.
class WidgetType {
public:
    using Payload = std::variant<QuoteWidgetModel, DeviceWidgetModel, WeekendWidgetModel, ClockWidgetModel,
                                 AestheticWidgetModel, HolidayWidgetModel, MotivationWidgetModel>;

    WidgetType() : payload_(DeviceWidgetModel{DeviceWidgetType::two}) {}
    WidgetType(Payload payload) : payload_(payload) {}
    static WidgetType quote(QuoteType type) { return WidgetType(Payload(QuoteWidgetModel{type})); }
    static WidgetType device(DeviceWidgetType type) { return WidgetType(Payload(DeviceWidgetModel{type})); }
    static WidgetType weekend(WeekendType type) { return WidgetType(Payload(WeekendWidgetModel{type})); }
    static WidgetType clock(ClockType type) { return WidgetType(Payload(ClockWidgetModel{type})); }
    static WidgetType aesthetic(AestheticType type) { return WidgetType(Payload(AestheticWidgetModel{type})); }
    static WidgetType holiday(HolidayType type) { return WidgetType(Payload(HolidayWidgetModel{type})); }
    static WidgetType motivation(MotivationType type) { return WidgetType(Payload(MotivationWidgetModel{type})); }
    // The kind with the style of that ordinal (0 for "one"); none when the kind has no such style.
    static std::optional<WidgetType> make(WidgetKind kind, int styleOrdinal);

    const Payload& payload() const { return payload_; }
    WidgetKind kind() const { return static_cast<WidgetKind>(payload_.index()); }
    // 0 for style "one", 1 for "two" ...
    int styleOrdinal() const;
    // The style's raw value: "one" ... "seven".
    std::string styleRawValue() const;
    // The localised title of the design ("" for the untitled quote styles four to six), looked up once
    // per process.
    std::string title() const;

    // The payload of one kind, none for any other kind.
    template <class Model>
    std::optional<Model> as() const {
        if (auto found = std::get_if<Model>(&payload_)) return *found;
        return std::nullopt;
    }

private:
    Payload payload_;
};

// Every kind with every style, in declared order: what a test or a sheet walks.
std::vector<WidgetType> allWidgetTypes();

// {"<kind>": {"type": "<style>"}}. Reading takes the first member whose name is a kind key (others are
// ignored); with none it fails with "Unabled to decode enum.", the message the stored files expect.
void to_json(foundation::JSON& json, const WidgetType& value);
void from_json(const foundation::JSON& json, WidgetType& value);

// One widget choice: a timeline entry's date and the widget it draws. `date` is now when not given.
struct WidgetContent {
    foundation::Date date;
    WidgetType type;
};
NIMBORA_JSON_FIELDS(WidgetContent, date, type)

}  // namespace vevizor

// The styles and the sizes hash their raw value text, as they are coded.
#define VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(T)                                                            \
    template <>                                                                                       \
    struct std::hash<T> {                                                                             \
        size_t operator()(T value) const noexcept {                                                   \
            return std::hash<std::string>{}(foundation::json::rawValue(value).template get<std::string>()); \
        }                                                                                             \
    };
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::WidgetSize)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::QuoteType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::DeviceWidgetType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::WeekendType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::ClockType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::AestheticType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::HolidayType)
VEVIZOR_WIDGET_HASH_BY_RAW_VALUE(vevizor::MotivationType)
#undef VEVIZOR_WIDGET_HASH_BY_RAW_VALUE
