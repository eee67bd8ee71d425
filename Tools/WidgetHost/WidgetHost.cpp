#include "Tools/WidgetHost/WidgetHost.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"

namespace widgethost {

namespace fs = std::filesystem;
using widgets::RenderableEntry;
using widgets::RenderableTimeline;
using widgets::TimelineReloadPolicy;

namespace {

// The platform's widget corner radius and system content margin, in points.
constexpr double cornerRadius = 22;
constexpr double contentMargin = 16;

// Host times are the clock's monotonic seconds; entry and policy dates are turned into them.
double now() { return foundation::Clock::current().monotonic(); }

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

struct WidgetHost::State : std::enable_shared_from_this<WidgetHost::State> {
    struct Instance {
        size_t widget = 0;
        InstanceState info;
        widgets::TimelineProviderContext context;
        std::vector<RenderableEntry> entries;
        TimelineReloadPolicy policy;
        int shownIndex = -1;
        bool hasPicture = false;
        unsigned long request = 0;  // the answer expected; older ones are stale
        double requestStarted = 0;
        bool reloadAfterAnswer = false;
    };
    // What a provider thread hands back to the host's thread.
    struct Answer {
        size_t instance;
        unsigned long request;
        std::optional<RenderableTimeline> timeline;
        std::string failure;
    };

    HostOptions options;
    void* library = nullptr;
    std::vector<widgets::WidgetConfiguration> configurations;
    std::vector<Instance> instances;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    int running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
    std::vector<Answer> answers;
    std::vector<std::string> lines;

    ~State() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto& thread : threads) thread.join();
        // The extension's code must outlive every object it made.
        jobs.clear();
        instances.clear();
        configurations.clear();
        if (library) dlclose(library);
    }

    void note(const std::string& line) {
        foundation::systemLog("WidgetHost: " + line);
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }

    std::string name(const Instance& instance) const {
        return instance.info.kind + " " + widgets::familyName(instance.info.family);
    }

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                ++running;
            }
            job();
            {
                std::lock_guard lock(mutex);
                --running;
            }
            changed.notify_all();
        }
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        changed.notify_all();
    }

    void deliver(Answer answer) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
    }

    // Asks the provider of `index` for a timeline on a provider thread.
    void requestTimeline(size_t index) {
        Instance& instance = instances[index];
        if (instance.info.requestInFlight) {
            // Asked again once the answer is in, not while it is awaited.
            instance.reloadAfterAnswer = true;
            instance.info.nextReload.reset();
            return;
        }
        instance.info.requestInFlight = true;
        instance.info.nextReload.reset();
        instance.requestStarted = now();
        unsigned long request = ++instance.request;
        auto timeline = configurations[instance.widget].timeline;
        auto context = instance.context;
        std::weak_ptr<State> weak = weak_from_this();
        post([weak, timeline, context, index, request] {
            auto answered = std::make_shared<std::once_flag>();
            auto answer = [weak, index, request, answered](Answer a) {
                std::call_once(*answered, [&] {
                    if (auto self = weak.lock()) self->deliver(std::move(a));
                });
            };
            try {
                timeline(context, [answer, index, request](RenderableTimeline t) { answer({index, request, std::move(t), {}}); });
            } catch (...) {
                answer({index, request, std::nullopt, "the provider threw: " + describe(std::current_exception())});
            }
        });
    }

    // The environment an entry's view is built and laid out in.
    declarative::EnvironmentValues environment(const Instance& instance) const {
        declarative::EnvironmentValues values;
        values.widgetFamily = instance.info.family;
        values.displayScale = options.scale;
        values.colorScheme = options.colorScheme;
        values.now = foundation::Date::now();
        return values;
    }

    // An entry's view as the home screen shows the widget: its size, rounded corners, the system
    // background and content margins unless the widget turned them off.
    ui::ImagePixels draw(const Instance& instance, const RenderableEntry& entry) const {
        if (!entry.view) throw HostError("the entry has no view");
        foundation::CGSize size = instance.context.displaySize;
        bool dark = options.colorScheme == declarative::ColorScheme::dark;
        render::Canvas canvas(size.width, size.height, options.scale);
        canvas.clipPath(ui::BezierPath::roundedRect(foundation::CGRect({}, size), cornerRadius));
        canvas.fillRect(foundation::CGRect({}, size), dark ? ui::RGBA{0.11, 0.11, 0.12, 1} : ui::RGBA{1, 1, 1, 1});
        double margin = configurations[instance.widget].contentMarginsDisabled ? 0 : contentMargin;
        foundation::CGRect area(margin, margin, size.width - 2 * margin, size.height - 2 * margin);
        render::drawDeclarative(canvas, declarative::layout(entry.view(), area, environment(instance)));
        return canvas.image();
    }

    // Replaces the family's picture by the entry's; on failure the last picture stays.
    bool writePicture(Instance& instance, const RenderableEntry& entry) {
        try {
            ui::ImagePixels pixels = draw(instance, entry);
            fs::create_directories(instance.info.picture.parent_path());
            render::writePNG(pixels, instance.info.picture);
            instance.hasPicture = true;
            ++instance.info.picturesWritten;
            instance.info.shownEntryDate = entry.date;
            return true;
        } catch (const std::exception& error) {
            note(name(instance) + ": the entry could not be drawn (" + error.what() + "); the widget keeps its last picture");
            return false;
        }
    }

    void take(Answer answer) {
        Instance& instance = instances[answer.instance];
        if (answer.request != instance.request || !instance.info.requestInFlight) return;  // given up already
        instance.info.requestInFlight = false;
        const double time = now();
        if (!answer.timeline) {
            note(name(instance) + ": " + answer.failure + "; the widget keeps its last picture");
            instance.info.nextReload = time + options.requestTimeout;
        } else if (answer.timeline->entries.empty()) {
            note(name(instance) + ": the provider gave a timeline with no entry; the widget keeps its last picture");
            instance.info.nextReload = nextReload(answer.timeline->policy, {}, time);
        } else {
            ++instance.info.timelinesReceived;
            instance.entries = std::move(answer.timeline->entries);
            std::stable_sort(instance.entries.begin(), instance.entries.end(),
                             [](const RenderableEntry& a, const RenderableEntry& b) { return a.date < b.date; });
            instance.policy = answer.timeline->policy;
            instance.shownIndex = -1;
            instance.info.nextReload = nextReload(instance.policy, instance.entries.back().date, time);
        }
        if (instance.reloadAfterAnswer) {
            instance.reloadAfterAnswer = false;
            instance.info.nextReload = time;
        }
    }

    std::optional<double> nextReload(const TimelineReloadPolicy& policy, std::optional<foundation::Date> last,
                                     double received) const {
        // Clock time of a date: the clock's now is the date now.
        auto clockTime = [&](const foundation::Date& date) {
            return received + (date.timeIntervalSinceReferenceDate() - foundation::Date::now().timeIntervalSinceReferenceDate());
        };
        switch (policy.kind) {
            // A moment already past (`.after(now)`) would have the provider asked without pause.
            case TimelineReloadPolicy::Kind::after: return std::max(clockTime(policy.date), received + options.shortestReload);
            case TimelineReloadPolicy::Kind::atEnd:
                if (!last) return std::nullopt;
                return std::max(clockTime(*last), received + options.minimumReloadInterval);
            case TimelineReloadPolicy::Kind::never: return std::nullopt;
        }
        return std::nullopt;
    }

    // Shows the latest entry whose date has come (the first while none has).
    void showCurrentEntry(Instance& instance) {
        if (instance.entries.empty()) return;
        foundation::Date current = foundation::Date::now();
        int index = 0;
        for (size_t i = 0; i < instance.entries.size(); ++i)
            if (instance.entries[i].date <= current) index = static_cast<int>(i);
        if (index == instance.shownIndex) return;
        // A drawing that failed is not tried again until another entry is due.
        writePicture(instance, instance.entries[static_cast<size_t>(index)]);
        instance.shownIndex = index;
    }

    std::optional<double> nextEntryTime(const Instance& instance) const {
        foundation::Date current = foundation::Date::now();
        for (const auto& entry : instance.entries)
            if (current < entry.date)
                return now() + (entry.date.timeIntervalSinceReferenceDate() - current.timeIntervalSinceReferenceDate());
        return std::nullopt;
    }
};

std::unique_ptr<WidgetHost> WidgetHost::load(const fs::path& library, HostOptions options) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!state->library) {
        const char* why = dlerror();
        throw HostError("cannot load " + library.string() + ": " + (why ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<widgets::WidgetBundleEntryPoint>(dlsym(state->library, widgets::widgetBundleEntryPoint));
    if (!entry) throw HostError(library.string() + " has no " + widgets::widgetBundleEntryPoint);
    const widgets::WidgetBundle* bundle = entry();
    if (!bundle) throw HostError(library.string() + " gave no widget bundle");
    state->configurations = bundle->body();
    if (state->configurations.empty()) throw HostError(library.string() + " offers no widget");
    for (size_t w = 0; w < state->configurations.size(); ++w) {
        const auto& configuration = state->configurations[w];
        if (!configuration.timeline || !configuration.placeholder)
            throw HostError("the widget " + configuration.kind + " has no provider");
        for (auto family : configuration.supportedFamilies) {
            State::Instance instance;
            instance.widget = w;
            instance.info.kind = configuration.kind;
            instance.info.family = family;
            instance.info.picture = state->options.picturesDirectory / configuration.kind / (widgets::familyName(family) + ".png");
            instance.context.family = family;
            instance.context.displaySize = widgets::displaySize(family, state->options.screenWidth, state->options.screenHeight);
            instance.hasPicture = fs::exists(instance.info.picture);
            state->instances.push_back(std::move(instance));
        }
    }
    foundation::fileio::removeLeftoverTemporaryFiles(widgets::ReloadRequestQueue(state->options.groupContainer).folder());
    for (int i = 0; i < std::max(1, state->options.threads); ++i) state->threads.emplace_back([raw = state.get()] { raw->work(); });
    return std::unique_ptr<WidgetHost>(new WidgetHost(std::move(state)));
}

WidgetHost::WidgetHost(std::shared_ptr<State> state) : state_(std::move(state)) {}

WidgetHost::~WidgetHost() = default;

void WidgetHost::start() {
    for (size_t i = 0; i < state_->instances.size(); ++i) {
        auto& instance = state_->instances[i];
        if (!instance.hasPicture) {
            try {
                state_->writePicture(instance, state_->configurations[instance.widget].placeholder(instance.context));
            } catch (const std::exception& error) {
                state_->note(state_->name(instance) + ": the placeholder failed: " + error.what());
            }
        }
        state_->requestTimeline(i);
    }
}

std::optional<double> WidgetHost::tick() {
    State& s = *state_;
    for (const auto& kind : widgets::ReloadRequestQueue(s.options.groupContainer).take())
        for (size_t i = 0; i < s.instances.size(); ++i)
            if (s.instances[i].info.kind == kind) s.instances[i].info.nextReload = now();
    std::vector<State::Answer> arrived;
    {
        std::lock_guard lock(s.mutex);
        arrived.swap(s.answers);
    }
    for (auto& answer : arrived) s.take(std::move(answer));
    const double time = now();
    std::optional<double> next;
    auto due = [&](double at) { next = next ? std::min(*next, at) : at; };
    for (size_t i = 0; i < s.instances.size(); ++i) {
        auto& instance = s.instances[i];
        if (instance.info.requestInFlight && time - instance.requestStarted >= s.options.requestTimeout) {
            s.note(s.name(instance) + ": the provider did not answer within " +
                   std::to_string(static_cast<int>(s.options.requestTimeout)) + " s; the widget keeps its last picture");
            instance.info.requestInFlight = false;
            instance.info.nextReload = time;
        }
        s.showCurrentEntry(instance);
        if (instance.info.nextReload && *instance.info.nextReload <= time) s.requestTimeline(i);
        if (instance.info.requestInFlight) due(instance.requestStarted + s.options.requestTimeout);
        if (instance.info.nextReload) due(*instance.info.nextReload);
        if (auto entry = s.nextEntryTime(instance)) due(*entry);
    }
    return next;
}

void WidgetHost::waitUntilIdle() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->jobs.empty() && state_->running == 0; });
}

std::optional<std::vector<uint8_t>> WidgetHost::snapshotPNG(const std::string& kind, widgets::WidgetFamily family) {
    State& s = *state_;
    for (auto& instance : s.instances) {
        if (instance.info.kind != kind || instance.info.family != family) continue;
        // Asked on a provider thread like every other request; an answer after the call returned is not waited for.
        struct Outcome {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            std::optional<RenderableEntry> entry;
            std::string failure;
        };
        auto outcome = std::make_shared<Outcome>();
        auto snapshot = s.configurations[instance.widget].snapshot;
        auto context = instance.context;
        s.post([outcome, snapshot, context] {
            std::string failure;
            try {
                snapshot(context, [outcome](RenderableEntry e) {
                    std::lock_guard lock(outcome->mutex);
                    if (!outcome->finished && !outcome->entry) outcome->entry = std::move(e);
                });
            } catch (...) {
                failure = "the provider threw: " + describe(std::current_exception());
            }
            std::lock_guard lock(outcome->mutex);
            outcome->failure = failure;
            outcome->finished = true;
            outcome->done.notify_all();
        });
        std::optional<RenderableEntry> entry;
        {
            std::unique_lock lock(outcome->mutex);
            outcome->done.wait(lock, [&] { return outcome->finished; });
            entry = std::move(outcome->entry);
            if (!outcome->failure.empty()) s.note(s.name(instance) + ": the snapshot failed: " + outcome->failure);
        }
        if (!entry) return std::nullopt;
        try {
            return render::encodePNG(s.draw(instance, *entry));
        } catch (const std::exception& error) {
            s.note(s.name(instance) + ": the snapshot could not be drawn (" + error.what() + ")");
            return std::nullopt;
        }
    }
    return std::nullopt;
}

const std::vector<widgets::WidgetConfiguration>& WidgetHost::widgets() const { return state_->configurations; }

std::vector<InstanceState> WidgetHost::instances() const {
    std::vector<InstanceState> out;
    for (const auto& instance : state_->instances) out.push_back(instance.info);
    return out;
}

std::vector<std::string> WidgetHost::log() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

}  // namespace widgethost
