#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Widgets/Widget.hpp"

namespace {

using namespace declarative;
using widgets::TimelineProviderContext;

constexpr const char* groupIdentifier = "group.gen.halvren.app.vevizor";

// What the tests ask for: {"text", "mode": "normal" | "throw" | "empty" | "silent" | "block" | "spin" |
// "crash" (a write through a null pointer) | "abort",
// "policy":
// "after" | "atEnd" | "never", "reloadAfter": seconds, "entries": count, "meet": callers}.
nlohmann::json settings() {
    auto groups = foundation::environment().appGroupContainers;
    auto group = groups.find(groupIdentifier);
    if (group == groups.end()) return nlohmann::json::object();
    try {
        auto bytes = foundation::fileio::readFile(group->second / "testWidget.json");
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return nlohmann::json::object();
    }
}

// What the tests read back through the library's own C functions.
struct Record {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<std::string, int> timelines;  // by family
    std::set<std::thread::id> threads;
    int entered = 0;  // timeline calls begun since the last reset
    int met = 0;  // calls that found all the others in
    bool released = false;  // lets blocked calls go
    std::atomic<bool> spinning{true};  // spinning calls loop while it holds
};

Record& record() {
    static Record r;
    return r;
}

struct Entry {
    foundation::Date date;
    std::string text;
};

struct EntryView {
    Entry entry;
    View body(const EnvironmentValues& environment) const {
        std::string family = environment.widgetFamily ? widgets::familyName(*environment.widgetFamily) : "none";
        return ZStack({View(Color(0.1, 0.4, 0.9)),
                       VStack({Text(entry.text).font(Font::system(20, Font::Weight::bold)).foregroundColor(Color::whiteColor()),
                               Text(family).foregroundColor(Color::whiteColor())})});
    }
};

struct Provider : widgets::TimelineProvider<Entry> {
    Entry placeholder(const TimelineProviderContext&) const override { return {foundation::Date::now(), "Placeholder"}; }

    void getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> completion) const override {
        completion({foundation::Date::now(), "Snapshot"});
    }

    void getTimeline(const TimelineProviderContext& context,
                     std::function<void(widgets::Timeline<Entry>)> completion) const override {
        nlohmann::json wanted = settings();
        int meet = wanted.value("meet", 0);
        {
            std::unique_lock lock(record().mutex);
            ++record().timelines[widgets::familyName(context.family)];
            record().threads.insert(std::this_thread::get_id());
            ++record().entered;
            record().arrived.notify_all();
            // Waits for the other callers: only a host that calls them at once gets them all in. The
            // bound only keeps a sequential host from hanging the test.
            if (meet > 0 && record().arrived.wait_for(lock, std::chrono::minutes(1), [&] { return record().entered >= meet; }))
                ++record().met;
        }
        std::string mode = wanted.value("mode", "normal");
        if (mode == "block" || mode == "spin") {
            // A file beside the settings says a call is stuck inside, for a host in another process.
            auto groups = foundation::environment().appGroupContainers;
            if (auto group = groups.find(groupIdentifier); group != groups.end())
                foundation::fileio::writeFileAtomically(group->second / "testWidgetStuck", std::vector<uint8_t>{'1'});
            if (mode == "block") {
                std::unique_lock lock(record().mutex);
                record().arrived.wait(lock, [] { return record().released; });
            } else {
                while (record().spinning.load()) {
                }
            }
            return;
        }
        if (mode == "crash") {
            // The compiler cannot see the pointer is null, so this is a real write to page zero.
            int* volatile nowhere = nullptr;
            *nowhere = 1;
        }
        if (mode == "abort") std::abort();
        if (mode == "throw") throw std::runtime_error("the selection file is broken");
        if (mode == "silent") return;
        widgets::Timeline<Entry> timeline;
        if (mode != "empty") {
            foundation::Date now = foundation::Date::now();
            int count = wanted.value("entries", 1);
            for (int i = 0; i < count; ++i)
                timeline.entries.push_back({now.addingTimeInterval(60.0 * i),
                                            wanted.value("text", std::string("Hello")) + (count > 1 ? " " + std::to_string(i) : "")});
        }
        std::string policy = wanted.value("policy", "after");
        double after = wanted.value("reloadAfter", 60.0);
        timeline.policy = policy == "never"   ? widgets::TimelineReloadPolicy::never()
                          : policy == "atEnd" ? widgets::TimelineReloadPolicy::atEnd()
                                              : widgets::TimelineReloadPolicy::after(foundation::Date::now().addingTimeInterval(after));
        completion(std::move(timeline));
    }
};

struct TestBundle : widgets::WidgetBundle {
    std::vector<widgets::WidgetConfiguration> body() const override {
        return {widgets::StaticConfiguration("test.widget", Provider(), [](const Entry& entry) { return EntryView{entry}; })
                    .configurationDisplayName("Test Widget")
                    .withDescription("A widget for the host's tests")
                    .withContentMarginsDisabled()};
    }
};

}  // namespace

NIMBORA_WIDGET_BUNDLE_MAIN(TestBundle)

extern "C" int widget_test_extension_timelines(const char* family) {
    std::lock_guard lock(record().mutex);
    auto found = record().timelines.find(family);
    return found == record().timelines.end() ? 0 : found->second;
}

extern "C" int widget_test_extension_threads() {
    std::lock_guard lock(record().mutex);
    return static_cast<int>(record().threads.size());
}

extern "C" int widget_test_extension_met() {
    std::lock_guard lock(record().mutex);
    return record().met;
}

extern "C" void widget_test_extension_reset() {
    std::lock_guard lock(record().mutex);
    record().timelines.clear();
    record().threads.clear();
    record().entered = 0;
    record().met = 0;
    record().released = false;
    record().spinning = true;
}

// Waits until `count` timeline calls are inside (bounded only so that a broken host fails the test).
extern "C" bool widget_test_extension_wait_entered(int count) {
    std::unique_lock lock(record().mutex);
    return record().arrived.wait_for(lock, std::chrono::minutes(1), [&] { return record().entered >= count; });
}

// Lets every blocked and spinning call return.
extern "C" void widget_test_extension_release() {
    {
        std::lock_guard lock(record().mutex);
        record().released = true;
    }
    record().spinning = false;
    record().arrived.notify_all();
}
