#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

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
    WidgetProvider provider() {
        return WidgetProvider(foundation::URL::fileURL(file()), [this](const std::string& kind) {
            std::lock_guard lock(mutex_);
            reloads_.push_back(kind);
        });
    }
    std::vector<std::string> reloads() {
        std::lock_guard lock(mutex_);
        return reloads_;
    }
    void store(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

    nimbora::testing::TemporaryDirectory container_;
    std::mutex mutex_;
    std::vector<std::string> reloads_;
};

const std::string deviceWidgetKindText = "gen.halvren.app.vevizor.device.widget";

TEST_F(WidgetProviderTest, theFirstSaveWritesTheFileAndAsksForAReload) {
    ASSERT_FALSE(std::filesystem::exists(file()));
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
    auto clock = std::make_shared<foundation::ManualClock>(5000.0);
    foundation::Clock::setCurrent(clock);
    struct Stored {
        const char* text;  // null: no file
        size_t loaded;
    };
    const Stored rows[] = {
        {nullptr, 0},
        {"[]", 0},
        {R"([{"date":1,"type":{"quote":{"type":"one"}}},{"date":2,"type":{"device":{"type":"four"}}}])", 2},
        {"not json", 0},
        {R"([{"date":1,"type":{}}])", 0},
        {R"({"date":1,"type":{"device":{"type":"four"}}})", 0},  // an object, not a list
    };
    for (const auto& row : rows) {
        std::filesystem::remove(file());
        if (row.text) store(row.text);
        const char* label = row.text ? row.text : "no file";
        auto current = provider().currentContent();
        EXPECT_EQ(current.type.as<DeviceWidgetModel>()->type, DeviceWidgetType::two) << label;
        EXPECT_EQ(current.date, foundation::Date(5000.0)) << label;
        EXPECT_EQ(provider().load().size(), row.loaded) << label;
    }
    clock->set(5060.0);
    EXPECT_EQ(provider().currentContent().date, foundation::Date(5060.0));
    foundation::Clock::setCurrent(nullptr);
}

TEST_F(WidgetProviderTest, anEmptyListReplacesTheChoiceAndStillReloads) {
    auto store = provider();
    store.save({{foundation::Date(1), WidgetType::device(DeviceWidgetType::five)}});
    EXPECT_EQ(store.save({}), std::nullopt);
    EXPECT_EQ(nimbora::testing::fileContents(file()), "[]");
    EXPECT_EQ(reloads().size(), 2u);
    EXPECT_EQ(store.currentContent().type.as<DeviceWidgetModel>()->type, DeviceWidgetType::two);
}

TEST_F(WidgetProviderTest, aFailedWriteKeepsTheOldChoiceAndAsksForNoReload) {
    for (auto operation : {foundation::FileOperation::write, foundation::FileOperation::replace}) {
        std::filesystem::remove(file());
        auto store = provider();
        store.save({{foundation::Date(1), WidgetType::device(DeviceWidgetType::five)}});
        auto before = nimbora::testing::fileContents(file());
        auto reloadsBefore = reloads().size();
        {
            foundation::FileFaults::Scope faults;
            foundation::FileFaults::inject(operation, "*selectedWidget.json*");
            EXPECT_EQ(store.save({{foundation::Date(2), WidgetType::device(DeviceWidgetType::one)}}),
                      WidgetSaveError::writing);
        }
        EXPECT_EQ(nimbora::testing::fileContents(file()), before);
        EXPECT_EQ(reloads().size(), reloadsBefore);
        EXPECT_EQ(store.currentContent().type.as<DeviceWidgetModel>()->type, DeviceWidgetType::five);
    }
}

// A kill between the choice's rename and its reload request's leaves the request's temporary file and
// no request: the next start removes the file and asks for the reload. A choice the last request
// already covered asks for nothing.
TEST_F(WidgetProviderTest, theStartAsksForTheReloadOfAChoiceSavedAfterTheLastRequest) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        bool chosen;
        std::optional<std::filesystem::file_time_type::duration> savedAfterRequest;  // none: never a request
        bool reloads;
    };
    const std::vector<Case> cases{
        {"killed before the request was in place", true, 5s, true},
        {"the request was written after the choice", true, -5s, false},
        {"a choice and never a request", true, std::nullopt, true},
        {"nothing chosen", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(container_.path() / "Library");
        std::filesystem::remove(file());
        reloads_.clear();
        widgets::ReloadRequestQueue queue(container_.path());
        if (c.savedAfterRequest) {
            queue.post("earlier");
            (void)queue.take();
        }
        if (c.chosen) {
            store(R"([{"date":9,"type":{"device":{"type":"one"}}}])");
            if (c.savedAfterRequest) std::filesystem::last_write_time(file(), *queue.lastPosted() + *c.savedAfterRequest);
        }
        // The temporary of the request the killed process was writing (its process is gone).
        std::filesystem::create_directories(queue.folder());
        const auto leftover = queue.folder() / ".00000000000000000009-00000001-0000000001.json.tmp-999999999-1";
        std::ofstream(leftover) << "{";
        provider().resumeInterruptedSave();
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_EQ(reloads(), c.reloads ? std::vector<std::string>{deviceWidgetKindText} : std::vector<std::string>{});
    }
}

TEST(WidgetProviderSharedTests, firstUseFromManyThreadsGivesOneStoreOverTheGroupsFile) {
    nimbora::testing::TemporaryEnvironment device;
    auto env = foundation::environment();
    env.appGroupContainers[std::string(widgetAppGroupIdentifier)] = device.folder() / "widgetGroup";
    std::filesystem::create_directories(env.appGroupContainers[std::string(widgetAppGroupIdentifier)]);
    foundation::setEnvironment(env);
    std::ofstream(device.folder() / "widgetGroup" / "selectedWidget.json")
        << R"([{"date":9,"type":{"device":{"type":"one"}}}])";

    constexpr int threadCount = 8;
    std::latch start(threadCount);
    std::vector<std::shared_ptr<WidgetProvider>> seen(threadCount);
    std::atomic<int> deviceOnes = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            seen[static_cast<size_t>(index)] = WidgetProvider::shared();
            auto current = seen[static_cast<size_t>(index)]->currentContent();
            if (current.type.as<DeviceWidgetModel>()->type == DeviceWidgetType::one) ++deviceOnes;
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<WidgetProvider*> stores;
    for (const auto& store : seen) stores.insert(store.get());
    EXPECT_EQ(stores.size(), 1u);
    EXPECT_EQ(deviceOnes.load(), threadCount);
    EXPECT_EQ(seen[0]->archiveURL().path(), device.folder() / "widgetGroup" / "selectedWidget.json");

    // The shared store's save reaches the widget host through the container.
    EXPECT_EQ(seen[0]->save({WidgetProvider::defaultContent()}), std::nullopt);
    EXPECT_EQ(widgets::ReloadRequestQueue(device.folder() / "widgetGroup").take(),
              std::vector<std::string>{deviceWidgetKindText});
}

}  // namespace
}  // namespace vevizor
