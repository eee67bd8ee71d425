/*
 * Drives the widget extension's timeline provider against a selection file written into the shared
 * container, and checks the design, the date and the reload policy it answers with. Each test
 * writes the JSON, moves the manual clock, then asks for the placeholder, the snapshot or the
 * timeline through the fixture's helpers. The helpers turn the completion callbacks into return
 * values and fail the test unless the callback ran exactly once. The last test makes the same
 * timeline request from eight threads together.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Glintwell/DeviceProvider.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace {

using vevizor::DeviceWidgetModel;
using vevizor::DeviceWidgetType;
using vevizor::WidgetContent;

// The extension on a device of its own (manual clock), with what the app saved in the shared container.
struct DeviceProviderTest : testing::Test {
    // With a manual clock, time moves when a test advances it, so dates can be compared for exact
    // equality. The device is declared before the provider, so it is built first and destroyed
    // last.
    device::TestDevice device{{.manualClock = true, .role = device::ProcessRole::widgetExtension,
                               .resourcesDirectory = NIMBORA_GLINTWELL_BUNDLE}};
    glintwell::DeviceProvider provider;
    widgets::TimelineProviderContext context{widgets::WidgetFamily::systemMedium, false, {338, 158}};

    // Writes the text unchecked, which lets a test store malformed JSON as well as a valid
    // selection.
    void saveSelection(const std::string& json) {
        foundation::fileio::writeFileAtomically(
            device.folder().appGroupContainer("group.gen.halvren.app.vevizor") / "selectedWidget.json",
            std::vector<uint8_t>(json.begin(), json.end()));
    }
    // Content of another kind records a failure and then falls back to design one, so a test that
    // expects one cannot pass by way of the fallback.
    static DeviceWidgetType design(const WidgetContent& content) {
        auto model = content.type.as<DeviceWidgetModel>();
        EXPECT_TRUE(model) << "not a device widget";
        return model ? model->type : DeviceWidgetType::one;
    }
    // The callback writes to a local vector by reference, so the provider has to answer before
    // getSnapshot returns. Without an answer the count check fails and an empty entry is returned,
    // because front() on an empty vector is undefined.
    WidgetContent snapshot() const {
        std::vector<WidgetContent> answers;
        provider.getSnapshot(context, [&](WidgetContent content) { answers.push_back(content); });
        EXPECT_EQ(answers.size(), 1u) << "the completion is called once, before the call returns";
        return answers.empty() ? WidgetContent{} : answers.front();
    }
    widgets::Timeline<WidgetContent> timeline() const {
        std::vector<widgets::Timeline<WidgetContent>> answers;
        provider.getTimeline(context, [&](widgets::Timeline<WidgetContent> t) { answers.push_back(std::move(t)); });
        EXPECT_EQ(answers.size(), 1u) << "the completion is called once, before the call returns";
        return answers.empty() ? widgets::Timeline<WidgetContent>{} : answers.front();
    }
};

// One entry dated now, asked again one minute later, whatever the store holds; the placeholder and
// the snapshot keep the date the app stored.
TEST_F(DeviceProviderTest, theTimelineIsOneEntryDatedNowWithAReloadAMinuteLater) {
    // The placeholder and the snapshot must repeat this date, while the timeline's entry must
    // carry the clock's.
    const foundation::Date stored(700000000);
    saveSelection(R"([{"date": 700000000, "type": {"device": {"type": "four"}}}])");
    device.clock()->advance(3600);
    const foundation::Date now = foundation::Date::now();

    EXPECT_EQ(provider.placeholder(context).date, stored);
    EXPECT_EQ(design(provider.placeholder(context)), DeviceWidgetType::four);
    EXPECT_EQ(snapshot().date, stored);
    EXPECT_EQ(design(snapshot()), DeviceWidgetType::four);

    auto first = timeline();
    ASSERT_EQ(first.entries.size(), 1u);
    EXPECT_EQ(first.entries.front().date, now);
    EXPECT_EQ(design(first.entries.front()), DeviceWidgetType::four);
    EXPECT_EQ(first.policy, widgets::TimelineReloadPolicy::after(now.addingTimeInterval(60)));

    // The next request reads the file again: a selection the app saved since shows.
    saveSelection(R"([{"date": 700000000, "type": {"device": {"type": "one"}}}])");
    // now still holds the earlier time, so after 60 more seconds the entry is due at now + 60 and
    // the reload at now + 120.
    device.clock()->advance(60);
    auto next = timeline();
    ASSERT_EQ(next.entries.size(), 1u);
    EXPECT_EQ(next.entries.front().date, now.addingTimeInterval(60));
    EXPECT_EQ(design(next.entries.front()), DeviceWidgetType::one);
    EXPECT_EQ(next.policy, widgets::TimelineReloadPolicy::after(now.addingTimeInterval(120)));
}

TEST_F(DeviceProviderTest, withoutAStoredDeviceWidgetEveryRequestShowsDesignTwoDatedNow) {
    // The missing file has to come first, since each later case leaves a file behind. In the
    // second case a device widget follows a quote and is still not shown: the first entry decides.
    const char* selections[] = {
        nullptr,  // the app never saved
        R"([{"date": 1, "type": {"quote": {"type": "one"}}}, {"date": 2, "type": {"device": {"type": "five"}}}])",
        "[]",
        "{broken",
    };
    for (const char* selection : selections) {
        SCOPED_TRACE(selection ? selection : "no file");
        if (selection) saveSelection(selection);
        // Moving on 10 seconds each round makes a date kept from the round before fail the
        // comparisons with now.
        device.clock()->advance(10);
        const foundation::Date now = foundation::Date::now();
        EXPECT_EQ(design(provider.placeholder(context)), DeviceWidgetType::two);
        EXPECT_EQ(provider.placeholder(context).date, now);
        EXPECT_EQ(design(snapshot()), DeviceWidgetType::two);
        auto answer = timeline();
        ASSERT_EQ(answer.entries.size(), 1u);
        EXPECT_EQ(design(answer.entries.front()), DeviceWidgetType::two);
        EXPECT_EQ(answer.entries.front().date, now);
        EXPECT_EQ(answer.policy, widgets::TimelineReloadPolicy::after(now.addingTimeInterval(60)));
    }
}

// The host calls the provider on several threads at once, the first calls before the store was ever
// made: each gets the stored design.
TEST_F(DeviceProviderTest, callsOnManyThreadsAtOnceEachReadTheSelection) {
    saveSelection(R"([{"date": 700000000, "type": {"device": {"type": "three"}}}])");
    constexpr int callers = 8;
    // Each thread counts down and waits until all eight have arrived, so that the requests overlap
    // instead of running one after another.
    std::latch start(callers);
    // Starts as design one, not the stored three, so a thread that got no entry shows up in the
    // final comparison. Each thread writes its own element, so no lock is needed.
    std::vector<DeviceWidgetType> seen(callers, DeviceWidgetType::one);
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            provider.getTimeline(context, [&](widgets::Timeline<WidgetContent> t) {
                if (!t.entries.empty()) seen[static_cast<size_t>(i)] = t.entries.front().type.as<DeviceWidgetModel>()->type;
            });
        });
    // Joining comes before seen is read, and before the locals the threads refer to go away.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(seen, std::vector<DeviceWidgetType>(callers, DeviceWidgetType::three));
}

}  // namespace
