#include "Tools/WidgetHost/WidgetHost.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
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

// The extension library, closed when the last holder lets go: the host, or a thread still inside a
// call the host gave up.
struct LoadedLibrary {
    void* handle = nullptr;
    ~LoadedLibrary() {
        if (handle) dlclose(handle);
    }
};

// The threads every call into the extension runs on. A call that outlives its timeout is given up:
// its thread is left to it, another takes its place, and the library stays loaded until it returns.
struct ProviderThreads {
    struct Call {
        std::function<void()> work;  // the worker's alone once started
        bool started = false, finished = false, givenUp = false, replaced = false;
    };
    struct Worker {
        std::thread thread;
        bool busy = false, exited = false;
    };
    // Stuck calls that get a thread in their place; beyond them new calls wait for a free one.
    static constexpr int mostReplaced = 8;

    std::shared_ptr<LoadedLibrary> library;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Call>> queue;
    // Each thread holds its own worker too: one left inside a given-up call when the host stops still
    // writes to it after the list is gone.
    std::list<std::shared_ptr<Worker>> workers;
    int wanted = 0;  // live workers to keep
    int live = 0;
    int inside = 0, givenUpInside = 0, replacedInside = 0;
    bool stopping = false;

    // Callers hold `mutex`.
    void spawn(const std::shared_ptr<ProviderThreads>& self) {
        for (auto it = workers.begin(); it != workers.end();) {
            if ((*it)->exited) {
                (*it)->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        auto worker = std::make_shared<Worker>();
        workers.push_back(worker);
        ++live;
        worker->thread = std::thread([self, worker] { self->work(*worker); });
    }

    void work(Worker& worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !queue.empty() || live > wanted; });
            if (stopping || live > wanted) break;
            auto call = std::move(queue.front());
            queue.pop_front();
            call->started = true;
            worker.busy = true;
            ++inside;
            lock.unlock();
            call->work();
            // The closure holds extension code: it ends here, before anything may close the library.
            call->work = nullptr;
            lock.lock();
            worker.busy = false;
            --inside;
            call->finished = true;
            if (call->givenUp) --givenUpInside;
            if (call->replaced) {
                --replacedInside;
                --wanted;  // its stand-in stays; one thread goes
            }
            changed.notify_all();
        }
        --live;
        worker.exited = true;
        changed.notify_all();
    }

    std::shared_ptr<Call> post(std::function<void()> work) {
        auto call = std::make_shared<Call>();
        call->work = std::move(work);
        {
            std::lock_guard lock(mutex);
            queue.push_back(call);
        }
        changed.notify_all();
        return call;
    }

    void giveUp(const std::shared_ptr<ProviderThreads>& self, const std::shared_ptr<Call>& call) {
        std::function<void()> dropped;
        std::lock_guard lock(mutex);
        if (!call || call->finished || call->givenUp) return;
        call->givenUp = true;
        if (!call->started) {
            queue.erase(std::remove(queue.begin(), queue.end(), call), queue.end());
            dropped = std::move(call->work);
            return;
        }
        ++givenUpInside;
        if (replacedInside < mostReplaced) {
            call->replaced = true;
            ++replacedInside;
            ++wanted;
            spawn(self);
        }
    }

    // Until no call runs or waits but those given up.
    void waitUntilIdle() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return queue.empty() && inside == givenUpInside; });
    }

    // Ends the idle threads and leaves those inside a call to it.
    void stop() {
        std::deque<std::shared_ptr<Call>> dropped;
        std::unique_lock lock(mutex);
        stopping = true;
        dropped.swap(queue);
        changed.notify_all();
        changed.wait(lock, [&] { return live == inside; });
        for (auto& worker : workers) {
            if (worker->busy) worker->thread.detach();
            else worker->thread.join();
        }
        workers.clear();
        lock.unlock();
        for (auto& call : dropped) call->work = nullptr;
    }
};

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
        std::shared_ptr<ProviderThreads::Call> call;
        bool reloadAfterAnswer = false;
    };
    // What a provider thread hands back to the host's thread.
    struct Answer {
        size_t instance;
        unsigned long request;
        std::optional<RenderableTimeline> timeline;
        std::string failure;
    };

    // First, so that it goes last: everything below may hold the extension's code.
    std::shared_ptr<ProviderThreads> threads = std::make_shared<ProviderThreads>();
    HostOptions options;
    std::vector<widgets::WidgetConfiguration> configurations;
    std::vector<Instance> instances;

    mutable std::mutex mutex;
    std::vector<Answer> answers;
    std::vector<std::string> lines;

    ~State() {
        threads->stop();
        // The extension's code must outlive every object it made.
        {
            std::lock_guard lock(mutex);
            answers.clear();
        }
        instances.clear();
        configurations.clear();
    }

    void note(const std::string& line) {
        foundation::systemLog("WidgetHost: " + line);
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }

    std::string name(const Instance& instance) const {
        return instance.info.kind + " " + widgets::familyName(instance.info.family);
    }

    // Runs `work` on a provider thread and waits for its result, no longer than the timeout on the
    // clock: nothing is returned when it was given up or threw (`failure` says which). `work` owns
    // what it reads, since a call given up may go on after this returns.
    template <class T>
    std::optional<T> callWithin(std::function<T()> work, std::string& failure) {
        struct Outcome {
            foundation::DispatchSemaphore done{0};
            std::optional<T> value;
            std::string failure;
        };
        auto outcome = std::make_shared<Outcome>();
        auto call = threads->post([work = std::move(work), outcome] {
            try {
                outcome->value = work();
            } catch (...) {
                outcome->failure = describe(std::current_exception());
            }
            outcome->done.signal();
        });
        if (outcome->done.wait(foundation::DispatchTime::now() + options.requestTimeout) !=
            foundation::DispatchTimeoutResult::success) {
            threads->giveUp(threads, call);
            failure = "it " + timeoutText();
            return std::nullopt;
        }
        failure = outcome->failure;
        return std::move(outcome->value);
    }

    std::string timeoutText() const {
        return "did not answer within " + std::to_string(static_cast<int>(options.requestTimeout)) + " s";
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
        instance.requestStarted = foundation::monotonicNow();
        unsigned long request = ++instance.request;
        auto timeline = configurations[instance.widget].timeline;
        auto context = instance.context;
        std::weak_ptr<State> weak = weak_from_this();
        instance.call = threads->post([weak, timeline, context, index, request] {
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
    // background and content margins unless the widget turned them off. Drawn on a provider thread,
    // since building the view runs the extension's code.
    std::optional<ui::ImagePixels> draw(const Instance& instance, const RenderableEntry& entry, std::string& failure) {
        if (!entry.view) {
            failure = "the entry has no view";
            return std::nullopt;
        }
        foundation::CGSize size = instance.context.displaySize;
        bool dark = options.colorScheme == declarative::ColorScheme::dark;
        double scale = options.scale;
        double margin = configurations[instance.widget].contentMarginsDisabled ? 0 : contentMargin;
        std::function<ui::ImagePixels()> work = [view = entry.view, size, dark, scale, margin, values = environment(instance)] {
            render::Canvas canvas(size.width, size.height, scale);
            canvas.clipPath(ui::BezierPath::roundedRect(foundation::CGRect({}, size), cornerRadius));
            canvas.fillRect(foundation::CGRect({}, size), dark ? ui::RGBA{0.11, 0.11, 0.12, 1} : ui::RGBA{1, 1, 1, 1});
            foundation::CGRect area(margin, margin, size.width - 2 * margin, size.height - 2 * margin);
            render::drawDeclarative(canvas, declarative::layout(view(), area, values));
            return canvas.image();
        };
        return callWithin(std::move(work), failure);
    }

    // Replaces the family's picture by the entry's; on failure the last picture stays.
    bool writePicture(Instance& instance, const RenderableEntry& entry) {
        std::string failure;
        try {
            if (auto pixels = draw(instance, entry, failure)) {
                // Into the device's own folder, made or opened without following a link.
                const auto& picture = instance.info.picture;
                const auto folder = foundation::fileio::OpenFolder::openWithin(foundation::environment().deviceFolder,
                                                                               picture.parent_path(), true);
                foundation::fileio::writeFileAtomicallyAt(folder, picture.filename().string(), render::encodePNG(*pixels));
                instance.hasPicture = true;
                ++instance.info.picturesWritten;
                instance.info.shownEntryDate = entry.date;
                return true;
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        note(name(instance) + ": the entry could not be drawn (" + failure + "); the widget keeps its last picture");
        return false;
    }

    void take(Answer answer) {
        Instance& instance = instances[answer.instance];
        if (answer.request != instance.request || !instance.info.requestInFlight) return;  // given up already
        instance.info.requestInFlight = false;
        const double time = foundation::monotonicNow();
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
                return foundation::monotonicNow() + (entry.date.timeIntervalSinceReferenceDate() - current.timeIntervalSinceReferenceDate());
        return std::nullopt;
    }
};

std::unique_ptr<WidgetHost> WidgetHost::load(const fs::path& library, HostOptions options) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    auto loaded = std::make_shared<LoadedLibrary>();
    loaded->handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    state->threads->library = loaded;
    if (!loaded->handle) {
        const char* why = dlerror();
        throw HostError("cannot load " + library.string() + ": " + (why ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<widgets::WidgetBundleEntryPoint>(dlsym(loaded->handle, widgets::widgetBundleEntryPoint));
    if (!entry) throw HostError(library.string() + " has no " + widgets::widgetBundleEntryPoint);
    {
        std::lock_guard lock(state->threads->mutex);
        state->threads->wanted = std::max(1, state->options.threads);
        for (int i = 0; i < state->threads->wanted; ++i) state->threads->spawn(state->threads);
    }
    std::function<std::optional<std::vector<widgets::WidgetConfiguration>>()> read = [entry] {
        const widgets::WidgetBundle* bundle = entry();
        return bundle ? std::optional(bundle->body()) : std::nullopt;
    };
    std::string failure;
    auto configurations = state->callWithin(std::move(read), failure);
    if (!configurations) throw HostError(library.string() + ": reading its widgets failed: " + failure);
    if (!*configurations) throw HostError(library.string() + " gave no widget bundle");
    state->configurations = std::move(**configurations);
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
    widgets::ReloadRequestQueue(state->options.groupContainer).removeLeftovers();
    return std::unique_ptr<WidgetHost>(new WidgetHost(std::move(state)));
}

WidgetHost::WidgetHost(std::shared_ptr<State> state) : state_(std::move(state)) {}

WidgetHost::~WidgetHost() = default;

void WidgetHost::start() {
    for (size_t i = 0; i < state_->instances.size(); ++i) {
        auto& instance = state_->instances[i];
        if (!instance.hasPicture) {
            std::string failure;
            std::function<RenderableEntry()> ask = [placeholder = state_->configurations[instance.widget].placeholder,
                                                    context = instance.context] { return placeholder(context); };
            if (auto entry = state_->callWithin(std::move(ask), failure))
                state_->writePicture(instance, *entry);
            else
                state_->note(state_->name(instance) + ": the placeholder failed: " + failure);
        }
        state_->requestTimeline(i);
    }
}

std::optional<double> WidgetHost::tick() {
    State& s = *state_;
    for (const auto& kind : widgets::ReloadRequestQueue(s.options.groupContainer).take())
        for (size_t i = 0; i < s.instances.size(); ++i)
            if (s.instances[i].info.kind == kind) s.instances[i].info.nextReload = foundation::monotonicNow();
    if (s.options.refresh) {
        try {
            s.options.refresh();
        } catch (const std::exception& error) {
            s.note(std::string("the device's figures could not be read again: ") + error.what());
        }
    }
    std::vector<State::Answer> arrived;
    {
        std::lock_guard lock(s.mutex);
        arrived.swap(s.answers);
    }
    for (auto& answer : arrived) s.take(std::move(answer));
    const double time = foundation::monotonicNow();
    std::optional<double> next;
    auto due = [&](double at) { next = next ? std::min(*next, at) : at; };
    for (size_t i = 0; i < s.instances.size(); ++i) {
        auto& instance = s.instances[i];
        if (instance.info.requestInFlight && time - instance.requestStarted >= s.options.requestTimeout) {
            s.note(s.name(instance) + ": the provider " + s.timeoutText() + "; the widget keeps its last picture");
            s.threads->giveUp(s.threads, instance.call);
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

void WidgetHost::waitUntilIdle() { state_->threads->waitUntilIdle(); }

std::optional<std::vector<uint8_t>> WidgetHost::snapshotPNG(const std::string& kind, widgets::WidgetFamily family) {
    State& s = *state_;
    for (auto& instance : s.instances) {
        if (instance.info.kind != kind || instance.info.family != family) continue;
        // Asked on a provider thread like every other call; an answer after the call returned is not waited for.
        std::function<std::optional<RenderableEntry>()> ask = [snapshot = s.configurations[instance.widget].snapshot,
                                                               context = instance.context] {
            auto entry = std::make_shared<std::optional<RenderableEntry>>();
            snapshot(context, [entry](RenderableEntry e) {
                if (!*entry) *entry = std::move(e);
            });
            return std::move(*entry);
        };
        std::string failure;
        auto entry = s.callWithin(std::move(ask), failure);
        if (!entry) {
            s.note(s.name(instance) + ": the snapshot failed: " + failure);
            return std::nullopt;
        }
        if (!*entry) return std::nullopt;
        try {
            if (auto pixels = s.draw(instance, **entry, failure)) return render::encodePNG(*pixels);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        s.note(s.name(instance) + ": the snapshot could not be drawn (" + failure + ")");
        return std::nullopt;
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
