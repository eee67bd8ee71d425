/*
 * Pins down two table-driven helpers. One turns a byte count into the number shown beside its
 * unit, the other sorts screens into classes by height. The byte table runs once per locale by
 * swapping the process-wide environment, which is put back afterwards.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"

namespace vevizor {
namespace {

constexpr uint32_t mbAndGb = foundation::ByteCountFormatter::useMB | foundation::ByteCountFormatter::useGB;

TEST(FormattedByteCountTests, NumberOfTheDisplayedUnitInEveryLocale) {
    struct Row {
        int64_t bytes;
        double shown;
    };
    // 999'700'000 expects 1, not 999.7 or 1000: the rounded value rolls over to gigabytes. 300'000
    // stays 0.3 because kilobytes are not among the allowed units.
    const std::vector<Row> rows{
        {1'500'000'000, 1.5},  {512'000'000, 512},  {24'600'000, 24.6}, {0, 0},
        {999'700'000, 1},      {1'234'600'000'000, 1235},  // grouped in the text, still a number here
        {-1'500'000, -1.5},    {300'000, 0.3},
    };
    auto previous = foundation::environment();
    // These locales differ in decimal separators or digits, so a number read back from text by
    // English rules would fail here.
    for (std::string locale : {"en_US", "de_DE", "ar_EG"}) {
        auto environment = previous;
        environment.localeIdentifier = locale;
        foundation::setEnvironment(environment);
        for (const auto& row : rows) EXPECT_DOUBLE_EQ(formattedByteCount(row.bytes, mbAndGb), row.shown) << row.bytes << " " << locale;
    }
    foundation::setEnvironment(previous);
}

TEST(FormattedByteCountTests, ScreenClassesByHeightWithBoundsInTheLowerClass) {
    using W = UIScreen::DeviceScreenWidth;
    const std::vector<std::pair<double, W>> rows{
        {568, W::small},     {667, W::small},      {668, W::smallPlus}, {812, W::smallPlus}, {844, W::medium},
        {852, W::medium},    {874, W::mediumPlus}, {896, W::large},     {897, W::extraLarge}, {932, W::extraLarge},
    };
    ui::Screen screen;
    for (const auto& [height, expected] : rows) {
        // The width stays at 390, so height alone decides the class.
        screen.setBounds({0, 0, 390, height});
        EXPECT_EQ(UIScreen::deviceScreenWidth(screen), expected) << height;
    }
}

}  // namespace
}  // namespace vevizor
