/*
 * Drives the widget platform from several ends: reload requests that pass between queues as files
 * in an app group's container, timelines that a provider computes for a StaticConfiguration, and
 * intents that reach the app through a shortcut. The queue tests build a GroupDevice, so that
 * container() leads to the folder WidgetCenter posts into, and then add odd files and links to see
 * what take and removeLeftovers touch. WidgetCenter, IntentRegistry and Application are shared by
 * the whole process, so what a test puts into them can outlast its local objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/Widgets/Intents.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Platform/Widgets/Widget.hpp"
#include "Platform/Widgets/WidgetCenter.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace widgets {
namespace {

namespace fs = std::filesystem;

constexpr const char* groupIdentifier = "group.test.widgets";

// A device whose app is a member of `groupIdentifier`.
struct GroupDevice {
    // Declared before device, whose initialiser reads bundle.path(); members are destroyed in
    // reverse, so the bundle also outlives the device.
    nimbora::testing::TemporaryBundle bundle{R"({"bundleIdentifier": "test.app", "appGroups": ["group.test.widgets"]})"};
    device::TestDevice device{device::TestDeviceOptions{.resourcesDirectory = bundle.path()}};
    std::filesystem::path container() const { return device.folder().appGroupContainer(groupIdentifier); }
};

TEST(ReloadRequestQueue, handsEachRequestOverOnceInOrderAndSkipsUnfinishedFiles) {
    GroupDevice device;
    ReloadRequestQueue queue(device.container());
    EXPECT_TRUE(queue.take().empty());
    queue.post("device");
    queue.post("calendar");
    // A request still being written, and one that is not a request, are left out.
    fs::create_directories(queue.folder());
    foundation::fileio::writeFile(queue.folder() / ".x.json.tmp-1-2", std::vector<uint8_t>{'{'});
    // Shaped like a finished request, with 20, 8 and 10 digits, but its JSON is cut off, so take
    // must drop it for its content and not for its name.
    const std::string broken = "99999999999999999999-00000001-0000000001.json";
    foundation::fileio::writeFile(queue.folder() / broken, std::vector<uint8_t>{'[', '1'});
    EXPECT_EQ(queue.take(), (std::vector<std::string>{"device", "calendar"}));
    EXPECT_TRUE(queue.take().empty());
    // take also removes a request that does not parse; otherwise it would be met again on each
    // later take.
    EXPECT_FALSE(fs::exists(queue.folder() / broken));
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Files of the device outside the container that a hostile app group points at: the queue neither
// reads, writes nor removes any of them, and says once why it refuses.
TEST(ReloadRequestQueue, aRequestFolderThatIsALinkOrAFileIsRefused) {
    // Both names have the form the queue itself uses, so it would take or clean up these files if
    // it followed the link.
    const std::string requestShaped = "00000000000000000001-00000001-0000000001.json";
    const std::string leftoverShaped = "." + requestShaped + ".tmp-999999999-1";
    struct Case {
        const char* name;
        std::function<void(const fs::path& library, const fs::path& outside)> make;
    };
    const std::vector<Case> cases{
        {"the folder is a link", [](const fs::path& library, const fs::path& outside) {
             fs::create_directories(library);
             fs::create_symlink(outside, library / "WidgetReloadRequests");
         }},
        {"Library is a link", [](const fs::path& library, const fs::path& outside) {
             fs::create_directories(outside / "WidgetReloadRequests");
             fs::create_symlink(outside, library);
         }},
        {"the folder is a file", [](const fs::path& library, const fs::path&) {
             fs::create_directories(library);
             foundation::fileio::writeFile(library / "WidgetReloadRequests", std::vector<uint8_t>{'{', '}'});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupDevice device;
        nimbora::testing::TemporaryDirectory outside;
        const auto library = device.container() / "Library";
        // Clears the way for the case: create_symlink fails if something already stands at its
        // path.
        fs::remove_all(library);
        c.make(library, outside.path());
        // What lies outside: the user's files, and names a request or its temporary would have.
        for (const auto& folder : {outside.path(), outside.path() / "WidgetReloadRequests"}) {
            // Only the second case has made this subfolder; in the others just the outer folder is
            // filled.
            if (!fs::is_directory(folder)) continue;
            for (const auto& name : {std::string("notes.json"), requestShaped, leftoverShaped})
                foundation::fileio::writeFile(folder / name, std::vector<uint8_t>{'{', '"', 'k', 'i', 'n', 'd', '"', ':', '"', 'x', '"', '}'});
        }
        const auto before = namesIn(outside.path());
        // Capture starts before the queue is made, so a refusal logged by its constructor would be
        // counted too.
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        ReloadRequestQueue queue(device.container());
        EXPECT_TRUE(queue.take().empty());
        EXPECT_TRUE(queue.take().empty());
        EXPECT_EQ(queue.removeLeftovers(), 0u);
        // post reports the refusal to its caller, whereas the same refusal inside reloadTimelines
        // must stay there: an exception from the next call would fail the test.
        EXPECT_THROW(queue.post("device"), foundation::FileError);
        WidgetCenter::shared().reloadTimelines("device");
        EXPECT_EQ(namesIn(outside.path()), before);
        // namesIn does not look into subfolders, so the three files one level down need their own
        // check.
        if (fs::is_directory(outside.path() / "WidgetReloadRequests")) {
            EXPECT_EQ(namesIn(outside.path() / "WidgetReloadRequests").size(), 3u);
        }
        size_t refusals = 0;
        // Adds 1 for a line with the phrase. Two takes, a cleanup, a post and the widget center's
        // request all met the refused folder, yet the sum must be 1.
        for (const auto& line : log.lines()) refusals += line.find("the request folder is refused") != std::string::npos;
        EXPECT_EQ(refusals, 1u) << "said once, not at every look";
    }
}

// In the folder itself only request names are touched: a link named as a request goes (the link, not
// its target), every other name stays.
TEST(ReloadRequestQueue, onlyRequestNamesAreReadOrRemoved) {
    GroupDevice device;
    nimbora::testing::TemporaryDirectory outside;
    ReloadRequestQueue queue(device.container());
    queue.post("device");
    const auto target = outside / "photo.json";
    foundation::fileio::writeFile(target, std::vector<uint8_t>{'{', '"', 'k', 'i', 'n', 'd', '"', ':', '"', 'x', '"', '}'});
    // If followed, this link would yield a valid request of kind x, as its target holds the JSON
    // for one.
    fs::create_symlink(target, queue.folder() / "00000000000000000001-00000001-0000000001.json");
    // None of these is a request name: 1-2-3.json lacks the fixed digit widths, and the temporary
    // name is built on notes.json.
    for (const auto& name : {"notes.json", "1-2-3.json", ".notes.json.tmp-999999999-1"})
        foundation::fileio::writeFile(queue.folder() / name, std::vector<uint8_t>{'{', '}'});
    foundation::fileio::writeFile(queue.folder() / ".00000000000000000002-00000001-0000000001.json.tmp-999999999-1",
                                  std::vector<uint8_t>{'{'});
    EXPECT_EQ(queue.take(), std::vector<std::string>{"device"}) << "the link is not followed";
    // The one leftover is the temporary file whose inner name is request-shaped; the one for
    // notes.json is not counted.
    EXPECT_EQ(queue.removeLeftovers(), 1u);
    // The queue itself leaves .lastPosted behind, and neither take nor removeLeftovers clears it.
    EXPECT_EQ(namesIn(queue.folder()),
              (std::set<std::string>{".lastPosted", "notes.json", "1-2-3.json", ".notes.json.tmp-999999999-1"}));
    EXPECT_TRUE(fs::exists(target));
}

TEST(ReloadRequestQueue, theWidgetCenterPostsIntoTheProcessesGroupContainer) {
    GroupDevice device;
    WidgetCenter::shared().reloadTimelines("gen.halvren.app.vevizor.device.widget");
    // A queue object made only now finds the request, since the folder holds the state and not the
    // object.
    EXPECT_EQ(ReloadRequestQueue(device.container()).take(),
              (std::vector<std::string>{"gen.halvren.app.vevizor.device.widget"}));
}

struct Entry {
    foundation::Date date;
    int value = 0;
};

// Gives each of its three answers its own dates and values, so a test can tell from a number which
// method was called. The callbacks run before the methods return.
struct CountingProvider : TimelineProvider<Entry> {
    Entry placeholder(const TimelineProviderContext&) const override { return {foundation::Date(10), 1}; }
    void getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> done) const override {
        done({foundation::Date(20), 2});
    }
    void getTimeline(const TimelineProviderContext& context, std::function<void(Timeline<Entry>)> done) const override {
        // The family shifts the values, which shows whether the context reached the provider: a
        // large widget gets 103 and 104, others 3 and 4.
        int base = context.family == WidgetFamily::systemLarge ? 100 : 0;
        done({{{foundation::Date(30), base + 3}, {foundation::Date(40), base + 4}},
              TimelineReloadPolicy::after(foundation::Date(100))});
    }
};

// The text a view shows, from its dump.
std::string shown(const RenderableEntry& entry) {
    return declarative::dump(declarative::layout(entry.view(), foundation::CGRect(0, 0, 100, 100)));
}

TEST(StaticConfiguration, hidesTheEntryTypeAndKeepsDatesPoliciesAndViews) {
    auto configuration = StaticConfiguration("kind", CountingProvider(), [](const Entry& entry) {
                             return declarative::Text("value " + std::to_string(entry.value));
                         })
                             .configurationDisplayName("Name")
                             .withDescription("About")
                             .withSupportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemLarge})
                             .withContentMarginsDisabled();
    EXPECT_EQ(configuration.kind, "kind");
    EXPECT_EQ(configuration.displayName, "Name");
    EXPECT_EQ(configuration.description, "About");
    EXPECT_EQ(configuration.supportedFamilies.size(), 2u);
    EXPECT_TRUE(configuration.contentMarginsDisabled);

    TimelineProviderContext context{WidgetFamily::systemLarge, false, {364, 382}};
    RenderableEntry placeholder = configuration.placeholder(context);
    EXPECT_EQ(placeholder.date, foundation::Date(10));
    EXPECT_NE(shown(placeholder).find("value 1"), std::string::npos) << shown(placeholder);
    // Stays empty if the callback is not called, and the assertion then stops the test before the
    // value is read. This relies on the callback running within the call.
    std::optional<RenderableEntry> snapshot;
    configuration.snapshot(context, [&](RenderableEntry e) { snapshot = std::move(e); });
    ASSERT_TRUE(snapshot);
    EXPECT_NE(shown(*snapshot).find("value 2"), std::string::npos);
    std::optional<RenderableTimeline> timeline;
    configuration.timeline(context, [&](RenderableTimeline t) { timeline = std::move(t); });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 2u);
    EXPECT_EQ(timeline->entries[1].date, foundation::Date(40));
    EXPECT_NE(shown(timeline->entries[1]).find("value 104"), std::string::npos);
    EXPECT_EQ(timeline->policy, TimelineReloadPolicy::after(foundation::Date(100)));
}

TEST(WidgetFamilies, namesAndSizesOnTheHomeScreen) {
    // familyName and familyNamed must undo each other for these families; an unknown name such as
    // the one below gives no family.
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                        WidgetFamily::systemExtraLarge})
        EXPECT_EQ(familyNamed(familyName(family)), family);
    EXPECT_FALSE(familyNamed("accessoryCircular"));
    struct Case {
        // width and height are the screen, size is the widget expected on it. The 400 x 860 screen
        // must get the same 158 x 158 small widget as the 390 x 844 one.
        double width, height;
        WidgetFamily family;
        foundation::CGSize size;
    } cases[] = {
        {390, 844, WidgetFamily::systemSmall, {158, 158}},  {390, 844, WidgetFamily::systemMedium, {338, 158}},
        {390, 844, WidgetFamily::systemLarge, {338, 354}},  {375, 667, WidgetFamily::systemSmall, {148, 148}},
        {430, 932, WidgetFamily::systemLarge, {364, 382}},  {400, 860, WidgetFamily::systemSmall, {158, 158}},
    };
    for (const Case& c : cases) {
        foundation::CGSize size = displaySize(c.family, c.width, c.height);
        EXPECT_EQ(size.width, c.size.width) << c.width << " " << familyName(c.family);
        EXPECT_EQ(size.height, c.size.height) << c.width << " " << familyName(c.family);
    }
}

struct ChargingIntent : Intent {
    std::string className() const override { return "BatteryChargingAnimationIntent"; }
};

TEST(Intents, responseCodesAndIntentsByClassName) {
    EXPECT_EQ(intentResponseCode(0), IntentResponseCode::unspecified);
    EXPECT_EQ(intentResponseCode(4), IntentResponseCode::success);
    EXPECT_EQ(intentResponseCode(6), IntentResponseCode::failureRequiringAppLaunch);
    // 7 and -1 lie just outside the accepted codes and give no value at all, which is not the same
    // as unspecified.
    EXPECT_FALSE(intentResponseCode(7));
    EXPECT_FALSE(intentResponseCode(-1));

    // The registry ties the class name to a factory, from which Interaction::of gets its intent; a
    // name without a factory gives no interaction.
    IntentRegistry::shared().registerClass("BatteryChargingAnimationIntent", [] { return std::make_shared<ChargingIntent>(); });
    auto interaction = Interaction::of(std::string("BatteryChargingAnimationIntent"));
    ASSERT_TRUE(interaction);
    EXPECT_EQ(interaction->intent->className(), "BatteryChargingAnimationIntent");
    EXPECT_FALSE(Interaction::of(std::string("SomeOtherIntent")));
    EXPECT_FALSE(Interaction::of(std::nullopt));
}

// What the shortcuts app reads of an app's intent definitions: well-formed entries in file order;
// an entry without a title or a response class is left out; a file that does not read declares nothing.
TEST(Intents, theBundleDeclaresItsIntentsInItsDefinitions) {
    nimbora::testing::TemporaryBundle bundle{R"({"bundleIdentifier": "test.app"})"};
    // Opening the stream truncates the old file, and the temporary stream closes at the end of the
    // statement, so the text is in the file before the next read.
    auto write = [&](const std::string& text) { std::ofstream(bundle.path() / "Intents.json", std::ios::binary) << text; };
    // Opened before any definitions exist and used for all the checks below, so declaredIntents
    // has to look at the file anew on each call.
    auto opened = foundation::Bundle::make(bundle.path());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(declaredIntents(*opened).empty()) << "no definitions";
    write(R"({"intents": [
        {"className": "PlayIntent", "title": "Play", "eligibleForAutomations": true, "parameters": [{"name": "speed"}],
         "response": {"className": "PlayIntentResponse", "codes": ["unspecified", "success"]}},
        {"className": "UntitledIntent", "response": {"className": "UntitledIntentResponse"}},
        {"className": "SilentIntent", "title": "Silent"},
        {"className": "StopIntent", "title": "Stop", "response": {"className": "StopIntentResponse"}}]})");
    auto declared = declaredIntents(*opened);
    // PlayIntent and StopIntent remain: UntitledIntent has no title and SilentIntent no response.
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_EQ(declared[0].className, "PlayIntent");
    EXPECT_TRUE(declared[0].eligibleForAutomations);
    EXPECT_EQ(declared[0].parameters, std::vector<std::string>{"speed"});
    EXPECT_EQ(declared[0].responseCodes, (std::vector<std::string>{"unspecified", "success"}));
    EXPECT_EQ(declared[1].className, "StopIntent");
    EXPECT_FALSE(declared[1].eligibleForAutomations);
    write("{\"intents\": [");
    EXPECT_TRUE(declaredIntents(*opened).empty()) << "a broken file";
}

struct RecordingDelegate : ui::ApplicationDelegate {
    std::vector<ui::UserActivity> activities;
    bool onMain = true;
    bool continueUserActivity(ui::Application&, const ui::UserActivity& activity) override {
        // Once false it stays false, so a single call off the main thread still shows at the end.
        onMain = onMain && foundation::isMainThread();
        activities.push_back(activity);
        // This answer is what runShortcut passes to its callback.
        return activity.interactionIntent == "BatteryChargingAnimationIntent";
    }
};

TEST(Intents, aShortcutRunOpensTheAppWithAnActivityCarryingTheIntent) {
    auto delegate = std::make_shared<RecordingDelegate>();
    ui::Application::shared().setDelegate(delegate);
    std::vector<bool> handled;
    runShortcut("BatteryChargingAnimationIntent", [&](bool h) { handled.push_back(h); });
    runShortcut("SomeOtherIntent", [&](bool h) { handled.push_back(h); });
    EXPECT_TRUE(delegate->activities.empty());  // delivered on main, not during the call
    // Runs the work queued for the main thread; until then neither the delegate nor the callbacks
    // have anything to show.
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->activities.size(), 2u);
    EXPECT_EQ(delegate->activities[0].interactionIntent, "BatteryChargingAnimationIntent");
    EXPECT_TRUE(delegate->onMain);
    // SomeOtherIntent reaches the delegate as well; the false is the delegate's answer, not a
    // failed launch.
    EXPECT_EQ(handled, (std::vector<bool>{true, false}));
    ui::Application::shared().reset();
}

}  // namespace
}  // namespace widgets
