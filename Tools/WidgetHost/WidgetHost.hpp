#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Widgets/Widget.hpp"

namespace widgethost {

class HostError : public foundation::Error {
public:
    explicit HostError(std::string message) : foundation::Error("WidgetHost", 1, std::move(message)) {}
};

struct HostOptions {
    // Where the pictures go: <pictures>/<kind>/<family>.png.
    std::filesystem::path picturesDirectory;
    // The app-group container the app's reload requests arrive in.
    std::filesystem::path groupContainer;
    // Screen the widgets sit on (points) and the pixels per point of the pictures.
    double screenWidth = 390, screenHeight = 844, scale = 3;
    declarative::ColorScheme colorScheme = declarative::ColorScheme::light;
    // Threads the provider is called on.
    int threads = 3;
    // A request whose completion has not come after this long (on the clock) is given up and asked again.
    double requestTimeout = 30;
    // With the atEnd policy, the next timeline is asked no sooner than this after the last one came.
    double minimumReloadInterval = 60;
    // With the after policy, no sooner than this (a date already past is taken as this).
    double shortestReload = 5;
    // Called on the host's thread each round, after the reload requests are taken and before any
    // timeline is asked for: what the app wrote before it asked (the device's figures) is read here.
    std::function<void()> refresh;
};

// What the host knows of one widget instance.
struct InstanceState {
    std::string kind;
    widgets::WidgetFamily family = widgets::WidgetFamily::systemSmall;
    std::filesystem::path picture;
    int timelinesReceived = 0;
    int picturesWritten = 0;
    std::optional<foundation::Date> shownEntryDate;
    std::optional<double> nextReload;  // clock time (seconds) of the next timeline request
    bool requestInFlight = false;
};

// Hosts the widgets of one extension library: loads it through its C entry point, keeps one instance
// per widget and family, asks the provider for timelines on threads of its own (several at once),
// asks again when the reload policy says (on the foundation clock) and when the app posts a reload
// request into the app-group container, and writes each entry as it becomes current as a PNG, one
// file per family, replaced whole. A provider that throws, answers nothing or gives no entry leaves
// the widget's last picture in place; the host logs why. Drive it from one thread (tick, start).
class WidgetHost {
public:
    // Loads `library` and reads its bundle. Throws HostError when the library cannot be loaded, lacks
    // the entry point or offers no widget.
    static std::unique_ptr<WidgetHost> load(const std::filesystem::path& library, HostOptions options);
    ~WidgetHost();

    // Shows each instance's placeholder (when it has no picture yet) and asks for its first timeline.
    void start();
    // Takes reload requests, asks for timelines whose time came, takes in the answers that arrived,
    // gives up requests that timed out and writes the pictures of entries that became current.
    // Returns the clock time of the next thing due, if any.
    std::optional<double> tick();
    // Waits until no provider call is running or queued (answers may still come later from threads
    // the provider started itself).
    void waitUntilIdle();
    // Asks for the snapshot of one instance (the gallery's preview) and returns its picture's pixels.
    std::optional<std::vector<uint8_t>> snapshotPNG(const std::string& kind, widgets::WidgetFamily family);

    const std::vector<widgets::WidgetConfiguration>& widgets() const;
    std::vector<InstanceState> instances() const;
    std::vector<std::string> log() const;

    struct State;

private:
    explicit WidgetHost(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace widgethost
