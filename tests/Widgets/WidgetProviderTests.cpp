/*
 * Checks the store that keeps the chosen widget in a JSON file and asks the widget host to reload
 * after a save. The fixture's tests build stores over one file in a temporary container and record
 * the reload requests through a callback, so a test can write the file directly, save through a
 * store, and then compare file, current content and requests. Failures have to show in return
 * values alone, which is why the logs are captured and expected to stay empty. The last test uses
 * the process-wide shared store instead, and must install its environment before the first call to
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Widgets/WidgetProvider.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace vevizor {
namespace {

// A store over a temporary container whose reload requests are recorded.
class WidgetProviderTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return container_.path() / "selectedWidget.json"; }
    // Each call builds a new store over the same file, so what a second one reports has come from
    // disk. The callback holds the fixture's address, so a store must not save after the fixture
    // is gone.
    WidgetProvider provider() {
        return WidgetProvider(foundation::URL::fileURL(file()), [this](const std::string& kind) {
            std::lock_guard lock(mutex_);
            reloads_.push_back(kind);
        });
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> reloads() {
        std::lock_guard lock(mutex_);
        return reloads_;
    }
    // Writes the bytes past the store: the text may be invalid, and no reload is recorded for it.
    void store(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

    nimbora::testing::TemporaryDirectory container_;
    // Guards reloads_ between the callback and reloads().
    std::mutex mutex_;
    std::vector<std::string> reloads_;
};

const std::string deviceWidgetKindText = "gen.halvren.app.vevizor.device.widget";

// What the store writes to every log while alive: it fails silently.
struct LogLines {
    foundation::LogCapture debug{foundation::LogChannel::debugConsole};
    foundation::LogCapture system{foundation::LogChannel::systemLog};
    foundation::LogCapture output{foundation::LogChannel::standardOutput};
    // Joins the lines channel by channel, not in the order they were logged. That is enough for a
    // comparison with an empty list.
    std::vector<std::string> all() const {
        std::vector<std::string> lines;
        for (const auto* capture : {&debug, &system, &output})
            for (const auto& line : capture->lines()) lines.push_back(line);
        return lines;
    }
};

TEST_F(WidgetProviderTest, theFirstSaveWritesTheFileAndAsksForAReload) {
    ASSERT_FALSE(std::filesystem::exists(file()));
    // No value means the save succeeded; a failed one returns a WidgetSaveError.
    EXPECT_EQ(provider().save({{foundation::Date(700.5), WidgetType::device(DeviceWidgetType::three)}}), std::nullopt);
    EXPECT_EQ(foundation::JSON::parse(nimbora::testing::fileContents(file())),
              foundation::JSON::parse(R"([{"date":700.5,"type":{"device":{"type":"three"}}}])"));
    EXPECT_EQ(reloads(), std::vector<std::string>{deviceWidgetKindText});
}

TEST_F(WidgetProviderTest, theCurrentContentIsTheStoredDeviceWidgetWithItsDate) {
    auto store = provider();
    store.save({{foundation::Date(1234.25), WidgetType::device(DeviceWidgetType::four)}});
    auto current = store.currentContent();
    EXPECT_EQ(current.type.as<DeviceWidgetModel>()->type, DeviceWidgetType::four);
    EXPECT_EQ(current.date, foundation::Date(1234.25));
}

TEST_F(WidgetProviderTest, anythingButAStoredDeviceWidgetGivesTheDefaultDatedNow) {
    // With the clock held at 5000 the date of a default content can be compared exactly.
    auto clock = std::make_shared<foundation::ManualClock>(5000.0);
    foundation::Clock::setCurrent(clock);
    struct Stored {
        const char* text;  // null: no file
        size_t loaded;
    };
    // The third row loads two contents, yet the current one is the default: the device widget
    // behind the quote is not picked up. A list with one bad element, or text that is no list,
    // loads as empty.
    const Stored rows[] = {
        {nullptr, 0},
        {"[]", 0},
        {R"([{"date":1,"type":{"quote":{"type":"one"}}},{"date":2,"type":{"device":{"type":"four"}}}])", 2},
        {"not json", 0},
        {R"([{"date":1,"type":{}}])", 0},
        {R"({"date":1,"type":{"device":{"type":"four"}}})", 0},  // an object, not a list
    };
    // One capture spans the rows and the directory case below, so a line logged by any of them
    // fails the check after them.
    LogLines logged;
    for (const auto& row : rows) {
        // Clears the previous row's file. The row without text depends on this, and removing a
        // file that is not there is no error.
        std::filesystem::remove(file());
        if (row.text) store(row.text);
        const char* label = row.text ? row.text : "no file";
        auto current = provider().currentContent();
        EXPECT_EQ(current.type.as<DeviceWidgetModel>()->type, DeviceWidgetType::two) << label;
        EXPECT_EQ(current.date, foundation::Date(5000.0)) << label;
        EXPECT_EQ(provider().load().size(), row.loaded) << label;
    }
    // Not a regular file: unreadable, no selection either.
    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    EXPECT_TRUE(provider().load().empty());
    EXPECT_EQ(logged.all(), std::vector<std::string>{});
    std::filesystem::remove(file());
    // Moving the clock moves the default's date, so the date is taken when the content is asked
    // for.
    clock->set(5060.0);
    EXPECT_EQ(provider().currentContent().date, foundation::Date(5060.0));
    // The current clock is shared by the process, so the manual one must not stay in place for
    // tests that run later.
    foundation::Clock::setCurrent(nullptr);
}

TEST_F(WidgetProviderTest, anEmptyListReplacesTheChoiceAndStillReloads) {
    auto store = provider();
    store.save({{foundation::Date(1), WidgetType::device(DeviceWidgetType::five)}});
    EXPECT_EQ(store.save({}), std::nullopt);
    EXPECT_EQ(nimbora::testing::fileContents(file()), "[]");
    // One request per save: the device widget first, then the empty list.
    EXPECT_EQ(reloads().size(), 2u);
    EXPECT_EQ(store.currentContent().type.as<DeviceWidgetModel>()->type, DeviceWidgetType::two);
}

TEST_F(WidgetProviderTest, aFailedWriteKeepsTheOldChoiceAndAsksForNoReload) {
    // Fails the save at two different steps, writing the data and replacing the file. The outcome
    // has to be the same for both.
    for (auto operation : {foundation::FileOperation::write, foundation::FileOperation::replace}) {
        std::filesystem::remove(file());
        auto store = provider();
        store.save({{foundation::Date(1), WidgetType::device(DeviceWidgetType::five)}});
        auto before = nimbora::testing::fileContents(file());
        // Requests pile up over the two passes, one after the first pass's good save and two after
        // the second's, so the count is compared with the one taken here and not with a fixed
        // number.
        auto reloadsBefore = reloads().size();
        {
            LogLines logged;
            // The inner block ends the faults and the captures before the file is read back below.
            foundation::FileFaults::Scope faults;
            // The stars let the pattern match a path with text before or after the file name.
            foundation::FileFaults::inject(operation, "*selectedWidget.json*");
            EXPECT_EQ(store.save({{foundation::Date(2), WidgetType::device(DeviceWidgetType::one)}}),
                      WidgetSaveError::writing);
            EXPECT_EQ(logged.all(), std::vector<std::string>{});
        }
        EXPECT_EQ(nimbora::testing::fileContents(file()), before);
        EXPECT_EQ(reloads().size(), reloadsBefore);
        EXPECT_EQ(store.currentContent().type.as<DeviceWidgetModel>()->type, DeviceWidgetType::five);
    }
}

// A request killed while it was written leaves its temporary in the container: the next start removes
// it. Only a save asks for a reload, also when the stored choice is newer than the last request.
TEST_F(WidgetProviderTest, theStartRemovesAKilledRequestsLeftoverAndAsksForNoReload) {
    widgets::ReloadRequestQueue queue(container_.path());
    // Posted and taken at once: the queue is empty again but has a time of last posting, which the
    // next steps dereference.
    queue.post("earlier");
    (void)queue.take();
    store(R"([{"date":9,"type":{"device":{"type":"one"}}}])");
    // Dates the choice five seconds after the last request, the case in which a start could be
    // tempted to ask for a reload.
    std::filesystem::last_write_time(file(), *queue.lastPosted() + std::chrono::seconds(5));
    const auto leftover = queue.folder() / ".00000000000000000009-00000001-0000000001.json.tmp-999999999-1";
    std::ofstream(leftover) << "{";
    reloads_.clear();
    provider().removeInterruptedRequests();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(reloads().empty());
    EXPECT_EQ(provider().currentContent().type.as<DeviceWidgetModel>()->type, DeviceWidgetType::one);
}

TEST(WidgetProviderSharedTests, firstUseFromManyThreadsGivesOneStoreOverTheGroupsFile) {
    nimbora::testing::TemporaryEnvironment device;
    auto env = foundation::environment();
    env.appGroupContainers[std::string(widgetAppGroupIdentifier)] = device.folder() / "widgetGroup";
    std::filesystem::create_directories(env.appGroupContainers[std::string(widgetAppGroupIdentifier)]);
    // Has to come before the threads start, because the shared store finds its file through this
    // environment.
    foundation::setEnvironment(env);
    std::ofstream(device.folder() / "widgetGroup" / "selectedWidget.json")
        << R"([{"date":9,"type":{"device":{"type":"one"}}}])";

    constexpr int threadCount = 8;
    // Holds the threads until all eight have arrived, so that their first calls to shared() come
    // as close together as possible.
    std::latch start(threadCount);
    // Sized beforehand, and each thread writes its own slot, so the vector needs no lock.
    std::vector<std::shared_ptr<WidgetProvider>> seen(threadCount);
    std::atomic<int> deviceOnes = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing its variable while the
        // threads run.
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            seen[static_cast<size_t>(index)] = WidgetProvider::shared();
            auto current = seen[static_cast<size_t>(index)]->currentContent();
            if (current.type.as<DeviceWidgetModel>()->type == DeviceWidgetType::one) ++deviceOnes;
        });
    }
    // The slots may be read from here on, once their writers have finished.
    for (auto& thread : threads) thread.join();
    std::set<WidgetProvider*> stores;
    for (const auto& store : seen) stores.insert(store.get());
    EXPECT_EQ(stores.size(), 1u);
    // Each thread also read the stored choice, not the default, right after it got the store.
    EXPECT_EQ(deviceOnes.load(), threadCount);
    EXPECT_EQ(seen[0]->archiveURL().path(), device.folder() / "widgetGroup" / "selectedWidget.json");

    // The shared store's save reaches the widget host through the container.
    EXPECT_EQ(seen[0]->save({WidgetProvider::defaultContent()}), std::nullopt);
    // Nothing is recorded by a callback here; the request is read from the queue in the container,
    // where the widget host looks.
    EXPECT_EQ(widgets::ReloadRequestQueue(device.folder() / "widgetGroup").take(),
              std::vector<std::string>{deviceWidgetKindText});
}

}  // namespace
}  // namespace vevizor
