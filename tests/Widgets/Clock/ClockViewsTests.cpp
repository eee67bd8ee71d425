#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "tests/Widgets/WidgetViewTestSupport.hpp"
#include "Widgets/Clock/ClockViews.hpp"
#include "Widgets/Clock/TimeViews.hpp"
#include "Widgets/OtherKindViews.hpp"

namespace vevizor {
namespace {

using kindtests::wallTime;

std::vector<std::string> timeTexts(const declarative::View& view, const std::string& locale) {
    declarative::EnvironmentValues environment;
    environment.locale = foundation::Locale(locale);
    environment.timeZone = foundation::TimeZone::utc();
    return declarative::layout(view, {{0, 0}, {364, 170}}, environment).texts();
}

// The three time views at 21:07 and 09:05, in a 12-hour and a 24-hour locale.
TEST(ClockViewsTests, theTimeViewsWriteTheHourTheirWay) {
    // The colours come from the bundle, whichever test of the program runs first.
    auto device = testing::widgetDevice();
    TimeStyle style{std::nullopt, "Poppins-Bold", 40, "white", TimeStyle::StyleType::empty};
    struct Case {
        const char* locale;
        int hour, minute;
        std::vector<std::string> full, flip, plain;
    };
    const Case cases[] = {
        {"en_US", 21, 7, {"09:07\npm"}, {"9", "07"}, {"09:", "07"}},
        {"en_US", 9, 5, {"09:05\nam"}, {"9", "05"}, {"09:", "05"}},
        {"en_GB", 21, 7, {"21:07"}, {"21", "07"}, {"21:", "07"}},
    };
    for (const auto& c : cases) {
        WidgetContent entry{wallTime("UTC", 2026, 3, 4, c.hour, c.minute), WidgetType::aesthetic(AestheticType::one)};
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.hour));
        EXPECT_EQ(timeTexts(SUFullTimeView{style, entry}, c.locale), c.full);
        EXPECT_EQ(timeTexts(SUFlipTimeView{style, entry}, c.locale), c.flip);
        EXPECT_EQ(timeTexts(SUTimeView{style, entry}, c.locale), c.plain);
        // The style's type picks the view.
        style.type = TimeStyle::StyleType::flip;
        EXPECT_EQ(timeTexts(timeView(style, entry), c.locale), c.flip);
        style.type = TimeStyle::StyleType::empty;
    }
}

// The weekday casts the style's two shadows at half their configured blur, in the catalogue's
// colours; "clear" ones draw nothing.
TEST(ClockViewsTests, theWeekdayCastsTheStylesShadowsAtHalfTheirRadius) {
    auto device = testing::widgetDevice();
    auto shadowsOf = [](ClockType type) {
        auto tree = testing::layOutWidget(SUClockView{mediumClockStyle(type), WidgetContent{}, false}, WidgetSize::medium);
        std::vector<std::pair<double, double>> shadows;  // radius, alpha
        for (const auto* node : tree.findAll([](const declarative::LaidOutNode& n) { return n.shadow.has_value(); }))
            shadows.emplace_back(node->shadow->radius, node->shadow->color.alpha);
        return shadows;
    };
    auto neon = shadowsOf(ClockType::two);
    ASSERT_EQ(neon.size(), 2u);
    EXPECT_EQ(neon[0], (std::pair<double, double>{2, 1}));    // the second, over the first
    EXPECT_EQ(neon[1], (std::pair<double, double>{0.5, 1}));
    for (const auto& shadow : shadowsOf(ClockType::six)) EXPECT_EQ(shadow.second, 0);
}

// A battery the device cannot read, or no battery model at all, shows no negative figure on the
// clock's badge.
TEST(ClockViewsTests, anUnknownBatteryLevelReadsAsDashes) {
    device::TestDevice testDevice{device::TestDevice::Options{
        .manualClock = true,
        .configure = [](device::DeviceSettings& settings) { settings.batteryLevel = -1; },
        .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    const WidgetContent content{foundation::Date::now(), WidgetType::clock(ClockType::three)};
    auto texts = declarative::layout(otherKindView(content, WidgetSize::small), {{0, 0}, {170, 170}}).texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "--%"), texts.end());
    EXPECT_TRUE(testDevice.device().isBatteryMonitoringEnabled());
    auto withoutModel =
        declarative::layout(SUBatteryClockView{smallClockStyle(ClockType::three), content, true, nullptr}, {{0, 0}, {170, 170}})
            .texts();
    EXPECT_NE(std::find(withoutModel.begin(), withoutModel.end(), "--%"), withoutModel.end());
}

}  // namespace
}  // namespace vevizor
