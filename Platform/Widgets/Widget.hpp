#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Declarative/Environment.hpp"
#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Geometry.hpp"

namespace widgets {

using declarative::WidgetFamily;

// "systemSmall", "systemMedium", "systemLarge", "systemExtraLarge".
std::string familyName(WidgetFamily family);
std::optional<WidgetFamily> familyNamed(const std::string& name);
// The size a widget of `family` takes on a screen `screenWidth` × `screenHeight` points.
foundation::CGSize displaySize(WidgetFamily family, double screenWidth, double screenHeight);

// What an entry must have: the moment it is for.
struct TimelineEntry {
    foundation::Date date;
};

// What the host tells the provider about the widget it asks for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    bool isPreview = false;
    foundation::CGSize displaySize;
};

// When the host asks for the next timeline: after the last entry's date, at a moment, or only when
// the app asks for a reload.
struct TimelineReloadPolicy {
    enum class Kind { atEnd, after, never };
    Kind kind = Kind::atEnd;
    foundation::Date date;  // for `after`

    static TimelineReloadPolicy atEnd() { return {Kind::atEnd, {}}; }
    static TimelineReloadPolicy after(foundation::Date date) { return {Kind::after, date}; }
    static TimelineReloadPolicy never() { return {Kind::never, {}}; }
    bool operator==(const TimelineReloadPolicy&) const = default;
};

template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy;
};

// Answers the host's three requests for one widget. The host calls it on threads of its own, several
// at once; each completion is called once, on any thread.
template <class Entry>
class TimelineProvider {
public:
    using EntryType = Entry;
    virtual ~TimelineProvider() = default;
    virtual Entry placeholder(const TimelineProviderContext& context) const = 0;
    virtual void getSnapshot(const TimelineProviderContext& context, std::function<void(Entry)> completion) const = 0;
    virtual void getTimeline(const TimelineProviderContext& context,
                             std::function<void(Timeline<Entry>)> completion) const = 0;
};

// An entry as the host keeps it: its date and the view that shows it.
struct RenderableEntry {
    foundation::Date date;
    std::function<declarative::View()> view;
};

struct RenderableTimeline {
    std::vector<RenderableEntry> entries;
    TimelineReloadPolicy policy;
};

// One widget of a bundle: its kind, its texts, its sizes and its provider with the entry type erased.
struct WidgetConfiguration {
    std::string kind;
    std::string displayName;
    std::string description;
    std::vector<WidgetFamily> supportedFamilies{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                                WidgetFamily::systemLarge};
    bool contentMarginsDisabled = false;

    std::function<RenderableEntry(const TimelineProviderContext&)> placeholder;
    std::function<void(const TimelineProviderContext&, std::function<void(RenderableEntry)>)> snapshot;
    std::function<void(const TimelineProviderContext&, std::function<void(RenderableTimeline)>)> timeline;

    WidgetConfiguration configurationDisplayName(std::string name) const;
    WidgetConfiguration withDescription(std::string text) const;
    WidgetConfiguration withSupportedFamilies(std::vector<WidgetFamily> families) const;
    WidgetConfiguration withContentMarginsDisabled() const;
};

// A widget whose content is the same for every user: `content(entry)` builds the view of each entry.
template <class Provider, class Content>
WidgetConfiguration StaticConfiguration(std::string kind, Provider provider, Content content) {
    using Entry = typename Provider::EntryType;
    auto shared = std::make_shared<const Provider>(std::move(provider));
    auto build = std::make_shared<const Content>(std::move(content));
    auto renderable = [build](Entry entry) {
        foundation::Date date = entry.date;
        return RenderableEntry{date, [build, entry = std::move(entry)] { return declarative::View((*build)(entry)); }};
    };
    WidgetConfiguration configuration;
    configuration.kind = std::move(kind);
    configuration.placeholder = [shared, renderable](const TimelineProviderContext& context) {
        return renderable(shared->placeholder(context));
    };
    configuration.snapshot = [shared, renderable](const TimelineProviderContext& context,
                                                  std::function<void(RenderableEntry)> completion) {
        shared->getSnapshot(context, [renderable, completion = std::move(completion)](Entry entry) {
            completion(renderable(std::move(entry)));
        });
    };
    configuration.timeline = [shared, renderable](const TimelineProviderContext& context,
                                                  std::function<void(RenderableTimeline)> completion) {
        shared->getTimeline(context, [renderable, completion = std::move(completion)](Timeline<Entry> timeline) {
            RenderableTimeline out{{}, timeline.policy};
            for (auto& entry : timeline.entries) out.entries.push_back(renderable(std::move(entry)));
            completion(std::move(out));
        });
    };
    return configuration;
}

// The extension's entry point: the widgets it offers.
class WidgetBundle {
public:
    virtual ~WidgetBundle() = default;
    virtual std::vector<WidgetConfiguration> body() const = 0;
};

// The one C symbol the host looks up in an extension library.
inline constexpr const char* widgetBundleEntryPoint = "nimbora_widget_bundle_main";
using WidgetBundleEntryPoint = const WidgetBundle* (*)();

}  // namespace widgets

// Marks `Type` (a WidgetBundle) as the extension's main type.
#define NIMBORA_WIDGET_BUNDLE_MAIN(Type)                                    \
    extern "C" const ::widgets::WidgetBundle* nimbora_widget_bundle_main() { \
        static const Type bundle;                                            \
        return &bundle;                                                      \
    }
