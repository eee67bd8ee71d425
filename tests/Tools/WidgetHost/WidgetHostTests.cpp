#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Tools/WidgetHost/WidgetHost.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

extern char** environ;

namespace {

using widgethost::WidgetHost;
using widgets::WidgetFamily;

const WidgetFamily families[] = {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge};

// The test extension's own record of the calls it got (the host keeps it loaded).
struct ExtensionRecord {
    void* library = dlopen(NIMBORA_TEST_EXTENSION, RTLD_NOW | RTLD_NOLOAD);
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    int timelines(WidgetFamily family) const {
        return function<int (*)(const char*)>("widget_test_extension_timelines")(widgets::familyName(family).c_str());
    }
    int threads() const { return function<int (*)()>("widget_test_extension_threads")(); }
    // Timeline calls that found the others running at the same time.
    int met() const { return function<int (*)()>("widget_test_extension_met")(); }
    bool waitEntered(int count) const { return function<bool (*)(int)>("widget_test_extension_wait_entered")(count); }
    void release() const { function<void (*)()>("widget_test_extension_release")(); }
    ~ExtensionRecord() {
        if (library) dlclose(library);
    }
};

constexpr const char* groupIdentifier = "group.gen.halvren.app.vevizor";

struct WidgetHostTest : testing::Test {
    // The extension's bundle: a member of the app's group.
    nimbora::testing::TemporaryBundle bundle{R"({"bundleIdentifier": "test.widget", "appGroups": ["group.gen.halvren.app.vevizor"]})"};
    device::TestDevice device{device::TestDeviceOptions{.manualClock = true, .resourcesDirectory = bundle.path()}};
    std::unique_ptr<WidgetHost> host;

    void configure(const nlohmann::json& settings) {
        std::string text = settings.dump();
        foundation::fileio::writeFileAtomically(device.folder().appGroupContainer(groupIdentifier) / "testWidget.json",
                                                std::vector<uint8_t>(text.begin(), text.end()));
    }
    void SetUp() override {
        foundation::fileio::setFlushToDisk(false);
        configure({{"text", "First"}});
        load();
    }
    void load() {
        widgethost::HostOptions options;
        options.picturesDirectory = device.folder().widgetHostDirectory();
        options.groupContainer = device.folder().appGroupContainer(groupIdentifier);
        options.scale = 1;
        host = WidgetHost::load(NIMBORA_TEST_EXTENSION, options);
        // The extension's record lives as long as the library: start each test from nothing.
        ExtensionRecord().function<void (*)()>("widget_test_extension_reset")();
    }
    void TearDown() override {
        host.reset();
        // Calls a test left stuck inside the extension may go now.
        if (ExtensionRecord record; record.library) record.release();
    }

    // Lets every provider call finish and the host take the answers in.
    void settle() {
        host->waitUntilIdle();
        host->tick();
        host->waitUntilIdle();
        host->tick();
    }
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    std::filesystem::path picture(WidgetFamily family) const {
        return device.folder().widgetHostDirectory() / "test.widget" / (widgets::familyName(family) + ".png");
    }
    std::string pictureBytes(WidgetFamily family) const {
        auto bytes = foundation::fileio::readFile(picture(family));
        return std::string(bytes.begin(), bytes.end());
    }
    int timelines(WidgetFamily family) const { return ExtensionRecord().timelines(family); }
    bool logMentions(const std::string& text) const {
        for (const auto& line : host->log())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(WidgetHostTest, asksEveryFamilyAtOnceOnThreadsOfItsOwnAndDrawsEachPicture) {
    // Each timeline call waits until all three are inside: only concurrent calls get there.
    configure({{"text", "First"}, {"meet", 3}});
    host->start();
    settle();
    ExtensionRecord record;
    EXPECT_EQ(record.met(), 3);
    EXPECT_EQ(record.threads(), 3);
    for (auto family : families) {
        EXPECT_EQ(timelines(family), 1) << widgets::familyName(family);
        auto image = render::decodePNG(foundation::fileio::readFile(picture(family)));
        ASSERT_TRUE(image) << widgets::familyName(family);
        foundation::CGSize size = widgets::displaySize(family, 390, 844);
        EXPECT_EQ(image->width, static_cast<int>(size.width));
        EXPECT_EQ(image->height, static_cast<int>(size.height));
        // The entry's blue background, with the widget's rounded corners left clear.
        const uint8_t* middle = &image->rgba[(static_cast<size_t>(image->height / 2) * image->width + 4) * 4];
        EXPECT_GT(middle[2], 200);
        EXPECT_LT(middle[0], 60);
        EXPECT_EQ(image->rgba[3], 0);
    }
    // The pictures of the families differ: each view reads its family from the environment.
    EXPECT_NE(pictureBytes(WidgetFamily::systemSmall), pictureBytes(WidgetFamily::systemMedium));
}

TEST_F(WidgetHostTest, asksAgainWhenThePolicysTimeComesOnTheClock) {
    configure({{"text", "First"}, {"policy", "after"}, {"reloadAfter", 60}});
    host->start();
    settle();
    for (auto family : families) EXPECT_EQ(timelines(family), 1);
    const double started = device.clock()->monotonic();
    auto next = host->tick();
    ASSERT_TRUE(next);
    EXPECT_NEAR(*next, started + 60, 1e-6);

    advance(59.5);
    for (auto family : families) EXPECT_EQ(timelines(family), 1);
    advance(0.5);
    for (auto family : families) EXPECT_EQ(timelines(family), 2);

    // A moment already past is not asked for at once, over and over, but after the shortest delay.
    configure({{"text", "Soon"}, {"policy", "after"}, {"reloadAfter", -10}});
    advance(60);
    for (auto family : families) EXPECT_EQ(timelines(family), 3);
    advance(4.5);
    for (auto family : families) EXPECT_EQ(timelines(family), 3);
    advance(0.5);
    for (auto family : families) EXPECT_EQ(timelines(family), 4);

    // Never: only a reload asks again.
    configure({{"text", "Second"}, {"policy", "never"}});
    advance(5);
    advance(3600);
    for (auto family : families) EXPECT_EQ(timelines(family), 5);
    EXPECT_FALSE(host->tick());
}

TEST_F(WidgetHostTest, showsEachEntryWhenItsTimeComesAndAsksAgainAtTheEnd) {
    configure({{"text", "Step"}, {"policy", "atEnd"}, {"entries", 3}});
    host->start();
    settle();
    auto written = [&] { return host->instances().front().picturesWritten; };
    int first = written();
    std::string shown = pictureBytes(WidgetFamily::systemSmall);
    advance(59);
    EXPECT_EQ(written(), first);
    advance(1);
    EXPECT_EQ(written(), first + 1);
    EXPECT_NE(pictureBytes(WidgetFamily::systemSmall), shown);
    EXPECT_EQ(timelines(WidgetFamily::systemSmall), 1);
    // The last entry's time: it is shown, the timeline is over, and the new one's first entry follows.
    advance(60);
    EXPECT_EQ(timelines(WidgetFamily::systemSmall), 2);
    EXPECT_EQ(written(), first + 3);
}

TEST_F(WidgetHostTest, asksAgainWhenAnotherProcessPostsAReloadOfItsKind) {
    configure({{"text", "First"}, {"policy", "never"}});
    host->start();
    settle();
    std::string before = pictureBytes(WidgetFamily::systemLarge);
    auto postFromAnotherProcess = [&](const std::string& kind) {
        std::string folder = device.folder().root.string();
        std::string resources = bundle.path().string();
        char* arguments[] = {const_cast<char*>(NIMBORA_RELOAD_REQUEST), folder.data(), resources.data(),
                             const_cast<char*>(kind.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, NIMBORA_RELOAD_REQUEST, nullptr, nullptr, arguments, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    postFromAnotherProcess("another.widget");
    settle();
    for (auto family : families) EXPECT_EQ(timelines(family), 1);

    configure({{"text", "Second"}, {"policy", "never"}});
    postFromAnotherProcess("test.widget");
    settle();
    for (auto family : families) EXPECT_EQ(timelines(family), 2);
    EXPECT_NE(pictureBytes(WidgetFamily::systemLarge), before);
    // Each request is served once.
    settle();
    for (auto family : families) EXPECT_EQ(timelines(family), 2);
}

TEST_F(WidgetHostTest, aFailingProviderLeavesTheLastPictureAndTheHostSaysWhy) {
    struct Case {
        const char* mode;
        double wait;  // clock time the host gives the answer
        const char* logged;
    } cases[] = {
        {"throw", 0, "the provider threw: the selection file is broken; the widget keeps its last picture"},
        {"empty", 0, "the provider gave a timeline with no entry; the widget keeps its last picture"},
        {"silent", 30, "the provider did not answer within 30 s; the widget keeps its last picture"},
    };
    host->start();
    settle();
    const std::string last = pictureBytes(WidgetFamily::systemMedium);
    widgets::ReloadRequestQueue requests(device.folder().appGroupContainer(groupIdentifier));
    for (const Case& c : cases) {
        configure({{"text", "Unseen"}, {"mode", c.mode}});
        requests.post("test.widget");
        settle();
        if (c.wait > 0) advance(c.wait);
        EXPECT_TRUE(logMentions("test.widget systemMedium: " + std::string(c.logged))) << c.mode;
        EXPECT_EQ(pictureBytes(WidgetFamily::systemMedium), last) << c.mode;
    }
    // Once the provider answers again the picture follows.
    configure({{"text", "Back"}});
    requests.post("test.widget");
    advance(30);
    EXPECT_NE(pictureBytes(WidgetFamily::systemMedium), last);
}

// The pictures go only into the device's widget host folder: with a widget's folder a link to a folder
// outside, no picture is written there and the host says why.
TEST_F(WidgetHostTest, aLinkedPicturesFolderIsNotWrittenThrough) {
    nimbora::testing::TemporaryDirectory outside;
    const auto folder = picture(WidgetFamily::systemSmall).parent_path();
    std::filesystem::remove_all(folder);
    std::filesystem::create_symlink(outside.path(), folder);
    host->start();
    settle();
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    EXPECT_TRUE(logMentions("is a link or not a folder")) << testing::PrintToString(host->log());
}

TEST_F(WidgetHostTest, snapshotsAndLoadFailures) {
    auto png = host->snapshotPNG("test.widget", WidgetFamily::systemSmall);
    ASSERT_TRUE(png);
    auto image = render::decodePNG(*png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, static_cast<int>(widgets::displaySize(WidgetFamily::systemSmall, 390, 844).width));
    EXPECT_FALSE(host->snapshotPNG("another.widget", WidgetFamily::systemSmall));
    ASSERT_EQ(host->widgets().size(), 1u);
    EXPECT_EQ(host->widgets().front().displayName, "Test Widget");
    EXPECT_EQ(host->instances().size(), 3u);

    widgethost::HostOptions options;
    EXPECT_THROW(WidgetHost::load(device.folder().root / "missing.so", options), widgethost::HostError);
    // A library that is not an extension has no entry point.
    EXPECT_THROW(WidgetHost::load("libm.so.6", options), widgethost::HostError);
}

TEST_F(WidgetHostTest, aProviderThatNeverReturnsIsGivenUpWithoutHoldingTheHost) {
    for (const char* mode : {"block", "spin"}) {
        configure({{"text", "Stuck"}, {"mode", mode}});
        host->start();
        ASSERT_TRUE(ExtensionRecord().waitEntered(3)) << mode;
        const std::string last = pictureBytes(WidgetFamily::systemMedium);
        configure({{"text", std::string("Back from ") + mode}});
        device.clock()->advance(30);
        host->tick();
        EXPECT_TRUE(logMentions("test.widget systemSmall: the provider did not answer within 30 s")) << mode;
        // The stuck calls keep their threads; the requests made again are served by others.
        settle();
        for (auto family : families) EXPECT_EQ(timelines(family), 2) << mode;
        EXPECT_TRUE(pictureBytes(WidgetFamily::systemMedium) != last) << mode;
        // Closing the host does not wait for them, and the library stays loaded until they return.
        host.reset();
        ExtensionRecord record;
        ASSERT_TRUE(record.library) << mode;
        record.release();
        configure({{"text", "First"}});
        load();
    }
}

TEST_F(WidgetHostTest, onlyRegularFilesAreTakenAsReloadRequests) {
    host->start();
    settle();
    auto folder = widgets::ReloadRequestQueue(device.folder().appGroupContainer(groupIdentifier)).folder();
    // Named as requests, as a hostile app group could: none is followed or waited on.
    auto named = [&folder](int n) { return folder / ("0000000000000000000" + std::to_string(n) + "-00000001-0000000001.json"); };
    std::filesystem::create_directories(named(0));
    ASSERT_EQ(::mkfifo(named(1).c_str(), 0600), 0);
    std::filesystem::create_symlink(named(1), named(2));
    std::filesystem::create_symlink("/dev/zero", named(3));
    widgets::ReloadRequestQueue(device.folder().appGroupContainer(groupIdentifier)).post("test.widget");
    settle();
    for (auto family : families) EXPECT_EQ(timelines(family), 2);
    // What is not a request is gone, but a folder is left alone.
    for (int n : {1, 2, 3}) EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(named(n)))) << n;
    EXPECT_TRUE(std::filesystem::is_directory(named(0)));
}

TEST_F(WidgetHostTest, closingRightAfterAnAnswerCameEndsItBeforeTheLibraryCloses) {
    host->start();
    settle();
    widgets::ReloadRequestQueue(device.folder().appGroupContainer(groupIdentifier)).post("test.widget");
    host->tick();
    host->waitUntilIdle();
    // The answers, holding the extension's code, have arrived and not been taken in.
    host.reset();
    EXPECT_FALSE(ExtensionRecord().library) << "the host left the extension loaded";
}

// Waits, without a guessed delay, until `done` holds, looking again whenever something is made, moved
// in or written in `folder`; false after a bound only a broken host reaches.
bool waitUntil(const std::filesystem::path& folder, const std::function<bool()>& done) {
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) return false;
    inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY);
    bool found = done();
    for (int rounds = 0; !found && rounds < 60; ++rounds) {
        pollfd event{watch, POLLIN, 0};
        ::poll(&event, 1, 1000);
        char buffer[4096];
        while (::read(watch, buffer, sizeof buffer) > 0) {
        }
        found = done();
    }
    ::close(watch);
    return found;
}

bool waitForFile(const std::filesystem::path& folder, const std::string& name) {
    return waitUntil(folder, [&] { return std::filesystem::exists(folder / name); });
}

std::string fileText(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return {};
    auto bytes = foundation::fileio::readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// The widget-host program on the test's device, in a process of its own.
struct HostProgram {
    pid_t pid = 0;
    HostProgram(const WidgetHostTest& test, std::vector<std::string> extra) {
        std::vector<std::string> words = {NIMBORA_WIDGET_HOST, "--device", test.device.folder().root.string(),
                                          "--extension", NIMBORA_TEST_EXTENSION, "--resources", test.bundle.path().string()};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> arguments;
        for (auto& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        if (posix_spawn(&pid, NIMBORA_WIDGET_HOST, nullptr, nullptr, arguments.data(), environ) != 0) pid = 0;
    }
    // Whether it is still running (not ended, or ended and not yet waited for).
    bool running() const {
        siginfo_t info{};
        return pid && ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    // Its exit status, watched through a descriptor; none past a bound far beyond what it may take.
    std::optional<int> waitForExit() {
        int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        pollfd event{exited, POLLIN, 0};
        bool ended = exited >= 0 && ::poll(&event, 1, 60000) == 1;
        if (exited >= 0) ::close(exited);
        if (!ended) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = 0;
        if (!ended) return std::nullopt;
        return status;
    }
    ~HostProgram() {
        if (pid) waitForExit();
    }
};

TEST_F(WidgetHostTest, theProgramEndsOnSIGTERMWhileACallIsStuck) {
    host.reset();
    configure({{"text", "Stuck"}, {"mode", "block"}});
    HostProgram program(*this, {});
    ASSERT_NE(program.pid, 0);
    EXPECT_TRUE(waitForFile(device.folder().appGroupContainer(groupIdentifier), "testWidgetStuck"));
    ::kill(program.pid, SIGTERM);
    auto status = program.waitForExit();
    ASSERT_TRUE(status) << "the host did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(WidgetHostTest, theProgramWritesWhyIntoTheDevicesLog) {
    host.reset();
    configure({{"text", "Broken"}, {"mode", "throw"}});
    HostProgram program(*this, {"--once"});
    ASSERT_NE(program.pid, 0);
    auto status = program.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    auto bytes = foundation::fileio::readFile(device.folder().logFile());
    std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("WidgetHost: test.widget systemSmall: the provider threw: the selection file is broken"),
              std::string::npos);
}

// An extension that crashes ends only its own process: the host says so in the device's log, the
// widget keeps its last picture, and the next reload the app asks for starts the extension again.
TEST_F(WidgetHostTest, anExtensionThatCrashesLeavesTheHostAndTheLastPicture) {
    host.reset();
    const auto pictures = device.folder().widgetHostDirectory() / "test.widget";
    const auto logFolder = device.folder().logFile().parent_path();
    widgets::ReloadRequestQueue requests(device.folder().appGroupContainer(groupIdentifier));
    struct Case {
        const char* mode;
        const char* ending;  // how the log says it ended ("" where a sanitizer may report it instead)
    } cases[] = {{"crash", ""}, {"abort", "signal 6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A picture from before: the host draws over it only from a timeline.
        std::filesystem::create_directories(pictures);
        for (auto family : families) foundation::fileio::writeFileAtomically(picture(family), std::vector<uint8_t>{'o', 'l', 'd'});
        configure({{"text", "First"}, {"policy", "never"}});
        HostProgram program(*this, {});
        ASSERT_NE(program.pid, 0);
        ASSERT_TRUE(waitUntil(pictures, [&] { return fileText(picture(WidgetFamily::systemMedium)) != "old"; }));
        const std::string last = pictureBytes(WidgetFamily::systemMedium);
        const size_t logBefore = fileText(device.folder().logFile()).size();
        auto crashLine = [&] {
            std::string log = fileText(device.folder().logFile()).substr(logBefore);
            auto at = log.find("the extension crashed: ");
            return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
        };

        configure({{"text", "Unseen"}, {"mode", c.mode}});
        requests.post("test.widget");
        ASSERT_TRUE(waitUntil(logFolder, [&] { return !crashLine().empty(); }));
        EXPECT_NE(crashLine().find(std::string(c.ending) + "; the widget keeps its last picture"), std::string::npos)
            << crashLine();
        EXPECT_EQ(pictureBytes(WidgetFamily::systemMedium), last);
        EXPECT_TRUE(program.running());

        configure({{"text", std::string("Back from ") + c.mode}, {"policy", "never"}});
        requests.post("test.widget");
        EXPECT_TRUE(waitUntil(pictures, [&] { return pictureBytes(WidgetFamily::systemMedium) != last; }));
        EXPECT_NE(fileText(device.folder().logFile()).find("the extension is started again (the app asked for a reload)"),
                  std::string::npos);
        ::kill(program.pid, SIGTERM);
        auto status = program.waitForExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
}

}  // namespace
