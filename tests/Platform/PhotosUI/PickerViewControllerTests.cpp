/*
 * Drives the photo picker without a person: a window shows it, the device records a prompt, the
 * test answers the prompt, and the delegate receives the picked items. Work moves forward when the
 * main run loop is run, so the helpers run it until idle after showing and after answering. Item
 * providers then hand out file copies to handlers on another thread, which the tests follow
 * through atomic flags. The last test runs itself again as a child process that is killed inside
 * such a handler, to see what the next launch cleans up.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Platform/Foundation/Data.hpp"
#include "Platform/PhotosUI/PickerViewController.hpp"
#include "Platform/PhotosUI/UniformType.hpp"
#include "Platform/UI/Window.hpp"
#include "tests/Platform/Photos/PhotosTestSupport.hpp"
#include "tests/Support/ChildProcess.hpp"

namespace photosui {
namespace {

using Ids = std::vector<std::string>;

photos::TestAsset item(std::string id, photos::AssetMediaType type, std::string filename, int64_t size,
                       bool live = false) {
    photos::TestAsset asset;
    asset.record.localIdentifier = std::move(id);
    asset.record.mediaType = type;
    asset.main.originalFilename = std::move(filename);
    asset.main.size = size;
    // The paired video has 300 bytes, unlike any still in these tests, so a size check can tell
    // which of the two files was handed out.
    if (live) asset.pairedVideo = photos::TestFile{std::nullopt, 300, "IMG_1.MOV"};
    return asset;
}

// Keeps each call as its own entry, so tests can tell one empty pick from no call at all. The
// thread flag describes the latest call.
class Recorder final : public PickerViewControllerDelegate {
public:
    void pickerDidFinishPicking(PickerViewController&, const std::vector<PickerResult>& picked) override {
        onMain = foundation::isMainThread();
        calls.push_back(picked);
    }
    std::vector<std::vector<PickerResult>> calls;
    bool onMain = false;
};

class PickerTests : public ::testing::Test {
protected:
    photos::testing::LibraryFixture fixture;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::Window> window;

    // The order of adding matters: the offered lists below expect p1, v1, p2.
    void SetUp() override {
        fixture.add(item("p1", photos::AssetMediaType::image, "IMG_1.HEIC", 100, true));
        fixture.add(item("v1", photos::AssetMediaType::video, "IMG_2.MOV", 200));
        fixture.add(item("p2", photos::AssetMediaType::image, "IMG_3.JPG", 50));
    }
    // Queued work is run here while the fixture's library and device still exist, since members
    // are destroyed only after TearDown. The window is null in a test that never called show.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        foundation::RunLoop::main().runUntilIdle();
    }

    // The delegate is set before the window appears, because the prompt is put up while the loop
    // runs below. Calling this again replaces the window, which lets a test go through several
    // configurations.
    std::shared_ptr<PickerViewController> show(PickerFilter filter, int limit) {
        PickerConfiguration configuration;
        configuration.photoLibrary = fixture.library;
        configuration.filter = filter;
        configuration.selectionLimit = limit;
        auto picker = std::make_shared<PickerViewController>(configuration);
        picker->delegate = recorder;
        window = ui::Window::make();
        window->setRootViewController(picker);
        window->makeKeyAndVisible();
        foundation::RunLoop::main().runUntilIdle();
        return picker;
    }
    device::PromptRecord pending() {
        auto prompts = fixture.device.device().pendingPrompts();
        // The fatal ASSERT macros cannot be used in a function that returns a value, so a wrong
        // count is recorded here and an empty record is returned instead of reading front() of an
        // empty list.
        EXPECT_EQ(prompts.size(), 1u);
        return prompts.empty() ? device::PromptRecord{} : prompts.front();
    }
    void answer(device::PromptAnswer answer) {
        fixture.device.device().answer(pending().identifier, std::move(answer));
        // Running the loop until idle means the delegate has been called by the time a test looks
        // at the recorder.
        foundation::RunLoop::main().runUntilIdle();
    }
    static Ids offeredIds(const device::PromptRecord& prompt) {
        Ids ids;
        for (const auto& choice : prompt.context["choices"]) ids.push_back(choice["identifier"]);
        return ids;
    }
    static Ids pickedIds(const std::vector<PickerResult>& results) {
        Ids ids;
        // A result without an identifier becomes "-", so it fails the comparison visibly instead
        // of being dropped.
        for (const auto& result : results) ids.push_back(result.assetIdentifier.value_or("-"));
        return ids;
    }
};

TEST_F(PickerTests, OffersTheConfiguredKindsAndKeepsTheChosenOrderUpToTheLimit) {
    // With limit 2, choosing v1, p1, p2 keeps v1, p1 in the chosen order, not the library's. Limit
    // 0 sets no limit: from p2, v1, p2, zz, p1 the video goes because only images are offered, the
    // second p2 goes as a duplicate, zz goes as unknown, and p2, p1 remain.
    struct Case {
        PickerFilter filter;
        int limit;
        Ids chosen;
        Ids offered;
        Ids picked;
    };
    const std::vector<Case> cases{
        {PickerFilter::anyOf(true, true), 2, {"v1", "p1", "p2"}, {"p1", "v1", "p2"}, {"v1", "p1"}},
        {PickerFilter::anyOf(true, false), 0, {"p2", "v1", "p2", "zz", "p1"}, {"p1", "p2"}, {"p2", "p1"}},
        {PickerFilter::anyOf(false, true), 20, {"v1"}, {"v1"}, {"v1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // The recorder is shared by the cases, and each expects exactly one call of its own.
        recorder->calls.clear();
        show(c.filter, c.limit);
        auto prompt = pending();
        EXPECT_EQ(prompt.kind, device::PromptKind::photoPicker);
        EXPECT_EQ(offeredIds(prompt), c.offered);
        EXPECT_EQ(prompt.context["selectionLimit"], c.limit);
        answer(device::PromptAnswer("select", {{"identifiers", c.chosen}}));
        ASSERT_EQ(recorder->calls.size(), 1u);
        EXPECT_TRUE(recorder->onMain);
        EXPECT_EQ(pickedIds(recorder->calls[0]), c.picked);
    }
}

TEST_F(PickerTests, CancelFinishesOnceWithNothing) {
    auto picker = show(PickerFilter::anyOf(true, true), 20);
    answer(device::PromptAnswer("cancel"));
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_TRUE(recorder->calls[0].empty());
    // Appearing again does not ask a second time.
    picker->viewDidAppear(false);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fixture.device.device().pendingPrompts().empty());
}

TEST_F(PickerTests, ItemProvidersDescribeAndHandOutTheFiles) {
    show(PickerFilter::anyOf(true, true), 0);
    answer(device::PromptAnswer("select", {{"identifiers", Ids{"p1", "v1", "p2"}}}));
    ASSERT_EQ(recorder->calls.size(), 1u);
    const auto& results = recorder->calls[0];
    ASSERT_EQ(results.size(), 3u);
    // The order of the types counts: the live item lists its bundle before the picture's own type.
    // Its image is expected to have 100 bytes, the still's size and not the paired video's 300.
    struct Expect {
        Ids types;
        bool live;
        std::string loadType;
        size_t bytes;
    };
    const std::vector<Expect> expected{
        {{UniformType::livePhotoBundle, "public.heic"}, true, UniformType::image, 100},
        {{"com.apple.quicktime-movie"}, false, UniformType::movie, 200},
        {{"public.jpeg"}, false, UniformType::image, 50},
    };
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& provider = *results[i].itemProvider;
        EXPECT_EQ(provider.registeredTypeIdentifiers(), expected[i].types);
        EXPECT_EQ(provider.canLoadLivePhoto(), expected[i].live);
        // The handler runs on another thread. It sets this flag last, and the other locals are
        // read only after the flag is seen, so the atomic also orders those plain writes before
        // the reads.
        std::atomic<bool> done{false};
        std::optional<std::filesystem::path> seen;
        size_t size = 0;
        bool onMain = true;
        provider.loadFileRepresentation(expected[i].loadType, [&](const std::optional<foundation::URL>& url, std::exception_ptr error) {
            EXPECT_FALSE(error);
            onMain = foundation::isMainThread();
            if (url) {
                seen = url->path();
                // The bytes are counted inside the handler, because the copy behind the URL is
                // there only while the handler runs.
                size = foundation::Data::contentsOf(*url).count();
            }
            done = true;
        });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        EXPECT_FALSE(onMain);
        ASSERT_TRUE(seen);
        EXPECT_EQ(size, expected[i].bytes);
    }
    // A type the item does not have, and the live bundle itself, give no file.
    for (const auto& type : {UniformType::movie, UniformType::livePhotoBundle}) {
        std::atomic<bool> done{false};
        // Starts as true so that a handler that did nothing with it would fail the check instead
        // of passing by accident.
        bool gotURL = true;
        std::exception_ptr failure;
        results[0].itemProvider->loadFileRepresentation(type, [&](const std::optional<foundation::URL>& url, std::exception_ptr error) {
            gotURL = url.has_value();
            failure = error;
            done = true;
        });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        EXPECT_FALSE(gotURL) << type;
        EXPECT_TRUE(failure) << type;
    }
}

TEST(UniformTypeTests, ConformanceFollowsTheMediaFamilies) {
    // Covers a type that is its own ancestor, types from the other media family, a type outside
    // both, and the live photo bundle, which does not count as an image although it is offered for
    // one.
    struct Case {
        std::string type, ancestor;
        bool conforms;
    };
    for (const auto& c : std::vector<Case>{{"public.heic", UniformType::image, true},
                                           {"public.jpeg", UniformType::movie, false},
                                           {"public.mpeg-4", UniformType::movie, true},
                                           {"com.apple.quicktime-movie", UniformType::image, false},
                                           {UniformType::livePhotoBundle, UniformType::image, false},
                                           {"public.image", UniformType::image, true},
                                           {"public.text", UniformType::image, false}})
        EXPECT_EQ(UniformType::conforms(c.type, c.ancestor), c.conforms) << c.type << " / " << c.ancestor;
}

// A picked item's copy lives in tmp/PickerItems only while the app's handler runs (a vault import copies
// it); a kill in the handler leaves it there in the clear, and the next launch removes it. A copy of a
// handler still running in this process stays.
TEST(PickerLeftovers, AKillWhileAPickedItemIsCopiedLeavesNothingAtTheNextLaunch) {
    // Holds only in the child process. Each path through this block ends the process, so the child
    // does not reach the parent's half below.
    if (auto root = nimbora::testing::childArgument()) {
        auto device = device::Device::open(*root);
        device->install(device::ProcessRole::app, {});
        auto library = photos::Library::open(device->folder().photoLibraryDirectory(), device);
        ItemProvider provider(library, library->fetchAssets()->objectAt(0));
        provider.loadFileRepresentation(UniformType::image, [](const std::optional<foundation::URL>& url, std::exception_ptr) {
            // SIGKILL cannot be caught, so no destructor or exit handler gets to remove the copy.
            // Status 3 means the handler got no file, and status 4 below means the loop ended
            // without the handler ending the process.
            if (url && std::filesystem::exists(url->path())) ::kill(::getpid(), SIGKILL);
            ::_exit(3);
        });
        foundation::RunLoop::main().runUntil([] { return false; }, 60);
        ::_exit(4);
    }
    photos::testing::LibraryFixture fixture;
    fixture.add(item("p1", photos::AssetMediaType::image, "IMG_1.JPG", 100));
    const auto picked = foundation::environment().homeDirectory / "tmp" / "PickerItems";
    // The error code overload makes a missing folder count as 0 instead of throwing, and stepping
    // with an error code does the same for files that vanish during the walk.
    auto copies = [&] {
        size_t count = 0;
        std::error_code missing;
        for (std::filesystem::recursive_directory_iterator it(picked, missing), end; !missing && it != end; it.increment(missing))
            count += it->is_regular_file() ? 1 : 0;
        return count;
    };
    const int status = nimbora::testing::runChild(fixture.device.folder().root.string());
    // On failure the message prints the child's exit status, 3 or 4, or -1 if another signal ended
    // it.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_EQ(copies(), 1u);
    // A handler of this run holds its copy while the next launch's clean-up runs beside it.
    std::atomic<bool> inHandler{false}, release{false}, done{false};
    ItemProvider provider(fixture.library, fixture.library->fetchAssets()->objectAt(0));
    // Holds its own thread until released, while the main thread goes on to run the clean-up. The
    // flag is raised only if there is a file, so the wait below fails when none came.
    provider.loadFileRepresentation(UniformType::image, [&](const std::optional<foundation::URL>& url, std::exception_ptr) {
        inHandler = url.has_value();
        while (!release) std::this_thread::yield();
        done = true;
    });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return inHandler.load(); }));
    // Installing the app role is what a launch does, as in the child above. Two copies exist at
    // this point, and one must be left afterwards.
    fixture.device.device().install(device::ProcessRole::app, {});
    EXPECT_EQ(copies(), 1u) << "the killed run's copy goes, the running handler's stays";
    release = true;
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(copies(), 0u);
}

}  // namespace
}  // namespace photosui
