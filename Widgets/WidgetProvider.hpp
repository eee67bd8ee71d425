#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The app group the app and its widget extension share, and the kind of the extension's one widget.
inline constexpr std::string_view widgetAppGroupIdentifier = "group.gen.halvren.app.vevizor";
inline constexpr std::string_view deviceWidgetKind = "gen.halvren.app.vevizor.device.widget";

// Why a save stored nothing. The previous selection is still in place either way.
enum class WidgetSaveError { encoding, writing };

// The user's widget choice, handed from the app to the extension as "selectedWidget.json" in the app
// group's container. Only the app writes it; the extension reads it from the host's threads, so every
// operation is safe from any thread (the file's place is fixed when the store is made).
class WidgetProvider {
public:
    using Reload = std::function<void(const std::string& kind)>;

    // The store of this environment (made anew when a test switches devices). Stops the program when
    // the device has no such app group, as the installation guarantees one.
    static std::shared_ptr<WidgetProvider> shared();

    // A store over `archiveURL` that asks `reload` for new timelines after a save (the widget centre's
    // by default).
    explicit WidgetProvider(foundation::URL archiveURL, Reload reload = {});

    const foundation::URL& archiveURL() const { return archiveURL_; }

    // Replaces the stored list in one atomic step, then asks for the device widget's timelines to be
    // reloaded. A failure keeps the old file, asks for no reload and says what failed; nothing is logged.
    std::optional<WidgetSaveError> save(const std::vector<WidgetContent>& contents) const;
    // At the app's start: removes what a reload request killed while it was written left in the
    // container (the widget's next timeline shows the stored choice).
    void removeInterruptedRequests() const;
    // The stored list; empty when there is none or it cannot be read or decoded.
    std::vector<WidgetContent> load() const;
    // The stored device widget, or a fresh default (device style two, dated now) when the first stored
    // element is missing or of another kind.
    WidgetContent currentContent() const;

    static WidgetContent defaultContent();
    // The stored file's text read as a list; empty when it is not one, or one element is bad. Nothing
    // is logged.
    static std::vector<WidgetContent> decode(std::string_view text);
    // At most this much of the file is read: the list is one small record.
    static constexpr size_t maximumFileBytes = foundation::readbounds::widgetSelection;

private:
    foundation::URL archiveURL_;
    Reload reload_;
};

}  // namespace vevizor
