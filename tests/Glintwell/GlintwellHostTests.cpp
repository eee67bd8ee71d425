#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Glintwell/DeviceWidget.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Declarative/Layout.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Tools/WidgetHost/WidgetHost.hpp"
#include "Widgets/FamilyViews.hpp"

namespace {

using widgets::WidgetFamily;

const char* const deviceWidgetKind = "gen.halvren.app.vevizor.device.widget";
const WidgetFamily hostedFamilies[] = {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge};

// The real extension in the widget host, on a device whose app saved a selection.
struct GlintwellHost : testing::Test {
    device::TestDevice device{{.manualClock = true, .role = device::ProcessRole::widgetExtension,
                               .resourcesDirectory = NIMBORA_GLINTWELL_BUNDLE}};
    std::filesystem::path group = device.folder().appGroupContainer("group.gen.halvren.app.vevizor");
    std::unique_ptr<widgethost::WidgetHost> host;

    void SetUp() override {
        foundation::fileio::setFlushToDisk(false);
        widgethost::HostOptions options;
        options.picturesDirectory = device.folder().widgetHostDirectory();
        options.groupContainer = group;
        options.scale = 1;
        host = widgethost::WidgetHost::load(NIMBORA_GLINTWELL, options);
    }
    void TearDown() override { host.reset(); }

    void saveSelection(const std::string& design) {
        std::string json = R"([{"date": 700000000, "type": {"device": {"type": ")" + design + R"("}}}])";
        foundation::fileio::writeFileAtomically(group / "selectedWidget.json", std::vector<uint8_t>(json.begin(), json.end()));
    }
    // What the app does after it saved: asks for the device widget's timelines again.
    void reload() {
        widgets::ReloadRequestQueue(group).post(deviceWidgetKind);
        settle();
    }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            host->waitUntilIdle();
            host->tick();
        }
    }
    std::map<WidgetFamily, std::string> pictures() const {
        std::map<WidgetFamily, std::string> out;
        for (auto family : hostedFamilies) {
            auto bytes = foundation::fileio::readFile(device.folder().widgetHostDirectory() / deviceWidgetKind /
                                                      (widgets::familyName(family) + ".png"));
            out[family] = std::string(bytes.begin(), bytes.end());
        }
        return out;
    }
};

TEST_F(GlintwellHost, offersOneWidgetInTheThreeHomeScreenSizesDrawnToItsEdges) {
    ASSERT_EQ(host->widgets().size(), 1u);
    const auto& widget = host->widgets().front();
    EXPECT_EQ(widget.kind, deviceWidgetKind);
    EXPECT_EQ(widget.displayName, "Stylish Widget");
    EXPECT_EQ(widget.description, "Add useful and trendy widgets to your home screen");
    EXPECT_EQ(widget.supportedFamilies, std::vector<WidgetFamily>(std::begin(hostedFamilies), std::end(hostedFamilies)));
    EXPECT_TRUE(widget.contentMarginsDisabled);
}

// A picture per family at the family's size, of the design the app saved; another design, another
// picture; the same design again, the same picture. A new timeline comes a minute later.
TEST_F(GlintwellHost, drawsThePictureOfEachFamilyFromTheSavedSelection) {
    saveSelection("four");
    host->start();
    settle();
    const double started = device.clock()->monotonic();
    auto four = pictures();
    for (auto family : hostedFamilies) {
        SCOPED_TRACE(widgets::familyName(family));
        auto image = render::decodePNG(std::vector<uint8_t>(four[family].begin(), four[family].end()));
        ASSERT_TRUE(image);
        foundation::CGSize size = widgets::displaySize(family, 390, 844);
        EXPECT_EQ(image->width, static_cast<int>(size.width));
        EXPECT_EQ(image->height, static_cast<int>(size.height));
    }
    for (const auto& instance : host->instances()) {
        EXPECT_EQ(instance.timelinesReceived, 1);
        ASSERT_TRUE(instance.nextReload);
        EXPECT_NEAR(*instance.nextReload, started + 60, 1e-6);
    }

    saveSelection("one");
    reload();
    auto one = pictures();
    for (auto family : hostedFamilies) EXPECT_TRUE(one[family] != four[family]) << widgets::familyName(family);
    saveSelection("four");
    reload();
    EXPECT_TRUE(pictures() == four);
}

// The figures are read when the picture is drawn: a battery change the app asks a reload for shows
// (design four shows the battery at every size).
TEST_F(GlintwellHost, aBatteryChangeShowsInTheNextPicture) {
    saveSelection("four");
    host->start();
    settle();
    auto before = pictures();
    device::Device::current()->update([](device::DeviceSettings& settings) {
        settings.batteryLevel = 0.15;
        settings.batteryState = device::BatteryState::unplugged;
    });
    reload();
    auto after = pictures();
    for (auto family : hostedFamilies) EXPECT_TRUE(after[family] != before[family]) << widgets::familyName(family);
}

// Every device design at every size finds each colour, image and font it names in the extension's own
// catalogue (the app's is not the extension's to read).
TEST_F(GlintwellHost, everyDesignFindsWhatItNamesInTheExtensionsCatalogue) {
    const auto missesBefore = ui::AssetCatalog::main().misses();
    host->start();
    settle();
    for (const char* design : {"one", "two", "three", "four", "five"}) {
        saveSelection(design);
        reload();
    }
    for (const auto& instance : host->instances()) EXPECT_EQ(instance.timelinesReceived, 6);
    auto misses = ui::AssetCatalog::main().misses();
    EXPECT_EQ(misses.size(), missesBefore.size());
    for (size_t i = missesBefore.size(); i < misses.size(); ++i) ADD_FAILURE() << "missing in the catalogue: " << misses[i];
}

// Each family draws its own size's view of the entry as it is, whether the family is the
// environment's or the view's own.
TEST(DeviceWidgetEntryView, eachFamilyDrawsItsSizesViewOfTheEntry) {
    device::TestDevice device{{.manualClock = true, .role = device::ProcessRole::widgetExtension,
                               .resourcesDirectory = NIMBORA_GLINTWELL_BUNDLE}};
    const vevizor::WidgetContent entry{foundation::Date(700000000), vevizor::WidgetType::device(vevizor::DeviceWidgetType::four)};
    const std::pair<WidgetFamily, declarative::View> expected[] = {
        {WidgetFamily::systemSmall, vevizor::SUSmallView{entry}},
        {WidgetFamily::systemMedium, vevizor::SUMediumView{entry}},
        {WidgetFamily::systemLarge, vevizor::SULargeView{entry}},
    };
    for (const auto& [family, view] : expected) {
        SCOPED_TRACE(widgets::familyName(family));
        declarative::EnvironmentValues environment;
        environment.widgetFamily = family;
        const auto area = widgets::displaySize(family, 390, 844);
        const foundation::CGRect frame(0, 0, area.width, area.height);
        const auto drawn = [&](const declarative::View& shown, const declarative::EnvironmentValues& values) {
            auto tree = declarative::layout(shown, frame, values);
            // The entry view's own node, then what it shows.
            EXPECT_FALSE(tree.children.empty());
            return tree.children.empty() ? std::string() : declarative::dump(tree.children.front());
        };
        const auto wanted = declarative::dump(declarative::layout(view, frame, environment));
        EXPECT_EQ(drawn(glintwell::DeviceWidgetEntryView{.entry = entry}, environment), wanted);
        declarative::EnvironmentValues other = environment;
        other.widgetFamily = WidgetFamily::systemExtraLarge;
        EXPECT_EQ(drawn(glintwell::DeviceWidgetEntryView{family, entry}, other), wanted);
    }
}

TEST(DeviceWidgetEntryView, aFamilyOtherThanTheThreeStopsTheExtension) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    declarative::EnvironmentValues environment;
    environment.widgetFamily = WidgetFamily::systemExtraLarge;
    glintwell::DeviceWidgetEntryView view{.entry = vevizor::WidgetContent{}};
    EXPECT_DEATH(view.body(environment), "");
    environment.widgetFamily.reset();
    EXPECT_DEATH(view.body(environment), "");
}

// Before 17 the system's content margins stay: the widget is laid out as the system does.
TEST(DeviceWidget, keepsTheSystemsMarginsBeforeSeventeen) {
    for (const auto& [version, disabled] : {std::pair{foundation::OperatingSystemVersion{16, 4, 0}, false},
                                            std::pair{foundation::OperatingSystemVersion{17, 0, 0}, true}}) {
        device::TestDevice device{{.manualClock = true,
                                   .configure = [version = version](device::DeviceSettings& s) { s.systemVersion = version; },
                                   .role = device::ProcessRole::widgetExtension,
                                   .resourcesDirectory = NIMBORA_GLINTWELL_BUNDLE}};
        EXPECT_EQ(glintwell::DeviceWidget().body().contentMarginsDisabled, disabled) << version.majorVersion;
    }
}

}  // namespace
